// Program entry: the application object, its title, the windows, the loop.
#include "Main.h"
#include "About.h"
#include "Guard.h"
#include "SelBook.h"
#include "SelChap.h"
#include "SpeedBar.h"

#include <QApplication>
#include <QFileInfo>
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
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString text =
        QStringLiteral("Exception %1 in module %2 at %3.\n%4")
            .arg(className, module,
                 QStringLiteral("%1").arg(reinterpret_cast<quintptr>(address), 16, 16, QLatin1Char('0')),
                 message);
    if (!message.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The names make the per-user data folder the books may be kept in.
    QCoreApplication::setOrganizationName(QStringLiteral("Orlentis"));
    QCoreApplication::setApplicationName(QStringLiteral("Lumeria"));
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMERIA_APP_ID));
    QApplication::setApplicationDisplayName(lumeria::app::ApplicationTitle());
    QApplication::setWindowIcon(lumeria::app::ProgramIcon());
    try {
        // The main window first: its creation restores the reading position
        // before the dialogs exist.
        TfLumeria fLumeria;
        // Then the dialogs, created once and only hidden between uses.
        SelectBookDialog(&fLumeria);
        GotoChapterDialog(&fLumeria);
        AboutDialog();
        fLumeria.showMaximized();
        return QApplication::exec();
    } catch (const std::exception& e) {
        return ApplicationError(ClassName(typeid(e)), &e, QString::fromUtf8(e.what()));
    } catch (...) {
        return ApplicationError(QStringLiteral("unknown"), nullptr, QStringLiteral("Unknown error"));
    }
}
