// USFM input: a folder of .usfm/.sfm files, one book a file, or a .zip
// holding such files (at its top or in one folder inside it).
//
// Books are known by their \id code (GEN .. REV); other books (front and
// back matter, deuterocanonical books) are skipped with a warning. Chapters
// come from \c, verses from \v; a bridge "\v 3-4" gives its text to verse 3
// and leaves verse 4 blank. Verse text runs over lines and paragraph
// markers and is joined with single blanks; character markers keep their
// text. Footnotes, cross references and section headings go into the text's
// layer, as do the words of Jesus (\wj) and the Strong's numbers of \w
// words; the book's front lines are dropped. A Psalm's title (\d) before its
// first verse starts verse 1 where the text's numbering counts it so (the
// Synodal), and is a title above verse 1 where it does not (KJV): the
// numbering the caller states, else the one the Psalm's verse count shows.
#pragma once

#include "import/imported.h"

#include <QByteArray>
#include <QHash>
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
    // The books' own names read so far (\h, \toc1..3), by their spelling
    // reduced for matching: references in later books are read with them.
    QHash<QString, int> FOwnNames;
};

} // namespace lumeria::import
