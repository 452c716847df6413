#include "core/book_names.h"
#include "import/importer.h"

namespace lumeria::import {

// The table of book names lives in the core, shared with the reference
// parser; these are its Qt faces.

int BookFromWesternNumber(int western) {
    return lumeria::BookFromWesternNumber(western);
}

int BookFromAbbreviation(QStringView abbreviation) {
    return BookFromSpelling(abbreviation.toUtf8().toStdString());
}

QString StandardAbbreviation(int n) {
    const std::string_view standard = StandardBookAbbreviation(n);
    return QString::fromUtf8(standard.data(), static_cast<qsizetype>(standard.size()));
}

} // namespace lumeria::import
