// libFuzzer target for the book lookup by abbreviation, name or number: any
// bytes as UTF-8 text. The answer is 0 or a catalogue number, does not
// depend on letter case, and is the same with the blanks, dots, hyphens and
// underscores taken out.
#include "fuzz_support.h"
#include "import/importer.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumeria;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const int book = import::BookFromAbbreviation(text);
    fuzz::Check(book >= 0 && book <= kBookCount, "0 or a catalogue number");
    QString bare = text;
    bare.remove(QRegularExpression(QStringLiteral("[ .\\-_]")));
    fuzz::Check(import::BookFromAbbreviation(bare) == book,
                "blanks, dots, hyphens and underscores do not matter");
    fuzz::Check(import::BookFromAbbreviation(text.toCaseFolded()) == book, "letter case does not matter");
    if (book != 0)
        fuzz::Check(import::BookFromAbbreviation(import::StandardAbbreviation(book)) == book,
                    "the standard abbreviation names the same book");
    return 0;
}
