// Zefania XML: one file, XMLBIBLE/BIBLEBOOK[@bnumber]/CHAPTER[@cnumber]/
// VERS[@vnumber], book numbers 1..66 in the Western order (or the book's
// name in bsname/bname). Notes (NOTE), cross-references (XREF), headings
// (CAPTION), Strong's numbers (gr, GRAM) and the words of Jesus (a red
// STYLE) go into the text's layer.
#pragma once

#include "import/imported.h"

#include <QString>

namespace lumeria::import {

TImportedBible ReadZefania(const QString& file, const TImportLog& log = {});

} // namespace lumeria::import
