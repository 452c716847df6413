// Zefania XML: one file, XMLBIBLE/BIBLEBOOK[@bnumber]/CHAPTER[@cnumber]/
// VERS[@vnumber], book numbers 1..66 in the Western order (or the book's
// name in bsname/bname).
#pragma once

#include "import/imported.h"

#include <QString>

namespace lumeria::import {

TImportedBible ReadZefania(const QString& file, const TImportLog& log = {});

} // namespace lumeria::import
