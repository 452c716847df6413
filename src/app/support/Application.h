// The application object's set-up, shared by the program, its tools and the
// tests: the names the settings store and the desktop know the program by,
// the window icon, and the box that reports a failure during start-up.
#pragma once

#include "core/settings.h"

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace lumeria::app {

class TfLumeria;

using lumeria::kApplicationName;
using lumeria::kOrganizationName;

// Sets the organisation and application names and the program icon for every
// window. No display name is set: the platform would append it to every
// window's caption, so the dialogs would read "Выбор книги — Лумерия"; the
// main window carries the program's title itself.
void SetUpApplication();

// Russian for what the program shows beyond its own Russian texts: the
// import's messages, and Qt's own dialogs and buttons (Qt's translation as
// the system installs it; without it they stay in English).
void InstallRussianTranslations();

// The box shown when the windows cannot be built: caption "Application Error",
// stop icon, one OK button, the text "Exception <class> in module <program
// file> at <address>.\n<message>." (a full stop added unless there is one).
// The program's start: builds the reading window on the books in
// `booksFolder` (by default the "Books" folder beside the program), which
// restores the reading position and shows its chapter, and shows it at
// the size, state and toolbar edge it had when last closed (maximised the
// first time). The dialogs (book, chapter, About) are built just after the
// window's first paint on the screen: they exist before a click can reach the toolbar, yet
// take no time from the window's way to the screen. Throws when the window
// cannot be built.
std::unique_ptr<TfLumeria> StartReadingWindow(const QString& booksFolder = QString());

// Runs `action` once (through the failure handler), in its own event just
// after `widget` has first been painted with its window exposed.
void AfterFirstPaint(QWidget* widget, std::function<void()> action);

std::unique_ptr<QMessageBox> StartupErrorBox(const QString& className, const void* address,
                                             const QString& message);

} // namespace lumeria::app
