#include "windows/Lumeria.h"

#include "commands/BackForwardButtons.h"
#include "commands/BookmarkAdd.h"
#include "commands/ChapterPrint.h"
#include "commands/CommandTable.h"
#include "commands/ImportCommand.h"
#include "commands/StandardBar.h"
#include "commands/VerseCopy.h"
#include "commands/VerseMenu.h"
#include "core/bible.h"
#include "core/errors.h"
#include "core/layer_place.h"
#include "dialogs/About.h"
#include "dialogs/GotoChapter.h"
#include "dialogs/SelectBook.h"
#include "import/library.h"
#include "import/locations.h"
#include "marks/marks_exchange.h"
#include "marks/place_mapping.h"
#include "session/ImportText.h"
#include "session/LayerSwitches.h"
#include "session/LibraryWatch.h"
#include "session/MarksController.h"
#include "session/ParallelColumns.h"
#include "session/QtSettingsStore.h"
#include "session/StatusTexts.h"
#include "session/TextSize.h"
#include "support/Cp1251Text.h"
#include "support/Guard.h"
#include "support/LatinKeys.h"
#include "support/PlainText.h"
#include "support/Resources.h"
#include "widgets/DictionaryPage.h"
#include "widgets/DockPanel.h"
#include "widgets/ListPlace.h"
#include "widgets/NoBooksPanel.h"
#include "widgets/SpeedBar.h"
#include "widgets/StudyPane.h"
#include "widgets/VerseList.h"
#include "windows/BookmarksWindow.h"
#include "windows/SearchWindow.h"
#include "windows/TextsWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeView>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace lumeria::app {

namespace {

// What the go-to command says of a chapter number the book lacks.
QString NoSuchChapterText(int chapter, const QString& bookName, int count) {
    if (count == 1)
        return QStringLiteral("Главы %1 нет: в книге «%2» одна глава.").arg(chapter).arg(bookName);
    return QStringLiteral("Главы %1 нет: в книге «%2» главы с 1 по %3.")
        .arg(chapter)
        .arg(bookName)
        .arg(count);
}

// The commentaries or dictionaries of the library the study pane offers;
// the time their manifest was written tells one import of a text from the
// next.
std::vector<TStudyText> LibraryStudyTexts(const std::vector<lumeria::import::TLibraryText>& library,
                                          lumeria::ETextKind kind) {
    std::vector<TStudyText> texts;
    for (const lumeria::import::TLibraryText& text : library)
        if (text.Kind() == kind) {
            const QFileInfo manifest(
                QDir(text.folder).filePath(QString::fromLatin1(lumeria::import::kManifestFileName)));
            texts.push_back({text.id, text.manifest.shortName.isEmpty() ? text.id : text.manifest.shortName,
                             text.folder, manifest.lastModified().toMSecsSinceEpoch()});
        }
    return texts;
}

// The commentary the study pane showed last, kept between runs.
const QString kStudyCommentaryKey = QStringLiteral("Study/Commentary");
// Said when the interlinear view is turned on in a library without a
// Strong's lexicon, and for how long.
const QString kNoLexiconNote =
    QStringLiteral("В библиотеке нет словаря Стронга: под словами показаны номера Стронга.");
constexpr int kNoteMilliseconds = 10000;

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
    FColumns = std::make_unique<TParallelColumns>(*FSession);
    FCopy = std::make_unique<TVerseCopy>(*FSession, *ListBox, *FColumns);
    FBookmarkAdd = std::make_unique<TBookmarkAdd>(*FSession, *ListBox, this);
    FPrint = std::make_unique<TChapterPrint>(*FSession, *ListBox, this);
    FStatusTexts = std::make_unique<TStatusTexts>(*FSession);
    FImport = std::make_unique<TImportCommand>(
        *FSession, this, [this](const QString& input) { ImportFrom(input); },
        [this](const QString& id) {
            OpenTexts();
            FTextsWindow->ShowBeside(id);
        });
    connect(ListBox, &lumeria::app::TVerseList::CopyRequested, this,
            [this] { Guarded([&] { FCopy->Copy(true); }); });
    connect(ListBox, &lumeria::app::TVerseList::FooterClicked, this,
            [this] { Guarded([&] { RunCommand(lumeria::cmReadOn, false); }); });
    connect(ListBox, &lumeria::app::TVerseList::LinkActivated, this,
            [this](int column, const QString& osis) { Guarded([&] { OpenLayerLink(column, osis); }); });
    // Every command once, with its keys (a Ctrl+letter also with the Russian
    // layout active); the toolbar and the verse menu show the same actions.
    FCommands = new lumeria::app::TCommandTable(
        [this](int tag, lumeria::app::TCommandOrigin origin) {
            RunCommand(tag, origin == lumeria::app::TCommandOrigin::Button);
        },
        this);
    FCommands->AddTo(this);
    ShowLayerSwitches();
    lumeria::app::InstallLatinKeys();
    CreateSpeedBar();
    ListBox->setFocus();
    CreateStatusBar();
    CreateImportCommand();
    AskImportPlace = [this](const QString& mainName) { return lumeria::app::AskImportPlace(this, mainName); };
    CreateMarks();
    CreateStudyPane();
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
    FSession->Reader().FormCreate(FSession->MainTextMask(), QFileInfo(MainTextFolder()).isDir(),
                                  FSession->MainTextEncoding());
    // The place kept from the last run may be in a book this main text
    // lacks (a Psalter or a New Testament, Genesis kept).
    if (CurBook() >= 1 && !FSession->MainHoldsBook(CurBook()))
        OpenFirstHeldBook();
}

void TfLumeria::OpenFirstHeldBook() {
    for (int n = 1; n <= lumeria::kBookCount &&
                    (CurBook() < 1 || !FSession->MainHoldsBook(CurBook()) || ChapterCount() < 1);
         ++n) {
        if (FSession->MainHoldsBook(n) && CurBook() != n)
            OpenBook(n);
    }
}

void TfLumeria::FormDestroy() {
    // A choice of texts not yet stored goes first: the place stored next is
    // in its main text's numbering.
    std::exception_ptr failed;
    // The place written in the background is written here once more, last.
    FSession->FinishPlaceStore();
    try {
        FSession->StorePendingTexts();
    } catch (...) {
        failed = std::current_exception();
    }
    FSession->Reader().FormDestroy();
    if (failed)
        std::rethrow_exception(failed);
}

// The window's own place on the screen, kept between runs: its size and
// state, and the edge its toolbar is docked at.
const QString kGeometryKey = QStringLiteral("Window/Geometry");
const QString kToolbarEdgeKey = QStringLiteral("Window/ToolbarEdge");
// Where the docks are (the study pane: its edge, size, whether it is open).
const QString kDocksKey = QStringLiteral("Window/Docks");

void TfLumeria::ShowAsLastClosed() {
    const auto settings = TQtSettingsStore::OpenSettings();
    std::int32_t edge = 0;
    if (ToInt32(settings->value(kToolbarEdgeKey), edge) &&
        edge >= static_cast<int>(lumeria::TDockEdge::deTop) &&
        edge <= static_cast<int>(lumeria::TDockEdge::deRight))
        DockPanel->Dock(static_cast<lumeria::TDockEdge>(edge));
    // The study pane is open at the right the first time when there is a
    // commentary to show.
    const QByteArray docks = settings->value(kDocksKey).toByteArray();
    if (docks.isEmpty() || !restoreState(docks))
        StudyPane->setVisible(!StudyPane->CommentaryId().isEmpty());
    // Restoring puts a window kept on a screen no longer there (or bigger
    // than this one) back on this screen, whole.
    const QByteArray geometry = settings->value(kGeometryKey).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        showMaximized();
        return;
    }
    show();
}

void TfLumeria::StoreWindowPlace() const {
    const auto settings = TQtSettingsStore::OpenSettings();
    settings->setValue(kGeometryKey, saveGeometry());
    settings->setValue(kToolbarEdgeKey, static_cast<int>(DockPanel->Edge()));
    settings->setValue(kDocksKey, saveState());
    settings->sync();
}

void TfLumeria::closeEvent(QCloseEvent* event) {
    Guarded([&] {
        QMainWindow::closeEvent(event);
        if (event->isAccepted())
            StoreWindowPlace();
    });
}

void TfLumeria::StoreReadingState() {
    FSession->FinishPlaceStore();
    FSession->StoreTexts();
    if (Marks()->IsOpen())
        Marks()->SaveHistory();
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
        if (FCreating)
            return;
        // The list has already been laid out at its new width, its top
        // verse kept in place; the chapter shown again starts from its
        // first verse, so the reader's place is put back after it.
        const TListPlace place = ListPlaceOf(*ListBox);
        FormResize();
        if (KeepPlaceOnResize)
            RestoreListPlace(*ListBox, place);
    });
}

void TfLumeria::Navigation(TSpeedItem& Sender) {
    RunCommand(Sender.Tag(), true);
}

void TfLumeria::RunCommand(int tag, bool fromButton) {
    // The commands that keep their own history, or none.
    switch (tag) {
    case lumeria::cmHistoryBack:
        GoBack();
        return;
    case lumeria::cmHistoryForward:
        GoForward();
        return;
    case lumeria::cmAddBookmark:
    case lumeria::cmAddBookmarkAsk:
        FBookmarkAdd->Add(tag == lumeria::cmAddBookmarkAsk);
        return;
    case lumeria::cmImportText:
        FImport->Run(AskImportPlace);
        return;
    case lumeria::cmPrint:
        FPrint->Print();
        return;
    case lumeria::cmSavePdf:
        FPrint->SavePdf();
        return;
    case lumeria::cmTextLarger:
    case lumeria::cmTextSmaller:
        FTextSize->Step(tag == lumeria::cmTextLarger ? 1 : -1);
        return;
    case lumeria::cmTextNormal:
        FTextSize->SetSize(0);
        return;
    case lumeria::cmVerseMenu:
        FVerseMenu->ShowAtCurrent();
        return;
    case lumeria::cmShowFootnotes:
    case lumeria::cmShowCrossReferences:
    case lumeria::cmShowHeadings:
    case lumeria::cmShowJesusWords:
    case lumeria::cmShowStrongs:
    case lumeria::cmShowInterlinear:
        SwitchLayer(tag);
        return;
    default:
        break;
    }
    const lumeria::marks::THistoryPlace before = HerePlace();
    RunNavigation(tag, fromButton);
    Jumped(before);
}

void TfLumeria::RunNavigation(int command, bool fromButton) {
    if (FSession->Reader().RunChapterCommand(command))
        return;
    switch (command) {
    case lumeria::cmSelectBook: {
        // The dialog opens on the book being read.
        int book = 0;
        if (ExecSelectBook(
                book, this, [this](int n) { return FSession->MainBookTitle(n); }, CurBook(),
                [this](int n) { return FSession->MainHoldsBook(n); }))
            OpenBook(book);
        break;
    }
    case lumeria::cmGotoChapter: {
        int chapter = CurChapter();
        const int count = Bible() ? Bible()->GetChapterCount(CurBook()) : -1;
        if (!ExecGotoChapter(chapter, count, this))
            break;
        // A number the book has no chapter for is said so, not passed over.
        if (CurBook() >= 1 && count >= 1 && (chapter < 1 || chapter > count))
            throw lumeria::Exception(
                NoSuchChapterText(chapter, FSession->MainBookTitle(CurBook()), count).toStdString());
        ShowChapter(chapter);
        break;
    }
    case lumeria::cmClipboard:
        FCopy->Copy(!fromButton);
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

void TfLumeria::ShowLayerSwitches() {
    const lumeria::app::TLayerSwitches& on = FColumns->Layers().Switches();
    const std::pair<int, bool> states[] = {
        {lumeria::cmShowFootnotes, on.Footnotes}, {lumeria::cmShowCrossReferences, on.CrossReferences},
        {lumeria::cmShowHeadings, on.Headings},   {lumeria::cmShowJesusWords, on.JesusWords},
        {lumeria::cmShowStrongs, on.Strongs},     {lumeria::cmShowInterlinear, on.Interlinear},
    };
    for (const auto& [tag, state] : states)
        if (QAction* action = FCommands->Action(tag))
            action->setChecked(state);
}

void TfLumeria::SwitchLayer(int tag) {
    lumeria::app::TLayerSwitches on = FColumns->Layers().Switches();
    bool& field = tag == lumeria::cmShowFootnotes         ? on.Footnotes
                  : tag == lumeria::cmShowCrossReferences ? on.CrossReferences
                  : tag == lumeria::cmShowHeadings        ? on.Headings
                  : tag == lumeria::cmShowJesusWords      ? on.JesusWords
                  : tag == lumeria::cmShowStrongs         ? on.Strongs
                                                          : on.Interlinear;
    field = !field;
    FColumns->Layers().SetSwitches(on);
    ShowLayerSwitches();
    lumeria::app::StoreLayerSwitches(on);
    // Without a Strong's lexicon the numbers stand under the words: the
    // reader is told why.
    if (tag == lumeria::cmShowInterlinear && on.Interlinear && StudyPane &&
        !StudyPane->Dictionary()->HasLexicon())
        statusBar()->showMessage(kNoLexiconNote, kNoteMilliseconds);
    // The chapter shown again with the marks now chosen, at the same place.
    if (CurBook() >= 1)
        ShowAgain();
}

void TfLumeria::ShowAgain() {
    const marks::THistoryPlace here = HerePlace();
    FSession->Reader().FormResize();
    ShowPlace(here, false);
}

void TfLumeria::OpenLayerLink(int column, const QString& osis) {
    lumeria::TLinkPlace link;
    if (!lumeria::ParseLinkPlace(osis.toStdString(), link)) {
        lumeria::app::ShowInformation(
            this, lumeria::app::ApplicationTitle(),
            QStringLiteral("Ссылка «%1» не указывает на место в Библии.").arg(osis));
        return;
    }
    // The note's place is in the numbering of its own text.
    const std::string numbering =
        column == 0 ? FSession->MainVersification()
                    : FSession->Parallel().at(static_cast<std::size_t>(column - 1)).versification;
    marks::THistoryPlace place;
    place.Place.Versification = marks::StoredVersification(numbering);
    place.Place.Book = link.book;
    place.Place.Chapter = link.chapter;
    if (link.firstVerse > 0) {
        place.Place.FirstVerse = link.firstVerse;
        place.Place.LastVerse = link.lastVerse > 0 ? link.lastVerse : marks::kMaxChapterVerses;
        place.Place = marks::ClampToChapter(place.Place);
    }
    place.TopVerse = std::max(1, link.firstVerse);
    const marks::THistoryPlace before = HerePlace();
    ShowPlace(place);
    Jumped(before);
}

void TfLumeria::OpenTexts() {
    if (FTextsWindow == nullptr) {
        FTextsWindow = new lumeria::app::TTextsWindow(LibraryFolders(), this);
        // A text's new font: the chapter is shown again in it, at the same place.
        connect(FTextsWindow, &lumeria::app::TTextsWindow::FontChosen, this, [this] {
            FColumns->ForgetFonts();
            Guarded([&] {
                if (CurBook() < 1)
                    return;
                const marks::THistoryPlace here = HerePlace();
                FSession->Reader().FormResize();
                ShowPlace(here, false);
            });
        });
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
        // A commentary or dictionary imported or removed there is in the
        // study pane (or gone from it) at once; a library the window began
        // to read is read here too.
        connect(FTextsWindow, &lumeria::app::TTextsWindow::LibraryChanged, this, [this] {
            Guarded([&] {
                FSession->AddLibraryFolders(FTextsWindow->LibraryFolders());
                FollowStudyTexts();
            });
        });
    } else if (FTextsWindow->LibraryFolders() != LibraryFolders()) {
        FTextsWindow->SetLibraryFolders(LibraryFolders());
    }
    FTextsWindow->SetChoice(MainTextId(), ParallelTextIds());
    FTextsWindow->SetVersesArea(VersesArea());
    FTextsWindow->show();
    FTextsWindow->raise();
    FTextsWindow->activateWindow();
}

void TfLumeria::ImportFrom(const QString& input) {
    const QString folder =
        lumeria::import::ReaderImportFolder(FSession->BooksFolder(), lumeria::import::StandardBooksFolders());
    bool written = false;
    try {
        written = lumeria::app::RunImport(this, input, folder);
    } catch (const lumeria::import::EImportNotForBooksFolder&) {
        // On a first start (no text anywhere yet) a text the Books folder
        // cannot hold (letters beyond Windows-1251, some books only) goes
        // into the library and becomes the main text, as a SWORD module
        // chosen on the empty window's panel does. A Books folder in use
        // keeps its rule, and the message says what to do instead.
        if (!lumeria::import::ListTexts(FSession->LibraryFolders()).empty())
            throw;
        ImportAsMainText(input);
        return;
    }
    if (!written)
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
    // The books written may carry a layer the old ones lacked.
    FColumns->Layers().Forget();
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

void TfLumeria::ImportAsMainText(const QString& input) {
    // Into the library in use, or the per-user one when that cannot be
    // written; read with the rest from then on.
    const QString folder = lumeria::import::LibraryImportFolder(FSession->BooksFolder(),
                                                                lumeria::import::StandardBooksFolders().user);
    const QString id = lumeria::app::ImportIntoLibrary(
        this, input, folder, [](QWidget*, const QString&, lumeria::import::TTextOptions&) { return true; },
        FSession->LibraryFolders());
    FSession->AddLibraryFolders({folder});
    if (id.isEmpty())
        return;
    ApplyTexts(id, ParallelTextIds());
    // A text of the New Testament alone opens at Matthew, not at a Genesis
    // it lacks.
    if (CurBook() < 1 || ChapterCount() < 1)
        OpenFirstHeldBook();
    UpdateNoBooksPanel();
}

void TfLumeria::OpenSearch() {
    if (FSearchWindow == nullptr) {
        FSearchWindow = new lumeria::app::TSearchWindow(
            FSession->SearchIndex(), [this] { return CurBook(); },
            [this](int book, int chapter, int first, int last) { ShowVerses(book, chapter, first, last); },
            this);
        FTextSize->AddWidget(FSearchWindow->Results);
        FSearchWindow->SetBookName([this](int book) { return MainBookTitle(book); });
        // The words found marked in the chapter a result opened, until
        // another chapter is shown.
        FSearchWindow->SetMarkHandler(
            [this](int book, int chapter, const lumeria::app::TChapterFoundWords& words) {
                if (CurBook() == book && CurChapter() == chapter)
                    ListBox->SetFoundWords(words);
            });
    }
    FSearchWindow->SetVersesArea(VersesArea());
    FSearchWindow->show();
    FSearchWindow->raise();
    FSearchWindow->activateWindow();
    FSearchWindow->Query->setFocus();
}

QRect TfLumeria::VersesArea() const {
    return QRect(ListBox->mapToGlobal(QPoint(0, 0)), ListBox->size());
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
    SpeedBar = lumeria::app::CreateStandardSpeedBar(*FCommands);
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
    // The panels name the chapter, the book and the main text as the text's
    // own files do.
    StatusPanel0 = PlainLabel(QString(), this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(100);
    StatusPanel1 = PlainLabel(QString(), this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    for (QLabel* panel : {StatusPanel0, StatusPanel1})
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(StatusPanel0, 0);
    statusBar()->addWidget(StatusPanel1, 1);
    StatusPanel2 = PlainLabel(QString(), this);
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
    aImportText = FCommands->Action(lumeria::cmImportText);
    NoBooksPanel = new lumeria::app::TNoBooksPanel(ListBox);
    NoBooksPanel->hide();
    connect(NoBooksPanel->ImportButton, &QPushButton::clicked, aImportText, &QAction::trigger);
    connect(NoBooksPanel, &lumeria::app::TNoBooksPanel::ImportRequested, this,
            [this](const QString& input) { Guarded([&] { ImportAsMainText(input); }); });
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
    const lumeria::ETextEncoding encoding = Bible() ? Bible()->Encoding() : FSession->MainTextEncoding();
    const lumeria::app::TColumnLook look = FColumns->MainLook(verses, encoding);
    auto decor = FColumns->MainDecor(verses);
    if (FSession->Parallel().empty())
        ListBox->Fill(verses, QString(), {}, encoding, look, std::move(decor));
    else
        ListBox->Fill(verses, FSession->MainShortName(), FColumns->Build(static_cast<int>(verses.size())),
                      encoding, look, std::move(decor));
    UpdateMarks();
    UpdateReadingOn();
    UpdateStudyPane();
    FSession->PlaceShown();
}

// ---- The study pane -------------------------------------------------------

void TfLumeria::CreateStudyPane() {
    // Whatever changes the library while the program runs.
    FLibraryWatch = new TLibraryWatch(this);
    connect(FLibraryWatch, &TLibraryWatch::Changed, this, [this] { Guarded([&] { LibraryChanged(); }); });
    StudyPane = new TStudyPane(this);
    addDockWidget(Qt::RightDockWidgetArea, StudyPane);
    StudyPane->hide(); // until ShowAsLastClosed says otherwise
    // Closed, it comes back with its keys (or from the window's menu of
    // panels).
    QAction* toggle = StudyPane->toggleViewAction();
    toggle->setText(QStringLiteral("Панель комментариев и словарей"));
    toggle->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    addAction(toggle);
    FColumns->Layers().SetLemmas(
        [this](const QString& number) { return StudyPane->Dictionary()->Lemma(number); });
    UpdateStudyTexts();
    StudyPane->ChooseCommentary(TQtSettingsStore::OpenSettings()->value(kStudyCommentaryKey).toString());
    connect(StudyPane, &TStudyPane::CommentaryChosen, this, [](const QString& id) {
        const auto settings = TQtSettingsStore::OpenSettings();
        settings->setValue(kStudyCommentaryKey, id);
        settings->sync();
    });
    connect(StudyPane, &TStudyPane::PlaceRequested, this, [this](const TStudyJump& place) {
        Guarded([&] { ShowVerses(place.book, place.chapter, place.firstVerse, place.lastVerse); });
    });
    // The pane follows the selection, and the top verse while none is made.
    connect(ListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Guarded([&] { UpdateStudyPane(); }); });
    connect(ListBox->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { Guarded([&] { UpdateStudyPane(); }); });
    connect(FSession, &TReadingSession::TextsSelected, this,
            [this] { Guarded([&] { UpdateStudyTexts(); }); });
    // A Strong's-tagged word clicked opens its lexicon entry in the pane;
    // pointed at, it shows a line of the entry.
    connect(ListBox, &TVerseList::StrongActivated, this, [this](const QString& numbers) {
        Guarded([&] {
            StudyPane->show();
            StudyPane->raise();
            StudyPane->ShowStrong(numbers);
        });
    });
    ListBox->SetStrongGloss([this](const QString& numbers) { return StudyPane->StrongGloss(numbers); });
}

bool TfLumeria::UpdateStudyTexts() {
    const QStringList folders = LibraryFolders();
    FLibraryWatch->SetFolders(folders);
    const std::vector<lumeria::import::TLibraryText> library = lumeria::import::ListTexts(folders);
    StudyPane->SetCommentaries(LibraryStudyTexts(library, lumeria::ETextKind::Commentary));
    if (!StudyPane->SetDictionaries(LibraryStudyTexts(library, lumeria::ETextKind::Dictionary)))
        return false;
    // The interlinear view's words from the lexicons now in the library.
    FColumns->Layers().SetLemmas(
        [this](const QString& number) { return StudyPane->Dictionary()->Lemma(number); });
    return true;
}

void TfLumeria::FollowStudyTexts() {
    // The chapter on show with the words of the lexicons now there.
    if (UpdateStudyTexts() && FColumns->Layers().Switches().Interlinear && CurBook() >= 1)
        ShowAgain();
}

void TfLumeria::LibraryChanged() {
    FollowStudyTexts();
    if (FTextsWindow != nullptr)
        FTextsWindow->Follow();
}

void TfLumeria::UpdateStudyPane() {
    if (!StudyPane)
        return;
    // Only kept while the pane is put away; drawn once it is shown.
    const marks::THistoryPlace here = HerePlace();
    const int verse = here.Place.FirstVerse > 0 ? here.Place.FirstVerse : here.TopVerse;
    StudyPane->ShowVerse(MarksVersification(), {CurBook() >= 1 ? CurBook() : 0, CurChapter(), verse},
                         [this](int book) { return MainBookTitle(book); });
}

void TfLumeria::UpdateReadingOn() {
    const lumeria::TReader& reader = FSession->Reader();
    const lumeria::TReadingPlace next = reader.NextPlace();
    FCommands->SetReadingPlaces(next.Book != 0, reader.PreviousPlace().Book != 0);
    FCommands->SetHasVerses(ListBox->Count() > 0);
    ListBox->SetFooter(FStatusTexts->ReadOnFooter(next));
}

void TfLumeria::SetStatusText(int panel, const std::string& text) {
    (panel == 0 ? StatusPanel0 : StatusPanel1)->setText(FStatusTexts->Panel(panel, text));
}

void TfLumeria::SetChapterCommands(const lumeria::TChapterCommands& commands) {
    FCommands->SetChapterCommands(commands);
}

// ---- The texts on show ----------------------------------------------------

void TfLumeria::ApplyTexts(const QString& mainId, const QStringList& parallelIds) {
    const marks::THistoryPlace here = HerePlace();
    const QString oldMain = FSession->MainTextId();
    const QStringList oldParallel = ParallelTextIds();
    // A text may have been imported again since its layer was read.
    FColumns->Layers().Forget();
    FSession->SelectTexts(mainId, parallelIds, true);
    if (FSession->MainTextId() != oldMain) {
        try {
            SwitchMainText(here);
        } catch (...) {
            // The new main text cannot be shown: the previous one comes back.
            FSession->SelectTexts(oldMain, oldParallel, false);
            FSession->Reader().FormCreate(FSession->MainTextMask(), false, FSession->MainTextEncoding());
            try {
                if (here.Place.Book >= 1)
                    ShowPlace(here, false);
            } catch (...) {
            }
            UpdateNoBooksPanel();
            throw;
        }
    } else if (CurBook() >= 1) {
        // The same main text: the chapter is shown again with its new columns,
        // at the same place.
        FSession->Reader().FormResize();
        ShowPlace(here, false);
    }
    // Written once the chapter is on show; at the latest with the place, when
    // the window closes.
    FSession->StoreTextsLater();
}

void TfLumeria::SwitchMainText(const marks::THistoryPlace& here) {
    const QString folder = MainTextFolder();
    // The previous text's place is not stored: the new one is, with the
    // texts, once it is on show.
    FSession->ForgetSpareBook();
    const std::string mask = FSession->MainTextMask();
    if (here.Place.Book < 1) {
        // Nothing was on show: the stored place, as at start-up.
        ClearChapter();
        FSession->Reader().FormCreate(mask, QFileInfo(folder).isDir(), FSession->MainTextEncoding());
    } else {
        std::optional<marks::THistoryPlace> there;
        try {
            there = FSession->OpenCarried(here);
        } catch (...) {
            ClearChapter();
            throw;
        }
        if (there)
            ShowPlace(*there, false);
        // A text without a chapter of any book shows none.
        if (CurBook() < 1 || CurChapter() < 1 || CurChapter() > ChapterCount())
            ClearChapter();
    }
    // The search index follows the new main text, off the GUI thread.
    FSession->IndexMainText();
    UpdateNoBooksPanel();
    // A chapter shown has its marks in the new numbering already.
    if (ListBox->Count() == 0)
        UpdateMarks();
}

void TfLumeria::ClearChapter() {
    ListBox->Fill({});
    StatusPanel0->clear();
    StatusPanel1->clear();
}

// ---- Marks and the history ---------------------------------------------------

void TfLumeria::CreateMarks() {
    FTextSize = new lumeria::app::TTextSize(this, ListBox->viewport());
    FTextSize->AddWidget(ListBox);
    connect(Marks(), &lumeria::app::TMarksController::Changed, this,
            [this] { Guarded([&] { UpdateMarks(); }); });
    (new TBackForwardButtons(*FCommands, this))->InstallOn(ListBox->viewport());
    FVerseMenu = new TVerseMenu(*ListBox, *FCommands, this);
}

void TfLumeria::OpenMarks() {
    Marks()->Store();
    UpdateMarks();
}

void TfLumeria::UpdateBookmarksNumbering() {
    // Places as the main text on show numbers and names them; the list is
    // put in its order again when the main text's numbering changed.
    if (FBookmarksWindow == nullptr || FBookmarksWindow->PlaceShown().Numbering == MarksVersification())
        return;
    lumeria::app::TPlaceShown shown;
    shown.Numbering = MarksVersification();
    shown.Place = [this](const marks::TPlace& place) { return marks::PlaceIn(place, MarksVersification()); };
    shown.Text = [this](const marks::TPlace& place) { return MarkPlaceText(place); };
    shown.BookName = [this](int book) { return MainBookTitle(book); };
    // The list read again is the window's own business: a failure of the
    // database there is shown, and never undoes the change of text that
    // led here.
    Guarded([&] { FBookmarksWindow->SetPlaceShown(std::move(shown)); });
}

void TfLumeria::UpdateMarks() {
    UpdateBookmarksNumbering();
    ListBox->SetMarks(FSession->ChapterMarkTexts(ListBox->Count()));
}

void TfLumeria::OpenBookmarks() {
    if (FBookmarksWindow == nullptr) {
        Marks()->Store();
        FBookmarksWindow = new lumeria::app::TBookmarksWindow(
            *Marks(), [this](const marks::TPlace& place) { return VersesOf(place); },
            [this](int book, int chapter, int first, int last) { ShowVerses(book, chapter, first, last); },
            this);
    }
    UpdateBookmarksNumbering();
    FBookmarksWindow->show();
    FBookmarksWindow->raise();
    FBookmarksWindow->activateWindow();
    FBookmarksWindow->List->setFocus();
}

marks::THistoryPlace TfLumeria::HerePlace() const {
    marks::THistoryPlace here;
    here.Place.Versification = MarksVersification();
    here.Place.Book = CurBook();
    here.Place.Chapter = CurChapter();
    const std::vector<int> rows = ListBox->SelectedRows();
    if (!rows.empty()) {
        here.Place.FirstVerse = rows.front() + 1;
        here.Place.LastVerse = rows.back() + 1;
    }
    const QModelIndex top = ListBox->indexAt(QPoint(0, 0));
    here.TopVerse = top.isValid() ? top.row() + 1 : 0;
    return here;
}

void TfLumeria::Jumped(const marks::THistoryPlace& before) {
    FSession->Jumped(before, HerePlace());
}

void TfLumeria::GoBack() {
    if (const std::optional<marks::THistoryPlace> place = FSession->GoBack(HerePlace()))
        ShowPlace(*place);
}

void TfLumeria::GoForward() {
    if (const std::optional<marks::THistoryPlace> place = FSession->GoForward(HerePlace()))
        ShowPlace(*place);
}

void TfLumeria::ShowPlace(const marks::THistoryPlace& stored, bool toFront) {
    // A place recorded under a main text of another numbering is shown
    // where this one has it.
    const marks::THistoryPlace place = marks::HistoryPlaceIn(stored, MarksVersification());
    ShowVersesNow(place.Place.Book, place.Place.Chapter, place.Place.FirstVerse, place.Place.LastVerse,
                  toFront);
    if (CurBook() != place.Place.Book || CurChapter() != place.Place.Chapter)
        return;
    if (place.TopVerse >= 1 && place.TopVerse <= ListBox->Count())
        ListBox->scrollTo(ListBox->model()->index(place.TopVerse - 1, 0), QAbstractItemView::PositionAtTop);
}

} // namespace lumeria::app
