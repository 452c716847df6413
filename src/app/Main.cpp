#include "Main.h"

#include "Guard.h"
#include "Settings.h"
#include "VerseList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using lumeria::app::Guarded;

// The program's resources live in this static library; they are registered
// before the first window uses them.
static void InitResources() {
    Q_INIT_RESOURCE(lumeria);
}

TfLumeria::TfLumeria(QWidget* parent, const QString& booksFolder,
                     std::unique_ptr<lumeria::TSettingsStore> settings)
    : QMainWindow(parent), FBooksFolder(booksFolder.isEmpty() ? DefaultBooksFolder() : booksFolder),
      FSettings(settings ? std::move(settings) : std::make_unique<lumeria::app::TQtSettingsStore>()),
      FReader(*this, *FSettings) {
    InitResources();
    setObjectName(QStringLiteral("fLumeria"));
    setWindowTitle(lumeria::app::ApplicationTitle());
    setWindowIcon(QIcon(QStringLiteral(":/lumeria/lumeria.svg")));
    setGeometry(237, 114, 459, 375);
    CreateSpeedBar();
    ListBox = new lumeria::app::TVerseList(this);
    setCentralWidget(ListBox);
    ListBox->setFocus();
    CreateStatusBar();
    Guarded([&] { FormCreate(); });
}

TfLumeria::~TfLumeria() {
    Guarded([&] { FormDestroy(); });
}

QString TfLumeria::DefaultBooksFolder() {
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

void TfLumeria::Navigation(QObject* sender) {
    const int command = sender ? sender->property("Tag").toInt() : 0;
    if (FReader.RunChapterCommand(command))
        return;
    // Commands 3 (book), 7 (go to chapter), 8 (copy) and 9 (About) belong to their windows.
}

// The toolbar: eight buttons, each with its command number in "Tag", all
// clicks going to Navigation.
void TfLumeria::CreateSpeedBar() {
    SpeedBar = new QToolBar(this);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setMovable(false);
    SpeedBar->setFloatable(false);
    SpeedBar->setIconSize(QSize(20, 20));
    addToolBar(Qt::TopToolBarArea, SpeedBar);
    auto add = [this](const char* name, int tag, const QString& hint, QStyle::StandardPixmap icon,
                      const QString& text) {
        auto* button = new QToolButton(SpeedBar);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty("Tag", tag);
        button->setToolTip(hint);
        button->setText(text);
        button->setIcon(style()->standardIcon(icon));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        button->setFixedSize(37, 37);
        SpeedBar->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                [this, button] { Guarded([&] { Navigation(button); }); });
        return button;
    };
    bSelectBook = add("bSelectBook", lumeria::cmSelectBook, QStringLiteral("Выбрать книгу"),
                      QStyle::SP_DirOpenIcon, QStringLiteral("?"));
    bSelectBook->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bFirstChapter = add("bFirstChapter", lumeria::cmFirstChapter, QStringLiteral("Первая глава"),
                        QStyle::SP_MediaSkipBackward, QStringLiteral("|<"));
    bPrevChapter = add("bPrevChapter", lumeria::cmPrevChapter, QStringLiteral("Предыдущая глава"),
                       QStyle::SP_ArrowLeft, QStringLiteral("<"));
    bGotoChapter = add("bGotoChapter", lumeria::cmGotoChapter, QStringLiteral("Перейти на главу..."),
                       QStyle::SP_ArrowDown, QStringLiteral("v"));
    bNextChapter = add("bNextChapter", lumeria::cmNextChapter, QStringLiteral("Следующая глава"),
                       QStyle::SP_ArrowRight, QStringLiteral(">"));
    bLastChapter = add("bLastChapter", lumeria::cmLastChapter, QStringLiteral("Последняя глава"),
                       QStyle::SP_MediaSkipForward, QStringLiteral(">|"));
    bClipboard = add("bClipboard", lumeria::cmClipboard, QStringLiteral("Поместить в буфер обмена"),
                     QStyle::SP_FileDialogDetailedView, QStringLiteral("C"));
    SpeedItem1 = add("SpeedItem1", lumeria::cmAbout, QStringLiteral("О программе..."),
                     QStyle::SP_MessageBoxInformation, QStringLiteral("i"));
    for (QToolButton* repeating : {bPrevChapter, bNextChapter}) {
        repeating->setAutoRepeat(true);
        repeating->setAutoRepeatDelay(500);
        repeating->setAutoRepeatInterval(100);
    }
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
}

void TfLumeria::SetVerses(const std::vector<std::string_view>& verses) {
    ListBox->Fill(verses);
}

void TfLumeria::SetStatusText(int panel, const std::string& text) {
    (panel == 0 ? StatusPanel0 : StatusPanel1)->setText(lumeria::app::FromCp1251(text));
}

void TfLumeria::SetChapterCommands(const lumeria::TChapterCommands& commands) {
    bFirstChapter->setEnabled(commands.FirstChapter);
    bPrevChapter->setEnabled(commands.PrevChapter);
    bNextChapter->setEnabled(commands.NextChapter);
    bLastChapter->setEnabled(commands.LastChapter);
    bGotoChapter->setEnabled(commands.GotoChapter);
}
