// Program entry: the application object, its title, the windows, the loop.
#include "support/Application.h"
#include "support/SessionEnd.h"
#include "windows/Lumeria.h"

#include <QApplication>
#include <QMessageBox>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

// The name of an exception's class, readable.
QString ClassName(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString result = QString::fromLatin1(status == 0 && name ? name : type.name());
    std::free(name);
    return result;
#else
    return QString::fromLatin1(type.name());
#endif
}

// A failure while the windows are being built ends the program.
int ApplicationError(const QString& className, const void* address, const QString& message) {
    lumeria::app::StartupErrorBox(className, address, message)->exec();
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    lumeria::app::CloseOnSessionEnd();
    lumeria::app::SetUpApplication();
    lumeria::app::InstallRussianTranslations();
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMERIA_APP_ID));
    try {
        const std::unique_ptr<lumeria::app::TfLumeria> fLumeria = lumeria::app::StartReadingWindow();
        lumeria::app::TfLumeria* window = fLumeria.get();
        lumeria::app::SaveOnSessionSave(window, [window] { window->StoreReadingState(); });
        // Asked to end while the window was being built (a signal handled
        // in a message box's loop): it closes now, as at the end of the loop.
        if (lumeria::app::SessionEnding())
            return 0;
        return QApplication::exec();
    } catch (const std::exception& e) {
        return ApplicationError(ClassName(typeid(e)), &e, QString::fromUtf8(e.what()));
    } catch (...) {
        return ApplicationError(QStringLiteral("unknown"), nullptr, QStringLiteral("Unknown error"));
    }
}
