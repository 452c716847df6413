// The handler boundary. Every Qt event handler of the program runs its body
// through Guarded(): an exception that escapes the body is caught there and
// shown in one message box, and the program goes on. No exception ever
// unwinds through Qt's own frames.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace lumeria::app {

// Shows the text of a failure to the user. The default shows a modal message
// box (stop icon, one OK button, the application's title as caption); tests
// put a recorder in its place.
using ErrorPresenter = std::function<void(const QString& text)>;

// Installs a presenter and returns the previous one. An empty presenter
// restores the message box.
ErrorPresenter SetErrorPresenter(ErrorPresenter presenter);

// The default handler: shows the message of the exception (with a full stop
// added by the usual rule), or nothing for an abort.
void HandleException(std::exception_ptr error) noexcept;

template <class F> void Guarded(F&& body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// The application title: the caption of the main window and of every message box.
QString ApplicationTitle();

} // namespace lumeria::app
