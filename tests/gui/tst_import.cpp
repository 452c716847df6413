// The import from the reading window: the empty window's panel, the file
// dialog taking a typed folder or file, the import on its worker thread, and
// failed and cancelled imports that leave the books as they were.
#include "core/settings.h"
#include "dialogs/ImportInputDialog.h"
#include "english_book_names.h"
#include "import/importer.h"
#include "import/library.h"
#include "import/locations.h"
#include "import/manifest.h"
#include "modal_script.h"
#include "reader_fixture.h"
#include "session/ImportText.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "widgets/NoBooksPanel.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"
#include "windows/SearchWindow.h"
#include "windows/TextsWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

namespace {

// Every book has two chapters of three verses "<tag> <abbr> c:v".
QString Verse(const QString& tag, const char* abbr, int c, int v) {
    return QStringLiteral("%1 %2 %3:%4").arg(tag, QString::fromLatin1(abbr)).arg(c).arg(v);
}

QStringList GenesisVerses(const QString& tag, int chapter) {
    QStringList out;
    for (int v = 1; v <= 3; ++v)
        out << Verse(tag, "Gen", chapter, v);
    return out;
}

// How many book files (BookN.boo) a folder holds.
std::size_t BookFileCount(const std::filesystem::path& folder) {
    std::size_t count = 0;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            count += name.rfind("Book", 0) == 0 && entry.path().extension() == ".boo" ? 1 : 0;
        }
    return count;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        QFile f(QString::fromStdString(entry.path().string()));
        f.open(QIODevice::ReadOnly);
        files[entry.path().filename().string()] = f.readAll().toStdString();
    }
    return files;
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT

    TempDir dir;
    QString userBooks; // the per-user data folder of the test
    QStringList shown;

    QString Path(const std::string& name) const {
        return QString::fromStdString((dir.Path() / name).string());
    }

    // A folder of per-book text files ("Текст"), a Zefania file ("Зефания"),
    // a folder with a fault in Malachi and one without Genesis 1:2.
    void WriteInputs() {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XMLBIBLE>\n");
        int number = 0;
        for (const char* abbr : kEnglishBookNames) {
            ++number;
            std::string text;
            xml += QStringLiteral("<BIBLEBOOK bnumber=\"%1\">").arg(number);
            for (int c = 1; c <= 2; ++c) {
                xml += QStringLiteral("<CHAPTER cnumber=\"%1\">").arg(c);
                for (int v = 1; v <= 3; ++v) {
                    text += QStringLiteral("%1 %2:%3 %4\n")
                                .arg(QString::fromLatin1(abbr))
                                .arg(c)
                                .arg(v)
                                .arg(Verse(QStringLiteral("Текст"), abbr, c, v))
                                .toStdString();
                    xml += QStringLiteral("<VERS vnumber=\"%1\">%2</VERS>")
                               .arg(v)
                               .arg(Verse(QStringLiteral("Зефания"), abbr, c, v));
                }
                xml += QStringLiteral("</CHAPTER>");
            }
            xml += QStringLiteral("</BIBLEBOOK>\n");
            const std::string name = std::to_string(100 + number) + "-" + abbr + ".txt";
            dir.Write("text/" + name, text);
            dir.Write("bad/" + name, std::string(abbr) == "Mal" ? "Mal 1:1 Стих\nMall 1:2 Стих\n" : text);
            // Genesis 1:2 left out: written as a blank line, with a warning.
            std::string gaps = text;
            if (std::string(abbr) == "Gen") {
                const std::size_t at = gaps.find("Gen 1:2 ");
                gaps.erase(at, gaps.find('\n', at) + 1 - at);
            }
            dir.Write("gaps/" + name, gaps);
        }
        xml += QStringLiteral("</XMLBIBLE>\n");
        dir.Write("bible.xml", xml.toStdString());
    }

    // Old books in a folder the window may use: Genesis of three chapters.
    void WriteOldBooks(const std::string& folder) {
        std::filesystem::remove_all(dir.Path() / folder);
        dir.Write(folder + "/Book1.boo", BookBytes(Chapters("Старый", 3, 2)));
        dir.Write(folder + "/Book2.boo", BookBytes(Chapters("Исход", 1, 2)));
    }

    std::unique_ptr<TfLumeria> Open(const QString& books) {
        auto w = std::make_unique<TfLumeria>(nullptr, books);
        w->resize(640, 480);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

    // Answers the import's file dialog, once it is up, by typing `input` into
    // its name field and pressing Enter. `dialogSeen` tells whether the file
    // dialog was the first window to come up.
    struct Answer {
        bool dialogSeen = false;
        bool closed = false;
    };
    static void AnswerFileDialog(const QString& input, Answer& answer) {
        QTimer::singleShot(0, [input, &answer] {
            QWidget* const modal = WaitForModal();
            auto* dialog = qobject_cast<app::TImportInputDialog*>(modal);
            answer.dialogSeen = dialog != nullptr;
            if (!dialog) {
                if (modal)
                    modal->close();
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name) {
                name->setFocus();
                name->setText(input);
                QTest::keyClick(name, Qt::Key_Return);
            }
            answer.closed = !dialog->isVisible();
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    // Watches the import's progress dialog: its steps when it is hidden, and
    // with `cancel` set, clicks its Cancel button as soon as it is shown.
    class ProgressWatch : public QObject {
    public:
        bool cancel = false;
        bool clicked = false;
        int maximum = -1;
        int value = -1;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* progress = qobject_cast<QProgressDialog*>(watched);
            if (!progress)
                return false;
            if (event->type() == QEvent::Show && cancel && !clicked)
                if (auto* button = progress->findChild<QPushButton*>()) {
                    clicked = true;
                    button->click();
                }
            if (event->type() == QEvent::Hide) {
                maximum = progress->maximum();
                value = progress->value();
            }
            return false;
        }
    };

private slots:
    void initTestCase() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(Path("system")));
        QCoreApplication::setOrganizationName(QString::fromLatin1(lumeria::kOrganizationName));
        QCoreApplication::setApplicationName(QString::fromLatin1(lumeria::kApplicationName));
        RedirectSettings(Path("config"));
        // Whatever lies beside this test program (a Books folder a run of the
        // reader left in the build) does not count: the program's folder is
        // one of the test's own.
        import::SetProgramFolder(Path("bin"));
        // SWORD modules are looked for here and in the system's folders,
        // never in the user's own ~/.sword.
        qputenv("HOME", QFile::encodeName(Path("home")));
        qputenv("SWORD_PATH", QFile::encodeName(Path("swordpath")));
        userBooks = Path("data/Orlentis/Lumeria/Books");
        WriteInputs();
    }
    void init() {
        shown.clear();
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
        std::filesystem::remove_all(dir.Path() / "data");
        WriteSettingsFile({});
    }
    void cleanup() {
        app::SetErrorPresenter({});
        app::SetImportWarningsPresenter({});
        app::SetImportRunner({});
    }

    // No books anywhere (a first start): no message, the panel naming the
    // per-user folder, the inputs the import reads and where the Synodal
    // text is published; its button asks for a text at once and imports it.
    void firstStartImportsFromTheEmptyWindow_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("tag");
        QTest::newRow("folder typed") << Path("text") << QStringLiteral("Текст");
        QTest::newRow("file typed") << Path("bible.xml") << QStringLiteral("Зефания");
    }
    void firstStartImportsFromTheEmptyWindow() {
        QFETCH(QString, input);
        QFETCH(QString, tag);
        auto w = Open(TfLumeria::DefaultBooksFolder());
        QCOMPARE(w->BooksFolder(), userBooks);
        QCOMPARE(shown, QStringList());
        QVERIFY(Parts(*w).NoBooksPanel()->isVisible());
        QVERIFY2(Parts(*w).NoBooksPanel()->Text->text().contains(userBooks),
                 qPrintable(Parts(*w).NoBooksPanel()->Text->text()));
        QVERIFY(Parts(*w).NoBooksPanel()->Text->text().contains(QStringLiteral("Книги не найдены")));
        for (const char* format : {"Zefania", "OSIS", "USFM", ".zip", "текстовых файлов по книгам", "SWORD"})
            QVERIFY2(Parts(*w).NoBooksPanel()->Inputs->text().contains(QString::fromUtf8(format)), format);
        for (const char* source : {"eBible.org", "CrossWire", "RusSynodal", "zefania-sharp"})
            QVERIFY2(Parts(*w).NoBooksPanel()->Sources->text().contains(QString::fromUtf8(source)), source);
        QCOMPARE(Parts(*w).NoBooksPanel()->ImportButton->text(), QStringLiteral("Импортировать текст…"));
        QCOMPARE(Parts(*w).NoBooksPanel()->geometry(), Parts(*w).ListBox()->viewport()->rect());

        Answer answer;
        AnswerFileDialog(input, answer);
        ProgressWatch progress;
        qApp->installEventFilter(&progress);
        QTest::mouseClick(Parts(*w).NoBooksPanel()->ImportButton, Qt::LeftButton);
        qApp->removeEventFilter(&progress);
        // One step a book read, and the writing.
        QCOMPARE(progress.maximum, 67);
        QCOMPARE(progress.value, 67);
        QVERIFY(answer.dialogSeen);
        QVERIFY(answer.closed);
        QCOMPARE(shown, QStringList());
        QVERIFY(!Parts(*w).NoBooksPanel()->isVisible());
        QCOMPARE(w->BooksFolder(), userBooks);
        QVERIFY(QFileInfo::exists(userBooks + QStringLiteral("/Book66.boo")));
        QCOMPARE(w->CurBook(), 1);
        QCOMPARE(w->CurChapter(), 1);
        QCOMPARE(ListItems(*w), GenesisVerses(tag, 1));
        QCOMPARE(Parts(*w).StatusPanel1()->text(), QStringLiteral("Бытие (2 гл.)"));
        // The next start finds the books there.
        w.reset();
        auto again = Open(TfLumeria::DefaultBooksFolder());
        QCOMPARE(again->BooksFolder(), userBooks);
        QVERIFY(!Parts(*again).NoBooksPanel()->isVisible());
        QCOMPARE(shown, QStringList());
    }

    // A text the Books folder cannot hold, chosen with the panel's button on
    // a first start: letters Windows-1251 lacks (the KJV's "æ", Greek), or
    // some books only (a Gospel). It goes into the library and becomes the
    // main text, opened at its first book; the next start opens it again.
    void firstStartImportsATextTheBooksFolderCannotHold_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("book");
        QTest::addColumn<QString>("first");
        QTest::newRow("a letter beyond Windows-1251") << Path("caesar.xml") << 1 << "Cæsar Gen 1:1";
        QTest::newRow("a Gospel alone, in Greek") << Path("john.xml") << 43 << "Ἐν ἀρχῇ ἦν ὁ λόγος";
    }
    void firstStartImportsATextTheBooksFolderCannotHold() {
        QFETCH(QString, input);
        QFETCH(int, book);
        QFETCH(QString, first);
        if (!QFileInfo::exists(Path("caesar.xml"))) {
            std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XMLBIBLE>\n";
            int number = 0;
            for (const char* abbr : kEnglishBookNames) {
                xml += "<BIBLEBOOK bnumber=\"" + std::to_string(++number) + "\"><CHAPTER cnumber=\"1\">";
                for (int v = 1; v <= 2; ++v)
                    xml += "<VERS vnumber=\"" + std::to_string(v) + "\">Cæsar " + abbr +
                           " 1:" + std::to_string(v) + "</VERS>";
                xml += "</CHAPTER></BIBLEBOOK>\n";
            }
            dir.Write("caesar.xml", xml + "</XMLBIBLE>\n");
            dir.Write("john.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osis><osisText><div type=\"book\" "
                      "osisID=\"John\"><chapter osisID=\"John.1\"><verse osisID=\"John.1.1\">Ἐν ἀρχῇ "
                      "ἦν ὁ λόγος</verse></chapter></div></osisText></osis>\n");
        }
        auto w = Open(TfLumeria::DefaultBooksFolder());
        QVERIFY(Parts(*w).NoBooksPanel()->isVisible());
        Answer answer;
        AnswerFileDialog(input, answer);
        QTest::mouseClick(Parts(*w).NoBooksPanel()->ImportButton, Qt::LeftButton);
        QVERIFY(answer.closed);
        QCOMPARE(shown, QStringList());
        QVERIFY(!Parts(*w).NoBooksPanel()->isVisible());
        QCOMPARE(w->BooksFolder(), userBooks);
        QVERIFY(!QFileInfo::exists(userBooks + QStringLiteral("/Book1.boo")));
        const QString id = w->MainTextId();
        QVERIFY2(id != QLatin1String(import::kMainTextId), qPrintable(id));
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(w->CurBook(), book);
            QCOMPARE(w->CurChapter(), 1);
            QCOMPARE(ListItems(*w).value(0), first);
            w.reset();
            w = Open(TfLumeria::DefaultBooksFolder());
            QCOMPARE(w->MainTextId(), id);
            QVERIFY(!Parts(*w).NoBooksPanel()->isVisible());
        }
        QCOMPARE(shown, QStringList());
    }

    // A Books folder beside the program, as a run of the reader in a build
    // leaves, is the one found; the test's own program folder stands in for
    // the real one.
    void theBooksBesideTheProgramComeFirst() {
        WriteOldBooks("bin/Books");
        auto w = Open(TfLumeria::DefaultBooksFolder());
        QCOMPARE(w->BooksFolder(), Path("bin/Books"));
        QCOMPARE(w->CurBook(), 1);
        QVERIFY(!Parts(*w).NoBooksPanel()->isVisible());
        w.reset();
        std::filesystem::remove_all(dir.Path() / "bin");
    }

    // The dialog's folder button takes the folder on show as the input.
    void theFolderOnShowIsTakenWithOneClick() {
        auto w = Open(Path("missing"));
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            QWidget* const modal = WaitForModal();
            auto* dialog = qobject_cast<app::TImportInputDialog*>(modal);
            if (!dialog) {
                if (modal)
                    modal->close();
                return;
            }
            dialog->setDirectory(Path("text"));
            QVERIFY(dialog->FolderButton->isVisible());
            QTest::mouseClick(dialog->FolderButton, Qt::LeftButton);
            clicked = !dialog->isVisible();
        });
        Parts(*w).aImportText()->trigger();
        QVERIFY(clicked);
        QCOMPARE(shown, QStringList());
        QCOMPARE(w->BooksFolder(), userBooks);
        QCOMPARE(ListItems(*w), GenesisVerses(QStringLiteral("Текст"), 1));
    }

    // The panel lists the SWORD Bible modules installed where "sword:NAME"
    // finds them, each with a button that imports it.
    void thePanelImportsAnInstalledSwordModule() {
#ifndef LUMERIA_WITH_SWORD
        QSKIP("this build reads no SWORD modules");
#else
        const QString kjv = QStringLiteral("/usr/share/sword/mods.d/engKJV2006eb.conf");
        if (!QFileInfo::exists(kjv) ||
            !QFileInfo::exists(QStringLiteral("/usr/share/sword/mods.d/engWEB2015eb.conf")))
            QSKIP("the Debian modules sword-text-kjv and sword-text-web are not installed");
        // One more module in the test's ~/.sword and one in a library named
        // by SWORD_PATH: the KJV's .conf under other names, over its data.
        QFile conf(kjv);
        QVERIFY(conf.open(QIODevice::ReadOnly));
        const QByteArray text = conf.readAll();
        for (const auto& [library, name] :
             {std::pair{"swordpath", "LumeriaPathTest"}, std::pair{"home/.sword", "LumeriaHomeTest"}}) {
            QByteArray renamed = text;
            renamed.replace("[engKJV2006eb]", QByteArray("[") + name + "]");
            dir.Write(std::string(library) + "/mods.d/" + QByteArray(name).toLower().toStdString() + ".conf",
                      renamed.toStdString());
            std::filesystem::create_directory_symlink("/usr/share/sword/modules",
                                                      dir.Path() / library / "modules");
        }
        auto names = [](const app::TNoBooksPanel& panel) {
            QStringList out;
            for (QPushButton* button : panel.SwordButtons)
                out << button->objectName().mid(6);
            return out;
        };
        // Without SWORD_PATH: the system's modules and the user's (here the
        // test's) ~/.sword.
        qunsetenv("SWORD_PATH");
        auto w = Open(Path("missing"));
        qputenv("SWORD_PATH", QFile::encodeName(Path("swordpath")));
        QVERIFY(Parts(*w).NoBooksPanel()->isVisible());
        QCOMPARE(shown, QStringList());
        for (const char* name : {"engKJV2006eb", "engWEB2015eb", "LumeriaHomeTest"})
            QVERIFY2(names(*Parts(*w).NoBooksPanel()).contains(QString::fromLatin1(name)),
                     qPrintable(names(*Parts(*w).NoBooksPanel()).join(u' ')));
        QVERIFY(!names(*Parts(*w).NoBooksPanel()).contains(QStringLiteral("LumeriaPathTest")));
        // With SWORD_PATH, the modules of that library too.
        Parts(*w).NoBooksPanel()->ListSwordModules();
        QVERIFY2(names(*Parts(*w).NoBooksPanel()).contains(QStringLiteral("LumeriaPathTest")),
                 qPrintable(names(*Parts(*w).NoBooksPanel()).join(u' ')));
        qunsetenv("SWORD_PATH");
        Parts(*w).NoBooksPanel()->ListSwordModules();
        QPushButton* web =
            Parts(*w).NoBooksPanel()->findChild<QPushButton*>(QStringLiteral("Sword_engWEB2015eb"));
        QVERIFY(web != nullptr);
        QVERIFY2(web->text().contains(QStringLiteral("World English Bible")), qPrintable(web->text()));

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // The click imports the whole module: minutes inside libsword, which
        // is not built with the sanitizers. The listing above is checked here;
        // the import itself runs in the plain build.
        qputenv("SWORD_PATH", QFile::encodeName(Path("swordpath")));
        std::filesystem::remove_all(dir.Path() / "swordpath");
        std::filesystem::remove_all(dir.Path() / "home");
        QSKIP("the whole module's import runs in the plain build only");
#endif
        // A module goes into the library, which holds any letter, and
        // becomes the main text: the KJV keeps its "æ", which the Books
        // folder refuses. The next start opens it again.
        w.reset();
        w = Open(TfLumeria::DefaultBooksFolder());
        QPushButton* button =
            Parts(*w).NoBooksPanel()->findChild<QPushButton*>(QStringLiteral("Sword_engKJV2006eb"));
        QVERIFY(button != nullptr);
        QStringList warnings;
        app::SetImportWarningsPresenter([&](QWidget*, const QStringList& list) { warnings = list; });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(shown, QStringList());
        QVERIFY(!Parts(*w).NoBooksPanel()->isVisible());
        QCOMPARE(w->BooksFolder(), userBooks);
        QVERIFY(!QFileInfo::exists(userBooks));
        const QString id = w->MainTextId();
        QVERIFY2(id != QLatin1String(import::kMainTextId), qPrintable(id));
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(w->CurBook(), 1);
            QVERIFY2(ListItems(*w).value(0).startsWith(QStringLiteral("In the beginning")),
                     qPrintable(ListItems(*w).value(0)));
            w->ShowVerses(40, 22, 17, 17);
            QVERIFY2(ListItems(*w).join(u'\n').contains(QStringLiteral("Cæsar")),
                     qPrintable(ListItems(*w).value(16)));
            w->ShowVerses(1, 1, 0, 0);
            w.reset();
            w = Open(TfLumeria::DefaultBooksFolder());
            QCOMPARE(w->MainTextId(), id);
            QVERIFY(!Parts(*w).NoBooksPanel()->isVisible());
        }
        QCOMPARE(shown, QStringList());
        qputenv("SWORD_PATH", QFile::encodeName(Path("swordpath")));
        std::filesystem::remove_all(dir.Path() / "swordpath");
        std::filesystem::remove_all(dir.Path() / "home");
#endif
    }

    // Ctrl+O replaces the books of the folder in use, when it can be
    // written, and shows the stored position in the new text.
    void ctrlOReplacesTheBooksInUse() {
        WriteOldBooks("inuse");
        auto w = Open(Path("inuse"));
        QVERIFY(!Parts(*w).NoBooksPanel()->isVisible());
        app::Guarded([&] { w->ShowChapter(2); });
        QCOMPARE(ListItems(*w).first(), QStringLiteral("Старый 2:1"));
        w->AskImportPlace = [](const QString&) { return TfLumeria::TImportPlace::Replace; };

        Answer answer;
        AnswerFileDialog(Path("text"), answer);
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(answer.dialogSeen);
        QVERIFY(shown.isEmpty());
        QCOMPARE(w->BooksFolder(), Path("inuse"));
        QCOMPARE(BookFileCount(dir.Path() / "inuse"), std::size_t(66));
        QVERIFY(!QFileInfo::exists(userBooks));
        QCOMPARE(w->CurBook(), 1);
        QCOMPARE(w->CurChapter(), 2);
        QCOMPARE(ListItems(*w), GenesisVerses(QStringLiteral("Текст"), 2));
        QCOMPARE(Parts(*w).StatusPanel0()->text(), QStringLiteral("Глава 2"));
    }

    // An import that succeeds with warnings shows them once, over the window,
    // and the books are in place: a message box with the count and each
    // warning in its details.
    void importWarningsAreShown() {
        WriteOldBooks("warned");
        auto w = Open(Path("warned"));
        int calls = 0;
        QWidget* over = nullptr;
        QStringList warnings;
        app::SetImportWarningsPresenter([&](QWidget* parent, const QStringList& list) {
            ++calls;
            over = parent;
            warnings = list;
        });
        app::Guarded([&] { w->ImportFrom(Path("gaps")); });
        QVERIFY(shown.isEmpty());
        QCOMPARE(calls, 1);
        QCOMPARE(over, static_cast<QWidget*>(w.get()));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("verse 2 missing, written as a blank line")),
                 qPrintable(warnings.first()));
        QCOMPARE(BookFileCount(dir.Path() / "warned"), std::size_t(66));
        QCOMPARE(ListItems(*w).value(2), Verse(QStringLiteral("Текст"), "Gen", 1, 3));

        // The real message box, closed as soon as it is up.
        app::SetImportWarningsPresenter({});
        QString text, details;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QStringLiteral("ImportWarnings"))
                return;
            text = box->text();
            details = box->detailedText();
            box->accept();
        });
        poll.start(10);
        app::Guarded([&] { w->ImportFrom(Path("gaps")); });
        poll.stop();
        QCOMPARE(text, QStringLiteral("Текст импортирован. Предупреждений: 1."));
        QCOMPARE(details, warnings.first());

        // An import without warnings shows none.
        calls = 0;
        app::SetImportWarningsPresenter([&](QWidget*, const QStringList&) { ++calls; });
        app::Guarded([&] { w->ImportFrom(Path("text")); });
        QCOMPARE(calls, 0);
        QVERIFY(shown.isEmpty());
    }

    // An open search window searches the new books after an import, not the
    // ones it indexed before.
    void searchFollowsTheImportedBooks() {
        WriteOldBooks("searched");
        auto w = Open(Path("searched"));
        QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
        auto* search = w->findChild<app::TSearchWindow*>();
        QVERIFY(search != nullptr);
        QTRY_VERIFY(search->IsIndexReady());
        search->Query->setText(QStringLiteral("Старый"));
        search->RunSearch();
        QVERIFY(search->Model().rowCount() > 0);

        app::Guarded([&] { w->ImportFrom(Path("text")); });
        QVERIFY(shown.isEmpty());
        search = w->findChild<app::TSearchWindow*>();
        QVERIFY(search != nullptr);
        QVERIFY(search->isVisible());
        QTRY_VERIFY(search->IsIndexReady());
        search->Query->setText(QStringLiteral("Старый"));
        search->RunSearch();
        QCOMPARE(search->Model().rowCount(), 0);
        search->Query->setText(QStringLiteral("Текст"));
        search->RunSearch();
        QCOMPARE(search->Model().rowCount(), 66 * 2 * 3);
    }

    // A bad input, a path that is no input and a cancelled import leave
    // every book file and the window as they were.
    void failedImportLeavesTheBooks_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message"); // part of the one message shown; empty for none
        QTest::newRow("bad input") << Path("bad") << false << QStringLiteral("unknown book \"Mall\"");
        QTest::newRow("no such input") << Path("none") << false << QStringLiteral("no such file or folder");
        QTest::newRow("cancelled") << Path("text") << true << QString();
    }
    void failedImportLeavesTheBooks() {
        QFETCH(QString, input);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        WriteOldBooks("inuse");
        const auto before = Snapshot(dir.Path() / "inuse");
        auto w = Open(Path("inuse"));
        app::Guarded([&] { w->ShowChapter(3); });
        const QStringList items = ListItems(*w);
        w->AskImportPlace = [](const QString&) { return TfLumeria::TImportPlace::Replace; };

        ProgressWatch canceller;
        canceller.cancel = cancel;
        qApp->installEventFilter(&canceller);
        Answer answer;
        AnswerFileDialog(input, answer);
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        qApp->removeEventFilter(&canceller);
        QVERIFY(answer.dialogSeen);
        QCOMPARE(canceller.clicked, cancel);
        if (message.isEmpty()) {
            QCOMPARE(shown, QStringList());
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].contains(message), qPrintable(shown[0]));
        }
        QVERIFY(Snapshot(dir.Path() / "inuse") == before);
        QVERIFY(!QFileInfo::exists(userBooks + QStringLiteral("/Book1.boo")));
        QCOMPARE(w->BooksFolder(), Path("inuse"));
        QCOMPARE(w->CurChapter(), 3);
        QCOMPARE(ListItems(*w), items);
        QVERIFY(!Parts(*w).NoBooksPanel()->isVisible());
    }

    // Cancel (its button, Escape, closing the dialog) asks the import to
    // stop: the dialog stays up and modal, saying that the import is
    // stopping, until the import has ended; then nothing has changed. A quit
    // while the import runs asks it to stop before waiting for it.
    void cancelKeepsTheDialogUpUntilTheImportEnds_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << QStringLiteral("button");
        QTest::newRow("escape") << QStringLiteral("escape");
        QTest::newRow("close") << QStringLiteral("close");
        QTest::newRow("quit") << QStringLiteral("quit");
    }
    void cancelKeepsTheDialogUpUntilTheImportEnds() {
        QFETCH(QString, how);
        WriteOldBooks("inuse");
        const auto before = Snapshot(dir.Path() / "inuse");
        auto w = Open(Path("inuse"));

        // An import that waits to be cancelled, then for the test.
        std::atomic<bool> sawCancel{false};
        std::atomic<bool> release{false};
        app::SetImportRunner([&](const QString&, const app::TImportTarget&, const import::TImportLog& log) {
            log.progress(
                {import::TImportProgress::EPhase::Reading, 1, lumeria::kBookCount, QStringLiteral("Gen")});
            QDeadlineTimer deadline(20000);
            while (!log.cancelled() && !deadline.hasExpired())
                QThread::msleep(1);
            sawCancel = log.cancelled();
            while (!release && !deadline.hasExpired())
                QThread::msleep(1);
            import::CheckCancelled(log);
        });
        struct Seen {
            bool up = false, modal = false, buttonEnabled = true;
            QString label;
        } seen;
        QPointer<QProgressDialog> dialog;
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitFor(
                [&] {
                    dialog = w->findChild<QProgressDialog*>(QStringLiteral("ImportProgress"));
                    return dialog && dialog->isVisible();
                },
                10000);
            if (!dialog) {
                release = true;
                return;
            }
            auto* button = dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"));
            if (how == QStringLiteral("button") && button)
                QTest::mouseClick(button, Qt::LeftButton);
            else if (how == QStringLiteral("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (how == QStringLiteral("close"))
                dialog->close();
            else
                QCoreApplication::exit(0);
            if (how == QStringLiteral("quit")) {
                release = true;
                return;
            }
            (void)QTest::qWaitFor([&] { return sawCancel.load(); }, 10000);
            QTest::qWait(50);
            seen.up = dialog->isVisible();
            seen.modal = QApplication::activeModalWidget() == dialog;
            seen.buttonEnabled = button && button->isEnabled();
            seen.label = dialog->labelText();
            release = true;
        });
        QElapsedTimer clock;
        clock.start();
        app::Guarded([&] { w->ImportFrom(Path("text")); });
        const qint64 took = clock.elapsed();
        if (how == QStringLiteral("quit")) {
            // The quit is spent: later event loops run again.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
        }
        QVERIFY(sawCancel);
        QVERIFY2(took < 15000, "the import was waited for to its end");
        if (how != QStringLiteral("quit")) {
            QVERIFY2(seen.up, "the dialog went while the import ran on");
            QVERIFY2(seen.modal, "the window was open to input while the import ran on");
            QVERIFY(!seen.buttonEnabled);
            QCOMPARE(seen.label, QStringLiteral("Импорт прерывается…"));
        }
        QVERIFY(dialog.isNull() || !dialog->isVisible());
        QCOMPARE(shown, QStringList());
        QVERIFY(Snapshot(dir.Path() / "inuse") == before);
        QCOMPARE(w->CurBook(), 1);
        QVERIFY(!Parts(*w).NoBooksPanel()->isVisible());
    }

    // Choosing no text changes nothing.
    void cancelledDialogChangesNothing() {
        auto w = Open(Path("missing"));
        QVERIFY(Parts(*w).NoBooksPanel()->isVisible());
        QCOMPARE(shown, QStringList());
        QTimer::singleShot(0, [] {
            QWidget* const modal = WaitForModal();
            if (modal)
                QTest::keyClick(modal, Qt::Key_Escape);
        });
        Parts(*w).aImportText()->trigger();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(Parts(*w).NoBooksPanel()->isVisible());
        QVERIFY(!QFileInfo::exists(userBooks));
        QCOMPARE(shown, QStringList());
    }

    // Ctrl+O over a main text asks first whether the new text replaces it or
    // joins the library beside it (then under the names given), or neither.
    void ctrlOAsksWhetherTheNewTextReplacesTheMainOne_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("replace") << QStringLiteral("ReplaceButton");
        QTest::newRow("join the library") << QStringLiteral("LibraryButton");
        QTest::newRow("cancel") << QStringLiteral("CancelButton");
    }
    void ctrlOAsksWhetherTheNewTextReplacesTheMainOne() {
        QFETCH(QString, button);
        WriteOldBooks("inuse");
        std::filesystem::remove_all(dir.Path() / "Texts");
        const auto before = Snapshot(dir.Path() / "inuse");
        auto w = Open(Path("inuse"));
        QString question;
        bool namesAsked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal);
                box && box->objectName() == QStringLiteral("ImportPlace")) {
                question = box->text() + u' ' + box->informativeText();
                if (auto* b = box->findChild<QPushButton*>(button))
                    b->click();
                else
                    box->reject();
            } else if (modal && modal->objectName() == QStringLiteral("TextNamesDialog")) {
                namesAsked = true;
                modal->findChild<QLineEdit*>(QStringLiteral("Name"))->setText(QStringLiteral("Мой текст"));
                modal->findChild<QLineEdit*>(QStringLiteral("ShortName"))->setText(QStringLiteral("Мой"));
                static_cast<QDialog*>(modal)->accept();
            }
        });
        poll.start(10);
        Answer answer;
        AnswerFileDialog(Path("text"), answer);
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        poll.stop();
        QVERIFY(answer.dialogSeen);
        QCOMPARE(shown, QStringList());
        QVERIFY2(question.contains(QStringLiteral("«Синодальный перевод»")), qPrintable(question));
        QCOMPARE(namesAsked, button == QStringLiteral("LibraryButton"));
        const auto joined = dir.Path() / "Texts" / "moy";
        if (button == QStringLiteral("ReplaceButton")) {
            QCOMPARE(BookFileCount(dir.Path() / "inuse"), std::size_t(66));
            // The main text is written with its manifest.
            QVERIFY(QFileInfo::exists(Path("inuse/Text.ini")));
            QCOMPARE(ListItems(*w), GenesisVerses(QStringLiteral("Текст"), 1));
        } else {
            QVERIFY(Snapshot(dir.Path() / "inuse") == before);
            QCOMPARE(ListItems(*w).first(), QStringLiteral("Старый 1:1"));
        }
        if (button == QStringLiteral("LibraryButton")) {
            QCOMPARE(BookFileCount(joined), std::size_t(66));
            QCOMPARE(import::ReadManifest(QString::fromStdString(joined.string())).name,
                     QStringLiteral("Мой текст"));
            // The texts window shows it beside the main text.
            QVERIFY(w->TextsWindow() != nullptr && w->TextsWindow()->isVisible());
            QCOMPARE(w->TextsWindow()->MainId(), QStringLiteral("main"));
            QCOMPARE(w->TextsWindow()->ParallelIds(), QStringList{QStringLiteral("moy")});
        } else {
            QVERIFY(!std::filesystem::exists(joined));
        }
        QVERIFY(!QFileInfo::exists(userBooks));
    }

    // A text file chosen in the dialog: one of a folder of per-book files
    // imports that folder; one alone, or one of another name, says what it
    // is and what the import expected, and nothing about XML.
    void aTextFileChosenInTheDialog_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message"); // part of the one message shown; empty: imported
        QTest::newRow("one of the per-book files") << Path("text/101-Gen.txt") << QString();
        QTest::newRow("a text file alone")
            << Path("alone/notes.txt") << QStringLiteral("expected \"Abbr C:V text\"");
        QTest::newRow("a text file of another name")
            << Path("other/notes.text")
            << QStringLiteral("not an XML file, nor any other input the import reads: a folder of per-book "
                              "text files (or one of its .txt files)");
    }
    void aTextFileChosenInTheDialog() {
        QFETCH(QString, input);
        QFETCH(QString, message);
        dir.Write("alone/notes.txt", "In the beginning was a note.\nAnd another.\n");
        dir.Write("other/notes.text", "In the beginning was a note.\n");
        auto w = Open(Path("missing"));
        Answer answer;
        AnswerFileDialog(input, answer);
        Parts(*w).aImportText()->trigger();
        QVERIFY(answer.dialogSeen);
        QVERIFY(answer.closed);
        if (message.isEmpty()) {
            QCOMPARE(shown, QStringList());
            QCOMPARE(ListItems(*w), GenesisVerses(QStringLiteral("Текст"), 1));
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].contains(input) && shown[0].contains(message), qPrintable(shown[0]));
            QVERIFY2(!shown[0].contains(QStringLiteral("XML error")), qPrintable(shown[0]));
            QVERIFY(!QFileInfo::exists(userBooks + QStringLiteral("/Book1.boo")));
            QVERIFY(Parts(*w).NoBooksPanel()->isVisible());
        }
    }

    // The reader speaks Russian: the import's messages, and Qt's own
    // buttons. (Last: the translations stay installed.)
    void importMessagesInRussian() {
        app::InstallRussianTranslations();
        WriteOldBooks("inuse");
        auto w = Open(Path("inuse"));
        w->AskImportPlace = [](const QString&) { return TfLumeria::TImportPlace::Replace; };
        Answer answer;
        AnswerFileDialog(Path("bad"), answer);
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(answer.dialogSeen);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("-Mal.txt:2: неизвестная книга «Mall»")),
                 qPrintable(shown[0]));

        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        const QString qtRussian =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
        if (!QFileInfo::exists(qtRussian))
            QSKIP("Qt's Russian translation is not installed (qt6-translations-l10n)");
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }
};

QTEST_MAIN(TestImport)
#include "lumeria_access.h"
#include "tst_import.moc"
