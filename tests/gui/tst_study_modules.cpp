// The study pane on the Debian modules, imported into a library of the
// test's own: MHCC and Spurgeon's Treasury of David beside a Synodal text.
// A program of its own, as the whole-module imports are left out of the
// sanitizer run.
#include "core/book_names.h"
#include "core/versification.h"
#include "import/library.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "support/Guard.h"
#include "synodal_book.h"
#include "widgets/DictionaryPage.h"
#include "widgets/StudyPane.h"
#include "windows/Lumeria.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

namespace {

const int kPsalms = BookFromSpelling("Ps");
const int kRomans = BookFromSpelling("Rom");

// Verses count from 1 and rows from 0, so verse 24 is row 23. ClearAndSelect drops the earlier
// selection, leaving just the verses asked for.
void Select(TfLumeria& w, int first, int last) {
    TVerseList* list = Parts(w).ListBox();
    list->selectionModel()->select(
        QItemSelection(list->model()->index(first - 1, 0), list->model()->index(last - 1, 0)),
        QItemSelectionModel::ClearAndSelect);
}

} // namespace

// The modules are imported once, in initTestCase, as that is the slow part. The tests then open
// windows on the resulting library and compare short pieces of text that the installed modules
// contain.
class TestStudyModules : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir;
    QString books;
    QStringList shown;

private slots:
    void initTestCase() {
        // A skip in initTestCase passes over all the tests of the program, so it is used only for
        // what each of them needs: the mapping and the two commentaries.
        if (!VersificationMappingAvailable())
            QSKIP("built without libsword: no numbering is mapped");
        for (const char* conf : {"mhcc.conf", "tdavid.conf"})
            if (!std::filesystem::exists(std::string("/usr/share/sword/mods.d/") + conf))
                QSKIP("needs the SWORD modules sword-comm-mhcc and sword-comm-tdavid");
        // Made after the skips, so nothing is written to disk when the tests cannot run.
        dir = std::make_unique<TempDir>();
        RedirectSettings(QString::fromStdString((dir->Path() / "settings").string()));
        books = QString::fromStdString((dir->Path() / "Books").string());
        dir->Write("Books/Book19.boo", SynodalBook("Псалтирь", "С", kPsalms, 24));
        dir->Write("Books/" + BookFileName(kRomans), SynodalBook("Римлянам", "Рим", kRomans, 16));
        import::ImportText(QStringLiteral("sword:MHCC"), books, QStringLiteral("mhcc"), {});
        import::ImportText(QStringLiteral("sword:TDavid"), books, QStringLiteral("tdavid"), {});
        // The lexicons are imported all together or not at all. Lacking one of them is no reason
        // to skip the program, as the test of the commentaries does without them.
        for (const char* conf : {"strongsgreek.conf", "strongshebrew.conf", "nave.conf"})
            if (!std::filesystem::exists(std::string("/usr/share/sword/mods.d/") + conf))
                return; // the lexicons' cases skip
        import::ImportText(QStringLiteral("sword:StrongsGreek"), books, QStringLiteral("greek"), {});
        import::ImportText(QStringLiteral("sword:StrongsHebrew"), books, QStringLiteral("hebrew"), {});
        import::ImportText(QStringLiteral("sword:Nave"), books, QStringLiteral("nave"), {});
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    // Also runs after a skip in initTestCase, when dir is still empty; reset then does nothing.
    void cleanupTestCase() {
        app::SetErrorPresenter({});
        dir.reset();
    }
    void init() { shown.clear(); }
    void cleanup() { QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n'))); }

    // MHCC and
    // Spurgeon on Psalm 23 under Synodal Psalm 22 (Spurgeon's entry on the
    // whole Psalm, from any of its verses), MHCC on Romans 16:25
    // under Romans 14:24, and the Synodal title of Psalm 3 without a
    // comment.
    void theDebianCommentariesFollowTheSynodalText() {
        // The text is only a piece to be found anywhere in the pane, since the entries themselves
        // are long.
        struct TCase {
            const char* commentary;
            int book, chapter, verse;
            const char* title;
            const char* text; // what the pane shows, in part
        };
        // The same verse gives different passages: MHCC has a note on KJV 23:1 alone, so its title
        // names one verse, while the Treasury's entry spans 23:1–6. The rows on Psalm 3:1 expect
        // no entry from either, as the KJV has no such verse.
        const TCase cases[] = {
            {"mhcc", kPsalms, 22, 1, "MHCC — Псалтирь 22:1 (KJV 23:1)",
             "\"The Lord is my shepherd.\" In these words"},
            {"tdavid", kPsalms, 22, 1, "TDavid — Псалтирь 22:1–6 (KJV 23:1–6)", "Psalm 23 OVERVIEW"},
            {"tdavid", kPsalms, 22, 4, "TDavid — Псалтирь 22:1–6 (KJV 23:1–6)", "Psalm 23 OVERVIEW"},
            {"mhcc", kRomans, 14, 24, "MHCC — К Римлянам 14:24–26 (KJV 16:25–27)",
             "That which establishes souls"},
            {"mhcc", kPsalms, 3, 1, "MHCC — Псалтирь 3:1", "Нет комментария к этому стиху"},
            {"tdavid", kPsalms, 3, 1, "TDavid — Псалтирь 3:1", "Нет комментария к этому стиху"},
        };
        for (const TCase& c : cases) {
            // The commentary is chosen through the settings, by the id it was imported under, so
            // the file must be written before the window is made. Each case gets a window of its
            // own.
            WriteSettingsFile(QStringLiteral("[General]\nBook=%1\nChapter=%2\n[Study]\nCommentary=%3\n")
                                  .arg(c.book)
                                  .arg(c.chapter)
                                  .arg(QLatin1String(c.commentary))
                                  .toUtf8());
            auto w = ShowReader(books);
            Parts(*w).StudyPane()->show();
            Select(*w, c.verse, c.verse);
            const TStudyPane* pane = Parts(*w).StudyPane();
            QCOMPARE(pane->windowTitle(), QString::fromUtf8(c.title));
            // On failure only the first 300 characters are printed, enough to tell which entry was
            // shown.
            QVERIFY2(pane->ShownText().contains(QString::fromUtf8(c.text)),
                     qPrintable(pane->ShownText().left(300)));
        }
    }

    // Strong's G26 and H430 shown on a click of a word tagged so; a topic
    // of Nave's found by its name, its verses links.
    void theLexiconsAndTheTopics() {
        // Nave's is imported last, and only when all three modules are installed, so its folder
        // alone tells that the two lexicons are there too.
        if (!QFileInfo::exists(books + QStringLiteral("/../Texts/nave")))
            QSKIP("needs the SWORD modules sword-dict-strongs-greek, sword-dict-strongs-hebrew and "
                  "sword-dict-naves");
        WriteSettingsFile("[General]\nBook=19\nChapter=22\n");
        auto w = ShowReader(books);
        TStudyPane* pane = Parts(*w).StudyPane();
        struct TCase {
            const char* number;
            const char* title;
            const char* headword;
            const char* text;
        };
        // The titles carry the short names taken from the modules, StrongsG and StrongsH, and not
        // the ids "greek" and "hebrew" given at the import.
        const TCase cases[] = {
            {"G26", "StrongsG — G26", "ἀγάπη", "love, i.e. affection or benevolence"},
            {"H430", "StrongsH — H430", "אלהים", "of the supreme God"},
        };
        for (const TCase& c : cases) {
            // The cases share one window, so the second also shows that a new number replaces the
            // entry before it.
            emit Parts(*w).ListBox()->StrongActivated(QString::fromLatin1(c.number), QString());
            QCOMPARE(pane->windowTitle(), QString::fromUtf8(c.title));
            // The headword stands on the first line by itself, so it can be compared whole, while
            // the long text below is only searched.
            const QStringList lines = pane->Dictionary()->ShownText().split(u'\n');
            QCOMPARE(lines.front(), QString::fromUtf8(c.headword));
            QVERIFY2(pane->Dictionary()->ShownText().contains(QString::fromUtf8(c.text)),
                     qPrintable(pane->Dictionary()->ShownText()));
        }
        TDictionaryPage* page = pane->Dictionary();
        page->ChooseDictionary(QStringLiteral("nave"));
        // Typed in small letters, though the entry's name is in capitals.
        QTest::keyClicks(page->Search(), "shepherd");
        QCOMPARE(pane->windowTitle(), QStringLiteral("Nave — SHEPHERD"));
        QVERIFY(page->ShownText().contains(QStringLiteral("Causes the flock to rest Ps 23:2;")));
        // KJV Psalm 23:2, under the Synodal text Psalm 22:2.
        const auto& targets = page->LinkTargets();
        // The entry has many links, and the position of this one depends on the module, so it is
        // looked up and not written as a number.
        const auto link = std::find(targets.begin(), targets.end(), "Ps.23.2");
        // Has to come before the position is worked out, which would mean nothing for a target not
        // found.
        QVERIFY(link != targets.end());
        // The number in the link is the place in LinkTargets, counted from 0: the fourth target
        // would be #ref3.
        page->FollowLink(QUrl(QStringLiteral("#ref%1").arg(link - targets.begin())));
        QCOMPARE(w->CurChapter(), 22);
        // Verse 2 is row 1.
        QCOMPARE(Parts(*w).ListBox()->SelectedRows(), std::vector<int>{1});
    }
};

// Makes this a program of its own with its own main; the .moc include that follows belongs to the
// Q_OBJECT class defined above in this .cpp file.
QTEST_MAIN(TestStudyModules)
#include "lumeria_access.h"
#include "tst_study_modules.moc"
