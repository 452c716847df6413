// Reading the whole real text in each input format the import takes. The
// per-book text folder of the shared test data is converted at start into a
// USFM folder, a USFM zip and an OSIS file in a temporary folder (nothing is
// kept), and each is read in full with the import's checks, as
// lumeria-import does before it writes anything.
//
// Each format should read within 3 times the time of the text folder
// (BM_ReadTextFolder).
#include "bench_text.h"
#include "format_writer.h"
#include "import/importer.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void ReadAll(benchmark::State& state, const std::filesystem::path& input) {
    const QString path = QString::fromStdString(input.string());
    std::int64_t verses = 0;
    for (auto _ : state) {
        const lumeria::import::TImportedBible bible = lumeria::import::ReadInput(path);
        verses += bible.VerseCount();
    }
    state.SetItemsProcessed(verses);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const std::filesystem::path source = lumeria::test::BenchSourceText("bench_import");
    if (source.empty())
        return 0;
    lumeria::test::TempDir dir;
    try {
        const auto books = lumeria::test::ReadSourceBooks(source);
        lumeria::test::WriteUsfmFolder(books, dir.Path() / "usfm");
        lumeria::test::WriteUsfmZip(books, dir.Path() / "synodal.zip");
        lumeria::test::WriteOsis(books, dir.Path() / "synodal.xml");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_import: converting the text failed: %s\n", e.what());
        return 1;
    }

    const struct {
        const char* name;
        std::filesystem::path input;
    } inputs[] = {
        {"BM_ReadTextFolder", source},
        {"BM_ReadUsfmFolder", dir.Path() / "usfm"},
        {"BM_ReadUsfmZip", dir.Path() / "synodal.zip"},
        {"BM_ReadOsis", dir.Path() / "synodal.xml"},
    };
    for (const auto& input : inputs) {
        const std::filesystem::path path = input.input;
        benchmark::RegisterBenchmark(input.name, [path](benchmark::State& state) {
            ReadAll(state, path);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
