// OSIS XML input: one file holding the whole text, read as a stream.
//
// Verses come as containers, <verse osisID="Gen.1.1">...</verse>, or as
// milestones, <verse sID="x" osisID="Gen.1.1"/> ... <verse eID="x"/>; the
// osisID names book, chapter and verse. A verse's text leaves out notes and
// titles; <transChange>, <w>, <hi>, <q>, <divineName> and other inline
// elements keep their text. Beside the verses the text's layer is kept (see
// osis_inline.h): footnotes and cross-references where they stand,
// headings above their verses, the words of Jesus and Strong's numbers over
// the words they mark. A Psalm's title (<title type="psalm">) is a title
// above verse 1 where the header names a numbering other than the Synodal
// one (<refSystem>Bible.KJV</refSystem>); in the Synodal numbering, and
// where the text names none, it starts verse 1, as the Synodal numbering
// counts it. Books outside the 66 are skipped with a warning.
#pragma once

#include "import/imported.h"

#include <QIODevice>
#include <QString>

namespace lumeria::import {

class TBibleBuilder;

TImportedBible ReadOsis(const QString& file, const TImportLog& log = {});

// Reads an OSIS document from `device` into the builder; `source` names it
// in messages.
void ReadOsisDocument(QIODevice& device, const QString& source, TBibleBuilder& builder,
                      const TImportLog& log);

} // namespace lumeria::import
