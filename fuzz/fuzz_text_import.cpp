// libFuzzer target for the import's text-folder reader: any bytes as the one
// text file of a folder. The reader never crashes, fails only with
// EImportError, and what it accepts the book store reads back unchanged.
#include "fuzz_import_check.h"
#include "import/importer.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumeria;
    const std::filesystem::path folder = fuzz::Folder() / "text";
    std::filesystem::create_directories(folder);
    fuzz::WriteFile("text/01.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        const import::TImportedBible bible = import::ReadTextFolder(QString::fromStdString(folder.string()));
        fuzz::CheckReaderTakes(bible);
    } catch (const import::EImportError&) {
    }
    return 0;
}
