// libFuzzer target for the OSIS reader: any bytes as an OSIS document. The
// reader either refuses them with an import error or gives verses the book
// files can hold: no line breaks, no NULs, no empty verse.
#include "import/builder.h"
#include "import/osis.h"
#include "import_checks.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumeria::import;
    const TImportLog log;
    TBibleBuilder builder(log);
    try {
        QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        ReadOsisDocument(buffer, QStringLiteral("input.osis"), builder, log);
        builder.EndBook();
    } catch (const EImportError&) {
        return 0;
    }
    lumeria::fuzz::CheckBooks(builder.Books());
    return 0;
}
