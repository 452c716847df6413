#include "windows/Lumeria.h"

#include "commands/StandardBar.h"
#include "core/bible.h"
#include "core/clipboard_text.h"
#include "core/cp1251.h"
#include "dialogs/About.h"
#include "dialogs/GotoChapter.h"
#include "dialogs/ImportInputDialog.h"
#include "dialogs/SelectBook.h"
#include "import/library.h"
#include "import/locations.h"
#include "session/ImportText.h"
#include "session/QtSettingsStore.h"
#include "session/TextSize.h"
#include "support/Clipboard.h"
#include "support/Cp1251Text.h"
#include "support/Guard.h"
#include "support/Resources.h"
#include "widgets/DockPanel.h"
#include "widgets/NoBooksPanel.h"
#include "widgets/SpeedBar.h"
#include "widgets/VerseList.h"
#include "windows/SearchWindow.h"
#include "windows/TextsWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include <exception>

namespace lumeria::app {

namespace {

// A text's short name in Windows-1251, as the copied lines carry it; a
// letter the code page lacks becomes "?".
std::string ShortNameBytes(const QString& name) {
    std::string bytes;
    for (const char32_t code : name.toUcs4()) {
        const int byte = lumeria::UnicodeToCp1251(code);
        bytes += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return bytes;
}

TfLumeria::TImportPlace AskImportPlaceBox(QWidget* parent, const QString& mainName) {
    QMessageBox box(QMessageBox::Question, lumeria::app::ApplicationTitle(),
                    QStringLiteral("Основной текст уже есть: «%1».").arg(mainName), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("ImportPlace"));
    box.setInformativeText(QStringLiteral("Заменить его новым текстом или добавить новый текст в библиотеку, "
                                          "чтобы читать его рядом с основным?"));
    QPushButton* library = box.addButton(QStringLiteral("Добавить в библиотеку"), QMessageBox::AcceptRole);
    library->setObjectName(QStringLiteral("LibraryButton"));
    QPushButton* replace = box.addButton(QStringLiteral("Заменить основной"), QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("ReplaceButton"));
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    box.setDefaultButton(library);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == library)
        return TfLumeria::TImportPlace::Library;
    if (box.clickedButton() == replace)
        return TfLumeria::TImportPlace::Replace;
    return TfLumeria::TImportPlace::Cancel;
}

} // namespace

TfLumeria::TfLumeria(QWidget* parent, const QString& booksFolder,
                     std::unique_ptr<lumeria::TSettingsStore> settings)
    : QMainWindow(parent),
      FSession(new TReadingSession(*this, booksFolder.isEmpty() ? DefaultBooksFolder() : booksFolder,
                                   std::move(settings), this)) {
    if (booksFolder.isEmpty())
        FSession->AddLibraryFolders(lumeria::import::LibraryFolders(lumeria::import::StandardBooksFolders()));
    setObjectName(QStringLiteral("fLumeria"));
    setWindowTitle(lumeria::app::ApplicationTitle());
    setWindowIcon(lumeria::app::ProgramIcon());
    setGeometry(237, 114, 459, 375);
    ListBox = new lumeria::app::TVerseList(this);
    connect(ListBox, &lumeria::app::TVerseList::CopyRequested, this,
            [this] { Guarded([&] { CopySelectedVerses(); }); });
    CreateSpeedBar();
    ListBox->setFocus();
    CreateStatusBar();
    CreateImportCommand();
    CreatePrintCommands();
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setShortcutContext(Qt::WindowShortcut);
    addAction(find);
    connect(find, &QAction::triggered, this, [this] { Guarded([&] { OpenSearch(); }); });
    auto* texts = new QAction(this);
    texts->setObjectName(QStringLiteral("aTexts"));
    texts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    texts->setShortcutContext(Qt::WindowShortcut);
    addAction(texts);
    connect(texts, &QAction::triggered, this, [this] { Guarded([&] { OpenTexts(); }); });
    AskImportPlace = [this](const QString& mainName) { return AskImportPlaceBox(this, mainName); };
    CreateMarks();
    connect(FSession, &TReadingSession::TextsSelected, this,
            [this] { StatusPanel2->setText(FSession->MainShortName()); });
    FCreating = true;
    Guarded([&] { FSession->RestoreTexts(); });
    Guarded([&] { FormCreate(); });
    FCreating = false;
    UpdateNoBooksPanel();
}

TfLumeria::~TfLumeria() {
    Guarded([&] { FormDestroy(); });
}

QWidget* TfLumeria::VerseArea() const {
    return ListBox->viewport();
}

QString TfLumeria::DefaultBooksFolder() {
    return lumeria::import::FindBooksFolder();
}

QStringList TfLumeria::LibraryFolders() const {
    return FSession->LibraryFolders();
}

void TfLumeria::FormCreate() {
    FSession->ForgetSpareBook();
    // No folder of books at all: nothing was ever imported. The window opens
    // on its empty panel, with nothing to report.
    FSession->Reader().FormCreate(FSession->MainTextMask(), QFileInfo(MainTextFolder()).isDir());
}

void TfLumeria::FormDestroy() {
    // A choice of texts not yet stored goes first: the place stored next is
    // in its main text's numbering.
    std::exception_ptr failed;
    try {
        FSession->StorePendingTexts();
    } catch (...) {
        failed = std::current_exception();
    }
    FSession->Reader().FormDestroy();
    if (failed)
        std::rethrow_exception(failed);
}

void TfLumeria::FormResize() {
    FSession->Reader().FormResize();
}

void TfLumeria::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QMainWindow::resizeEvent(event);
        // The verse list takes its final width before it measures the first
        // chapter, which delivers the window's first size from inside
        // FormCreate: the chapter about to be shown would be shown twice.
        if (!FCreating)
            FormResize();
    });
}

void TfLumeria::Navigation(TSpeedItem& Sender) {
    const lumeria::marks::THistoryPlace before = HerePlace();
    RunNavigation(Sender.Tag());
    Jumped(before);
}

void TfLumeria::RunNavigation(int command) {
    if (FSession->Reader().RunChapterCommand(command))
        return;
    switch (command) {
    case lumeria::cmSelectBook: {
        int book = 0;
        if (ExecSelectBook(book, this, [this](int n) { return MainBookName(n); }))
            OpenBook(book);
        break;
    }
    case lumeria::cmGotoChapter: {
        int chapter = CurChapter();
        if (ExecGotoChapter(chapter, Bible() ? Bible()->GetChapterCount(CurBook()) : -1, this))
            ShowChapter(chapter);
        break;
    }
    case lumeria::cmClipboard:
        CopySelectedVerses();
        break;
    case lumeria::cmAbout:
        ExecAbout();
        break;
    case lumeria::cmSearch:
        OpenSearch();
        break;
    case lumeria::cmBookmarks:
        OpenBookmarks();
        break;
    case lumeria::cmTexts:
        OpenTexts();
        break;
    default:
        break;
    }
}

void TfLumeria::ImportText() {
    const QString input = lumeria::app::AskImportInput(this);
    if (input.isEmpty())
        return;
    // A main text in place is never replaced without asking.
    const std::vector<lumeria::import::TLibraryText> texts = lumeria::import::ListTexts(LibraryFolders());
    if (!texts.empty() && texts.front().id == QLatin1String(lumeria::import::kMainTextId)) {
        switch (AskImportPlace(texts.front().manifest.name)) {
        case TImportPlace::Cancel:
            return;
        case TImportPlace::Library: {
            // Into the library in use, or the per-user one when that cannot
            // be written; read with the rest from then on.
            const QString folder = lumeria::import::LibraryImportFolder(
                FSession->BooksFolder(), lumeria::import::StandardBooksFolders().user);
            const QString id = lumeria::app::ImportIntoLibrary(this, input, folder,
                                                               lumeria::app::AskTextNames, LibraryFolders());
            FSession->AddLibraryFolders({folder});
            if (!id.isEmpty()) {
                OpenTexts();
                FTextsWindow->ShowBeside(id);
            }
            return;
        }
        case TImportPlace::Replace:
            break;
        }
    }
    ImportFrom(input);
}

void TfLumeria::OpenTexts() {
    if (FTextsWindow == nullptr) {
        FTextsWindow = new lumeria::app::TTextsWindow(LibraryFolders(), this);
        connect(FTextsWindow, &lumeria::app::TTextsWindow::TextsChosen, this,
                [this](const QString& mainId, const QStringList& parallelIds) {
                    const bool active = FTextsWindow->isActiveWindow();
                    Guarded([&] { ApplyTexts(mainId, parallelIds); });
                    // The user goes on choosing there.
                    if (active)
                        FTextsWindow->activateWindow();
                    // The window shows what is in force, whatever became of
                    // the choice; once its own event is done.
                    QMetaObject::invokeMethod(
                        FTextsWindow,
                        [this] {
                            if (FTextsWindow->MainId() != MainTextId() ||
                                FTextsWindow->ParallelIds() != ParallelTextIds())
                                Guarded([&] { FTextsWindow->SetChoice(MainTextId(), ParallelTextIds()); });
                        },
                        Qt::QueuedConnection);
                });
    } else if (FTextsWindow->LibraryFolders() != LibraryFolders()) {
        FTextsWindow->SetLibraryFolders(LibraryFolders());
    }
    FTextsWindow->SetChoice(MainTextId(), ParallelTextIds());
    FTextsWindow->show();
    FTextsWindow->raise();
    FTextsWindow->activateWindow();
}

void TfLumeria::ImportFrom(const QString& input) {
    const QString folder =
        lumeria::import::ReaderImportFolder(FSession->BooksFolder(), lumeria::import::StandardBooksFolders());
    if (!lumeria::app::RunImport(this, input, folder))
        return;
    // The new books replace the open ones: the position is kept first, then
    // the store is opened again on the folder written. A position that could
    // not be kept is reported once the new books are on show.
    std::exception_ptr notKept;
    try {
        FormDestroy();
    } catch (...) {
        notKept = std::current_exception();
    }
    FSession->SetBooksFolder(folder);
    // The texts are those of the library beside the folder written, first.
    FSession->SelectTexts(FSession->MainTextId(), ParallelTextIds(), false);
    // The search window's index holds the books it was opened on: a new
    // window indexes the new ones (and is shown again if it was on show).
    if (FSearchWindow != nullptr) {
        const bool shown = FSearchWindow->isVisible();
        delete FSearchWindow;
        FSearchWindow = nullptr;
        FSession->DropSearchIndex();
        if (shown)
            OpenSearch();
    }
    ListBox->Fill({});
    StatusPanel0->clear();
    StatusPanel1->clear();
    try {
        FormCreate();
    } catch (...) {
        UpdateNoBooksPanel();
        throw;
    }
    UpdateNoBooksPanel();
    if (notKept)
        std::rethrow_exception(notKept);
}

void TfLumeria::CopySelectedVerses() {
    if (ListBox->ColumnCount() > 1) {
        // Each verse with the verses beside it, each text's line naming it.
        std::vector<std::string> shortNames;
        for (int c = 1; c < ListBox->ColumnCount(); ++c)
            shortNames.push_back(ShortNameBytes(ListBox->Header(c)));
        std::vector<lumeria::TSelectedRow> rows;
        for (int row : ListBox->SelectedRows()) {
            lumeria::TSelectedRow& selected = rows.emplace_back();
            selected.index = row;
            selected.text = ListBox->Item(row);
            for (int c = 1; c < ListBox->ColumnCount(); ++c) {
                lumeria::TParallelCell& cell = selected.cells.emplace_back();
                const auto column = static_cast<std::size_t>(c - 1);
                cell.bookName =
                    column < FParallelBookNames.size() ? FParallelBookNames[column] : std::string_view();
                cell.shortName = shortNames[column];
                for (const lumeria::app::TCellVerse& verse : ListBox->Cell(row, c)) {
                    cell.refs.push_back(verse.Ref);
                    cell.texts.push_back(verse.Item);
                }
            }
        }
        lumeria::app::PlaceTextOnClipboard(
            lumeria::BuildParallelClipboardText(MainBookName(CurBook()), CurChapter(), std::move(rows)));
        return;
    }
    std::vector<lumeria::TSelectedVerse> verses;
    for (int row : ListBox->SelectedRows())
        verses.push_back({row, ListBox->Item(row)});
    lumeria::app::PlaceTextOnClipboard(
        lumeria::BuildClipboardText(MainBookName(CurBook()), CurChapter(), std::move(verses)));
}

void TfLumeria::OpenSearch() {
    if (FSearchWindow == nullptr) {
        FSearchWindow = new lumeria::app::TSearchWindow(
            FSession->SearchIndex(), [this] { return CurBook(); },
            [this](int book, int chapter, int first, int last) { ShowVerses(book, chapter, first, last); },
            this);
        FTextSize->AddWidget(FSearchWindow->Results);
        FSearchWindow->SetBookName([this](int book) { return MainBookName(book); });
    }
    // The menu and toolbar, above the verses: the search window keeps off them.
    FSearchWindow->SetKeepClear(
        QRect(mapToGlobal(QPoint(0, 0)), QSize(width(), ListBox->mapTo(this, QPoint(0, 0)).y())));
    FSearchWindow->show();
    FSearchWindow->raise();
    FSearchWindow->activateWindow();
    FSearchWindow->Query->setFocus();
}

void TfLumeria::ShowVerses(int book, int chapter, int firstVerse, int lastVerse) {
    const lumeria::marks::THistoryPlace before = HerePlace();
    ShowVersesNow(book, chapter, firstVerse, lastVerse);
    Jumped(before);
}

void TfLumeria::ShowVersesNow(int book, int chapter, int firstVerse, int lastVerse, bool toFront) {
    // One chapter shown, also from another book.
    FSession->Reader().OpenBookAt(book, chapter);
    if (CurBook() != book || CurChapter() != chapter)
        return;
    QAbstractItemModel* model = ListBox->model();
    ListBox->clearSelection();
    if (firstVerse >= 1 && lastVerse >= firstVerse && lastVerse <= model->rowCount()) {
        const QModelIndex first = model->index(firstVerse - 1, 0);
        ListBox->setCurrentIndex(first);
        ListBox->selectionModel()->select(QItemSelection(first, model->index(lastVerse - 1, 0)),
                                          QItemSelectionModel::ClearAndSelect);
        ListBox->scrollTo(first, QAbstractItemView::PositionAtTop);
    } else if (model->rowCount() > 0) {
        ListBox->scrollToTop();
    }
    if (toFront) {
        raise();
        activateWindow();
    }
}

// The toolbar, docked at the top of the window with the verse list beside it;
// every visible button runs Navigation.
void TfLumeria::CreateSpeedBar() {
    SpeedBar = lumeria::app::CreateStandardSpeedBar([this](TSpeedItem& sender) { Navigation(sender); });
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    DockPanel = new TDockPanel(SpeedBar, this);
    DockPanel->SetClient(ListBox);
    setCentralWidget(DockPanel);
    const auto item = [this](const char* name) { return SpeedBar->FindItem(QString::fromLatin1(name)); };
    bSelectBook = item("bSelectBook");
    bFirstChapter = item("bFirstChapter");
    bPrevChapter = item("bPrevChapter");
    bGotoChapter = item("bGotoChapter");
    bNextChapter = item("bNextChapter");
    bLastChapter = item("bLastChapter");
    bClipboard = item("bClipboard");
    SpeedItem1 = item("SpeedItem1");
    bSearch = item("bSearch");
}

void TfLumeria::CreateStatusBar() {
    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(100);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    for (QLabel* panel : {StatusPanel0, StatusPanel1})
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(StatusPanel0, 0);
    statusBar()->addWidget(StatusPanel1, 1);
    StatusPanel2 = new QLabel(this);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusPanel2->setToolTip(QStringLiteral("Основной текст"));
    // As wide as the widest short name (8 letters) needs: a change of the
    // main text then repaints the panel, without laying the bar out anew.
    const QFontMetrics metrics = StatusPanel2->fontMetrics();
    QChar widest = QLatin1Char('W');
    for (const QChar letter : QStringLiteral("MWЖШЩЫЮ"))
        if (metrics.horizontalAdvance(letter) > metrics.horizontalAdvance(widest))
            widest = letter;
    StatusPanel2->setText(QString(lumeria::import::kMaxShortName, widest));
    StatusPanel2->setFixedWidth(StatusPanel2->sizeHint().width());
    StatusPanel2->clear();
    statusBar()->addWidget(StatusPanel2, 0);
}

// The import command: Ctrl+O at any time, and the button of the panel an
// empty window shows.
void TfLumeria::CreateImportCommand() {
    aImportText = new QAction(lumeria::app::ImportCommandText(), this);
    aImportText->setObjectName(QStringLiteral("aImportText"));
    aImportText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    aImportText->setShortcutContext(Qt::WindowShortcut);
    connect(aImportText, &QAction::triggered, this, [this] { Guarded([&] { ImportText(); }); });
    addAction(aImportText);
    NoBooksPanel = new lumeria::app::TNoBooksPanel(ListBox);
    NoBooksPanel->hide();
    connect(NoBooksPanel->ImportButton, &QPushButton::clicked, aImportText, &QAction::trigger);
    connect(NoBooksPanel, &lumeria::app::TNoBooksPanel::ImportRequested, this,
            [this](const QString& input) { Guarded([&] { ImportFrom(input); }); });
}

void TfLumeria::UpdateNoBooksPanel() {
    const bool empty = CurBook() < 1;
    if (empty) {
        NoBooksPanel->SetFolder(FSession->BooksFolder());
        Guarded([&] { NoBooksPanel->ListSwordModules(); });
    }
    NoBooksPanel->setVisible(empty);
}

void TfLumeria::SetVerses(const std::vector<std::string_view>& verses) {
    if (FSession->Parallel().empty())
        ListBox->Fill(verses);
    else
        ListBox->Fill(verses, FSession->MainShortName(), ParallelColumns(static_cast<int>(verses.size())));
    UpdateMarks();
}

void TfLumeria::SetStatusText(int panel, const std::string& text) {
    // The book panel names the book as the main text does.
    if (panel == 1 && CurBook() >= 1) {
        const std::string name = MainBookName(CurBook());
        if (name != lumeria::GetBookName(CurBook())) {
            StatusPanel1->setText(lumeria::app::FromCp1251(lumeria::BookStatusText(name, ChapterCount())));
            return;
        }
    }
    (panel == 0 ? StatusPanel0 : StatusPanel1)->setText(lumeria::app::FromCp1251(text));
}

void TfLumeria::SetChapterCommands(const lumeria::TChapterCommands& commands) {
    lumeria::app::ApplyChapterButtons(*SpeedBar, commands);
}

} // namespace lumeria::app
