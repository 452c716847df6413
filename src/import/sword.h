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

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

#ifdef LUMERIA_WITH_SWORD
namespace sword {
class SWFilter;
class SWKey;
} // namespace sword
#endif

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

class TOsisInline;

// Reads what a module's entries carry beside their text, one verse's entry
// at a time, into the OSIS reader of the import: an OSIS module's markup as
// it is, a ThML or GBF module's turned into OSIS by libsword's filters
// (ThMLOSIS, GBFOSIS) first. The reader is left at the end of the entry,
// what its markup left open ended there.
class TSwordEntryReader {
public:
    enum class EMarkup { Osis, ThML, Gbf, None };
    explicit TSwordEntryReader(EMarkup markup);
    ~TSwordEntryReader();
    TSwordEntryReader(const TSwordEntryReader&) = delete;
    TSwordEntryReader& operator=(const TSwordEntryReader&) = delete;

    // False for a markup with nothing to read beside the text.
    bool Reads() const { return FMarkup != EMarkup::None; }
    // `key` is the entry's verse.
    void Read(QByteArrayView entry, const sword::SWKey* key, TOsisInline& reader) const;

private:
    EMarkup FMarkup;
    std::unique_ptr<sword::SWFilter> FToOsis;
};

// The Bible modules installed where "sword:NAME" finds them (SWORD_PATH,
// ~/.sword, the system's folders), in name order.
QList<TSwordBible> InstalledSwordBibles();
#endif

} // namespace lumeria::import
