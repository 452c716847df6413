// The book import: reads a Bible text in a public format, checks all of it,
// and writes the program's book files Book1.boo..Book66.boo in Windows-1251.
//
// Each input format has its own reader: a folder of per-book text files
// (text_folder.h), Zefania XML (zefania.h), USFM (usfm.h), OSIS (osis.h)
// and SWORD modules (sword.h). Books are recognised by abbreviation or
// number and placed in the catalogue's (Russian Synodal) order; the book
// files are put in place all or nothing (book_writer.h).
#pragma once

#include "core/study_texts.h"
#include "import/book_file.h"
#include "import/book_writer.h"
#include "import/imported.h"
#include "import/osis.h"
#include "import/sword.h"
#include "import/text_folder.h"
#include "import/usfm.h"
#include "import/zefania.h"

#include <QString>
#include <QStringView>

namespace lumeria::import {

// The catalogue number of a book from one of its usual abbreviations or
// names, English or Russian ("Gen", "Genesis", "Быт", "1 Kings", "Rom"), or
// from its number in the Western order ("45" is Romans); letter case, blanks,
// dots, hyphens and underscores do not matter. 0 for anything else.
int BookFromAbbreviation(QStringView abbreviation);

// The catalogue number of the book with number `western` (1..66) in the
// Western order: the general letters (59..65) come before Paul's (45..58) in
// the catalogue. 0 outside 1..66.
int BookFromWesternNumber(int western);

// The standard English abbreviation of catalogue book n ("Gen", "Jas",
// "Rom"); empty outside 1..66.
QString StandardAbbreviation(int n);

// Reads any input by what it is: "sword:NAME" or a *.conf file is a SWORD
// module; a folder holding .usfm/.sfm files is USFM, any other folder text
// files, and one such file (*.txt, *.usfm, *.sfm) stands for its folder; a
// *.zip is zipped USFM; another file is XML, OSIS when its root element is
// osis, else Zefania. A file that is none of these is refused as such,
// naming the inputs the import reads.
TImportedBible ReadInput(const QString& path, const TImportLog& log = {});

struct TImportSummary {
    int books = 0;
    int chapters = 0;
    int verses = 0;
    // A commentary or dictionary (import/sword_study.h): its entries.
    ETextKind kind = ETextKind::Bible;
    int entries = 0;
};

// Reads `input` and writes the book files into `folder`, each book as soon
// as it has been read (see TBookSetWriter); the new set takes the old one's
// place only once all of the input has been read and checked, so nothing
// changes when the input has a fault.
TImportSummary ImportBible(const QString& input, const QString& folder, const TImportLog& log = {});

} // namespace lumeria::import
