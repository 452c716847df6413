// Text from outside the program shown as it stands, never read as markup:
// a verse, a library text's names and book names, a bookmark's note and
// labels, a line of a bookmark file quoted in an error, a path, each holding
// an <img> of /dev/zero, on every path that shows it. Read as HTML, the
// <img> makes Qt read /dev/zero without end: the whole program runs under a
// limit on its memory, so such a fault fails at once.
#include "core/book_names.h"
#include "core/cp1251.h"
#include "dialogs/About.h"
#include "dialogs/BookmarkDialog.h"
#include "dialogs/SelectBook.h"
#include "lumeria_access.h"
#include "markup_check.h"
#include "memory_limit.h"
#include "modal_script.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "session/ImportText.h"
#include "session/MarksController.h"
#include "support/Guard.h"
#include "widgets/NoBooksPanel.h"
#include "widgets/VerseList.h"
#include "windows/BookmarksWindow.h"
#include "windows/Lumeria.h"
#include "windows/SearchWindow.h"
#include "windows/TextsWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

namespace {

const QString kImage = QStringLiteral("<img src=\"/dev/zero\">");
// What a text's short name keeps of it (8 letters), markup still.
const QString kShortName = QStringLiteral("<b>x</b>");

marks::TPlace Genesis11() {
    marks::TPlace place;
    place.Book = place.Chapter = place.FirstVerse = place.LastVerse = 1;
    return place;
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// A book file named `name`, its chapters of `verses` verses, each `verse`.
std::string Book(const QString& name, int chapters, int verses, const QString& verse) {
    std::string s = Cp1251(Utf8(name)) + "\r\n";
    for (int c = 0; c < chapters; ++c) {
        s += "\r\n";
        for (int v = 0; v < verses; ++v)
            s += Cp1251(Utf8(verse)) + "\r\n";
    }
    return s + "end\r\n";
}

// The texts of a message box, its details too.
QString BoxText(const QMessageBox& box) {
    return box.text() + QLatin1Char('\n') + box.informativeText() + QLatin1Char('\n') + box.detailedText();
}

// Every window on show painted, so that what it shows is laid out and drawn.
void PaintAll() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            (void)top->grab();
}

// The tooltip `widget` shows when the pointer rests at `pos`.
QString TipAt(QWidget* widget, QPoint pos) {
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000);
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestPlainText : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir;
    QString books;
    QStringList errors;
    // What the modal windows of a path showed, and what the check found in
    // them while they were up.
    QStringList modalTexts;
    QStringList modalFaults;
    int run = 0;

    std::unique_ptr<TfLumeria> Open(const QByteArray& texts, const QString& folder = QString()) {
        WriteSettingsFile("[General]\nBook=1\nChapter=1\n" + texts);
        auto w = ShowReader(folder.isEmpty() ? books : folder);
        w->Marks()->SetPath(QString::fromStdString(
            (dir->Path() / ("marks" + std::to_string(++run)) / "marks.sqlite").string()));
        Guarded([&] { w->OpenMarks(); });
        return w;
    }
    std::unique_ptr<TfLumeria> OpenLibraryText() { return Open("[Texts]\nMain=evil\n"); }

    // Runs `open`, which brings up a message box or another dialog (not the
    // import's progress): it is checked while it is up, painted, its texts
    // kept, and closed. (Looked for from a timer, never waited for: it may
    // come after other event loops have ended.)
    void WithModal(const std::function<void()>& open) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible() || qobject_cast<QProgressDialog*>(dialog))
                return;
            poll.stop();
            seen = true;
            (void)dialog->grab();
            modalFaults << MarkupFaults();
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                modalTexts << BoxText(*box);
            } else {
                QStringList labels;
                for (const QLabel* label : dialog->findChildren<QLabel*>())
                    labels << label->text();
                modalTexts << labels.join(QLatin1Char('\n'));
            }
            dialog->reject();
        });
        poll.start();
        open();
        poll.stop();
        if (!seen)
            modalFaults << QStringLiteral("no message box came up");
    }

    // The paths, each giving what it showed: every text must hold the
    // outside text as it stands (or the 8 letters a short name keeps of it).
    struct TPath {
        const char* name;
        QStringList (TestPlainText::*show)();
    };
    static const std::vector<TPath>& Paths();

    QStringList Verse() {
        auto w = Open({});
        PaintAll();
        return {Parts(*w).ListBox()->Text(0), ListItems(*w).join(QLatin1Char('\n'))};
    }
    QStringList StatusBar() {
        auto w = OpenLibraryText();
        PaintAll();
        return {Parts(*w).StatusPanel1()->text(), Parts(*w).StatusPanel2()->text()};
    }
    QStringList BookDialog() {
        auto w = OpenLibraryText();
        TfSelectBook* dialog = SelectBookDialog(w.get());
        dialog->SetBookName([&w](int book) { return w->MainBookTitle(book); });
        dialog->show();
        PaintAll();
        const QStringList shown{dialog->Books->item(0)->text()};
        modalFaults << MarkupFaults();
        dialog->hide();
        return shown;
    }
    QStringList ParallelColumns() {
        auto w = Open("[Texts]\nParallel=evil\n");
        TVerseList* list = Parts(*w).ListBox();
        PaintAll();
        QWidget* header = list->HeaderWidget();
        const std::vector<QRect> cells = list->CellRects(QRect(0, 0, header->width(), header->height()));
        QStringList shown{list->CellText(0, 1), list->Header(1)};
        if (cells.size() > 1)
            shown << ShownToolTip(TipAt(header, cells[1].center()));
        PaintAll();
        modalFaults << MarkupFaults();
        return shown;
    }
    QStringList BookmarksList() {
        auto w = OpenLibraryText();
        w->Marks()->Add(Genesis11(), kImage + QStringLiteral("\nвторая строка"), {kImage});
        w->OpenBookmarks();
        TBookmarksWindow* b = w->BookmarksWindow();
        PaintAll();
        const QRect note = b->List->visualRect(b->Model().index(0, TBookmarksModel::colNote));
        const QStringList shown{
            b->Model().data(b->Model().index(0, TBookmarksModel::colNote)).toString(),
            b->Model().data(b->Model().index(0, TBookmarksModel::colLabels)).toString(),
            ShownToolTip(TipAt(b->List->viewport(), note.center())),
        };
        PaintAll();
        modalFaults << MarkupFaults();
        return shown;
    }
    QStringList MarkTooltip() {
        auto w = OpenLibraryText();
        w->Marks()->Add(Genesis11(), kImage, {kImage});
        TVerseList* list = Parts(*w).ListBox();
        const QRect row = list->visualRect(list->model()->index(0, 0));
        const QStringList shown{ShownToolTip(TipAt(list->viewport(), row.topLeft() + QPoint(2, 2)))};
        PaintAll();
        modalFaults << MarkupFaults();
        return shown;
    }
    QStringList BookmarkDialog() {
        auto w = OpenLibraryText();
        TBookmarkDialog dialog(kImage + QStringLiteral(" 1:1"), {kImage}, w.get());
        dialog.Note->setPlainText(kImage);
        dialog.Labels->setText(kImage);
        dialog.show();
        PaintAll();
        modalFaults << MarkupFaults();
        return {dialog.Place->text(), dialog.Note->toPlainText(), dialog.Labels->text()};
    }
    QStringList BookmarkFileError() {
        auto w = Open({});
        w->OpenBookmarks();
        const std::string file = dir->Write("bad.txt", "[Бытие 1:1] x\n[" + Utf8(kImage) + "] y\n").string();
        const ErrorPresenter recorder = SetErrorPresenter({}); // the real box
        WithModal([&] { Guarded([&] { w->BookmarksWindow()->ImportFrom(QString::fromStdString(file)); }); });
        SetErrorPresenter(recorder);
        return modalTexts;
    }
    QStringList TextsWindow() {
        auto w = Open({});
        w->OpenTexts();
        app::TTextsWindow* texts = w->TextsWindow();
        PaintAll();
        QStringList shown;
        for (int row = 0; row < texts->List->count(); ++row)
            if (texts->List->item(row)->data(Qt::UserRole).toString() == QLatin1String("evil"))
                shown << texts->List->item(row)->text() << ShownToolTip(texts->List->item(row)->toolTip());
        modalFaults << MarkupFaults();
        WithModal([&] { texts->Confirm(kImage, ETextKind::Commentary); });
        return shown + modalTexts;
    }
    QStringList ImportPlaceBox() {
        auto w = Open({});
        WithModal([&] { w->AskImportPlace(kImage); });
        return modalTexts;
    }
    QStringList ImportProgressAndWarnings() {
        auto w = Open({});
        // The import waits while its progress is checked, then warns.
        std::atomic<bool> checked{false};
        const ImportRunner runner =
            SetImportRunner([&](const QString&, const TImportTarget&, const import::TImportLog& log) {
                for (int i = 0; i < 5000 && !checked; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                log.warning(kImage);
            });
        QStringList shown;
        QTimer::singleShot(0, [&] {
            if (auto* progress = w->findChild<QProgressDialog*>(QStringLiteral("ImportProgress"))) {
                (void)progress->grab();
                for (const QLabel* label : progress->findChildren<QLabel*>())
                    shown << label->text();
            }
            modalFaults << MarkupFaults();
            checked = true;
        });
        const QString folder = QString::fromStdString((dir->Path() / "imported").string());
        WithModal([&] { RunImport(w.get(), kImage, TImportTarget{folder, QStringLiteral("new"), {}}); });
        SetImportRunner(runner);
        return QStringList(shown.join(QLatin1Char('\n'))) + modalTexts;
    }
    QStringList TextNamesDialog() {
        auto w = Open({});
        import::TTextOptions options;
        WithModal([&] { AskTextNames(w.get(), kImage, options); });
        return modalTexts;
    }
    QStringList SearchResults() {
        auto w = OpenLibraryText();
        w->OpenSearch();
        TSearchWindow* s = w->SearchWindow();
        (void)QTest::qWaitFor([s] { return s->IsIndexReady(); }, 5000);
        s->Query->setText(QStringLiteral("zero"));
        s->RunSearch();
        PaintAll();
        const QAbstractItemModel* results = s->Results->model();
        QStringList shown{results->rowCount() > 0 ? results->data(results->index(0, 0)).toString()
                                                  : QString(),
                          s->NoteLabel->text(), ShownToolTip(s->NoteLabel->toolTip())};
        if (results->rowCount() > 0)
            shown << ShownToolTip(
                TipAt(s->Results->viewport(), s->Results->visualRect(results->index(0, 0)).center()));
        PaintAll();
        modalFaults << MarkupFaults();
        return shown;
    }
    QStringList EmptyWindowFolder() {
        // A folder of that name cannot hold the "/" of the path: the name is
        // the short one, markup all the same.
        const QString folder = QString::fromStdString((dir->Path() / Utf8(kShortName) / "Books").string());
        auto w = Open({}, folder);
        PaintAll();
        modalFaults << MarkupFaults();
        return {w->findChild<QLabel*>(QStringLiteral("NoBooksText"))->text()};
    }
    QStringList About() {
        TfAbout* about = AboutDialog();
        about->show();
        PaintAll();
        modalFaults << MarkupFaults();
        about->hide();
        // Nothing in it comes from outside: only the check has its say.
        return {};
    }

private slots:
    void initTestCase() {
        dir = std::make_unique<TempDir>();
        RedirectSettings(QString::fromStdString((dir->Path() / "settings").string()));
        books = QString::fromStdString((dir->Path() / "Books").string());
        // The main text (the Books folder's): its first verse.
        dir->Write("Books/Book1.boo", Book(QStringLiteral("Бытие"), 2, 3, kImage + QStringLiteral(" zero")));
        // A text of the library, its names and book names from outside; its
        // Exodus damaged, so that the search names it.
        dir->Write("Texts/evil/Text.ini",
                   "[Text]\r\nName=" + Utf8(kImage) + "\r\nShortName=" + Utf8(kShortName) +
                       "\r\nSource=" + Utf8(kImage) + "\r\nLanguage=ru\r\nVersification=Synodal\r\n");
        dir->Write("Texts/evil/Book1.boo", Book(kImage, 2, 3, kImage + QStringLiteral(" zero")));
        dir->Write("Texts/evil/Book2.boo",
                   Cp1251(Utf8(kImage)) + "\r\n\r\nx" + std::string(1, '\0') + "\r\n");
        for (int n = 3; n <= kBookCount; ++n)
            dir->Write("Texts/evil/" + BookFileName(n), Book(kImage, 0, 0, {}));
        SetErrorPresenter([this](const QString& text) { errors << text; });
        // Room for the windows and the search's threads; far from what
        // reading /dev/zero would take.
        LimitAddressSpace(std::uint64_t{1} << 30);
    }
    void cleanupTestCase() {
        SetErrorPresenter({});
        dir.reset();
    }
    void init() {
        errors.clear();
        modalTexts.clear();
        modalFaults.clear();
    }

    void outsideTextIsShownAsItStands_data() {
        QTest::addColumn<int>("path");
        for (std::size_t i = 0; i < Paths().size(); ++i)
            QTest::newRow(Paths()[i].name) << static_cast<int>(i);
    }
    void outsideTextIsShownAsItStands() {
        QFETCH(int, path);
        const QStringList shown = (this->*Paths()[static_cast<std::size_t>(path)].show)();
        const QStringList faults = modalFaults + MarkupFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        for (const QString& text : shown)
            QVERIFY2(text.contains(kImage) || text.contains(kShortName),
                     qPrintable(QStringLiteral("shown: «%1»").arg(text)));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }
};

const std::vector<TestPlainText::TPath>& TestPlainText::Paths() {
    static const std::vector<TPath> paths = {
        {"a verse", &TestPlainText::Verse},
        {"a library text's book name and short name: status bar", &TestPlainText::StatusBar},
        {"a library text's book names: book dialog", &TestPlainText::BookDialog},
        {"a library text's verses and short name: parallel column", &TestPlainText::ParallelColumns},
        {"a bookmark's note and labels: bookmarks window and its tooltip", &TestPlainText::BookmarksList},
        {"a bookmark's note: the verse mark's tooltip", &TestPlainText::MarkTooltip},
        {"a bookmark's note and labels: bookmark dialog", &TestPlainText::BookmarkDialog},
        {"a line of a bookmark file: the import's error box", &TestPlainText::BookmarkFileError},
        {"a library text's names: Тексты window and its question", &TestPlainText::TextsWindow},
        {"a main text's name: the import's question", &TestPlainText::ImportPlaceBox},
        {"an input's path and an import warning: progress and warnings box",
         &TestPlainText::ImportProgressAndWarnings},
        {"an input's path: the new text's names dialog", &TestPlainText::TextNamesDialog},
        {"verses and book names: search results, tooltip, books left out", &TestPlainText::SearchResults},
        {"a books folder's name: the empty window", &TestPlainText::EmptyWindowFolder},
        {"About", &TestPlainText::About},
    };
    return paths;
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
