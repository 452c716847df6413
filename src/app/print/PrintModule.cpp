// The print module: the only code linked with Qt's print support, loaded
// when the print command is first given (see support/PrintJob.h).
#include "support/PrintJob.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QtGlobal>

namespace {

// Stands in when the job brings no dialog of its own. The choices made are left in the printer,
// where the caller reads them.
bool RunQtPrintDialog(QWidget* parent, QPrinter& printer, bool canSelect) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, canSelect);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

extern "C" Q_DECL_EXPORT bool LumeriaPrintWithDialog(const lumeria::app::TPrintJob& job);

// C linkage gives the function an unmangled name by which it can be looked up once the module is
// loaded. Returns false without painting when the dialog is cancelled.
extern "C" Q_DECL_EXPORT bool LumeriaPrintWithDialog(const lumeria::app::TPrintJob& job) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.docName);
    printer.setCreator(job.creator);
    // Set before the dialog opens, so that it starts on the selection.
    if (job.canSelect)
        printer.setPrintRange(QPrinter::Selection);
    const bool accepted = job.dialog ? job.dialog(job.parent, printer, job.canSelect)
                                     : RunQtPrintDialog(job.parent, printer, job.canSelect);
    if (!accepted)
        return false;
    // A selection counts just when the job has one, whatever range the printer reports.
    const bool selected = job.canSelect && printer.printRange() == QPrinter::Selection;
    const bool range = printer.printRange() == QPrinter::PageRange;
    // Both page numbers are 0 unless a page range was chosen.
    job.paint(printer, selected, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    return true;
}
