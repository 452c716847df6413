// The real text for the benchmarks, read from the shared test data at run
// time: its folder of per-book files, and its book files imported into a
// folder of the run's own. Nothing is kept.
#pragma once

#include "import/importer.h"
#include "temp_dir.h"

#include <QString>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace lumeria::test {

// The folder of per-book text files, or an empty path, with a note, when
// the shared data is not there.
inline std::filesystem::path BenchSourceText(const char* program) {
    const std::filesystem::path source = std::filesystem::path(LUMERIA_TEST_DATA_DIR) / "synodal";
    if (std::filesystem::is_directory(source))
        return source;
    std::fprintf(stderr, "%s: the real text is not there (%s); nothing to measure\n", program,
                 source.string().c_str());
    return {};
}

// Imports `source` into the Books folder of `dir` and returns the mask of
// its book files ("…/Book%d.boo"); empty, with a message, when the import
// failed.
inline std::string ImportBenchBooks(const char* program, const std::filesystem::path& source,
                                    const TempDir& dir) {
    const std::filesystem::path books = dir.Path() / "Books";
    try {
        import::ImportBible(QString::fromStdString(source.string()), QString::fromStdString(books.string()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: the import failed: %s\n", program, e.what());
        return {};
    }
    return (books / "Book%d.boo").string();
}

} // namespace lumeria::test
