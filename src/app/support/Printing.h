// A passage or a list on paper and in a PDF file: the pages laid out by
// core/print_layout.h with the printer's fonts and drawn line by line as
// plain text (nothing from outside is read as markup). Printing goes through
// Qt's print dialog; a PDF is written whole or not at all.
#pragma once

#include "core/print_layout.h"
#include "support/PrintJob.h"

#include <QFont>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace lumeria::app {

// The foot of every printed page: "<heading> — стр. N из M".
std::function<std::string(int page, int pages)> PageFooter(const QString& heading);

// Lays `document` out on `device` (begun by no painter) in fonts of
// `family` and paints pages `from` to `to` (from 1; 0 for either: from the
// first, to the last). Returns how many pages the document has. Throws
// lumeria::Exception when the device cannot be painted on.
int PaintDocument(QPagedPaintDevice& device, const TPrintDocument& document, const QString& family,
                  int from = 0, int to = 0);

// Writes `document` as a PDF file (A4) at `path`, in place of what was
// there only once it is whole. Throws lumeria::Exception on failure.
void WritePdf(const QString& path, const TPrintDocument& document, const QString& family);

// What the print dialog does (PrintDialogRunner): by default Qt's print
// dialog. Tests put their own here (one that prints to a file); an empty one
// gives Qt's back.
PrintDialogRunner SetPrintDialogRunner(PrintDialogRunner runner);
// What the PDF command asks for its file: by default a save dialog
// starting at `suggested`; empty when cancelled. Returns the one replaced.
using PdfPathAsker = std::function<QString(QWidget* parent, const QString& suggested)>;
PdfPathAsker SetPdfPathAsker(PdfPathAsker asker);

// The print command: the print dialog, then `all`, or `selection` when the
// user chose the selection (offered when `selection` is given). False when
// cancelled. The print module is loaded on the first call; throws
// lumeria::Exception when it cannot be.
bool PrintWithDialog(QWidget* parent, const TPrintDocument& all, const TPrintDocument* selection,
                     const QString& family);
// The PDF command: asks for the file (`suggestedName` in the user's
// documents folder) and writes it. False when cancelled.
bool SavePdfWithDialog(QWidget* parent, const TPrintDocument& document, const QString& suggestedName,
                       const QString& family);

} // namespace lumeria::app
