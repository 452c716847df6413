// The print and PDF commands of the reading window: the chapter on show, or
// the verses selected, with the texts beside it each in its column, on
// paper through Qt's print dialog or into a PDF file the user names.
#pragma once

#include "core/print_layout.h"

#include <QString>

class QWidget;

namespace lumeria::app {

class TReadingSession;
class TVerseList;

class TChapterPrint {
public:
    // Prints what `list` shows of the chapter `session` has on show; the
    // dialogs open over `parent`.
    TChapterPrint(const TReadingSession& session, const TVerseList& list, QWidget* parent);

    // The chapter on show as printed: the book and chapter as its heading,
    // each verse with its number, the texts beside it in their columns under
    // their headers; only the verses selected when `selectedOnly`.
    lumeria::TPrintDocument PrintedChapter(bool selectedOnly) const;
    // The print dialog, offering the verses selected (two or more) as its
    // selection. Nothing without verses on show.
    void Print() const;
    // The verses selected (two or more), or else the chapter, into a PDF
    // file the user names. Nothing without verses on show.
    void SavePdf() const;

private:
    // The book and chapter on show, as a printed page's heading.
    QString Heading() const;
    bool HasVerses() const;
    bool HasSelection() const;

    const TReadingSession& FSession;
    const TVerseList& FList;
    QWidget* FParent;
};

} // namespace lumeria::app
