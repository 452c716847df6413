// The "Тексты" window over a small library made at test time: the list with
// its manifests, the choice of the main text and of the texts beside it
// given out as the user changes it, removal after a confirmation, a new
// text imported into the library, the ids new texts get, and the ways the
// reading window opens it.
#include "core/book_names.h"
#include "core/study_texts.h"
#include "english_book_names.h"
#include "fifo_watch.h"
#include "import/library.h"
#include "import/locations.h"
#include "import/manifest.h"
#include "modal_script.h"
#include "reader_fixture.h"
#include "session/ImportText.h"
#include "session/TextFonts.h"
#include "support/Guard.h"
#include "widgets/DictionaryPage.h"
#include "widgets/SpeedBar.h"
#include "widgets/SpeedItem.h"
#include "widgets/StudyPane.h"
#include "windows/Lumeria.h"
#include "windows/TextsWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#ifdef LUMERIA_WITH_SWORD
#include <rawcom.h>
#include <rawld.h>
#include <rawld4.h>
#endif

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

namespace {

#ifdef LUMERIA_WITH_SWORD
// A SWORD module of its own, named `name`, in a SWORD library at `root`: its
// .conf in mods.d and its files written through libsword. A commentary
// (RawCom, RawCom4) has a note on Genesis 1:1, a dictionary (RawLD, RawLD4)
// the entry LOVE. libsword installs no header for RawCom4, whose index
// differs from RawCom's only in a 4-byte size: its files are RawCom's with
// the index widened.
void WriteSwordModule(const std::filesystem::path& root, const std::string& name, const std::string& driver) {
    namespace fs = std::filesystem;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const bool commentary = driver.rfind("RawCom", 0) == 0;
    const std::string dataPath = commentary ? "./modules/comments/rawcom/" + lower + "/"
                                            : "./modules/lexdict/rawld/" + lower + "/" + lower;
    fs::create_directories(root / (commentary ? dataPath : fs::path(dataPath).parent_path().string()));
    fs::create_directories(root / "mods.d");
    std::ofstream(root / "mods.d" / (lower + ".conf"))
        << "[" << name << "]\nDataPath=" << dataPath << "\nModDrv=" << driver
        << "\nSourceType=OSIS\nEncoding=UTF-8\nLang=en\nVersification=KJV\nDescription=" << driver
        << " module written for the tests\n";
    const std::string path = (root / dataPath).string();
    const auto write = [&path](auto* module, const char* key, const char* entry) {
        module->setKey(key);
        module->setEntry(entry);
        delete module;
    };
    if (commentary) {
        QVERIFY(sword::RawCom::createModule(path.c_str()) == 0);
        write(new sword::RawCom(path.c_str()), "Gen 1:1", "A note on the beginning.");
        if (driver == "RawCom4")
            for (const char* testament : {"ot.vss", "nt.vss"}) {
                std::ifstream in(fs::path(path) / testament, std::ios::binary);
                const std::string narrow((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
                std::string wide;
                for (std::size_t at = 0; at + 6 <= narrow.size(); at += 6)
                    wide += narrow.substr(at, 6) + std::string(2, '\0');
                std::ofstream(fs::path(path) / testament, std::ios::binary | std::ios::trunc) << wide;
            }
    } else {
        // An empty dictionary is its two empty files (libsword's own
        // createModule for them leaks the path it builds).
        for (const char* ending : {".dat", ".idx"})
            std::ofstream(path + ending, std::ios::binary);
        if (driver == "RawLD")
            write(new sword::RawLD(path.c_str()), "LOVE", "Affection, good will.");
        else
            write(new sword::RawLD4(path.c_str()), "LOVE", "Affection, good will.");
    }
}
#endif

} // namespace

class TestTextsWindow : public QObject {
    Q_OBJECT

    TempDir dir;
    QStringList shown;

    QString Books() const { return QString::fromStdString((dir.Path() / "data" / "Books").string()); }

    // A text of the library: one book file, and its manifest.
    void WriteText(const std::string& folder, const import::TTextManifest& manifest) {
        dir.Write(folder + "/Book1.boo", BookBytes(Chapters("Стих", 1, 2)));
        dir.Write(folder + "/Text.ini", import::ManifestBytes(manifest));
    }

    // The main text and five texts beside it.
    void WriteLibrary() {
        std::filesystem::remove_all(dir.Path() / "data");
        WriteText("data/Books", {"Синодальный перевод", "СП", "ru", "Synodal", "", "", ""});
        WriteText("data/Texts/kjv",
                  {"King James Version", "KJV", "en", "KJV", "sword:KJV", "2026-12-01T10:00:00Z", ""});
        WriteText("data/Texts/web", {"World English Bible", "WEB", "en", "KJV", "", "", ""});
        WriteText("data/Texts/ukr", {"Українська Біблія", "УБ", "uk", "Synodal", "", "", ""});
        WriteText("data/Texts/bbe", {"Basic English", "BBE", "en", "KJV", "", "", ""});
        WriteText("data/Texts/asv", {"American Standard", "ASV", "en", "KJV", "", "", ""});
    }

    // A commentary of the library with a note on Genesis 1:1, or a Strong's
    // Greek lexicon defining G26: written beside the library and moved into
    // it in one step, as an import puts a text there.
    void MoveIntoLibrary(const std::string& id, const std::string& manifest, const std::string& file,
                         const std::string& bytes) {
        const std::filesystem::path made = dir.Path() / "made" / id;
        std::filesystem::remove_all(made);
        dir.Write("made/" + id + "/" + import::kManifestFileName, manifest);
        dir.Write("made/" + id + "/" + file, bytes);
        std::filesystem::create_directories(dir.Path() / "data/Texts");
        std::filesystem::rename(made, dir.Path() / "data/Texts" / id);
    }
    void WriteCommentary(const std::string& id, const std::string& name, const std::string& note) {
        MoveIntoLibrary(id,
                        "[Text]\nKind=Commentary\nName=" + name + "\nShortName=" + name +
                            "\nLanguage=en\nVersification=KJV\n",
                        CommentaryFileName(1), CommentaryBookBytes(1, {{0, 1, 1, 1, 1, note}}));
    }
    void WriteLexicon(const std::string& id, const std::string& definition) {
        MoveIntoLibrary(id, "[Text]\nKind=Dictionary\nName=Strong's Greek\nShortName=" + id + "\nStrongs=G\n",
                        kDictionaryFileName, DictionaryBytes({{"G26", "ἀγάπη", "agápē", "", definition}}));
    }

    // The reading window on the library, its study pane open.
    std::unique_ptr<TfLumeria> OpenReader() {
        auto w = std::make_unique<TfLumeria>(nullptr, Books());
        w->show();
        Parts(*w).StudyPane()->show();
        return QTest::qWaitForWindowExposed(w.get()) ? std::move(w) : nullptr;
    }

    static QStringList Ids(const app::TTextsWindow& w) {
        QStringList ids;
        for (int row = 0; row < w.List->count(); ++row)
            ids << w.IdAt(row);
        return ids;
    }
    static void Tick(app::TTextsWindow& w, const char* id, bool on = true) {
        w.List->item(w.RowOf(QString::fromLatin1(id)))->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    static void Select(app::TTextsWindow& w, const char* id) {
        w.List->setCurrentRow(w.RowOf(QString::fromLatin1(id)));
    }

private slots:
    void initTestCase() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString((dir.Path() / "xdg").string())));
        RedirectSettings(QString::fromStdString((dir.Path() / "config").string()));
    }
    void init() {
        shown.clear();
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
        WriteLibrary();
        WriteSettingsFile({});
    }
    void cleanup() { app::SetErrorPresenter({}); }

    // Each text with its name, short name, language and numbering; the main
    // text first and without a check box, then the texts beside it in their
    // order, then the rest.
    void listsTheLibrary() {
        app::TTextsWindow w({Books()});
        w.SetChoice(QStringLiteral("main"),
                    {QStringLiteral("web"), QStringLiteral("kjv"), QStringLiteral("gone")});
        QCOMPARE(Ids(w), (QStringList{"main", "web", "kjv", "asv", "bbe", "ukr"}));
        QCOMPARE(w.ParallelIds(), (QStringList{"web", "kjv"}));
        const QListWidgetItem* main = w.List->item(0);
        QCOMPARE(main->text(), QStringLiteral("Синодальный перевод (СП) — ru, Synodal — основной текст"));
        QVERIFY(!main->data(Qt::CheckStateRole).isValid());
        QVERIFY(!(main->flags() & Qt::ItemIsUserCheckable));
        const QListWidgetItem* kjv = w.List->item(2);
        QCOMPARE(kjv->text(), QStringLiteral("King James Version (KJV) — en, KJV"));
        QVERIFY(kjv->toolTip().contains(QStringLiteral("sword:KJV")));
        QCOMPARE(w.List->item(5)->checkState(), Qt::Unchecked);
        // The Books folder's text is never removed, the others are.
        Select(w, "main");
        QVERIFY(!w.RemoveButton->isEnabled());
        QVERIFY(!w.MainButton->isEnabled());
        Select(w, "kjv");
        QVERIFY(w.RemoveButton->isEnabled());
        QVERIFY(w.MainButton->isEnabled());
    }

    // A row leaves out what the manifest does not say.
    void describesATextByWhatItsManifestSays_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("versification");
        QTest::addColumn<QString>("row");
        QTest::newRow("both") << "en"
                              << "KJV"
                              << "Basic English (BBE) — en, KJV";
        QTest::newRow("no language") << ""
                                     << "KJV"
                                     << "Basic English (BBE) — KJV";
        QTest::newRow("no numbering") << "en"
                                      << ""
                                      << "Basic English (BBE) — en";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "Basic English (BBE)";
    }
    void describesATextByWhatItsManifestSays() {
        QFETCH(QString, language);
        QFETCH(QString, versification);
        QFETCH(QString, row);
        WriteText("data/Texts/bbe", {"Basic English", "BBE", language, versification, {}, {}, {}});
        app::TTextsWindow w({Books()});
        w.SetChoice(QStringLiteral("main"), {});
        QCOMPARE(w.List->item(w.RowOf(QStringLiteral("bbe")))->text(), row);
    }

    // Every change the user makes gives out the whole choice at once.
    void eachChangeGivesOutTheChoice() {
        app::TTextsWindow w({Books()});
        w.SetChoice(QStringLiteral("main"), {});
        QSignalSpy chosen(&w, &app::TTextsWindow::TextsChosen);
        struct Step {
            const char* name;
            std::function<void()> act;
            QString main;
            QStringList parallel;
        };
        const std::vector<Step> steps = {
            {"tick one", [&] { Tick(w, "kjv"); }, "main", {"kjv"}},
            {"tick another", [&] { Tick(w, "ukr"); }, "main", {"kjv", "ukr"}},
            {"move it up",
             [&] {
                 Select(w, "ukr");
                 QTest::mouseClick(w.UpButton, Qt::LeftButton);
             },
             "main",
             {"ukr", "kjv"}},
            {"untick", [&] { Tick(w, "kjv", false); }, "main", {"ukr"}},
            // The new main text was beside the old one: they change places.
            {"make one main",
             [&] {
                 Select(w, "ukr");
                 QTest::mouseClick(w.MainButton, Qt::LeftButton);
             },
             "ukr",
             {"main"}},
            {"tick up to four",
             [&] {
                 for (const char* id : {"kjv", "web", "bbe"})
                     Tick(w, id);
             },
             "ukr",
             {"main", "bbe", "kjv", "web"}},
        };
        for (const Step& step : steps) {
            chosen.clear();
            step.act();
            QVERIFY2(!chosen.isEmpty(), step.name);
            QCOMPARE(chosen.last().at(0).toString(), step.main);
            QCOMPARE(chosen.last().at(1).toStringList(), step.parallel);
            QCOMPARE(w.MainId(), step.main);
            QCOMPARE(w.ParallelIds(), step.parallel);
        }
        // A fifth is refused, with the reason, and nothing given out.
        chosen.clear();
        Tick(w, "asv");
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(w.List->item(w.RowOf(QStringLiteral("asv")))->checkState(), Qt::Unchecked);
        QVERIFY2(w.Message->text().contains(QStringLiteral("не больше 4")), qPrintable(w.Message->text()));
        // The main text's row leads the list, without a box.
        QCOMPARE(w.IdAt(0), QStringLiteral("ukr"));
        QVERIFY(!w.List->item(0)->data(Qt::CheckStateRole).isValid());
        // The choice outlives reading the list again.
        w.Reload();
        QCOMPARE(w.MainId(), QStringLiteral("ukr"));
        QCOMPARE(w.ParallelIds(), (QStringList{"main", "bbe", "kjv", "web"}));
    }

    // A text goes only after the user confirms, and leaves the choice; the
    // main text, removed, gives its place back to the Books folder's text.
    void removesATextAfterAConfirmation() {
        app::TTextsWindow w({Books()});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SetChoice(QStringLiteral("kjv"), {QStringLiteral("web"), QStringLiteral("main")});
        QSignalSpy chosen(&w, &app::TTextsWindow::TextsChosen);
        QStringList asked;
        bool answer = false;
        w.Confirm = [&](const QString& name, ETextKind) {
            asked << name;
            return answer;
        };
        Select(w, "web");
        QTest::mouseClick(w.RemoveButton, Qt::LeftButton);
        QCOMPARE(asked, QStringList{QStringLiteral("World English Bible")});
        QVERIFY(std::filesystem::exists(dir.Path() / "data/Texts/web/Book1.boo"));
        QCOMPARE(chosen.count(), 0);

        answer = true;
        w.List->setFocus();
        QTest::keyClick(w.List, Qt::Key_Delete);
        QVERIFY(!std::filesystem::exists(dir.Path() / "data/Texts/web"));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.last().at(0).toString(), QStringLiteral("kjv"));
        QCOMPARE(chosen.last().at(1).toStringList(), QStringList{QStringLiteral("main")});
        QCOMPARE(w.RowOf(QStringLiteral("web")), -1);

        Select(w, "kjv");
        QTest::mouseClick(w.RemoveButton, Qt::LeftButton);
        QVERIFY(!std::filesystem::exists(dir.Path() / "data/Texts/kjv"));
        QCOMPARE(chosen.last().at(0).toString(), QStringLiteral("main"));
        QCOMPARE(chosen.last().at(1).toStringList(), QStringList());
        QCOMPARE(w.IdAt(0), QStringLiteral("main"));
        QCOMPARE(shown, QStringList());
    }

    // A removal that fails says why, and the list and the choice follow
    // what is on the disk: the text went meanwhile, or its folder holds no
    // text any more (its books and manifest gone, a file of someone's own
    // left), which stays as it is. A commentary that failed so leaves the
    // choice of the texts read alone; whoever reads the library hears of it
    // either way.
    void aFailedRemovalIsReported_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("keepFolder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("choice"); // the texts beside the main one after it, if given out
        QTest::newRow("gone") << "bbe" << false << QStringLiteral("no text \"bbe\"") << QStringList{"kjv"};
        QTest::newRow("no text") << "bbe" << true << QStringLiteral("bbe: not a text") << QStringList{"kjv"};
        QTest::newRow("a commentary gone")
            << "notes" << false << QStringLiteral("no text \"notes\"") << QStringList();
    }
    void aFailedRemovalIsReported() {
        QFETCH(QString, id);
        QFETCH(bool, keepFolder);
        QFETCH(QString, message);
        QFETCH(QStringList, choice);
        WriteCommentary("notes", "Notes", "A note.");
        app::TTextsWindow w({Books()});
        w.SetChoice(QStringLiteral("main"), {QStringLiteral("bbe"), QStringLiteral("kjv")});
        w.Confirm = [](const QString&, ETextKind) { return true; };
        QSignalSpy chosen(&w, &app::TTextsWindow::TextsChosen);
        QSignalSpy changed(&w, &app::TTextsWindow::LibraryChanged);
        w.List->setCurrentRow(w.RowOf(id));
        const std::filesystem::path folder = dir.Path() / "data/Texts" / id.toStdString();
        std::filesystem::remove_all(folder);
        if (keepFolder)
            dir.Write("data/Texts/" + id.toStdString() + "/notes.txt", "mine");
        QTest::mouseClick(w.RemoveButton, Qt::LeftButton);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(message), qPrintable(shown[0]));
        QCOMPARE(std::filesystem::exists(folder / "notes.txt"), keepFolder);
        QCOMPARE(w.RowOf(id), -1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(chosen.count(), choice.isEmpty() ? 0 : 1);
        if (!choice.isEmpty())
            QCOMPARE(chosen.last().at(1).toStringList(), choice);
        else
            QCOMPARE(w.ParallelIds(), (QStringList{"bbe", "kjv"}));
    }

    // Commentaries and dictionaries are listed after the Bibles, each row
    // naming its kind; they can be removed, but are never the main text,
    // never ticked, moved among the Bibles or given a font of their own.
    void listsCommentariesAndDictionariesWithTheirKind() {
        WriteLexicon("greek", "love");
        WriteCommentary("notes", "Notes", "A note.");
        app::TTextsWindow w({Books()});
        w.SetChoice(QStringLiteral("main"), {QStringLiteral("kjv")});
        QCOMPARE(Ids(w), (QStringList{"main", "kjv", "asv", "bbe", "ukr", "web", "notes", "greek"}));
        const struct {
            const char* id;
            ETextKind kind;
            QString text;
            QString kindTip;
        } rows[] = {
            {"kjv", ETextKind::Bible, QStringLiteral("King James Version (KJV) — en, KJV"),
             QStringLiteral("Вид: Библия")},
            {"notes", ETextKind::Commentary, QStringLiteral("Notes (Notes) — en, KJV — комментарий"),
             QStringLiteral("Вид: Комментарий")},
            {"greek", ETextKind::Dictionary, QStringLiteral("Strong's Greek (greek) — словарь"),
             QStringLiteral("Вид: Словарь")},
        };
        for (const auto& row : rows) {
            Select(w, row.id);
            const QListWidgetItem* item = w.List->currentItem();
            const bool bible = row.kind == ETextKind::Bible;
            QCOMPARE(w.KindAt(w.List->currentRow()), row.kind);
            QCOMPARE(item->text(), row.text);
            QVERIFY2(item->toolTip().contains(row.kindTip), qPrintable(item->toolTip()));
            QCOMPARE(item->data(Qt::CheckStateRole).isValid(), bible);
            QCOMPARE(bool(item->flags() & Qt::ItemIsUserCheckable), bible);
            QCOMPARE(bool(item->flags() & Qt::ItemIsDragEnabled), bible);
            QCOMPARE(w.MainButton->isEnabled(), bible);
            QCOMPARE(w.UpButton->isEnabled(), bible);
            QCOMPARE(w.FontButton->isEnabled(), bible);
            QVERIFY(w.RemoveButton->isEnabled());
        }
        // The last Bible goes no lower; a commentary activated is no main text.
        QSignalSpy chosen(&w, &app::TTextsWindow::TextsChosen);
        Select(w, "web");
        QVERIFY(!w.DownButton->isEnabled());
        w.MoveCurrent(1);
        Select(w, "notes");
        w.MoveCurrent(-1);
        emit w.List->itemActivated(w.List->currentItem());
        QCOMPARE(Ids(w), (QStringList{"main", "kjv", "asv", "bbe", "ukr", "web", "notes", "greek"}));
        QCOMPARE(w.MainId(), QStringLiteral("main"));
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(shown, QStringList());
    }

    // A commentary or dictionary removed from the window leaves the study
    // pane at once, after the same confirmation a Bible asks for: the pane
    // moves to the commentary left, then says there is none; the lexicon
    // gone, a Strong's word has no gloss. The texts read stay as they were.
    void removingAStudyTextTakesItOutOfThePaneAtOnce() {
        WriteCommentary("notes", "Notes", "The first note.");
        WriteCommentary("other", "Other", "The other note.");
        WriteLexicon("greek", "love");
        WriteSettingsFile("[Texts]\nMain=main\nParallel=kjv\n[Study]\nCommentary=notes\n");
        const auto w = OpenReader();
        QVERIFY(w);
        TStudyPane* pane = Parts(*w).StudyPane();
        QCOMPARE(pane->CommentaryId(), QStringLiteral("notes"));
        QVERIFY2(pane->ShownText().contains(QStringLiteral("The first note.")),
                 qPrintable(pane->ShownText()));
        QVERIFY2(pane->StrongGloss(QStringLiteral("G26")).contains(QStringLiteral("love")),
                 qPrintable(pane->StrongGloss(QStringLiteral("G26"))));
        w->OpenTexts();
        app::TTextsWindow* texts = w->TextsWindow();
        QSignalSpy chosen(texts, &app::TTextsWindow::TextsChosen);
        QStringList asked;
        texts->Confirm = [&](const QString& name, ETextKind kind) {
            asked << name + u'/' + QString::fromLatin1(TextKindName(kind));
            return true;
        };
        const struct {
            const char* id;
            QString asked;
            QString commentary; // the pane's after it
            QString paneText;
            bool gloss;
        } steps[] = {
            {"notes", QStringLiteral("Notes/Commentary"), QStringLiteral("other"),
             QStringLiteral("The other note."), true},
            {"greek", QStringLiteral("Strong's Greek/Dictionary"), QStringLiteral("other"),
             QStringLiteral("The other note."), false},
            {"other", QStringLiteral("Other/Commentary"), QString(),
             QStringLiteral("В библиотеке нет комментариев."), false},
        };
        for (const auto& step : steps) {
            Select(*texts, step.id);
            QTest::mouseClick(texts->RemoveButton, Qt::LeftButton);
            QCOMPARE(asked.last(), step.asked);
            QVERIFY2(!std::filesystem::exists(dir.Path() / "data/Texts" / step.id), step.id);
            QCOMPARE(texts->RowOf(QString::fromLatin1(step.id)), -1);
            QCOMPARE(pane->Chooser()->findData(QString::fromLatin1(step.id)), -1);
            QCOMPARE(pane->CommentaryId(), step.commentary);
            QVERIFY2(pane->ShownText().contains(step.paneText), qPrintable(pane->ShownText()));
            QCOMPARE(pane->StrongGloss(QStringLiteral("G26")).contains(QStringLiteral("love")), step.gloss);
        }
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(w->MainTextId(), QStringLiteral("main"));
        QCOMPARE(w->ParallelTextIds(), QStringList{QStringLiteral("kjv")});
        QCOMPARE(shown, QStringList());
    }

    // The library changed by another program while the reader runs (the
    // import tool, say): the first text of a library that had no Texts
    // folder yet and a commentary imported join the pane and the window, a
    // lexicon imported again in its place gives its new entries to the
    // Strong's glosses, a commentary removed leaves both.
    void followsTheLibraryChangedByAnotherProgram() {
        std::filesystem::remove_all(dir.Path() / "data/Texts");
        const auto w = OpenReader();
        QVERIFY(w);
        TStudyPane* pane = Parts(*w).StudyPane();
        w->OpenTexts();
        app::TTextsWindow* texts = w->TextsWindow();
        QCOMPARE(pane->StrongGloss(QStringLiteral("G26")), QString());

        WriteLexicon("greek", "love");
        QTRY_VERIFY(pane->StrongGloss(QStringLiteral("G26")).contains(QStringLiteral("love")));
        QTRY_COMPARE(Ids(*texts), (QStringList{"main", "greek"}));

        WriteCommentary("notes", "Notes", "The first note.");
        QTRY_COMPARE(pane->CommentaryId(), QStringLiteral("notes"));
        QVERIFY2(pane->ShownText().contains(QStringLiteral("The first note.")),
                 qPrintable(pane->ShownText()));
        QTRY_VERIFY(texts->RowOf(QStringLiteral("notes")) >= 0);

        std::filesystem::rename(dir.Path() / "data/Texts/greek", dir.Path() / "old-greek");
        WriteLexicon("greek", "charity");
        std::filesystem::remove_all(dir.Path() / "old-greek");
        QTRY_VERIFY2(pane->StrongGloss(QStringLiteral("G26")).contains(QStringLiteral("charity")),
                     qPrintable(pane->StrongGloss(QStringLiteral("G26"))));

        import::RemoveText(Books(), QStringLiteral("notes"));
        QTRY_COMPARE(pane->Chooser()->count(), 0);
        QVERIFY2(pane->ShownText().contains(QStringLiteral("В библиотеке нет комментариев.")),
                 qPrintable(pane->ShownText()));
        QTRY_COMPARE(texts->RowOf(QStringLiteral("notes")), -1);
        QCOMPARE(shown, QStringList());
    }

    // A pane never opened makes its contents when first shown, from what it
    // kept meanwhile: the commentary and the lexicon imported while it was
    // closed, and the verse the reader moved to.
    void aPaneFirstOpenedShowsWhatChangedWhileClosed() {
        std::filesystem::remove_all(dir.Path() / "data/Texts");
        const auto w = std::make_unique<TfLumeria>(nullptr, Books());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        TStudyPane* pane = Parts(*w).StudyPane();
        QVERIFY(!pane->isVisible());
        WriteLexicon("greek", "love");
        WriteCommentary("notes", "Notes", "The first note.");
        QTRY_COMPARE(pane->CommentaryId(), QStringLiteral("notes"));
        QVERIFY(!pane->isVisible());
        pane->show();
        QCOMPARE(pane->Chooser()->count(), 1);
        QCOMPARE(pane->Chooser()->currentText(), QStringLiteral("Notes"));
        QVERIFY2(pane->ShownText().contains(QStringLiteral("The first note.")),
                 qPrintable(pane->ShownText()));
        QVERIFY2(pane->windowTitle().startsWith(QStringLiteral("Notes \u2014 ")),
                 qPrintable(pane->windowTitle()));
        QVERIFY(pane->Dictionary()->ShowStrong(QStringLiteral("G26")));
        QVERIFY2(pane->Dictionary()->ShownText().contains(QStringLiteral("love")),
                 qPrintable(pane->Dictionary()->ShownText()));
    }

    // A SWORD commentary or dictionary module of each driver not among
    // Debian's modules, installed where "sword:NAME" finds it, is offered by
    // name in the window; once imported from there (a real import, under
    // the names dialog) it is listed with its kind and the study pane shows
    // its entry.
    void aSwordStudyModuleImportedFromTheWindowJoinsThePane_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("entry");
        for (const char* driver : {"RawCom", "RawCom4"})
            QTest::newRow(driver) << driver << "A note on the beginning.";
        for (const char* driver : {"RawLD", "RawLD4"})
            QTest::newRow(driver) << driver << "Affection, good will.";
    }
    void aSwordStudyModuleImportedFromTheWindowJoinsThePane() {
#ifndef LUMERIA_WITH_SWORD
        QSKIP("built without libsword");
#else
        QFETCH(QString, driver);
        QFETCH(QString, entry);
        const bool commentary = driver.startsWith(QLatin1String("RawCom"));
        const QString name = QStringLiteral("Lumeria") + driver;
        const QString description = driver + QStringLiteral(" module written for the tests");
        const std::filesystem::path root = dir.Path() / "sword";
        std::filesystem::remove_all(root);
        WriteSwordModule(root, name.toStdString(), driver.toStdString());
        qputenv("SWORD_PATH", QFile::encodeName(QString::fromStdString(root.string())));
        const auto w = OpenReader();
        QVERIFY(w);
        TStudyPane* pane = Parts(*w).StudyPane();
        w->OpenTexts();
        app::TTextsWindow* texts = w->TextsWindow();
        texts->ListSwordModules();
        const int at = texts->SwordModules->findData(QStringLiteral("sword:") + name);
        QVERIFY(at >= 0);
        const QString kind = commentary ? QStringLiteral("комментарий") : QStringLiteral("словарь");
        QCOMPARE(texts->SwordModules->itemText(at),
                 QStringLiteral("%1 — %2 (%3)").arg(name, description, kind));
        texts->SwordModules->setCurrentIndex(at);
        QStringList warnings;
        const auto presenter =
            app::SetImportWarningsPresenter([&](QWidget*, const QStringList& list) { warnings << list; });
        QTimer::singleShot(0, [] {
            if (QWidget* const modal = WaitForModal())
                static_cast<QDialog*>(modal)->accept();
        });
        QTest::mouseClick(texts->SwordImportButton, Qt::LeftButton);
        qunsetenv("SWORD_PATH");
        app::SetImportWarningsPresenter(presenter);
        QCOMPARE(warnings, QStringList());
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
        const int row = texts->List->currentRow();
        const QString id = texts->IdAt(row);
        QCOMPARE(texts->KindAt(row), commentary ? ETextKind::Commentary : ETextKind::Dictionary);
        QVERIFY2(texts->List->item(row)->text().endsWith(QStringLiteral(" — ") + kind),
                 qPrintable(texts->List->item(row)->text()));
        QVERIFY2(texts->Message->text().contains(QStringLiteral("«%1»").arg(description)),
                 qPrintable(texts->Message->text()));
        if (commentary) {
            QCOMPARE(pane->CommentaryId(), id);
            QVERIFY2(pane->ShownText().contains(entry), qPrintable(pane->ShownText()));
        } else {
            TDictionaryPage* page = pane->Dictionary();
            QVERIFY(page->Chooser()->findData(id) >= 0);
            page->ChooseDictionary(id);
            page->FindHeadword(QStringLiteral("lov"));
            QVERIFY2(page->ShownText().contains(entry), qPrintable(page->ShownText()));
        }
        QCOMPARE(w->ParallelTextIds(), QStringList());
        std::filesystem::remove_all(dir.Path() / "data/Texts" / id.toStdString());
#endif
    }

    // A text imported from the window joins the library under the names
    // the user gives, and is shown beside the main text.
    void importsANewTextIntoTheLibrary() {
        for (std::size_t i = 0; i < kEnglishBookNames.size(); ++i) {
            const std::string abbr = kEnglishBookNames[i];
            dir.Write("input/" + std::to_string(100 + i) + "-" + abbr + ".txt",
                      abbr + " 1:1 Verse of " + abbr + "\n");
        }
        app::TTextsWindow w({Books()});
        w.SetChoice(QStringLiteral("main"), {QStringLiteral("kjv")});
        QSignalSpy chosen(&w, &app::TTextsWindow::TextsChosen);
        const QString input = QString::fromStdString((dir.Path() / "input").string());
        w.AskInput = [&] { return input; };
        // The names dialog as the user fills it in.
        QString seen;
        QTimer::singleShot(0, [&] {
            QWidget* const modal = WaitForModal();
            if (!modal)
                return;
            seen = modal->objectName();
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("Name"));
            auto* shortName = modal->findChild<QLineEdit*>(QStringLiteral("ShortName"));
            if (name && shortName) {
                name->setText(QStringLiteral("Новый перевод"));
                shortName->setText(QStringLiteral("Новый перевод")); // cut at 8
            }
            static_cast<QDialog*>(modal)->accept();
        });
        QTest::mouseClick(w.ImportButton, Qt::LeftButton);
        QCOMPARE(shown, QStringList());
        QCOMPARE(seen, QStringLiteral("TextNamesDialog"));
        const auto folder = dir.Path() / "data/Texts/novyy-pe";
        QVERIFY(std::filesystem::exists(folder / "Book66.boo"));
        const import::TTextManifest manifest = import::ReadManifest(QString::fromStdString(folder.string()));
        QCOMPARE(manifest.name, QStringLiteral("Новый перевод"));
        QCOMPARE(manifest.shortName, QStringLiteral("Новый пе"));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.last().at(1).toStringList(), (QStringList{"kjv", "novyy-pe"}));
        QVERIFY(w.RowOf(QStringLiteral("novyy-pe")) >= 0);

        // Cancelled at the names: nothing is written, nothing given out.
        chosen.clear();
        QTimer::singleShot(0, [] {
            QWidget* const modal = WaitForModal();
            if (modal)
                QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::mouseClick(w.ImportButton, Qt::LeftButton);
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(import::ListTexts(Books()).size(), std::size_t(7));
        QCOMPARE(shown, QStringList());
    }

    // The SWORD modules installed are offered by name and description with
    // their kind, so that no "sword:NAME" is typed; a dictionary imported
    // from there joins the library, listed as one, but not as a text to
    // read.
    void listsTheSwordModulesByName() {
#ifndef LUMERIA_WITH_SWORD
        QSKIP("built without libsword");
#else
        if (!std::filesystem::exists("/usr/share/sword/mods.d/mhcc.conf") ||
            !std::filesystem::exists("/usr/share/sword/mods.d/strongsgreek.conf"))
            QSKIP("the SWORD modules MHCC and StrongsGreek are not installed");
        app::TTextsWindow w({Books()});
        w.SetChoice(QStringLiteral("main"), {QStringLiteral("kjv")});
        QVERIFY(w.SwordModules->isVisibleTo(&w));
        const int mhcc = w.SwordModules->findData(QStringLiteral("sword:MHCC"));
        QVERIFY(mhcc >= 0);
        QCOMPARE(
            w.SwordModules->itemText(mhcc),
            QStringLiteral("MHCC — Matthew Henry's Concise Commentary on the Whole Bible (комментарий)"));
        const int greek = w.SwordModules->findData(QStringLiteral("sword:StrongsGreek"));
        QVERIFY(greek >= 0);
        QVERIFY(w.SwordModules->itemText(greek).endsWith(QStringLiteral("(словарь)")));
        const int kjv = w.SwordModules->findData(QStringLiteral("sword:engKJV2006eb"));
        QVERIFY(kjv >= 0);
        QVERIFY(w.SwordModules->itemText(kjv).endsWith(QStringLiteral("(Библия)")));

        // What the import of the module chosen writes: a small dictionary.
        QString asked;
        w.Import = [&](const QString& input) {
            asked = input;
            dir.Write("data/Texts/greek/Text.ini",
                      "[Text]\nName=Strong's Greek\nKind=Dictionary\nStrongs=G\n");
            dir.Write(std::string("data/Texts/greek/") + kDictionaryFileName,
                      DictionaryBytes({{"G26", "ἀγάπη", "agápē", "", "love"}}));
            return QStringLiteral("greek");
        };
        QSignalSpy chosen(&w, &app::TTextsWindow::TextsChosen);
        w.SwordModules->setCurrentIndex(greek);
        QTest::mouseClick(w.SwordImportButton, Qt::LeftButton);
        QCOMPARE(shown, QStringList());
        QCOMPARE(asked, QStringLiteral("sword:StrongsGreek"));
        QVERIFY(w.Message->text().contains(QStringLiteral("Словарь «Strong's Greek»")));
        QCOMPARE(w.IdAt(w.List->currentRow()), QStringLiteral("greek"));
        QCOMPARE(w.KindAt(w.List->currentRow()), ETextKind::Dictionary);
        QCOMPARE(w.ParallelIds(), QStringList{QStringLiteral("kjv")});
        QCOMPARE(chosen.count(), 0);
        const auto listed = import::FindText(Books(), QStringLiteral("greek"));
        QVERIFY(listed && listed->Kind() == ETextKind::Dictionary);
#endif
    }

    // The reader started without a folder reads the libraries of every data
    // folder as one: a Books folder beside the program hides none of the
    // per-user texts. Each row says where its text lives; a text whose id
    // a folder before it holds is not read, and the window says so.
    void listsTheLibraryOfEveryFolder() {
        const auto bin = dir.Path() / "bin";
        import::SetProgramFolder(QString::fromStdString(bin.string()));
        const import::TBooksFolders standard = import::StandardBooksFolders();
        const std::filesystem::path user = std::filesystem::path(standard.user.toStdString()).parent_path();
        std::filesystem::remove_all(user);
        WriteText("bin/Books", {"Синодальный перевод", "СП", "ru", "Synodal", "", "", ""});
        WriteText("bin/Texts/web", {"World English Bible", "WEB", "en", "KJV", "", "", ""});
        const std::string home = std::filesystem::relative(user, dir.Path()).string();
        WriteText(home + "/Books", {"Другой основной", "ДО", "ru", "Synodal", "", "", ""});
        WriteText(home + "/Texts/kjv", {"King James Version", "KJV", "en", "KJV", "", "", ""});
        WriteText(home + "/Texts/web", {"WEB of the user", "WEBU", "en", "KJV", "", "", ""});
        WriteSettingsFile("[Texts]\nMain=main\nParallel=kjv\n");

        auto w = std::make_unique<TfLumeria>(nullptr);
        QCOMPARE(w->BooksFolder(), standard.beside);
        QCOMPARE(w->ParallelTextIds(), QStringList{QStringLiteral("kjv")});
        QCOMPARE(w->MainTextFolder(), standard.beside);
        w->OpenTexts();
        app::TTextsWindow* texts = w->TextsWindow();
        QCOMPARE(Ids(*texts), (QStringList{"main", "kjv", "web"}));
        QCOMPARE(
            texts->List->item(0)->text(),
            QStringLiteral("Синодальный перевод (СП) — ru, Synodal — рядом с программой — основной текст"));
        QCOMPARE(texts->List->item(1)->text(),
                 QStringLiteral("King James Version (KJV) — en, KJV — папка пользователя"));
        QCOMPARE(texts->List->item(2)->text(),
                 QStringLiteral("World English Bible (WEB) — en, KJV — рядом с программой"));
        Select(*texts, "kjv");
        QCOMPARE(texts->Where->text(),
                 QStringLiteral("Папка: ") + QString::fromStdString((user / "Texts/kjv").string()));
        QVERIFY(!texts->Hidden->isHidden());
        for (const char* folder : {"Books", "Texts/web"})
            QVERIFY2(texts->Hidden->text().contains(QString::fromStdString((user / folder).string())),
                     qPrintable(texts->Hidden->text()));
        QVERIFY(
            texts->List->item(2)->toolTip().contains(QString::fromStdString((user / "Texts/web").string())));

        // Removed beside the program, the user's text of that id comes forward.
        texts->Confirm = [](const QString&, ETextKind) { return true; };
        Select(*texts, "web");
        QTest::mouseClick(texts->RemoveButton, Qt::LeftButton);
        QVERIFY(!std::filesystem::exists(bin / "Texts/web"));
        QVERIFY(std::filesystem::exists(user / "Texts/web"));
        QCOMPARE(texts->List->item(texts->RowOf(QStringLiteral("web")))->text(),
                 QStringLiteral("WEB of the user (WEBU) — en, KJV — папка пользователя"));
        QVERIFY(!texts->Hidden->text().contains(QStringLiteral("Texts/web")));
        QCOMPARE(shown, QStringList());

        // A library in use that cannot be written: imports go to the user's.
        QCOMPARE(texts->ImportFolder(), standard.beside);
        dir.Write("file", "x");
        texts->SetLibraryFolders(
            {QString::fromStdString((dir.Path() / "file/Books").string()), standard.user});
        QCOMPARE(texts->ImportFolder(), standard.user);
        w.reset();
        import::SetProgramFolder(QString());
    }

    // The id of a new text: the name in an id's letters, never one taken.
    void derivesAnIdOfItsOwn_data() {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("id");
        QTest::newRow("Latin words") << "King James Version" << QStringList() << "king-james-version";
        QTest::newRow("Cyrillic") << "Синодальный" << QStringList() << "sinodalnyy";
        QTest::newRow("Ukrainian") << "Їжак щастя" << QStringList() << "izhak-shchastya";
        QTest::newRow("accents") << "Écriture Sainte" << QStringList() << "ecriture-sainte";
        QTest::newRow("taken") << "KJV" << QStringList{"kjv"} << "kjv-2";
        QTest::newRow("taken twice, letter case aside") << "kjv" << QStringList{"KJV", "kjv-2"} << "kjv-3";
        QTest::newRow("the main text's") << "Main" << QStringList() << "main-2";
        QTest::newRow("a path") << "../../etc/passwd" << QStringList() << "etc-passwd";
        QTest::newRow("nothing usable") << "日本語 ***" << QStringList() << "text";
        QTest::newRow("empty") << "" << QStringList{"text"} << "text-2";
        QTest::newRow("long") << QString(40, u'a') << QStringList() << QString(24, u'a');
    }
    void derivesAnIdOfItsOwn() {
        QFETCH(QString, wanted);
        QFETCH(QStringList, taken);
        QFETCH(QString, id);
        const QString derived = app::DeriveTextId(wanted, taken);
        QCOMPARE(derived, id);
        QVERIFY(import::IsTextId(derived));
    }

    // A named pipe for a manifest or a book file of the library holds up
    // neither the start, nor this window, nor the book names the book
    // dialog lists: each is read as if the file were not there.
    void namedPipesInTheLibraryHoldNothingUp() {
        TFifoWatch pipes;
        for (const char* file :
             {"data/Books/Text.ini", "data/Texts/kjv/Text.ini", "data/Texts/kjv/Book2.boo"}) {
            std::filesystem::remove(dir.Path() / file);
            pipes.Make(dir.Path() / file);
        }
        WriteSettingsFile("[Texts]\nMain=kjv\n");
        auto w = std::make_unique<TfLumeria>(nullptr, Books());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->MainTextId(), QStringLiteral("kjv"));
        for (int book = 2; book <= kBookCount; ++book)
            QCOMPARE(w->MainBookTitle(book),
                     QString::fromUtf8(BookNames[static_cast<std::size_t>(book - 1)]));
        app::TTextsWindow texts({Books()});
        texts.SetChoice(QStringLiteral("kjv"), {});
        QCOMPARE(Ids(texts), (QStringList{"kjv", "main", "asv", "bbe", "ukr", "web"}));
        // Its manifest unread: named by its id, with no language or numbering.
        QCOMPARE(texts.List->item(0)->text(), QStringLiteral("kjv (kjv) — основной текст"));
        QVERIFY(!pipes.Waited());
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    }

    // "Шрифт…" keeps the font chosen for the current row's text in the
    // settings, for that text alone, and the reading window draws the text's
    // column in it at once; "Шрифт по умолчанию" goes back to the script's.
    void aTextsFontIsKeptForItAndDrawsItsColumn() {
        auto w = std::make_unique<TfLumeria>(nullptr, Books());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::keyClick(w.get(), Qt::Key_T, Qt::ControlModifier);
        app::TTextsWindow* texts = w->TextsWindow();
        QVERIFY(texts != nullptr);
        Tick(*texts, "kjv");
        TVerseList* list = Parts(*w).ListBox();
        QTRY_COMPARE(list->ColumnCount(), 2);
        const QString before = QFontInfo(list->ColumnFont(1)).family();
        QCOMPARE(before, QFontInfo(list->font()).family());

        Select(*texts, "kjv");
        QVERIFY(texts->FontButton->isEnabled());
        QVERIFY(!texts->DefaultFontButton->isEnabled());
        QSignalSpy chosen(texts, &app::TTextsWindow::FontChosen);
        QString askedFor;
        QFont offered;
        const QFont serif(QStringLiteral("DejaVu Serif"), 15);
        texts->AskFont = [&](const QFont& current, const QString& name) -> std::optional<QFont> {
            askedFor = name;
            offered = current;
            return serif;
        };
        QTest::mouseClick(texts->FontButton, Qt::LeftButton);
        QCOMPARE(askedFor, QStringLiteral("King James Version"));
        QCOMPARE(QFontInfo(offered).family(), before);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("kjv"));
        QCOMPARE(StoredTextFont(QStringLiteral("kjv"))->family(), serif.family());
        QVERIFY(!StoredTextFont(QStringLiteral("web")).has_value());
        QVERIFY(texts->DefaultFontButton->isEnabled());
        QTRY_COMPARE(QFontInfo(list->ColumnFont(1)).family(), serif.family());
        // Its size against the program's own text size.
        QCOMPARE(TextLook(QStringLiteral("kjv"), "en", "").Scale, 15.0 / QFontInfo(VerseFont()).pointSizeF());
        QCOMPARE(QFontInfo(list->ColumnFont(0)).family(), before);

        // Chosen again, the dialog starts from it; cancelled, nothing changes.
        texts->AskFont = [&](const QFont& current, const QString&) -> std::optional<QFont> {
            offered = current;
            return std::nullopt;
        };
        QTest::mouseClick(texts->FontButton, Qt::LeftButton);
        QCOMPARE(QFontInfo(offered).family(), serif.family());
        QCOMPARE(qRound(offered.pointSizeF()), 15);
        QCOMPARE(chosen.count(), 1);

        QTest::mouseClick(texts->DefaultFontButton, Qt::LeftButton);
        QCOMPARE(chosen.count(), 2);
        QVERIFY(!StoredTextFont(QStringLiteral("kjv")).has_value());
        QVERIFY(!texts->DefaultFontButton->isEnabled());
        QTRY_COMPARE(QFontInfo(list->ColumnFont(1)).family(), before);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    }

    // Ctrl+T and the toolbar's button after the search button open the
    // window on the library of the books in use.
    void theReadingWindowOpensIt_data() {
        QTest::addColumn<bool>("button");
        QTest::newRow("Ctrl+T") << false;
        QTest::newRow("toolbar") << true;
    }
    void theReadingWindowOpensIt() {
        QFETCH(bool, button);
        auto w = std::make_unique<TfLumeria>(nullptr, Books());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        TSpeedItem* item = Parts(*w).SpeedBar()->FindItem(QStringLiteral("bTexts"));
        QVERIFY(item != nullptr);
        QCOMPARE(item->Tag(), int(lumeria::cmTexts));
        QVERIFY(item->Left() > Parts(*w).bSearch()->Left());
        QCOMPARE(item->Left() - Parts(*w).bSearch()->Left(), 37);
        if (button)
            QTest::mouseClick(item, Qt::LeftButton);
        else
            QTest::keyClick(w.get(), Qt::Key_T, Qt::ControlModifier);
        app::TTextsWindow* texts = w->TextsWindow();
        QVERIFY(texts != nullptr);
        QVERIFY(texts->isVisible());
        QCOMPARE(texts->windowTitle(), QStringLiteral("Тексты"));
        QCOMPARE(texts->BooksFolder(), Books());
        QCOMPARE(texts->List->count(), 6);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(texts));
        // The window's choice is the reading window's, and it keeps the
        // keyboard while the user chooses.
        QCOMPARE(texts->MainId(), w->MainTextId());
        texts->List->item(texts->RowOf(QStringLiteral("ukr")))->setCheckState(Qt::Checked);
        texts->List->item(texts->RowOf(QStringLiteral("kjv")))->setCheckState(Qt::Checked);
        QCOMPARE(w->ParallelTextIds(), (QStringList{"kjv", "ukr"}));
        texts->List->setCurrentRow(texts->RowOf(QStringLiteral("kjv")));
        QTest::mouseClick(texts->MainButton, Qt::LeftButton);
        QCOMPARE(w->MainTextId(), QStringLiteral("kjv"));
        QCOMPARE(w->ParallelTextIds(), (QStringList{"main", "ukr"}));
        QCOMPARE(shown, QStringList());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(texts));
        QTest::keyClick(texts->List, Qt::Key_Escape);
        QVERIFY(!texts->isVisible());
        QCOMPARE(shown, QStringList());
    }
};

QTEST_MAIN(TestTextsWindow)
#include "lumeria_access.h"
#include "tst_textswindow.moc"
