/*
 * Builds the reading window and connects its widgets to the reader, FReader, which is given the
 * window and the settings store. A toolbar click arrives in Navigation, which offers the command
 * to the reader first and handles book choice, chapter choice, copying and About itself.
 * SetVerses, SetStatusText and SetChapterCommands put verses, status texts and button states on
 * the widgets, so those must exist before the reader is started. Texts for the status bar and the
 * clipboard are held in code page 1251 and converted on the way out.
 */
#include "Main.h"

#include "About.h"
#include "Clipboard.h"
#include "Guard.h"
#include "SelBook.h"
#include "SelChap.h"
#include "Settings.h"
#include "SpeedBar.h"
#include "VerseList.h"
#include "core/clipboard_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>

using lumeria::app::Guarded;

// An empty folder selects the default one, and a null store is replaced by a TQtSettingsStore.
// FReader is built from *FSettings, so FSettings has to be declared before it in the class:
// members are initialised in order of declaration, whatever the order written here.
TfLumeria::TfLumeria(QWidget* parent, const QString& booksFolder,
                     std::unique_ptr<lumeria::TSettingsStore> settings)
    : QMainWindow(parent), FBooksFolder(booksFolder.isEmpty() ? DefaultBooksFolder() : booksFolder),
      FSettings(settings ? std::move(settings) : std::make_unique<lumeria::app::TQtSettingsStore>()),
      FReader(*this, *FSettings) {
    setObjectName(QStringLiteral("fLumeria"));
    setWindowTitle(lumeria::app::ApplicationTitle());
    setWindowIcon(lumeria::app::ProgramIcon());
    setGeometry(237, 114, 459, 375);
    ListBox = new lumeria::app::TVerseList(this);
    connect(ListBox, &lumeria::app::TVerseList::CopyRequested, this,
            [this] { Guarded([&] { CopySelectedVerses(); }); });
    // Needs ListBox, which becomes the client of the dock panel.
    CreateSpeedBar();
    ListBox->setFocus();
    CreateStatusBar();
    // Comes last: the list, the bar and the status panels are used through plain pointers that are
    // set only by the steps above.
    Guarded([&] { FormCreate(); });
}

TfLumeria::~TfLumeria() {
    // Runs in the destructor's body, while the reader, the settings store and the child widgets
    // still exist.
    Guarded([&] { FormDestroy(); });
}

QString TfLumeria::DefaultBooksFolder() {
    // The canonical path resolves symbolic links, so a program started through a link looks for
    // Books beside the real file, not beside the link.
    const QFileInfo program(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    return program.absolutePath() + QStringLiteral("/Books");
}

void TfLumeria::FormCreate() {
    const QString mask = QDir::toNativeSeparators(FBooksFolder + QStringLiteral("/Book%d.boo"));
    FReader.FormCreate(mask.toStdString());
}

void TfLumeria::FormDestroy() {
    FReader.FormDestroy();
}

void TfLumeria::FormResize() {
    FReader.FormResize();
}

void TfLumeria::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QMainWindow::resizeEvent(event);
        FormResize();
    });
}

void TfLumeria::Navigation(TSpeedItem& Sender) {
    const int command = Sender.Tag();
    // True means the reader has dealt with the command, and the switch below must not see it.
    if (FReader.RunChapterCommand(command))
        return;
    switch (command) {
    case lumeria::cmSelectBook: {
        int book = 0;
        // The book is opened only when the dialog returns true; otherwise the current one stays.
        if (ExecSelectBook(book, this))
            OpenBook(book);
        break;
    }
    case lumeria::cmGotoChapter: {
        int chapter = CurChapter();
        // Without a Bible the count is passed as -1, which keeps the null pointer from being used.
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
    default:
        break;
    }
}

void TfLumeria::CopySelectedVerses() {
    std::vector<lumeria::TSelectedVerse> verses;
    // The row number goes along with its text, so each verse keeps its number when the selection
    // has gaps.
    for (int row : ListBox->SelectedRows())
        verses.push_back({row, ListBox->Item(row)});
    lumeria::app::PlaceTextOnClipboard(
        lumeria::BuildClipboardText(lumeria::GetBookName(CurBook()), CurChapter(), std::move(verses)));
}

// The toolbar, docked at the top of the window with the verse list beside it;
// every visible button runs Navigation.
void TfLumeria::CreateSpeedBar() {
    SpeedBar = lumeria::app::CreateStandardSpeedBar([this](TSpeedItem& sender) { Navigation(sender); });
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    // The bar was made without a parent. The panel takes it as a child and the window takes the
    // panel as its central widget, so both are deleted with the window.
    DockPanel = new TDockPanel(SpeedBar, this);
    DockPanel->SetClient(ListBox);
    setCentralWidget(DockPanel);
    // Items are looked up by object name, so these strings must match the names given when the bar
    // is built.
    const auto item = [this](const char* name) { return SpeedBar->FindItem(QString::fromLatin1(name)); };
    bSelectBook = item("bSelectBook");
    bFirstChapter = item("bFirstChapter");
    bPrevChapter = item("bPrevChapter");
    bGotoChapter = item("bGotoChapter");
    bNextChapter = item("bNextChapter");
    bLastChapter = item("bLastChapter");
    bClipboard = item("bClipboard");
    SpeedItem1 = item("SpeedItem1");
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
    // With stretch 0 the first panel keeps its 100 pixels, and stretch 1 gives the second the
    // remaining width.
    statusBar()->addWidget(StatusPanel0, 0);
    statusBar()->addWidget(StatusPanel1, 1);
}

void TfLumeria::SetVerses(const std::vector<std::string_view>& verses) {
    ListBox->Fill(verses);
}

// Panel 0 is the narrow one; any other number means the second.
void TfLumeria::SetStatusText(int panel, const std::string& text) {
    (panel == 0 ? StatusPanel0 : StatusPanel1)->setText(lumeria::app::FromCp1251(text));
}

void TfLumeria::SetChapterCommands(const lumeria::TChapterCommands& commands) {
    lumeria::app::ApplyChapterButtons(*SpeedBar, commands);
}
