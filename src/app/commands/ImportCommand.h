// The import command (Ctrl+O, and the button of an empty window): asks for a
// text's file or folder; when a main text is there, asks whether the new text
// replaces it or joins the library beside it, and imports it there.
#pragma once

#include "dialogs/ImportPlaceBox.h"

#include <QString>

#include <functional>

class QWidget;

namespace lumeria::app {

class TReadingSession;

class TImportCommand {
public:
    using TAskPlace = std::function<TImportPlace(const QString& mainName)>;
    // Imports `input` in place of the main text (and shows it).
    using TReplace = std::function<void(const QString& input)>;
    // Shows the texts window with text `id` chosen beside the main one.
    using TShowBeside = std::function<void(const QString& id)>;

    // Imports into the library of `session`; the dialogs open over `parent`.
    TImportCommand(TReadingSession& session, QWidget* parent, TReplace replace, TShowBeside showBeside);

    // Runs the command, asking where the text goes through `askPlace`. A
    // text added to the library is offered beside the main one; a failed
    // or cancelled import leaves the books as they were. Failures pass on
    // to the caller.
    void Run(const TAskPlace& askPlace) const;

private:
    TReadingSession& FSession;
    QWidget* FParent;
    TReplace FReplace;
    TShowBeside FShowBeside;
};

} // namespace lumeria::app
