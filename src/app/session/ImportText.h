// Importing a Bible text from the reading window: the import on a worker
// thread under a progress dialog, the names and the id a new text of the
// library gets, and how the warnings of an import are shown.
#pragma once

#include "import/importer.h"
#include "import/library.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace lumeria::app {

// The caption of the import command and of its button.
QString ImportCommandText();

// Where an import goes: text `id` of the library beside `booksFolder` (the
// main text, in that folder itself, for import::kMainTextId), with what the
// user says of it.
struct TImportTarget {
    QString booksFolder;
    QString id = QString::fromLatin1(import::kMainTextId);
    import::TTextOptions options;
};

// Imports `input` as `target` on a worker thread, through the same library
// as lumeria-import, under a modal progress dialog with one step a book.
// Cancel asks the import to stop; the dialog stays up until it has.
// Returns true when the books were written and false when the user
// cancelled; any other failure of the import is thrown again here, on the
// calling (GUI) thread. A failed or cancelled import leaves the folder as it
// was. What an import that succeeded warned of (missing verses and the
// like) is shown before it returns.
bool RunImport(QWidget* parent, const QString& input, const TImportTarget& target);
// The main text, into `folder`.
bool RunImport(QWidget* parent, const QString& input, const QString& folder);

// What runs the import on the worker thread: by default the import library's
// ImportText. Tests put one of their own in its place (one that waits for
// them, say); an empty one gives the default back. Returns the one it replaces.
using ImportRunner =
    std::function<void(const QString& input, const TImportTarget& target, const import::TImportLog& log)>;
ImportRunner SetImportRunner(ImportRunner runner);

// The id a new text of the library gets: `wanted` (a name, a file name) in
// the letters an id takes (Cyrillic written in Latin letters, anything else
// a "-"), "text" when nothing is left, and "-2", "-3" … added while it
// names the main text or one of `taken` (letter case aside).
QString DeriveTextId(const QString& wanted, const QStringList& taken);

// What a new text of the library is called when the user names nothing:
// the module of "sword:NAME", else the input's file or folder name.
QString InputBaseName(const QString& input);

// Asks for the name and the short name of a text about to be imported from
// `input`; empty fields keep what the input says of itself. False when
// cancelled.
bool AskTextNames(QWidget* parent, const QString& input, import::TTextOptions& options);

// Imports `input` as a new text of the library beside `booksFolder`: asks
// its names (through `askNames`, by default AskTextNames), gives it an id
// of its own (one no text of the folders of `library` has either) and runs
// the import. Returns the new text's id; empty when the user cancelled.
// Failures pass on to the caller.
using AskTextNamesFunction =
    std::function<bool(QWidget* parent, const QString& input, import::TTextOptions& options)>;
QString ImportIntoLibrary(QWidget* parent, const QString& input, const QString& booksFolder,
                          const AskTextNamesFunction& askNames = AskTextNames,
                          const QStringList& library = {});

// Shows the warnings of an import: by default a message box with the count,
// and each warning in its details. Tests put a recorder in its place; an
// empty one gives the message box back. Returns the one it replaces.
using ImportWarningsPresenter = std::function<void(QWidget* parent, const QStringList& warnings)>;
ImportWarningsPresenter SetImportWarningsPresenter(ImportWarningsPresenter presenter);

} // namespace lumeria::app
