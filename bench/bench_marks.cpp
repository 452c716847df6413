// The costs of the reader's marks, on Psalm 118 (176 verses) of the real
// text and on a database of 10,000 bookmarks:
// - showing Psalm 118 with marks on half its verses, against showing it
//   with none (held to 1.05x);
// - adding a bookmark from the selection, written through to the disk and
//   its mark shown, against one ShowChapter of Psalm 118 plus one sync of
//   the disk, each measured alone beside it;
// - the bookmarks window over 10,000 bookmarks: opening it, and filtering
//   by one more letter typed (each held to 100 ms);
// - importing a bookmark file of 10,000 and of 100,000 lines into an empty
//   database (read and merged, written through to the disk): the merge is
//   linear, so ten times the lines take about ten times as long (held to
//   15x; the quadratic merge it replaced took 12 s for 100,000 lines), and
//   the same 100,000 lines again into the database that holds them.
//
// The Psalter is read from the shared test data and written, in
// Windows-1251, to a private folder at start; nothing is kept.
#include "core/cp1251.h"
#include "lumeria_access.h"
#include "marks/marks_exchange.h"
#include "marks/marks_store.h"
#include "reader_fixture.h"
#include "session/MarksController.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "synodal_psalter.h"
#include "temp_dir.h"
#include "widgets/VerseList.h"
#include "windows/BookmarksWindow.h"
#include "windows/Lumeria.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace lumeria::app;
using lumeria::test::Parts;

namespace {

constexpr int kPsalm = 118;
constexpr int kManyBookmarks = 10'000;

// The Psalter as a book file: chapter c holds the verses of Psalm c.
std::string PsalterBook() {
    std::optional<std::string> book = lumeria::test::SynodalPsalterBook();
    if (!book) {
        std::fprintf(stderr, "bench_marks: cannot read %s/synodal/19-Ps.txt; nothing to measure\n",
                     LUMERIA_TEST_DATA_DIR);
        std::exit(0);
    }
    return *book;
}

lumeria::marks::TPlace Place(int book, int chapter, int verse) {
    lumeria::marks::TPlace p;
    p.Book = book;
    p.Chapter = chapter;
    p.FirstVerse = p.LastVerse = verse;
    return p;
}

struct Fixture {
    lumeria::test::TempDir dir;
    QString books, config;
    std::string empty, half, many, scratch;
    Fixture() {
        dir.Write("Books/Book19.boo", PsalterBook());
        books = QString::fromStdString((dir.Path() / "Books").string());
        config = QString::fromStdString((dir.Path() / "config").string());
        empty = (dir.Path() / "empty" / "marks.sqlite").string();
        half = (dir.Path() / "half" / "marks.sqlite").string();
        many = (dir.Path() / "many" / "marks.sqlite").string();
        scratch = (dir.Path() / "sync").string();
        lumeria::marks::TMarksStore{empty};
        std::vector<lumeria::marks::TBookmark> marks;
        for (int v = 1; v <= 176; v += 2) {
            lumeria::marks::TBookmark b;
            b.Place = Place(19, kPsalm, v);
            b.Note = "Заметка к стиху " + std::to_string(v);
            b.Labels = {"Молитва"};
            marks.push_back(b);
        }
        lumeria::marks::TMarksStore(half).Merge(marks);
        // Notes of a few words from a small pool, labels from five.
        static const char* const words[] = {"свет",   "вера",   "мир",     "закон",  "любовь",
                                            "слово",  "путь",   "хлеб",    "вода",   "жизнь",
                                            "истина", "сердце", "молитва", "надежда"};
        marks.clear();
        for (int i = 0; i < kManyBookmarks; ++i) {
            lumeria::marks::TBookmark b;
            b.Place = Place(1 + i % 66, 1 + i % 20, 1 + i % 30);
            for (int k = 0; k < 6; ++k)
                b.Note += std::string(k ? " " : "") + words[(i * 7 + k * 3) % 14];
            b.Note += " " + std::to_string(i);
            b.Labels = {std::string("Метка ") + std::to_string(i % 5)};
            b.Created = 1'700'000'000 + i;
            marks.push_back(b);
        }
        lumeria::marks::TMarksStore(many).Merge(marks);
    }
};

Fixture* gFixture = nullptr;

std::unique_ptr<TfLumeria> OpenWindow(const std::string& database) {
    lumeria::test::RedirectSettings(gFixture->config);
    {
        QSettings s;
        s.setValue("Book", 19);
        s.setValue("Chapter", kPsalm);
    }
    auto w = std::make_unique<TfLumeria>(nullptr, gFixture->books);
    w->Marks()->SetPath(QString::fromStdString(database));
    w->resize(1024, 768);
    w->show();
    while (!w->windowHandle() || !w->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    w->OpenMarks();
    QCoreApplication::processEvents();
    if (w->CurBook() != 19 || w->CurChapter() != kPsalm || Parts(*w).ListBox()->Count() != 176) {
        std::fprintf(stderr, "the window is not at Psalm 118\n");
        std::exit(2);
    }
    return w;
}

void ShowPsalm118(benchmark::State& state, const std::string& database, int expectMarked) {
    auto w = OpenWindow(database);
    int marked = 0;
    for (int row = 0; row < Parts(*w).ListBox()->Count(); ++row)
        marked += Parts(*w).ListBox()->IsMarked(row);
    if (marked != expectMarked) {
        std::fprintf(stderr, "%d verses marked, %d expected\n", marked, expectMarked);
        std::exit(2);
    }
    for (auto _ : state) {
        w->ShowChapter(kPsalm - 1);
        w->ShowChapter(kPsalm);
        Parts(*w).ListBox()->viewport()->repaint();
    }
}

// Psalm 118 shown and painted (paired with Psalm 117), without marks and
// with marks on every other verse.
void BM_ShowPsalm118NoMarks(benchmark::State& state) {
    ShowPsalm118(state, gFixture->empty, 0);
}
BENCHMARK(BM_ShowPsalm118NoMarks)->Unit(benchmark::kMicrosecond);

void BM_ShowPsalm118HalfMarked(benchmark::State& state) {
    ShowPsalm118(state, gFixture->half, 88);
}
BENCHMARK(BM_ShowPsalm118HalfMarked)->Unit(benchmark::kMicrosecond);

// Ctrl+D on a selected verse: the bookmark stored and synced, its mark
// shown and painted.
void BM_AddBookmarkSynced(benchmark::State& state) {
    auto w = OpenWindow(gFixture->empty);
    int row = 0;
    for (auto _ : state) {
        const QModelIndex index = Parts(*w).ListBox()->model()->index(row, 0);
        Parts(*w).ListBox()->setCurrentIndex(index);
        Parts(*w).ListBox()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        Parts(*w).BookmarkAdd().Add(false);
        Parts(*w).ListBox()->viewport()->repaint();
        if (!Parts(*w).ListBox()->IsMarked(row)) {
            std::fprintf(stderr, "no mark shown\n");
            std::exit(2);
        }
        row = (row + 1) % 176;
    }
}
BENCHMARK(BM_AddBookmarkSynced)->Unit(benchmark::kMicrosecond);

// The yardsticks of adding: one ShowChapter of Psalm 118 (painted), and one
// small write synced to the disk in the same folder.
void BM_ShowChapterPsalm118Once(benchmark::State& state) {
    auto w = OpenWindow(gFixture->empty);
    for (auto _ : state) {
        state.PauseTiming();
        w->ShowChapter(kPsalm - 1);
        state.ResumeTiming();
        w->ShowChapter(kPsalm);
        Parts(*w).ListBox()->viewport()->repaint();
    }
}
BENCHMARK(BM_ShowChapterPsalm118Once)->Unit(benchmark::kMicrosecond);

void BM_DiskSync(benchmark::State& state) {
    const int fd = ::open(gFixture->scratch.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const std::string page(4096, 'x');
    for (auto _ : state) {
        if (::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size()) || ::fsync(fd) != 0) {
            std::fprintf(stderr, "write failed\n");
            std::exit(2);
        }
    }
    ::close(fd);
}
BENCHMARK(BM_DiskSync)->Unit(benchmark::kMicrosecond);

// The bookmarks window over 10,000 bookmarks: made, read and painted.
void BM_BookmarksWindowOpen10000(benchmark::State& state) {
    auto w = OpenWindow(gFixture->many);
    for (auto _ : state) {
        lumeria::app::TBookmarksWindow window(
            *w->Marks(), [&](const lumeria::marks::TPlace& p) { return w->VersesOf(p); },
            [](int, int, int, int) {}, w.get());
        window.resize(800, 600);
        window.show();
        window.repaint();
        if (window.Model().rowCount() != kManyBookmarks) {
            std::fprintf(stderr, "%d bookmarks shown\n", window.Model().rowCount());
            std::exit(2);
        }
    }
}
BENCHMARK(BM_BookmarksWindowOpen10000)->Unit(benchmark::kMillisecond);

// One more letter typed into the filter (a word typed and cleared in turn),
// the list filtered and painted.
void BM_BookmarksFilterKeystroke10000(benchmark::State& state) {
    auto w = OpenWindow(gFixture->many);
    w->OpenBookmarks();
    lumeria::app::TBookmarksWindow* window = w->BookmarksWindow();
    window->resize(800, 600);
    QCoreApplication::processEvents();
    const QString word = QStringLiteral("любовь сл");
    int typed = 0;
    for (auto _ : state) {
        typed = (typed + 1) % (word.size() + 1);
        window->Filter->setText(word.left(typed));
        window->repaint();
    }
}
BENCHMARK(BM_BookmarksFilterKeystroke10000)->Unit(benchmark::kMillisecond);

// A bookmark file of `lines` lines as the text export writes it: verses'
// text, a note and two labels each, a tenth of them repeats.
std::string BookmarkFile(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const int n = i % 10 == 9 ? i - 5 : i;
        text += "[Бытие " + std::to_string(1 + n % 50) + ":" + std::to_string(1 + n % 31) +
                "] И сказал Бог: да будет свет. И стал свет.\tзаметка " + std::to_string(n) + "\tМетка " +
                std::to_string(n % 7) + ", Изучение\n";
    }
    return text;
}

// The bookmark file read and merged into an empty database of its own.
void BM_ImportBookmarkFile(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string text = BookmarkFile(lines);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path =
            (gFixture->dir.Path() / ("import-" + std::to_string(lines) + "-" + std::to_string(++run)) /
             "marks.sqlite")
                .string();
        auto store = std::make_unique<lumeria::marks::TMarksStore>(path);
        state.ResumeTiming();
        const int added = store->Merge(lumeria::marks::ImportText(text));
        if (added != lines - lines / 10) {
            std::fprintf(stderr, "%d bookmarks added of %d lines\n", added, lines);
            std::exit(2);
        }
        state.PauseTiming();
        store.reset();
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportBookmarkFile)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The 100,000 lines again, into the database that already holds them all:
// nothing to add, the whole cost of finding each one there.
void BM_ImportBookmarkFileAgain100000(benchmark::State& state) {
    const std::string text = BookmarkFile(100'000);
    lumeria::marks::TMarksStore store((gFixture->dir.Path() / "again" / "marks.sqlite").string());
    store.Merge(lumeria::marks::ImportText(text));
    for (auto _ : state)
        if (store.Merge(lumeria::marks::ImportText(text)) != 0) {
            std::fprintf(stderr, "bookmarks added again\n");
            std::exit(2);
        }
}
BENCHMARK(BM_ImportBookmarkFileAgain100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    lumeria::app::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::exit(2);
    });
    QApplication app(argc, argv);
    lumeria::app::SetUpApplication();
    Fixture fixture;
    gFixture = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
