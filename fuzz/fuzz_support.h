// What the fuzz targets share: a failed check that stops the run, and a
// private folder for the files an input is written to.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace lumeria::fuzz {

inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// A folder of this process, removed at its end.
inline const std::filesystem::path& Folder() {
    struct Owner {
        Owner() {
            path = std::filesystem::temp_directory_path() / ("lumeria-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Owner() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::filesystem::path path;
    };
    static const Owner owner;
    return owner.path;
}

// Writes `bytes` to `name` in the folder and gives its path.
inline std::filesystem::path WriteFile(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path = Folder() / name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "the input file can be written");
    Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "the whole input file is written");
    std::fclose(f);
    return path;
}

} // namespace lumeria::fuzz
