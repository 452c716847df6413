// OSIS XML input: one file holding the whole text, read as a stream.
//
// Verses come as containers, <verse osisID="Gen.1.1">...</verse>, or as
// milestones, <verse sID="x" osisID="Gen.1.1"/> ... <verse eID="x"/>; the
// osisID names book, chapter and verse. Notes and titles are left out
// (references live inside notes); <transChange>, <w>, <hi>, <q>,
// <divineName> and other inline elements keep their text. A Psalm's title
// (<title type="psalm">) starts the verse after it, verse 1, as in the
// Russian Synodal numbering. Books outside the 66 are skipped with a warning.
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
