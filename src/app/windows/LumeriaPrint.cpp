// The main window's chapter on paper and in a PDF file: the chapter on show,
// or the verses selected, with the texts beside it each in its column.
#include "windows/Lumeria.h"

#include "support/Cp1251Text.h"
#include "support/Printing.h"
#include "widgets/VerseList.h"

namespace lumeria::app {

namespace {

// Two verses or more make a selection to print; the one verse a click
// selects is where the reader is, not a passage chosen.
constexpr std::size_t kPrintedSelection = 2;

} // namespace

QString TfLumeria::PrintHeading() const {
    if (CurBook() < 1)
        return QString();
    const QString book = FromCp1251(MainBookName(CurBook()));
    return CurChapter() >= 1 ? book + u' ' + QString::number(CurChapter()) : book;
}

TPrintDocument TfLumeria::PrintedChapter(bool selectedOnly) const {
    TPrintDocument document;
    const QString heading = PrintHeading();
    document.heading = heading.toStdString();
    document.footer = PageFooter(heading);
    const int columns = ListBox->ColumnCount();
    if (columns > 1)
        for (int c = 0; c < columns; ++c) {
            const QString note = c > 0 ? ListBox->ColumnNote(c) : QString();
            document.columnHeaders.push_back(
                (note.isEmpty() ? ListBox->Header(c) : ListBox->Header(c) + u'\n' + note).toStdString());
        }
    std::vector<int> rows;
    if (selectedOnly)
        rows = ListBox->SelectedRows();
    else
        for (int row = 0; row < ListBox->Count(); ++row)
            rows.push_back(row);
    for (const int row : rows) {
        TPrintRow& printed = document.rows.emplace_back();
        printed.label = std::to_string(row + 1);
        for (int c = 0; c < columns; ++c)
            printed.cells.push_back(ListBox->CellText(row, c).toStdString());
    }
    return document;
}

void TfLumeria::PrintChapter() {
    if (CurBook() < 1 || ListBox->Count() == 0)
        return;
    const TPrintDocument all = PrintedChapter(false);
    const bool selected = ListBox->SelectedRows().size() >= kPrintedSelection;
    const TPrintDocument selection = selected ? PrintedChapter(true) : TPrintDocument();
    PrintWithDialog(this, all, selected ? &selection : nullptr, ListBox->font().family());
}

void TfLumeria::SaveChapterPdf() {
    if (CurBook() < 1 || ListBox->Count() == 0)
        return;
    const bool selected = ListBox->SelectedRows().size() >= kPrintedSelection;
    SavePdfWithDialog(this, PrintedChapter(selected), PrintHeading(), ListBox->font().family());
}

} // namespace lumeria::app
