// What the print command hands the print module: the printing library is
// loaded only when something is printed (support/Printing.cpp), so the
// program's start does not pay for it. The module (print/PrintModule.cpp)
// makes the printer, runs the print dialog and has the pages painted.
#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace lumeria::app {

// Shows a print dialog for `printer` over `parent`, the "Selection" range
// offered when `canSelect`; false when cancelled.
using PrintDialogRunner = std::function<bool(QWidget* parent, QPrinter& printer, bool canSelect)>;

struct TPrintJob {
    QWidget* parent = nullptr;
    QString docName;
    QString creator;
    bool canSelect = false; // a selection to print is offered
    // The dialog to run; empty: Qt's print dialog.
    PrintDialogRunner dialog;
    // Paints pages `from` to `to` (0 for either: from the first, to the
    // last) of the selection, or of the whole when not `selection`, on
    // `device`; throws when it cannot.
    std::function<void(QPagedPaintDevice& device, bool selection, int from, int to)> paint;
};

// The module's one entry, found by this name: runs the job, false when the
// dialog was cancelled; what `paint` throws passes on.
using PrintEntry = bool (*)(const TPrintJob& job);
inline constexpr const char* kPrintEntryName = "LumeriaPrintWithDialog";

} // namespace lumeria::app
