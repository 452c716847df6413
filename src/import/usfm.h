// USFM input: a folder of .usfm/.sfm files, one book a file, or a .zip
// holding such files (at its top or in one folder inside it).
//
// Books are known by their \id code (GEN .. REV); other books (front and
// back matter, deuterocanonical books) are skipped with a warning. Chapters
// come from \c, verses from \v; a bridge "\v 3-4" gives its text to verse 3
// and leaves verse 4 blank. Verse text runs over lines and paragraph
// markers and is joined with single blanks. Notes, cross references,
// headings and the book's front lines are dropped; character markers keep
// their text. A Psalm's title (\d) before its first verse starts verse 1,
// which is how the Russian Synodal text numbers the Psalms.
#pragma once

#include "import/imported.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringView>

namespace lumeria::import {

class TBibleBuilder;

// True for a file name USFM inputs use: *.usfm, *.sfm in any letter case.
bool IsUsfmFileName(QStringView name);

TImportedBible ReadUsfmFolder(const QString& folder, const TImportLog& log = {});
TImportedBible ReadUsfmZip(const QString& file, const TImportLog& log = {});

// Reads USFM files one after another into a builder. `source` names the
// file in messages.
class TUsfmReader {
public:
    TUsfmReader(TBibleBuilder& builder, const TImportLog& log) : FBuilder(builder), FLog(log) {}

    // One file: UTF-8 bytes, one book (or several, each opened by \id).
    void ReadFile(const QByteArray& bytes, const QString& source);

private:
    TBibleBuilder& FBuilder;
    const TImportLog& FLog;
    QSet<QString> FUnknownMarkers; // warned about once each
};

} // namespace lumeria::import
