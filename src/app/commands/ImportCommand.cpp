#include "commands/ImportCommand.h"

#include "dialogs/ImportInputDialog.h"
#include "import/library.h"
#include "import/locations.h"
#include "session/ImportText.h"
#include "session/ReadingSession.h"

#include <utility>
#include <vector>

namespace lumeria::app {

TImportCommand::TImportCommand(TReadingSession& session, QWidget* parent, TReplace replace,
                               TShowBeside showBeside)
    : FSession(session), FParent(parent), FReplace(std::move(replace)), FShowBeside(std::move(showBeside)) {}

void TImportCommand::Run(const TAskPlace& askPlace) const {
    const QString input = AskImportInput(FParent);
    if (input.isEmpty())
        return;
    // A main text in place is never replaced without asking.
    const std::vector<lumeria::import::TLibraryText> texts =
        lumeria::import::ListTexts(FSession.LibraryFolders());
    if (!texts.empty() && texts.front().id == QLatin1String(lumeria::import::kMainTextId)) {
        switch (askPlace(texts.front().manifest.name)) {
        case TImportPlace::Cancel:
            return;
        case TImportPlace::Library: {
            // Into the library in use, or the per-user one when that cannot
            // be written; read with the rest from then on.
            const QString folder = lumeria::import::LibraryImportFolder(
                FSession.BooksFolder(), lumeria::import::StandardBooksFolders().user);
            const QString id =
                ImportIntoLibrary(FParent, input, folder, AskTextNames, FSession.LibraryFolders());
            FSession.AddLibraryFolders({folder});
            if (!id.isEmpty())
                FShowBeside(id);
            return;
        }
        case TImportPlace::Replace:
            break;
        }
    }
    FReplace(input);
}

} // namespace lumeria::app
