#include "ImportText.h"

#include "Guard.h"
#include "Hook.h"
#include "import/importer.h"
#include "import/locations.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

namespace lumeria::app {

QString ImportCommandText() {
    return QStringLiteral("Импортировать текст…");
}

TImportInputDialog::TImportInputDialog(QWidget* parent) : QFileDialog(parent) {
    setObjectName(QStringLiteral("ImportInputDialog"));
    // The platform's dialogs take either files or folders, never both.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(QStringLiteral("Импорт текста Библии"));
    setLabelText(QFileDialog::FileName, QStringLiteral("Файл или папка:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("Импортировать"));
    setNameFilters(import::InputNameFilters());
    setDirectory(QDir::homePath());
}

// Replaces the base dialog's rules for what may be accepted: apart from an empty selection and
// "..", the first selected path becomes the input, made absolute and cleaned, and the dialog
// closes without checking it.
void TImportInputDialog::accept() {
    // ".." typed into the name field goes up a folder, as in the base dialog.
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QStringList files = selectedFiles();
    if (files.isEmpty() || (name && name->text().trimmed() == QStringLiteral(".."))) {
        QFileDialog::accept();
        return;
    }
    // Whatever is given is the input, a folder (of per-book files) too,
    // where the base dialog would only open it; the import reports a path
    // that is no input.
    FInput = QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath());
    done(QDialog::Accepted);
}

// An empty string means that the user cancelled.
QString AskImportInput(QWidget* parent) {
    TImportInputDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.Input() : QString();
}

namespace {

// The list must not be empty, as its first entry is shown in the box itself; RunImport() checks
// that. The full list goes into the details, one warning a line.
void ShowImportWarnings(QWidget* parent, const QStringList& warnings) {
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
                    QStringLiteral("Текст импортирован. Предупреждений: %1.").arg(warnings.size()),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ImportWarnings"));
    box.setInformativeText(warnings.first());
    box.setDetailedText(warnings.join(QLatin1Char('\n')));
    box.exec();
}

THook<void(QWidget*, const QStringList&)>& WarningsPresenter() {
    static THook<void(QWidget*, const QStringList&)> presenter(ShowImportWarnings);
    return presenter;
}

} // namespace

ImportWarningsPresenter SetImportWarningsPresenter(ImportWarningsPresenter presenter) {
    return WarningsPresenter().Set(std::move(presenter));
}

bool RunImport(QWidget* parent, const QString& input, const QString& folder) {
    constexpr int kSteps = kBookCount + 1; // each book read, then the writing
    QProgressDialog progress(QStringLiteral("Импорт текста из %1…").arg(QDir::toNativeSeparators(input)),
                             QStringLiteral("Отмена"), 0, kSteps, parent);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(ApplicationTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);

    // The worker reads this flag between books; the dialog's button sets it.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [cancelled, &progress] {
        *cancelled = true;
        progress.setLabelText(QStringLiteral("Импорт прерывается…"));
    });

    import::TImportLog log;
    QPointer<QProgressDialog> target(&progress);
    // The import reports each book read, then the writing.
    const QString writing = QStringLiteral("Запись книг в папку %1…").arg(QDir::toNativeSeparators(folder));
    log.progress = [target, writing](const QString&) {
        // Delivered on the GUI thread; dropped once the dialog is gone.
        QMetaObject::invokeMethod(
            target.data(),
            [target, writing] {
                if (!target || target->wasCanceled())
                    return;
                const int step = std::min(target->value() + 1, target->maximum());
                target->setValue(step);
                target->setLabelText(
                    step <= kBookCount ? QStringLiteral("Прочитано книг: %1 из %2").arg(step).arg(kBookCount)
                                       : writing);
            },
            Qt::QueuedConnection);
    };
    log.cancelled = [cancelled] { return cancelled->load(); };
    // The warnings come from the worker thread, and are shown once the
    // import is done.
    struct TWarnings {
        std::mutex lock;
        QStringList list;
    };
    auto warnings = std::make_shared<TWarnings>();
    log.warning = [warnings](const QString& text) {
        const std::lock_guard<std::mutex> hold(warnings->lock);
        warnings->list << text;
    };

    // The dialog is up before the worker starts, so a cancel given at once
    // stops the import before its first book.
    progress.setValue(0);
    progress.show();

    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&failure, input, folder, log] {
        // Nothing may leave the thread's function: the failure is handed to
        // the GUI thread instead.
        try {
            import::ImportBible(input, folder, log);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    progress.hide();

    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const import::EImportCancelled&) {
            return false;
        }
    }
    // The worker is done: the list is this thread's alone now.
    if (!warnings->list.isEmpty())
        WarningsPresenter()(parent, warnings->list);
    return true;
}

TNoBooksPanel::TNoBooksPanel(QAbstractScrollArea* area) : QWidget(area->viewport()) {
    setObjectName(QStringLiteral("NoBooksPanel"));
    Text = new QLabel(this);
    Text->setObjectName(QStringLiteral("NoBooksText"));
    Text->setWordWrap(true);
    Text->setAlignment(Qt::AlignCenter);
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ImportButton = new QPushButton(ImportCommandText(), this);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(Text);
    layout->addSpacing(12);
    layout->addWidget(ImportButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    area->viewport()->installEventFilter(this);
    setGeometry(area->viewport()->rect());
}

void TNoBooksPanel::SetFolder(const QString& folder) {
    Text->setText(QStringLiteral("Книги не найдены в папке\n%1\n\n"
                                 "Импортируйте текст Библии: файл Zefania XML или папку "
                                 "с текстовыми файлами по книгам.")
                      .arg(QDir::toNativeSeparators(folder)));
}

// Keeps the panel as large as the viewport. The event is not consumed here but goes on to the base
// class, so the viewport still handles its own resize.
bool TNoBooksPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(watched)->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace lumeria::app
