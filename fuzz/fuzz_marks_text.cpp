// libFuzzer target for the reader of exported bookmark text files: any bytes
// as a file. The reader never crashes and fails only with a format error
// naming a line of the file; what it reads is written out and read back the
// same, in both forms.
#include "marks_checks.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumeria;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<marks::TBookmark> read;
    try {
        read = marks::ImportText(input);
    } catch (const marks::EMarksFormatError& e) {
        fuzz::Check(e.Line() >= 1, "a line from 1");
        return 0;
    }
    fuzz::CheckSameBookmarks(marks::ImportText(marks::ExportText(read, nullptr)), read, false);
    fuzz::CheckSameBookmarks(marks::ImportCsv(marks::ExportCsv(read, nullptr)), read, false);
    return 0;
}
