/*
 * Builds a printable document from what the verse list shows and passes it to the print or PDF
 * dialog. PrintedChapter does the gathering for both commands; they differ in how the selection is
 * treated: Print offers chapter and selection side by side, SavePdf settles on one.
 */
#include "commands/ChapterPrint.h"

#include "session/ReadingSession.h"
#include "support/Cp1251Text.h"
#include "support/Printing.h"
#include "widgets/VerseList.h"

#include <string>
#include <vector>

namespace lumeria::app {

namespace {

// Two verses or more make a selection to print; the one verse a click
// selects is where the reader is, not a passage chosen.
constexpr std::size_t kPrintedSelection = 2;

} // namespace

TChapterPrint::TChapterPrint(const TReadingSession& session, const TVerseList& list, QWidget* parent)
    : FSession(session), FList(list), FParent(parent) {}

QString TChapterPrint::Heading() const {
    const int book = FSession.CurBook();
    if (book < 1)
        return QString();
    const QString name = FSession.MainBookTitle(book);
    const int chapter = FSession.CurChapter();
    // Without a chapter number the heading is the book's title alone.
    return chapter >= 1 ? name + u' ' + QString::number(chapter) : name;
}

bool TChapterPrint::HasVerses() const {
    return FSession.CurBook() >= 1 && FList.Count() > 0;
}

bool TChapterPrint::HasSelection() const {
    return FList.SelectedRows().size() >= kPrintedSelection;
}

TPrintDocument TChapterPrint::PrintedChapter(bool selectedOnly) const {
    TPrintDocument document;
    const QString heading = Heading();
    document.heading = heading.toStdString();
    document.footer = PageFooter(heading);
    // A single column gets no header, as the page heading already names what is printed. With more
    // columns, those after the first may carry a note on a second line under their header.
    const int columns = FList.ColumnCount();
    if (columns > 1)
        for (int c = 0; c < columns; ++c) {
            const QString note = c > 0 ? FList.ColumnNote(c) : QString();
            document.columnHeaders.push_back(
                (note.isEmpty() ? FList.Header(c) : FList.Header(c) + u'\n' + note).toStdString());
        }
    std::vector<int> rows;
    if (selectedOnly)
        rows = FList.SelectedRows();
    else
        for (int row = 0; row < FList.Count(); ++row)
            rows.push_back(row);
    for (const int row : rows) {
        TPrintRow& printed = document.rows.emplace_back();
        // The label follows the row in the list, not the place on paper: selected rows 4 and 5
        // print as 5 and 6.
        printed.label = std::to_string(row + 1);
        for (int c = 0; c < columns; ++c)
            printed.cells.push_back(FList.CellText(row, c).toStdString());
    }
    return document;
}

void TChapterPrint::Print() const {
    if (!HasVerses())
        return;
    const TPrintDocument all = PrintedChapter(false);
    const bool selected = HasSelection();
    const TPrintDocument selection = selected ? PrintedChapter(true) : TPrintDocument();
    // The null pointer tells the dialog that there is no selection to offer; otherwise it points
    // to a local that lives until the call returns.
    PrintWithDialog(FParent, all, selected ? &selection : nullptr, FList.font().family());
}

void TChapterPrint::SavePdf() const {
    if (!HasVerses())
        return;
    SavePdfWithDialog(FParent, PrintedChapter(HasSelection()), Heading(), FList.font().family());
}

} // namespace lumeria::app
