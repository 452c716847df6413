// SWORD modules: a Bible module installed for the SWORD library, read
// through libsword. The input is "sword:NAME" (found where the library looks:
// SWORD_PATH, ~/.sword, the system's folders) or the path of a module's
// .conf file. Each verse is the module's plain text, its markup stripped by
// the library's own filters; the module's versification gives the book and
// chapter numbers, and the Psalms keep the module's numbering. What the
// verse's markup carries beside its text (notes, cross-references, headings
// and the Psalms' titles, the words of Jesus, Strong's numbers) is read by
// the OSIS reader of the import (a ThML or GBF module's turned into OSIS by
// libsword first) and kept as the text's layer. Books outside the 66 are
// skipped with a warning.
#pragma once

#include "import/imported.h"

#include <QList>
#include <QString>

namespace lumeria::import {

// True when this build can read SWORD modules.
bool SwordAvailable();

// `module` is a module name or the path of a module's .conf file.
TImportedBible ReadSword(const QString& module, const TImportLog& log = {});

#ifdef LUMERIA_WITH_SWORD
struct TSwordBible {
    QString name;        // as "sword:NAME" takes it
    QString description; // the module's own, e.g. "King James Version"
};

// The Bible modules installed where "sword:NAME" finds them (SWORD_PATH,
// ~/.sword, the system's folders), in name order.
QList<TSwordBible> InstalledSwordBibles();
#endif

} // namespace lumeria::import
