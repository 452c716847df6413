#include "session/ImportText.h"

#include "import/importer.h"
#include "import/library.h"
#include "import/locations.h"
#include "import/sword.h"
#include "support/Guard.h"
#include "support/Hook.h"
#include "support/PlainText.h"
#include "support/Worker.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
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

namespace {

void ShowImportWarnings(QWidget* parent, const QStringList& warnings) {
    const auto box =
        PlainMessageBox(QMessageBox::Warning, ApplicationTitle(),
                        QStringLiteral("Текст импортирован. Предупреждений: %1.").arg(warnings.size()),
                        QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("ImportWarnings"));
    // A warning quotes the source; the details are a plain text view.
    SetPlainInformativeText(*box, warnings.first());
    box->setDetailedText(warnings.join(QLatin1Char('\n')));
    box->exec();
}

THook<void(QWidget*, const QStringList&)>& WarningsPresenter() {
    static THook<void(QWidget*, const QStringList&)> presenter(ShowImportWarnings);
    return presenter;
}

} // namespace

ImportWarningsPresenter SetImportWarningsPresenter(ImportWarningsPresenter presenter) {
    return WarningsPresenter().Set(std::move(presenter));
}

namespace {

THook<void(const QString&, const TImportTarget&, const import::TImportLog&)>& Runner() {
    static THook<void(const QString&, const TImportTarget&, const import::TImportLog&)> runner(
        [](const QString& input, const TImportTarget& target, const import::TImportLog& log) {
            import::ImportText(input, target.booksFolder, target.id, target.options, log);
        });
    return runner;
}

// The progress dialog of an import. Its Cancel button, Escape and closing it
// all ask the import to stop; the dialog then stays up, saying that the
// import is stopping, until the import has ended (it ends at the next book).
class TImportProgressDialog : public QProgressDialog {
public:
    TImportProgressDialog(const QString& label, QWidget* parent, std::shared_ptr<std::atomic<bool>> stop)
        : QProgressDialog(QString(), QString(), 0, kBookCount + 1, parent), FStop(std::move(stop)) {
        setObjectName(QStringLiteral("ImportProgress"));
        // The label names the input's path.
        setLabel(PlainLabel(label, this));
        setWindowTitle(ApplicationTitle());
        setWindowModality(Qt::WindowModal);
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(0);
        FCancelButton = new QPushButton(QStringLiteral("Отмена"), this);
        FCancelButton->setObjectName(QStringLiteral("CancelButton"));
        setCancelButton(FCancelButton);
        // The base dialog hides itself at once on Cancel, while the import
        // runs on: the button only asks the import to stop. (The base's own
        // connection is made by name, so it is undone by name.)
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        connect(this, &QProgressDialog::canceled, this, [this] { RequestStop(); });
    }

    bool Stopping() const { return FStop->load(); }

    // Escape.
    void reject() override { RequestStop(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        RequestStop();
    }

private:
    void RequestStop() {
        if (FCancelButton->isEnabled()) {
            *FStop = true;
            setLabelText(QStringLiteral("Импорт прерывается…"));
            FCancelButton->setEnabled(false);
        }
    }

    std::shared_ptr<std::atomic<bool>> FStop;
    QPushButton* FCancelButton = nullptr;
};

} // namespace

ImportRunner SetImportRunner(ImportRunner runner) {
    return Runner().Set(std::move(runner));
}

bool RunImport(QWidget* parent, const QString& input, const QString& folder) {
    return RunImport(parent, input, TImportTarget{folder, QString::fromLatin1(import::kMainTextId), {}});
}

bool RunImport(QWidget* parent, const QString& input, const TImportTarget& target) {
    const QString folder = import::TextFolder(target.booksFolder, target.id);
    // The worker reads this flag between books; the dialog's Cancel sets it.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    TImportProgressDialog progress(
        QStringLiteral("Импорт текста из %1…").arg(QDir::toNativeSeparators(input)), parent, stop);

    import::TImportLog log;
    QPointer<TImportProgressDialog> shown(&progress);
    // The import reports each book read, then the writing.
    const QString writing = QStringLiteral("Запись книг в папку %1…").arg(QDir::toNativeSeparators(folder));
    // The worker, for the progress to be posted through; set before it starts.
    auto self = std::make_shared<TWorker*>(nullptr);
    log.progress = [self, shown, writing](const import::TImportProgress& step) {
        // Delivered on the GUI thread; dropped once the dialog is gone.
        const bool reading = step.phase == import::TImportProgress::EPhase::Reading;
        const int value = reading ? step.step : kBookCount + 1;
        const QString label =
            reading ? QStringLiteral("Прочитано книг: %1 из %2").arg(step.step).arg(step.total) : writing;
        (*self)->Post([shown, value, label] {
            if (!shown || shown->Stopping())
                return;
            shown->setValue(std::min(value, shown->maximum()));
            shown->setLabelText(label);
        });
    };
    log.cancelled = [stop] { return stop->load(); };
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

    TWorker worker([input, target, log, run = Runner()] { run(input, target, log); });
    *self = &worker;
    QEventLoop loop;
    QObject::connect(&worker, &TWorker::finished, &loop, &QEventLoop::quit);
    worker.Start();
    loop.exec();
    // The loop also ends when the program is quitting: the import is told to
    // stop before the wait, which is then short.
    if (worker.IsRunning())
        *stop = true;
    worker.Wait();
    progress.hide();

    try {
        worker.RethrowFailure();
    } catch (const import::EImportCancelled&) {
        return false;
    }
    // The worker is done: the list is this thread's alone now.
    if (!warnings->list.isEmpty())
        WarningsPresenter()(parent, warnings->list);
    return true;
}

QString DeriveTextId(const QString& wanted, const QStringList& taken) {
    // Cyrillic letters as they are usually written in Latin ones.
    static const QHash<QChar, const char*> latin = {
        {u'а', "a"},  {u'б', "b"},  {u'в', "v"},  {u'г', "g"},  {u'д', "d"},  {u'е', "e"},    {u'ё', "e"},
        {u'ж', "zh"}, {u'з', "z"},  {u'и', "i"},  {u'й', "y"},  {u'к', "k"},  {u'л', "l"},    {u'м', "m"},
        {u'н', "n"},  {u'о', "o"},  {u'п', "p"},  {u'р', "r"},  {u'с', "s"},  {u'т', "t"},    {u'у', "u"},
        {u'ф', "f"},  {u'х', "kh"}, {u'ц', "ts"}, {u'ч', "ch"}, {u'ш', "sh"}, {u'щ', "shch"}, {u'ъ', ""},
        {u'ы', "y"},  {u'ь', ""},   {u'э', "e"},  {u'ю', "yu"}, {u'я', "ya"}, {u'і', "i"},    {u'ї', "i"},
        {u'є', "ye"}, {u'ґ', "g"},  {u'ў', "u"},  {u'ђ', "dj"}, {u'ј', "j"},  {u'љ', "lj"},   {u'њ', "nj"},
        {u'ћ', "c"},  {u'џ', "dz"}, {u'ѕ', "dz"},
    };
    QString id;
    for (const QChar c : wanted.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            id += c;
        } else if (const auto found = latin.constFind(c); found != latin.constEnd()) {
            id += QLatin1String(found.value());
        } else {
            // Accents come off Latin letters ("é" is "e"); anything else
            // parts words.
            const QString plain = QString(c).normalized(QString::NormalizationForm_KD);
            if (!plain.isEmpty() && plain[0] >= u'a' && plain[0] <= u'z')
                id += plain[0];
            else if (!id.endsWith(u'-'))
                id += u'-';
        }
    }
    // Room is kept for a number after it.
    id = id.left(24);
    while (id.startsWith(u'-') || id.startsWith(u'_'))
        id.remove(0, 1);
    while (id.endsWith(u'-'))
        id.chop(1);
    if (id.isEmpty())
        id = QStringLiteral("text");
    const auto isTaken = [&taken](const QString& candidate) {
        return candidate.compare(QLatin1String(import::kMainTextId), Qt::CaseInsensitive) == 0 ||
               taken.contains(candidate, Qt::CaseInsensitive);
    };
    QString result = id;
    for (int n = 2; isTaken(result); ++n)
        result = QStringLiteral("%1-%2").arg(id).arg(n);
    return result;
}

QString InputBaseName(const QString& input) {
    if (input.startsWith(QStringLiteral("sword:")))
        return input.mid(6);
    const QFileInfo info(input);
    return info.isDir() ? info.fileName() : info.completeBaseName();
}

bool AskTextNames(QWidget* parent, const QString& input, import::TTextOptions& options) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TextNamesDialog"));
    dialog.setWindowTitle(QStringLiteral("Новый текст"));
    QLabel* about = PlainLabel(
        QStringLiteral("Текст из %1 будет добавлен в библиотеку. Пустое поле — название из самого текста.")
            .arg(QDir::toNativeSeparators(input)),
        &dialog);
    about->setWordWrap(true);
    auto* name = new QLineEdit(options.name, &dialog);
    name->setObjectName(QStringLiteral("Name"));
    auto* shortName = new QLineEdit(options.shortName, &dialog);
    shortName->setObjectName(QStringLiteral("ShortName"));
    shortName->setMaxLength(8);
    auto* form = new QFormLayout;
    AddPlainRow(form, QStringLiteral("&Название:"), name);
    AddPlainRow(form, QStringLiteral("&Краткое название (до 8 знаков):"), shortName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Импортировать"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(about);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options.name = name->text().trimmed();
    options.shortName = shortName->text().trimmed();
    return true;
}

QString ImportIntoLibrary(QWidget* parent, const QString& input, const QString& booksFolder,
                          const AskTextNamesFunction& askNames, const QStringList& library) {
    TImportTarget target{booksFolder, QString(), {}};
    if (!askNames(parent, input, target.options))
        return QString();
    // An id the library has anywhere would hide the new text or be hidden by it.
    QStringList taken;
    for (const import::TLibraryText& text : import::ListTexts(QStringList{booksFolder} + library))
        taken << text.id;
    // Folders in the way count too, even when they hold no text.
    taken << QDir(import::TextsFolder(booksFolder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString wanted = !target.options.shortName.isEmpty() ? target.options.shortName
                           : !target.options.name.isEmpty()    ? target.options.name
                                                               : InputBaseName(input);
    target.id = DeriveTextId(wanted, taken);
    if (!import::IsTextId(target.id))
        throw import::EImportError(
            QStringLiteral("«%1»: не удалось составить идентификатор текста").arg(wanted).toStdString());
    return RunImport(parent, input, target) ? target.id : QString();
}

} // namespace lumeria::app
