// SWORD commentaries (the zCom, zCom4, RawCom and RawCom4 drivers) and
// dictionaries (zLD, RawLD, RawLD4), read through libsword into the
// library's own store (core/study_texts.h).
//
// A commentary's entries are kept by book in the module's numbering, an
// entry the module links over several verses once, with its range. A
// dictionary's entries are kept with their keys; a Strong's dictionary
// (the .conf's Feature GreekDef or HebrewDef) is keyed by our numbers, "G26"
// for the module's "00026". Entry text is rendered from the module's markup
// into layer markup (import/study_markup.h).
//
// A module whose .conf does not match its data files is read by its files,
// with a warning naming the mismatch: the driver (Debian's MHCC names zCom4
// for data written by zCom, whose index records are 10 bytes, not 12), the
// block size of the compressed files, an encoding the .conf leaves out for
// data in UTF-8. libsword is given the right values through a corrected
// copy of the module's config section; the .conf itself is never written.
#pragma once

#include "core/study_texts.h"
#include "import/book_writer.h"
#include "import/imported.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumeria::import {

// What a study text's import read.
struct TStudyRead {
    ETextKind kind = ETextKind::Commentary;
    TTextManifest metadata; // what the module's .conf says of it
    int books = 0;          // the books a commentary has entries on
    int entries = 0;
};

#ifdef LUMERIA_WITH_SWORD
// The kind of the module `input` names ("sword:NAME" or a .conf's path):
// none for a module of another type (a general book) or none installed.
std::optional<ETextKind> SwordModuleKind(const QString& input);

// Reads the commentary or dictionary `input` names and writes its store
// files into `writer` as they are made (a commentary's book by book).
// Throws EImportError for a module that is neither, or damaged.
TStudyRead ReadSwordStudy(const QString& input, TBookSetWriter& writer, const TImportLog& log = {});

// The OSIS reference of the first passage a reference written as text
// names ("Joh 3:16", "lu 17:26-29 lu 17:32", "ver. 5"), read by libsword's
// parser in `versification` at the place `context` (OSIS; empty: none);
// empty where it names none.
QString OsisOfPassage(const QString& passage, const QString& context, const QString& versification);

struct TSwordModule {
    QString name;        // as "sword:NAME" takes it
    QString description; // the module's own, e.g. "Matthew Henry's Concise Commentary"
    ETextKind kind = ETextKind::Bible;
};

// The Bible, commentary and dictionary modules installed where
// "sword:NAME" finds them, in name order.
QList<TSwordModule> InstalledSwordModules();
#endif

} // namespace lumeria::import
