// The reading window's costs on the longest chapter, Psalm 118 (176 verses):
// showing it, refilling it on a resize, and the baseline these are held to,
// measuring those 176 verses alone in the list's font, and the largest
// chapters the book limits allow: showing, resizing and scrolling them. (The
// start of a new process is measured by bench_startup.)
//
// The Psalter is read from the shared test data and written, in
// Windows-1251, to a private Books folder at start; the largest chapters are
// made up of generated words. Nothing is kept.
//
// The Spanish Reina-Valera 1909 (Debian's sword-text-sparv) is imported at
// start from /usr/share/sword into that folder's library, in UTF-8 as the
// reader imports it, for its Psalm 119 (176 verses) shown as the main text
// (target: within 1.2x of the Synodal's Psalm 118); without the module it is
// left out, with a note.
#include "core/cp1251.h"
#include "core/limits.h"
#include "import/library.h"
#include "lumeria_access.h"
#include "reader_fixture.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "synodal_psalter.h"
#include "temp_dir.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace lumeria::app;
using lumeria::test::Parts;

namespace {

constexpr int kPsalm = 118;

// The Psalter as a book file: chapter c holds the verses of Psalm c.
std::string PsalterBook() {
    std::optional<std::string> book = lumeria::test::SynodalPsalterBook();
    if (!book) {
        std::fprintf(stderr, "cannot read %s/synodal/19-Ps.txt\n", LUMERIA_TEST_DATA_DIR);
        std::exit(2);
    }
    return *book;
}

// A verse of generated Russian words (Windows-1251), exactly `bytes` long.
std::string GeneratedVerse(std::size_t bytes, unsigned seed) {
    static const char* const pool[] = {"и",      "сказал",  "свет",     "земля",       "вода", "отделил",
                                       "твердь", "вечер",   "утро",     "благословил", "день", "собрание",
                                       "многих", "светила", "небесной", "посреди",     "над",  "рода"};
    static std::vector<std::string> words;
    if (words.empty())
        for (const char* w : pool)
            words.push_back(lumeria::Cp1251(w));
    std::string verse;
    unsigned state = seed * 2654435761u + 1u;
    while (verse.size() < bytes) {
        state = state * 1103515245u + 12345u;
        if (!verse.empty())
            verse += ' ';
        verse += words[(state >> 16) % words.size()];
    }
    verse.resize(bytes);
    verse.back() = '.';
    return verse;
}

// The two largest chapters the limits allow, each as chapter 2 of a book of
// its own after a one-verse chapter 1: as many verses as a chapter may hold,
// as long as the file size allows, and as many verses of the longest length
// as the file size allows.
enum : int { kManyVersesBook = 2, kLongVersesBook = 3, kBigChapter = 2 };

std::string BigChapterBook(std::size_t verseBytes, std::size_t verses) {
    std::string book = lumeria::Cp1251("Образец") + "\r\n\r\n" + GeneratedVerse(40, 0) + "\r\n\r\n";
    for (std::size_t i = 0; i < verses; ++i)
        book += GeneratedVerse(verseBytes, static_cast<unsigned>(i + 1)) + "\r\n";
    return book + "-\r\n";
}

// Room for the chapters in a file of the largest size: the name line, the
// short first chapter, the empty lines and the closing line.
constexpr std::size_t kBookOverhead = 128;

std::size_t ManyVersesLength() {
    return (lumeria::kMaxBookFileBytes - kBookOverhead) / lumeria::kMaxChapterVerses - 2;
}
std::size_t LongVersesCount() {
    return std::min<std::size_t>(lumeria::kMaxChapterVerses, (lumeria::kMaxBookFileBytes - kBookOverhead) /
                                                                 (lumeria::kMaxVerseBytes + 2));
}

struct Fixture {
    lumeria::test::TempDir dir;
    QString books, config;
    bool spanish = false; // the Spanish text is in the library
    Fixture() {
        dir.Write("Books/Book2.boo", BigChapterBook(std::min(ManyVersesLength(), lumeria::kMaxVerseBytes),
                                                    static_cast<std::size_t>(lumeria::kMaxChapterVerses)));
        dir.Write("Books/Book3.boo", BigChapterBook(lumeria::kMaxVerseBytes, LongVersesCount()));
        dir.Write("Books/Book19.boo", PsalterBook());
        books = QString::fromStdString((dir.Path() / "Books").string());
        config = QString::fromStdString((dir.Path() / "config").string());
        if (!std::filesystem::exists("/usr/share/sword/mods.d/spaRV1909eb.conf")) {
            std::fprintf(stderr, "bench_reader: the SWORD module spaRV1909eb is not installed "
                                 "(sword-text-sparv); its Psalm 119 is not measured\n");
            return;
        }
        lumeria::import::ImportText(QStringLiteral("sword:spaRV1909eb"), books, QStringLiteral("rv"), {});
        spanish = true;
    }
};

Fixture* gFixture = nullptr;

// Stores the reading position Psalm 118 in a settings folder of the run's own.
void UseSettings(const QString& folder, const QString& mainText = {}, int chapter = kPsalm) {
    lumeria::test::RedirectSettings(folder);
    QSettings s;
    s.setValue("Book", 19);
    s.setValue("Chapter", chapter);
    s.remove("Texts");
    if (!mainText.isEmpty())
        s.setValue("Texts/Main", mainText);
}

void WaitExposed(QWidget& w) {
    while (!w.windowHandle() || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

std::unique_ptr<TfLumeria> OpenWindow() {
    UseSettings(gFixture->config);
    auto w = std::make_unique<TfLumeria>(nullptr, gFixture->books);
    w->resize(1024, 768);
    w->show();
    WaitExposed(*w);
    if (w->CurBook() != 19 || w->CurChapter() != kPsalm || Parts(*w).ListBox()->Count() != 176) {
        std::fprintf(stderr, "the window is not at Psalm 118 (%d:%d, %d verses)\n", w->CurBook(),
                     w->CurChapter(), Parts(*w).ListBox()->Count());
        std::exit(2);
    }
    return w;
}

// Baseline: the 176 verses measured alone, in the list's font at its width.
void BM_Measure176Verses(benchmark::State& state) {
    auto w = OpenWindow();
    std::vector<QString> verses;
    for (int i = 0; i < Parts(*w).ListBox()->Count(); ++i)
        verses.push_back(Parts(*w).ListBox()->Text(i));
    const QFontMetrics fm(Parts(*w).ListBox()->font());
    const int width = Parts(*w).ListBox()->TextWidth();
    for (auto _ : state) {
        int total = 0;
        for (const QString& v : verses)
            total += fm.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap, v).height();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_Measure176Verses)->Unit(benchmark::kMicrosecond);

// ShowChapter(118), paired with the 2 verses of Psalm 117 so that 118 is not
// the chapter on show (that call would be refused); the pair is timed.
void BM_ShowChapterPsalm118(benchmark::State& state) {
    auto w = OpenWindow();
    for (auto _ : state) {
        w->ShowChapter(kPsalm - 1);
        w->ShowChapter(kPsalm);
    }
}
BENCHMARK(BM_ShowChapterPsalm118)->Unit(benchmark::kMicrosecond);

// The same of the Spanish text's Psalm 119 (176 verses), paired with its
// Psalm 117 (2 verses).
void BM_ShowChapterPsalm119Spanish(benchmark::State& state) {
    UseSettings(gFixture->config, QStringLiteral("rv"), 119);
    auto w = std::make_unique<TfLumeria>(nullptr, gFixture->books);
    w->resize(1024, 768);
    w->show();
    WaitExposed(*w);
    if (w->MainTextId() != QLatin1String("rv") || w->CurChapter() != 119 ||
        Parts(*w).ListBox()->Count() != 176) {
        state.SkipWithError("the window is not at the Spanish Psalm 119");
        return;
    }
    for (auto _ : state) {
        w->ShowChapter(117);
        w->ShowChapter(119);
    }
    w.reset();
    UseSettings(gFixture->config);
}

// The same, up to the list painted on screen (layout and the visible verses).
void BM_ShowChapterPsalm118Painted(benchmark::State& state) {
    auto w = OpenWindow();
    for (auto _ : state) {
        w->ShowChapter(kPsalm - 1);
        w->ShowChapter(kPsalm);
        Parts(*w).ListBox()->viewport()->repaint();
    }
}
BENCHMARK(BM_ShowChapterPsalm118Painted)->Unit(benchmark::kMicrosecond);

// A resize of the main window by one pixel: the chapter is measured again.
void BM_ResizeRefillPsalm118(benchmark::State& state) {
    auto w = OpenWindow();
    int width = 1024;
    for (auto _ : state) {
        width = width == 1024 ? 1023 : 1024;
        w->resize(width, 768);
    }
    if (w->CurChapter() != kPsalm || Parts(*w).ListBox()->Count() != 176)
        state.SkipWithError("the chapter changed");
}
BENCHMARK(BM_ResizeRefillPsalm118)->Unit(benchmark::kMicrosecond);

// The largest chapters: book 2 holds 2000 verses of about 2 KB, book 3 as
// many verses of the longest length as fit in the largest file.
std::unique_ptr<TfLumeria> OpenBigChapter(int book) {
    auto w = OpenWindow();
    lumeria::app::Guarded([&] {
        w->OpenBook(book);
        w->ShowChapter(kBigChapter);
    });
    QCoreApplication::processEvents();
    const int expected =
        book == kManyVersesBook ? lumeria::kMaxChapterVerses : static_cast<int>(LongVersesCount());
    if (w->CurBook() != book || w->CurChapter() != kBigChapter || Parts(*w).ListBox()->Count() != expected) {
        std::fprintf(stderr, "the window is not at the big chapter of book %d (%d verses)\n", book,
                     Parts(*w).ListBox()->Count());
        std::exit(2);
    }
    return w;
}

void BigChapterArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("book")->Arg(kManyVersesBook)->Arg(kLongVersesBook)->Unit(benchmark::kMillisecond);
}

// Showing the chapter, paired with the one verse of chapter 1, up to painted.
void BM_ShowBigChapterPainted(benchmark::State& state) {
    auto w = OpenBigChapter(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w->ShowChapter(1);
        w->ShowChapter(kBigChapter);
        Parts(*w).ListBox()->viewport()->repaint();
    }
}
BENCHMARK(BM_ShowBigChapterPainted)->Apply(BigChapterArgs);

// A resize of the main window by one pixel, the list painted after it.
void BM_ResizeBigChapter(benchmark::State& state) {
    auto w = OpenBigChapter(static_cast<int>(state.range(0)));
    int width = 1024;
    for (auto _ : state) {
        width = width == 1024 ? 1023 : 1024;
        w->resize(width, 768);
        Parts(*w).ListBox()->viewport()->repaint();
    }
}
BENCHMARK(BM_ResizeBigChapter)->Apply(BigChapterArgs);

// Showing the chapter and then measuring all of it in the idle slices that
// follow (events are handled between slices): the time until the scroll
// bar is exact.
void BM_ShowBigChapterMeasuredWhileIdle(benchmark::State& state) {
    auto w = OpenBigChapter(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w->ShowChapter(1);
        w->ShowChapter(kBigChapter);
        while (Parts(*w).ListBox()->PendingCount() > 0)
            QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ShowBigChapterMeasuredWhileIdle)->Apply(BigChapterArgs);

// One page down through a freshly shown chapter, painted (the longest time
// of one step matters most: it is reported as a counter).
void BM_ScrollBigChapter(benchmark::State& state) {
    auto w = OpenBigChapter(static_cast<int>(state.range(0)));
    QScrollBar* bar = Parts(*w).ListBox()->verticalScrollBar();
    double longest = 0;
    for (auto _ : state) {
        if (bar->value() >= bar->maximum()) {
            state.PauseTiming();
            w->ShowChapter(1);
            w->ShowChapter(kBigChapter);
            Parts(*w).ListBox()->viewport()->repaint();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        bar->setValue(bar->value() + bar->pageStep());
        Parts(*w).ListBox()->viewport()->repaint();
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_ScrollBigChapter)->Apply(BigChapterArgs);

// Psalm 118 shown, and resized, each up to the list settled: the events
// that follow (laying out, painting) handled as well.
void BM_ShowChapterPsalm118Settled(benchmark::State& state) {
    auto w = OpenWindow();
    for (auto _ : state) {
        w->ShowChapter(kPsalm - 1);
        w->ShowChapter(kPsalm);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ShowChapterPsalm118Settled)->Unit(benchmark::kMicrosecond);

void BM_ResizeRefillPsalm118Settled(benchmark::State& state) {
    auto w = OpenWindow();
    int width = 1024;
    for (auto _ : state) {
        width = width == 1024 ? 1023 : 1024;
        w->resize(width, 768);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ResizeRefillPsalm118Settled)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Everything runs offscreen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A failure would wait for a message box nobody can close.
    lumeria::app::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::exit(2);
    });
    QApplication app(argc, argv);
    lumeria::app::SetUpApplication();
    Fixture fixture;
    gFixture = &fixture;
    UseSettings(fixture.config);
    benchmark::Initialize(&argc, argv);
    if (fixture.spanish)
        benchmark::RegisterBenchmark("BM_ShowChapterPsalm119Spanish", BM_ShowChapterPsalm119Spanish)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
