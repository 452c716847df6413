/*
 * Builds the window that lists the library's texts and lets the reader pick a main text, tick
 * others to stand beside it, reorder them, set their fonts, and import or remove texts. The list
 * widget is itself the state: row order and check marks give the parallel texts, read back by
 * ParallelIds, while FMainId holds the main one. Larger changes reread the library, hand it to
 * Fill with the wanted ids, and Fill rebuilds the rows, Bibles on top. Choose then reports the
 * result through TextsChosen, so the rows must be settled before it is called. FFilling is set
 * while the code itself changes rows, so that the change handlers do not take those edits for the
 * reader's.
 */
#include "windows/TextsWindow.h"

#include "dialogs/ImportInputDialog.h"
#include "session/ImportText.h"
#include "session/TextFonts.h"
#include "support/DialogLook.h"
#include "support/Guard.h"
#include "support/PlainText.h"
#include "support/WindowPlace.h"

#include "import/sword_study.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeria::app {

namespace {

// The roles keep on each row what the handlers need later, so that buttons, fonts and the folder
// line work from the row without reading the library again.
constexpr int kIdRole = Qt::UserRole;
constexpr int kDescriptionRole = Qt::UserRole + 1; // the row's text, without the main text's mark
constexpr int kFolderRole = Qt::UserRole + 2;      // the folder of the text's books
constexpr int kBooksFolderRole = Qt::UserRole + 3; // the Books folder of its library
constexpr int kLanguageRole = Qt::UserRole + 4;    // its language, as its manifest gives it
constexpr int kNameRole = Qt::UserRole + 5;        // its name
constexpr int kKindRole = Qt::UserRole + 6;        // its ETextKind, as an int

QString MainLabel() {
    return QStringLiteral("основной текст");
}

// "Name (short name) — language, numbering", without the parts a manifest
// leaves empty.
QString Description(const import::TTextManifest& manifest) {
    QString description = manifest.name;
    if (!manifest.shortName.isEmpty())
        description += QStringLiteral(" (%1)").arg(manifest.shortName);
    // For a manifest with name "Alpha", short name "A", language "ru" and no versification this
    // gives "Alpha (A) — ru"; with neither language nor versification the dash goes too.
    QStringList details;
    for (const QString& detail : {manifest.language, manifest.versification})
        if (!detail.isEmpty())
            details << detail;
    if (!details.isEmpty())
        description += QStringLiteral(" — ") + details.join(QStringLiteral(", "));
    return description;
}

// What a row of a commentary or dictionary says it is; a Bible's says
// nothing.
QString KindLabel(ETextKind kind) {
    // There is no default label, so a compiler that warns of unhandled enum values points here
    // when ETextKind grows.
    switch (kind) {
    case ETextKind::Commentary:
        return QStringLiteral("комментарий");
    case ETextKind::Dictionary:
        return QStringLiteral("словарь");
    case ETextKind::Bible:
        break;
    }
    return QString();
}

// The kind as the tooltip names it.
QString KindName(ETextKind kind) {
    switch (kind) {
    case ETextKind::Commentary:
        return QStringLiteral("Комментарий");
    case ETextKind::Dictionary:
        return QStringLiteral("Словарь");
    case ETextKind::Bible:
        break;
    }
    return QStringLiteral("Библия");
}

// Compares absolute, cleaned paths, so "lib/Books" and "lib/x/../Books" are the same folder. The
// comparison is of text alone: letter case counts and symbolic links are not followed.
bool SameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Where a library lives, as the reader knows the place: beside the program,
// the user's own data folder, one the system shares; else the folder itself.
QString PlaceName(const QString& booksFolder) {
    const import::TBooksFolders standard = import::StandardBooksFolders();
    if (SameFolder(booksFolder, standard.beside))
        return QStringLiteral("рядом с программой");
    if (SameFolder(booksFolder, standard.user))
        return QStringLiteral("папка пользователя");
    for (const QString& system : standard.system)
        if (SameFolder(booksFolder, system))
            return QStringLiteral("общая папка системы");
    // absolutePath() gives the folder that holds the Books folder: "/data/lib/Books" is shown as
    // "/data/lib".
    return QDir::toNativeSeparators(QFileInfo(booksFolder).absolutePath());
}

} // namespace

// The order matters: widgets first, then the replaceable steps (Confirm, AskInput, AskFont,
// Import), then the connections, and the first Reload last, because Fill writes to the list, the
// labels and the buttons. The widgets belong to this window through their Qt parent.
TTextsWindow::TTextsWindow(const QStringList& booksFolders, QWidget* parent)
    : QWidget(parent, Qt::Window), FFolders(booksFolders) {
    setObjectName(QStringLiteral("TextsWindow"));
    setWindowTitle(QStringLiteral("Тексты"));
    QLabel* about =
        PlainLabel(QStringLiteral("Отметьте тексты, которые показывать рядом с основным (не больше "
                                  "%1), и расставьте их по порядку. Комментарии и словари "
                                  "показывает панель комментариев и словарей.")
                       .arg(kMaxParallelTexts),
                   this);
    about->setWordWrap(true);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are reordered by dragging within the list; UpdateRow decides which rows can be dragged,
    // and RowsMoved puts right a drop in the wrong part.
    List->setDragDropMode(QAbstractItemView::InternalMove);
    List->setDefaultDropAction(Qt::MoveAction);
    Message = PlainLabel(QString(), this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setWordWrap(true);
    Where = new QLabel(this);
    Where->setObjectName(QStringLiteral("Where"));
    Hidden = new QLabel(this);
    Hidden->setObjectName(QStringLiteral("Hidden"));
    Hidden->setWordWrap(true);
    // Folder names and ids come from the disk: never markup.
    for (QLabel* label : {Message, Where, Hidden}) {
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    Where->setWordWrap(true);
    const auto button = [this](const QString& text, const char* name) {
        return WindowButton(text, name, this);
    };
    MainButton = button(QStringLiteral("Сделать основным"), "MainButton");
    UpButton = button(QStringLiteral("Выше"), "UpButton");
    DownButton = button(QStringLiteral("Ниже"), "DownButton");
    ImportButton = button(QStringLiteral("Импортировать…"), "ImportButton");
    RemoveButton = button(QStringLiteral("Удалить…"), "RemoveButton");
    FontButton = button(QStringLiteral("Шрифт…"), "FontButton");
    DefaultFontButton = button(QStringLiteral("Шрифт по умолчанию"), "DefaultFontButton");
    CloseButton = button(QStringLiteral("Закрыть"), "CloseButton");

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {MainButton, UpButton, DownButton})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    buttons->addWidget(ImportButton);
    buttons->addWidget(RemoveButton);
    buttons->addSpacing(12);
    buttons->addWidget(FontButton);
    buttons->addWidget(DefaultFontButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* middle = new QHBoxLayout;
    middle->addWidget(List, 1);
    middle->addLayout(buttons);
    SwordModules = new QComboBox(this);
    SwordModules->setObjectName(QStringLiteral("SwordModules"));
    SwordModules->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Long descriptions are cut, never widen the window.
    SwordModules->setMinimumContentsLength(8);
    SwordImportButton = button(QStringLiteral("Импортировать модуль"), "SwordImportButton");
    SwordLabel = PlainLabel(QStringLiteral("Модули SWORD на этом компьютере:"), this);
    auto* sword = new QHBoxLayout;
    sword->addWidget(SwordModules, 1);
    sword->addWidget(SwordImportButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(middle, 1);
    layout->addWidget(SwordLabel);
    layout->addLayout(sword);
    layout->addWidget(Where);
    layout->addWidget(Hidden);
    layout->addWidget(Message);
    resize(560, 320);

    // RemoveCurrent asks this before it touches the disk and goes on only when it returns true.
    // The wording follows the kind.
    Confirm = [this](const QString& name, ETextKind kind) {
        QString question;
        switch (kind) {
        case ETextKind::Commentary:
            question =
                QStringLiteral("Удалить комментарий «%1» из библиотеки? Его файлы будут удалены с диска.");
            break;
        case ETextKind::Dictionary:
            question = QStringLiteral("Удалить словарь «%1» из библиотеки? Его файлы будут удалены с диска.");
            break;
        case ETextKind::Bible:
            question = QStringLiteral("Удалить текст «%1» из библиотеки? Его книги будут удалены с диска.");
            break;
        }
        return AskYesNo(this, windowTitle(), question.arg(name));
    };
    AskInput = [this] { return AskImportInput(this); };
    // An empty optional means that the dialog was cancelled, which differs from choosing the
    // current font again: ChooseFont then stores nothing and sends no signal.
    AskFont = [this](const QFont& current, const QString& name) -> std::optional<QFont> {
        bool ok = false;
        const QFont font =
            QFontDialog::getFont(&ok, current, this, QStringLiteral("Шрифт текста «%1»").arg(name));
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    // Returns the id of the imported text; AfterImport takes an empty one to mean that there is no
    // text to show. The folder joins FFolders before the return because AfterImport lists the
    // texts of FFolders, and a first import into a new folder would otherwise not be found.
    Import = [this](const QString& input) {
        const QString folder = ImportFolder();
        const QString id = ImportIntoLibrary(this, input, folder, AskTextNames, FFolders);
        // A library not read so far is read from now on.
        if (!FFolders.contains(folder))
            FFolders << folder;
        return id;
    };

    // Qt does not support exceptions thrown out of a slot, so the handlers run inside Guarded;
    // RemoveCurrent, for one, rethrows. The inner lambda takes no arguments, so what the signal
    // carries is dropped and the handlers work on the current row.
    const auto guarded = [](auto f) { return [f] { Guarded(f); }; };
    connect(MainButton, &QPushButton::clicked, this, guarded([this] { MakeCurrentMain(); }));
    connect(UpButton, &QPushButton::clicked, this, guarded([this] { MoveCurrent(-1); }));
    connect(DownButton, &QPushButton::clicked, this, guarded([this] { MoveCurrent(1); }));
    connect(ImportButton, &QPushButton::clicked, this, guarded([this] { ImportNew(); }));
    connect(SwordImportButton, &QPushButton::clicked, this, guarded([this] { ImportSwordModule(); }));
    connect(RemoveButton, &QPushButton::clicked, this, guarded([this] { RemoveCurrent(); }));
    connect(FontButton, &QPushButton::clicked, this, guarded([this] { ChooseFont(); }));
    connect(DefaultFontButton, &QPushButton::clicked, this, guarded([this] { DefaultFont(); }));
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(List, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { Guarded([&] { ItemChanged(item); }); });
    connect(List, &QListWidget::itemActivated, this, guarded([this] { MakeCurrentMain(); }));
    // This does not look at FFilling, so it also runs in the middle of Fill. Both calls must
    // therefore cope with a list that has no current row.
    connect(List, &QListWidget::currentRowChanged, this, [this] {
        UpdateButtons();
        UpdateWhere();
    });
    // A row dragged to another place: the drop is done when the queued call
    // comes.
    connect(List->model(), &QAbstractItemModel::rowsMoved, this, guarded([this] { RowsMoved(); }),
            Qt::QueuedConnection);
    auto* remove = new QAction(this);
    // Delete works while the list itself has the focus. It calls RemoveCurrent without passing
    // through the button, so a disabled button does not stop it and RemoveCurrent makes its own
    // test of the id.
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    List->addAction(remove);
    connect(remove, &QAction::triggered, this, guarded([this] { RemoveCurrent(); }));
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, &QWidget::close);

    // Must be set before Reload, since Fill puts this text first. The list is still empty here, so
    // ParallelIds gives nothing and no text is ticked until SetChoice or the reader does it.
    FMainId = QString::fromLatin1(import::kMainTextId);
    Guarded([&] {
        Reload();
        ListSwordModules();
    });
}

// The main text and the ticks stay as they are, apart from texts the new folders lack, because
// Reload takes the ticks from the present rows. No signal is sent.
void TTextsWindow::SetLibraryFolders(const QStringList& booksFolders) {
    FFolders = booksFolders;
    Reload();
}

QString TTextsWindow::ImportFolder() const {
    return import::LibraryImportFolder(BooksFolder(), import::StandardBooksFolders().user);
}

// Sets the choice from outside without sending TextsChosen, so a caller that answers that signal
// is not called back. Ids the library lacks get no row, yet FMainId keeps the given id even then;
// ShowBeside checks for that case.
void TTextsWindow::SetChoice(const QString& mainId, const QStringList& parallelIds) {
    FMainId = mainId;
    Fill(import::ListTexts(FFolders), parallelIds);
}

// Goes from top to bottom, so the order of the rows is the order of the parallel texts. With rows
// main A, ticked B, unticked C and ticked D it returns B, D. The main text and the study texts
// have no check state and are passed over.
QStringList TTextsWindow::ParallelIds() const {
    QStringList ids;
    for (int row = 0; row < List->count(); ++row) {
        const QListWidgetItem* item = List->item(row);
        if (item->data(Qt::CheckStateRole).isValid() && item->checkState() == Qt::Checked)
            ids << IdAt(row);
    }
    return ids;
}

// Returns -1 when no row has the id; given to setCurrentRow, that leaves no row current.
int TTextsWindow::RowOf(const QString& id) const {
    for (int row = 0; row < List->count(); ++row)
        if (IdAt(row) == id)
            return row;
    return -1;
}

QString TTextsWindow::IdAt(int row) const {
    const QListWidgetItem* item = List->item(row);
    return item ? item->data(kIdRole).toString() : QString();
}

// A row that does not exist counts as a Bible, so callers must first make sure that there is a
// row, by its number, its id or its item.
ETextKind TTextsWindow::KindAt(int row) const {
    const QListWidgetItem* item = List->item(row);
    return item ? static_cast<ETextKind>(item->data(kKindRole).toInt()) : ETextKind::Bible;
}

// Counts the Bibles at the top and stops at the first other row, so it is their full number only
// while they all stand above the study texts. Fill and RowsMoved keep that order; MoveCurrent and
// the Down button rely on it as their lower limit.
int TTextsWindow::BibleRows() const {
    int rows = 0;
    while (rows < List->count() && KindAt(rows) == ETextKind::Bible)
        ++rows;
    return rows;
}

// Rebuilds the rows from the disk but keeps the choice: ParallelIds is evaluated before Fill
// clears the list it reads from.
void TTextsWindow::Reload() {
    Fill(import::ListTexts(FFolders), ParallelIds());
}

// Makes one tab-separated line per text, a snapshot that Follow compares with the last one. The
// order of the texts counts, so the same texts listed in another order are a change too.
QStringList TTextsWindow::Listing(const std::vector<import::TLibraryText>& texts) {
    QStringList listing;
    for (const import::TLibraryText& text : texts)
        listing << text.id + u'\t' + text.folder + u'\t' + Description(text.manifest) + u'\t' +
                       text.manifest.kind + u'\t' + text.manifest.date + u'\t' + text.hidden.join(u'\t');
    return listing;
}

// Refills only when the snapshot differs. Fill clears the message and rebuilds all rows, which
// would disturb a reader for whom nothing has changed. The list just read is passed on, so what
// was compared is what is shown.
void TTextsWindow::Follow() {
    const std::vector<import::TLibraryText> texts = import::ListTexts(FFolders);
    if (Listing(texts) != FListing)
        Fill(texts, ParallelIds());
}

// Rebuilds the whole list from the library and the wanted parallel ids, with FMainId already set
// by the caller. It drops ids the library lacks and ids over the limit, clears the message and
// sends no signal of its own, so callers set their message, select another row and call Choose
// afterwards.
void TTextsWindow::Fill(const std::vector<import::TLibraryText>& library, const QStringList& parallel) {
    // The Bibles are the texts read; the commentaries and dictionaries,
    // read beside them in the study pane, follow them in the list (the
    // commentaries first), each kind in the library's order.
    std::vector<import::TLibraryText> texts;
    // These copies are complete before pointers to them are taken below; adding to the vector
    // later could move its elements and leave those pointers dangling.
    for (const import::TLibraryText& text : library)
        if (text.IsBible())
            texts.push_back(text);
    std::vector<const import::TLibraryText*> study;
    for (ETextKind kind : {ETextKind::Commentary, ETextKind::Dictionary})
        for (const import::TLibraryText& text : library)
            if (text.Kind() == kind)
                study.push_back(&text);
    // Remembered by id, not by row number, since the rows are about to be cleared and may come
    // back in another order.
    const QString current = IdAt(List->currentRow());
    // The main text first, then the ones beside it in their order, then the
    // rest as the library lists them.
    std::vector<const import::TLibraryText*> order;
    QStringList shown;
    // Adds a text once at most: an id already shown is skipped, and one the library lacks adds
    // nothing and so uses up no place among the parallel texts.
    const auto take = [&](const QString& id) {
        if (shown.contains(id))
            return;
        for (const import::TLibraryText& text : texts)
            if (text.id == id) {
                order.push_back(&text);
                shown << id;
            }
    };
    take(FMainId);
    // The main text stands in shown but does not count towards the limit: with it and two others
    // taken, shown holds 3 and the number compared is 2. If the main text is not in the library,
    // nothing is subtracted.
    for (const QString& id : parallel)
        if (id != FMainId && shown.size() - (shown.contains(FMainId) ? 1 : 0) < kMaxParallelTexts)
            take(id);
    // Counted before the remaining texts are added, so that rows below this number are the main
    // text and the chosen ones. With main A, parallel C and a library of A, B, C, D the order
    // becomes A, C, B, D and ticked is 2: only C, at row 1, gets a tick.
    const int ticked = static_cast<int>(order.size());
    for (const import::TLibraryText& text : texts)
        take(text.id);
    order.insert(order.end(), study.begin(), study.end());

    // Texts from more than one folder: each row says which it lives in.
    bool severalPlaces = false;
    // On an empty library the loop does not run, so front() is not asked of an empty vector.
    for (const import::TLibraryText* text : order)
        severalPlaces = severalPlaces || !SameFolder(text->booksFolder, order.front()->booksFolder);
    QStringList hidden;

    // Each setData below makes the list send itemChanged; without this flag ItemChanged would send
    // out a half-built choice for them.
    FFilling = true;
    List->clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const import::TLibraryText& text = *order[i];
        // Given the list as its parent, the item appends itself and is owned by the list, so
        // clear() deletes it.
        auto* item = new QListWidgetItem(List);
        item->setData(kIdRole, text.id);
        item->setData(kFolderRole, text.folder);
        item->setData(kBooksFolderRole, text.booksFolder);
        item->setData(kLanguageRole, text.manifest.language);
        item->setData(kNameRole, text.manifest.name);
        item->setData(kKindRole, static_cast<int>(text.Kind()));
        QString description = Description(text.manifest);
        if (!text.IsBible())
            description += QStringLiteral(" — ") + KindLabel(text.Kind());
        if (severalPlaces)
            description += QStringLiteral(" — ") + PlaceName(text.booksFolder);
        item->setData(kDescriptionRole, description);
        QStringList tip{QStringLiteral("Вид: %1").arg(KindName(text.Kind())),
                        QStringLiteral("Папка: %1").arg(QDir::toNativeSeparators(text.folder))};
        if (!text.manifest.source.isEmpty())
            tip << QStringLiteral("Источник: %1").arg(text.manifest.source);
        if (!text.manifest.date.isEmpty())
            tip << QStringLiteral("Импортирован: %1").arg(text.manifest.date);
        for (const QString& folder : text.hidden) {
            tip << QStringLiteral("Не читается текст с тем же кодом из папки %1")
                       .arg(QDir::toNativeSeparators(folder));
            // Both values go into one arg call, so a "%2" that happens to stand in the id is not
            // taken for the second placeholder.
            hidden << QStringLiteral("«%1» в папке %2").arg(text.id, QDir::toNativeSeparators(folder));
        }
        item->setToolTip(PlainToolTip(tip.join(u'\n')));
        // The tick has to be set before UpdateRow, which leaves an existing check state alone on
        // ordinary Bibles and takes it away from the main text.
        const bool main = text.id == FMainId;
        if (text.IsBible())
            item->setCheckState(!main && static_cast<int>(i) < ticked ? Qt::Checked : Qt::Unchecked);
        UpdateRow(item);
    }
    // Stands for what the rows now show; Follow measures the next reading of the library against
    // it. It is made from the library's own order, not from the order of the rows.
    FListing = Listing(library);
    const int row = RowOf(current);
    // When the text that was current is gone, the first row becomes current. Callers that want
    // another row select it after Fill.
    List->setCurrentRow(row >= 0 ? row : 0);
    FFilling = false;
    Message->clear();
    Hidden->setText(hidden.isEmpty() ? QString()
                                     : QStringLiteral("Не показаны тексты, чей код уже занят текстом из "
                                                      "папки, которую программа читает раньше: %1.")
                                           .arg(hidden.join(QStringLiteral("; "))));
    Hidden->setVisible(!hidden.isEmpty());
    // Called directly because an empty library leaves no row to become current, and the buttons
    // and the folder line must still be brought up to date.
    UpdateButtons();
    UpdateWhere();
}

void TTextsWindow::UpdateWhere() {
    const QListWidgetItem* item = List->currentItem();
    Where->setText(
        item ? QStringLiteral("Папка: %1").arg(QDir::toNativeSeparators(item->data(kFolderRole).toString()))
             : QString());
}

// The row of the main text has no check box and says what it is; nor has
// the row of a commentary or dictionary, which stays below the Bibles.
void TTextsWindow::UpdateRow(QListWidgetItem* item) {
    // Fill calls this with the flag already set, so the former value is put back at the end.
    // Setting it to false would let the rest of Fill reach ItemChanged.
    const bool wasFilling = FFilling;
    FFilling = true;
    const bool bible = static_cast<ETextKind>(item->data(kKindRole).toInt()) == ETextKind::Bible;
    const bool main = bible && item->data(kIdRole).toString() == FMainId;
    QString text = item->data(kDescriptionRole).toString();
    // Qt::ItemIsDropEnabled is left out, so a dragged row can land between rows but not on top of
    // one.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (bible)
        flags |= Qt::ItemIsDragEnabled;
    if (!bible) {
        item->setData(Qt::CheckStateRole, QVariant());
    } else if (main) {
        text += QStringLiteral(" — ") + MainLabel();
        // Qt draws a check box wherever this role holds a value, whatever the flags say, so the
        // value itself has to be emptied.
        item->setData(Qt::CheckStateRole, QVariant());
    } else {
        flags |= Qt::ItemIsUserCheckable;
        // Only a missing state is filled in; a tick that Fill has just set must survive.
        if (!item->data(Qt::CheckStateRole).isValid())
            item->setCheckState(Qt::Unchecked);
    }
    item->setText(text);
    item->setFlags(flags);
    QFont font = item->font();
    font.setBold(main);
    item->setFont(font);
    FFilling = wasFilling;
}

// Works from the current row, FMainId and the stored fonts, so it has to run again after a change
// to any of them, even when the same row stays current.
void TTextsWindow::UpdateButtons() {
    const QString id = IdAt(List->currentRow());
    const int row = List->currentRow();
    // A commentary or dictionary is never a text read, nor moved among them.
    const bool bible = !id.isEmpty() && KindAt(row) == ETextKind::Bible;
    MainButton->setEnabled(bible && id != FMainId);
    UpButton->setEnabled(bible && row > 0);
    // The limit is the last Bible, not the last row: with three Bibles, row 2 gives 3 < 3 and the
    // button is off, though dictionaries may follow.
    DownButton->setEnabled(bible && row + 1 < BibleRows());
    // The main text of the Books folder is replaced by an import, never
    // removed; nor is a text of a library that cannot be written (a system
    // one).
    const QListWidgetItem* item = List->currentItem();
    RemoveButton->setEnabled(!id.isEmpty() && id != QLatin1String(import::kMainTextId) && item &&
                             import::CanWriteLibrary(item->data(kBooksFolderRole).toString()));
    FontButton->setEnabled(bible);
    DefaultFontButton->setEnabled(bible && StoredTextFont(id).has_value());
}

void TTextsWindow::ChooseFont() {
    const QListWidgetItem* item = List->currentItem();
    if (item == nullptr || KindAt(List->currentRow()) != ETextKind::Bible)
        return;
    const QString id = item->data(kIdRole).toString();
    // The dialog opens with the font of the look worked out for this text and its language, so the
    // reader starts from there.
    const TColumnLook look = TextLook(id, item->data(kLanguageRole).toString().toStdString(), {});
    const std::optional<QFont> font = AskFont(LookFont(look), item->data(kNameRole).toString());
    if (!font)
        return;
    // Stored before the signal goes out: FontChosen carries only the id, so a receiver has to look
    // the font up.
    StoreTextFont(id, font);
    UpdateButtons();
    emit FontChosen(id);
}

void TTextsWindow::DefaultFont() {
    const QString id = IdAt(List->currentRow());
    // Without a stored font there is nothing to undo, and no signal is sent.
    if (id.isEmpty() || !StoredTextFont(id))
        return;
    StoreTextFont(id, std::nullopt);
    UpdateButtons();
    emit FontChosen(id);
}

void TTextsWindow::ItemChanged(QListWidgetItem* item) {
    if (FFilling)
        return;
    // The signal comes after the box has changed, so the new tick is already counted: with the
    // limit reached before, the count is now one over and this tick is taken back.
    if (item->checkState() == Qt::Checked && ParallelIds().size() > kMaxParallelTexts) {
        // Without the flag, taking the tick back would come in here again as the reader's own
        // change and send out a choice that is the same as before.
        FFilling = true;
        item->setCheckState(Qt::Unchecked);
        FFilling = false;
        Message->setText(QStringLiteral("Рядом с основным можно показать не больше %1 текстов: снимите "
                                        "отметку с другого.")
                             .arg(kMaxParallelTexts));
        return;
    }
    Message->clear();
    Choose();
}

void TTextsWindow::RowsMoved() {
    if (FFilling)
        return;
    // A Bible dropped among the commentaries and dictionaries goes back up
    // to the Bibles, its place among those kept.
    bool studyFirst = false;
    // If any Bible stands below a study text, then somewhere a study row is directly followed by a
    // Bible row, so comparing neighbours is enough.
    for (int row = 0; row + 1 < List->count() && !studyFirst; ++row)
        studyFirst = KindAt(row) != ETextKind::Bible && KindAt(row + 1) == ETextKind::Bible;
    if (studyFirst) {
        const QString current = IdAt(List->currentRow());
        Fill(import::ListTexts(FFolders), ParallelIds());
        List->setCurrentRow(RowOf(current));
    }
    UpdateButtons();
    Choose();
}

void TTextsWindow::MakeCurrentMain() {
    const QString id = IdAt(List->currentRow());
    // Double-click or Enter on a row also leads here, past the disabled button, so its conditions
    // are tested again.
    if (id.isEmpty() || id == FMainId || KindAt(List->currentRow()) != ETextKind::Bible)
        return;
    // The text was shown beside the old main one: the old one takes its place.
    const QString old = FMainId;
    // With main A and parallel B, C, choosing C gives main C and parallel B, A. Choosing a D that
    // was not ticked leaves B, C as they are, and A becomes an unticked row.
    QStringList parallel = ParallelIds();
    const qsizetype at = parallel.indexOf(id);
    if (at >= 0)
        parallel[at] = old;
    FMainId = id;
    Fill(import::ListTexts(FFolders), parallel);
    List->setCurrentRow(RowOf(id));
    Choose();
}

// Moves the current Bible by one row, up with -1 and down with 1, and does nothing at either end
// of the Bibles. Moving the main text does not change the choice, as ParallelIds passes it over,
// and the next Fill puts it first again.
void TTextsWindow::MoveCurrent(int by) {
    const int row = List->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= BibleRows() || KindAt(row) != ETextKind::Bible)
        return;
    FFilling = true;
    // takeItem hands the item over with its data and tick, and insertItem gives it back to the
    // list. The target needs no correction after the removal: B moved down in A, B, C leaves A, C,
    // and inserting at 2 gives A, C, B. These calls do not send rowsMoved, hence the Choose below.
    QListWidgetItem* item = List->takeItem(row);
    List->insertItem(to, item);
    List->setCurrentRow(to);
    FFilling = false;
    UpdateButtons();
    Choose();
}

void TTextsWindow::ImportNew() {
    const QString input = AskInput();
    if (input.isEmpty())
        return;
    AfterImport(Import(input));
}

void TTextsWindow::ImportSwordModule() {
    // An empty combo box gives an empty value here, and so nothing is imported.
    const QString input = SwordModules->currentData().toString();
    if (input.isEmpty())
        return;
    AfterImport(Import(input));
}

void TTextsWindow::AfterImport(const QString& id) {
    // Without an id the library is still read again, since Import may have added a folder to
    // FFolders; the choice is left alone and no signal is sent.
    if (!id.isEmpty())
        ShowBeside(id);
    else
        Reload();
}

// In a build without LUMERIA_WITH_SWORD the combo box stays empty, and the label, the box and the
// button are then hidden together, as they are when no modules are found.
void TTextsWindow::ListSwordModules() {
    SwordModules->clear();
#ifdef LUMERIA_WITH_SWORD
    for (const import::TSwordModule& module : import::InstalledSwordModules()) {
        const QString kind = module.kind == ETextKind::Commentary   ? QStringLiteral("комментарий")
                             : module.kind == ETextKind::Dictionary ? QStringLiteral("словарь")
                                                                    : QStringLiteral("Библия");
        // A combo box shows its items as plain text: the module's own words
        // are never markup here.
        const QString caption =
            module.description.isEmpty()
                ? QStringLiteral("%1 (%2)").arg(module.name, kind)
                : QStringLiteral("%1 — %2 (%3)").arg(module.name, module.description, kind);
        // The item's value is the input that Import receives, so a module takes the same way in as
        // a file: a module named KJV becomes "sword:KJV".
        SwordModules->addItem(caption, QStringLiteral("sword:") + module.name);
    }
#endif
    const bool any = SwordModules->count() > 0;
    for (QWidget* w : {static_cast<QWidget*>(SwordLabel), static_cast<QWidget*>(SwordModules),
                       static_cast<QWidget*>(SwordImportButton)})
        w->setVisible(any);
}

// Shows a freshly imported text. A study text is selected and announced without touching the
// choice; a Bible becomes the main text if there is none in the list, else joins the parallel
// texts if there is room, else is merely listed. The message and the current row are set after
// Fill, which would otherwise overwrite them.
void TTextsWindow::ShowBeside(const QString& id) {
    const std::vector<import::TLibraryText> texts = import::ListTexts(FFolders);
    const auto imported =
        std::find_if(texts.begin(), texts.end(), [&id](const import::TLibraryText& t) { return t.id == id; });
    if (imported != texts.end() && !imported->IsBible()) {
        // Read beside the texts, not as one of them: the choice stays.
        Fill(texts, ParallelIds());
        List->setCurrentRow(RowOf(id));
        Message->setText(
            imported->Kind() == ETextKind::Commentary
                ? QStringLiteral("Комментарий «%1» добавлен в библиотеку: его показывает панель комментариев "
                                 "и словарей (Ctrl+Shift+K).")
                      .arg(imported->manifest.name)
                : QStringLiteral("Словарь «%1» добавлен в библиотеку: его показывает панель комментариев и "
                                 "словарей (Ctrl+Shift+K).")
                      .arg(imported->manifest.name));
        emit LibraryChanged();
        return;
    }
    QStringList parallel = ParallelIds();
    const bool listed = std::any_of(texts.begin(), texts.end(),
                                    [this](const import::TLibraryText& t) { return t.id == FMainId; });
    if (!listed) {
        // No main text yet: the new one is it.
        FMainId = id;
    } else if (id != FMainId && !parallel.contains(id)) {
        // With the limit reached the ticks stay as they are; the message below then tells the
        // reader to free a place.
        if (parallel.size() < kMaxParallelTexts)
            parallel << id;
    }
    Fill(texts, parallel);
    List->setCurrentRow(RowOf(id));
    // Asks the rows after Fill, and so goes by what is really ticked.
    if (id != FMainId && !ParallelIds().contains(id))
        Message->setText(QStringLiteral("Текст добавлен в библиотеку. Рядом с основным уже показаны %1 "
                                        "текста: снимите отметку с одного из них, чтобы показать этот.")
                             .arg(kMaxParallelTexts));
    Choose();
    emit LibraryChanged();
}

void TTextsWindow::RemoveCurrent() {
    const int row = List->currentRow();
    const QString id = IdAt(row);
    // Tested here again because the Delete key does not go through the button.
    if (id.isEmpty() || id == QLatin1String(import::kMainTextId))
        return;
    const ETextKind kind = KindAt(row);
    // Read afresh to find the name for the question and the library that holds the text; the id
    // and BooksFolder() stand in if it is no longer listed.
    const std::vector<import::TLibraryText> before = import::ListTexts(FFolders);
    QString name = id;
    QString library = BooksFolder();
    for (const import::TLibraryText& text : before)
        if (text.id == id) {
            name = text.manifest.name;
            library = text.booksFolder;
        }
    if (!Confirm(name, kind))
        return;
    // Read while the rows still stand. The id is dropped from the wanted ones, so a text of the
    // same id that comes forward from another folder is not ticked in its place.
    QStringList parallel = ParallelIds();
    parallel.removeAll(id);
    try {
        // From the library it lives in; a text of that id it hid comes
        // forward in the list.
        import::RemoveText(library, id);
    } catch (...) {
        // The list shows what is there; a text that went anyway leaves the
        // choice, and whoever reads the library reads it again.
        Reload();
        if (RowOf(id) < 0 && kind == ETextKind::Bible)
            Choose();
        emit LibraryChanged();
        // Passed on to the Guarded around the slot, once the list and the receivers of the signals
        // are up to date.
        throw;
    }
    if (kind != ETextKind::Bible) {
        // The choice of the texts read is not touched; the next row (or the
        // one before, at the end) becomes the current one.
        Fill(import::ListTexts(FFolders), parallel);
        // With five rows and the last, row 4, removed, this selects min(4, 3) = 3; with row 3
        // removed, row 3 is now the text that followed.
        List->setCurrentRow(std::min(row, List->count() - 1));
        emit LibraryChanged();
        return;
    }
    if (id == FMainId) {
        // The Books folder's text takes over, else the first one left.
        const std::vector<import::TLibraryText> after = import::ListTexts(FFolders);
        const auto bible = std::find_if(after.begin(), after.end(),
                                        [](const import::TLibraryText& t) { return t.IsBible(); });
        // With no Bible left the id is empty; ShowBeside then finds no main text in the list and
        // makes the next imported Bible the main one.
        FMainId = bible == after.end() ? QString() : bible->id;
        // The new main text may have been ticked: with main A and parallel B, C, removing A when B
        // comes first gives main B and parallel C.
        parallel.removeAll(FMainId);
    }
    Fill(import::ListTexts(FFolders), parallel);
    Choose();
    emit LibraryChanged();
}

// Reads the ticks from the rows at this moment, so callers finish their changes to the list and to
// FMainId first. Where a handler sends LibraryChanged as well, this signal goes out before it.
void TTextsWindow::Choose() {
    emit TextsChosen(FMainId, ParallelIds());
}

void TTextsWindow::showEvent(QShowEvent* event) {
    Guarded([&] {
        // Placed on the first showing only, so that a window the reader has moved stays where it
        // was put when it is opened again. Without a parent there is nothing to place it beside.
        if (!FPlaced && parentWidget() != nullptr) {
            FPlaced = true;
            PlaceWindowBeside(*this, *parentWidget(), FVersesArea);
        }
    });
    QWidget::showEvent(event);
    // The library may have changed while the window was hidden, so each showing reads it again;
    // this also clears a message left from the last time.
    Guarded([&] { Reload(); });
}

} // namespace lumeria::app
