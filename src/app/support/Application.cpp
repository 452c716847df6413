#include "support/Application.h"

#include "dialogs/About.h"
#include "dialogs/GotoChapter.h"
#include "dialogs/SelectBook.h"
#include "import/translation.h"
#include "support/Guard.h"
#include "support/PlainText.h"
#include "support/Resources.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace lumeria::app {

void SetUpApplication() {
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QApplication::setWindowIcon(ProgramIcon());
}

void InstallRussianTranslations() {
    import::InstallImportTranslation(QLocale(QLocale::Russian, QLocale::Russia));
    static QPointer<QTranslator> qt;
    if (qt)
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        qt = translator;
    else
        delete translator; // without it Qt's own texts stay in English
}

namespace {

// Watches a widget until it has been painted and its window is exposed; the
// action then runs in an event of its own, so the painting is done and on
// its way to the screen. (Some platforms paint a window before they expose
// it, the others after.)
class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch(QWidget* widget, std::function<void()> action)
        : QObject(widget), FWidget(widget), FAction(std::move(action)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (FFired)
            return false;
        if (event->type() == QEvent::Paint) {
            FPainted = true;
            // A widget that paints has its window on the platform.
            if (QWindow* window = FWidget->window()->windowHandle(); window && window != FWindow) {
                FWindow = window;
                window->installEventFilter(this);
            }
        }
        if (event->type() == QEvent::Paint || event->type() == QEvent::Expose)
            QTimer::singleShot(0, this, [this] { Check(); });
        return false;
    }

private:
    void Check() {
        if (FFired || !FPainted || !FWindow || !FWindow->isExposed())
            return;
        FFired = true;
        FWidget->removeEventFilter(this);
        FWindow->removeEventFilter(this);
        Guarded(FAction);
        deleteLater();
    }

    QWidget* FWidget;
    QPointer<QWindow> FWindow;
    std::function<void()> FAction;
    bool FPainted = false;
    bool FFired = false;
};

} // namespace

void AfterFirstPaint(QWidget* widget, std::function<void()> action) {
    new TFirstPaintWatch(widget, std::move(action));
}

std::unique_ptr<TfLumeria> StartReadingWindow(const QString& booksFolder) {
    // Its creation restores the reading position and shows the chapter.
    auto window = std::make_unique<TfLumeria>(nullptr, booksFolder);
    // The dialogs are created once and only hidden between uses; each is
    // also created on its first use, should that come first.
    QPointer<TfLumeria> owner(window.get());
    AfterFirstPaint(window->VerseArea(), [owner] {
        if (!owner)
            return;
        SelectBookDialog(owner);
        GotoChapterDialog(owner);
        AboutDialog();
        // The marks database, and the marks of the chapter on show.
        owner->OpenMarks();
    });
    window->ShowAsLastClosed();
    return window;
}

std::unique_ptr<QMessageBox> StartupErrorBox(const QString& className, const void* address,
                                             const QString& message) {
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString text =
        QStringLiteral("Exception %1 in module %2 at %3.\n%4")
            .arg(className, module,
                 QStringLiteral("%1").arg(reinterpret_cast<quintptr>(address), 16, 16, QLatin1Char('0')),
                 message);
    if (!message.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    auto box =
        PlainMessageBox(QMessageBox::Critical, QStringLiteral("Application Error"), text, QMessageBox::Ok);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

} // namespace lumeria::app
