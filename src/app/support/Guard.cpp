/*
 * Turns an escaped exception into a text and passes it to one replaceable presenter, by default a
 * modal message box. The presenter lives in a hook that SetErrorPresenter swaps and
 * HandleException calls.
 */
#include "support/Guard.h"

#include "core/errors.h"
#include "support/Hook.h"
#include "support/PlainText.h"

#include <QApplication>

#include <new>

namespace lumeria::app {

namespace {

void ShowMessageBox(const QString& text) {
    // The text quotes what failed, which may be a line of a file.
    const auto box = PlainMessageBox(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok,
                                     QApplication::activeWindow());
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
}

THook<void(const QString&)>& Presenter() {
    // Built on first use, so a failure reported early still finds the default in place.
    static THook<void(const QString&)> presenter(ShowMessageBox);
    return presenter;
}

} // namespace

QString ApplicationTitle() {
    return QStringLiteral("Лумерия");
}

ErrorPresenter SetErrorPresenter(ErrorPresenter presenter) {
    return Presenter().Set(std::move(presenter));
}

void HandleException(std::exception_ptr error) noexcept {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const std::bad_alloc&) {
        // Stands before std::exception, its base class, which would otherwise take it.
        message = "Out of memory";
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    // Building the text or showing it can throw too, and an exception leaving this noexcept
    // function would end the program.
    try {
        Presenter()(QString::fromUtf8(ErrorBoxText(message)));
    } catch (...) {
        // Nothing more can be reported; the program goes on.
    }
}

} // namespace lumeria::app
