// libFuzzer target for the import's Zefania XML reader: any bytes as the XML
// file. The reader never crashes, fails only with EImportError, and what it
// accepts the book store reads back unchanged.
#include "fuzz_import_check.h"
#include "import/importer.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumeria;
    const std::filesystem::path file =
        fuzz::WriteFile("bible.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        const import::TImportedBible bible = import::ReadZefania(QString::fromStdString(file.string()));
        fuzz::CheckReaderTakes(bible);
    } catch (const import::EImportError&) {
    }
    return 0;
}
