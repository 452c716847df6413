// libFuzzer target for the USFM reader: any bytes as one book file. The
// reader either refuses them with an import error or gives verses the book
// files can hold: no line breaks, no NULs, no empty verse.
#include "import/builder.h"
#include "import/usfm.h"
#include "import_checks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumeria::import;
    const TImportLog log;
    TBibleBuilder builder(log);
    TUsfmReader reader(builder, log);
    try {
        reader.ReadFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                        QStringLiteral("input.usfm"));
    } catch (const EImportError&) {
        return 0;
    }
    lumeria::fuzz::CheckBooks(builder.Books());
    return 0;
}
