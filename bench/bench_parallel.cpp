// Parallel reading: Psalm 118 (176 verses) shown alone, with one text beside
// it and with three, and the change of the main text against its yardstick,
// loading the Psalter and showing the chapter the change shows.
//
// The shared Synodal text is imported at start, through the import library,
// as the main text and once more as a library text; the Debian SWORD modules
// sword-text-kjv and sword-text-web as two more (KJV numbering: Psalm 118 is
// their Psalm 119). Everything lives in a private folder; nothing is kept.
#include "core/bible.h"
#include "import/library.h"
#include "lumeria_access.h"
#include "reader_fixture.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "temp_dir.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"
#include "windows/SearchWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

using namespace lumeria::app;
using lumeria::test::Parts;

namespace {

constexpr int kPsalm = 118;

struct Fixture {
    lumeria::test::TempDir dir;
    QString books, config;
    Fixture() {
        const QString source = QStringLiteral(LUMERIA_TEST_DATA_DIR "/synodal");
        books = QString::fromStdString((dir.Path() / "Books").string());
        config = QString::fromStdString((dir.Path() / "config").string());
        namespace import = lumeria::import;
        import::ImportText(source, books, QString::fromLatin1(import::kMainTextId), {});
        import::ImportText(source, books, QStringLiteral("syn"), {});
        import::ImportText(QStringLiteral("sword:engKJV2006eb"), books, QStringLiteral("kjv"), {});
        import::ImportText(QStringLiteral("sword:engWEB2015eb"), books, QStringLiteral("web"), {});
    }
};

Fixture* gFixture = nullptr;

void WaitExposed(QWidget& w) {
    while (!w.windowHandle() || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

// The window at Psalm 118 with `parallel` beside the main text.
std::unique_ptr<TfLumeria> OpenWindow(const QStringList& parallel) {
    lumeria::test::RedirectSettings(gFixture->config);
    lumeria::test::WriteSettingsFile(
        QStringLiteral("[General]\nBook=19\nChapter=%1\n[Texts]\nMain=main\nParallel=\n")
            .arg(kPsalm)
            .toUtf8());
    auto w = std::make_unique<TfLumeria>(nullptr, gFixture->books);
    w->resize(1024, 768);
    w->show();
    WaitExposed(*w);
    w->ApplyTexts(QString::fromLatin1(lumeria::import::kMainTextId), parallel);
    if (w->CurBook() != 19 || w->CurChapter() != kPsalm || Parts(*w).ListBox()->Count() != 176 ||
        Parts(*w).ListBox()->ColumnCount() != 1 + parallel.size()) {
        std::fprintf(stderr, "the window is not at Psalm 118 with %d texts beside it\n",
                     static_cast<int>(parallel.size()));
        std::exit(2);
    }
    return w;
}

// ShowChapter(118), paired with the 2 verses of Psalm 117 so that 118 is not
// the chapter on show (that call would be refused); the pair is timed, up to
// the list painted.
void ShowPsalm118(benchmark::State& state, const QStringList& parallel) {
    auto w = OpenWindow(parallel);
    for (auto _ : state) {
        w->ShowChapter(kPsalm - 1);
        w->ShowChapter(kPsalm);
        Parts(*w).ListBox()->viewport()->repaint();
    }
}

void BM_Psalm118Alone(benchmark::State& state) {
    ShowPsalm118(state, {});
}
BENCHMARK(BM_Psalm118Alone)->Unit(benchmark::kMicrosecond);

// The other chapter the change of the main text shows: KJV Psalm 119 (the
// Synodal Psalm 118) with the KJV as the main text, paired as Psalm 118 is
// with the 2 verses of Psalm 117.
void BM_Psalm119OfTheKjvAlone(benchmark::State& state) {
    auto w = OpenWindow({});
    w->ApplyTexts(QStringLiteral("kjv"), {});
    for (auto _ : state) {
        w->ShowChapter(kPsalm - 1);
        w->ShowChapter(kPsalm + 1);
        Parts(*w).ListBox()->viewport()->repaint();
    }
}
BENCHMARK(BM_Psalm119OfTheKjvAlone)->Unit(benchmark::kMicrosecond);

void BM_Psalm118WithOneText(benchmark::State& state) {
    ShowPsalm118(state, {QStringLiteral("kjv")});
}
BENCHMARK(BM_Psalm118WithOneText)->Unit(benchmark::kMicrosecond);

void BM_Psalm118WithThreeTexts(benchmark::State& state) {
    ShowPsalm118(state, {QStringLiteral("kjv"), QStringLiteral("web"), QStringLiteral("syn")});
}
BENCHMARK(BM_Psalm118WithThreeTexts)->Unit(benchmark::kMicrosecond);

// The main text changed to the KJV and back, each change timed: the books
// opened anew, the place carried over (Psalm 118 is KJV Psalm 119), the
// chapter shown and painted. With `stored`, up to the events that follow
// handled too, the choice written to the settings among them; without, those
// events are handled between the changes, untimed.
void ChangeMainText(benchmark::State& state, bool stored) {
    auto w = OpenWindow({});
    bool kjv = false;
    for (auto _ : state) {
        kjv = !kjv;
        w->ApplyTexts(kjv ? QStringLiteral("kjv") : QString::fromLatin1(lumeria::import::kMainTextId), {});
        Parts(*w).ListBox()->viewport()->repaint();
        if (!stored)
            state.PauseTiming();
        QCoreApplication::processEvents();
        if (!stored)
            state.ResumeTiming();
        if (w->CurChapter() != (kjv ? kPsalm + 1 : kPsalm)) {
            state.SkipWithError("the place was not kept");
            return;
        }
    }
}

void BM_ChangeMainText(benchmark::State& state) {
    ChangeMainText(state, false);
}
BENCHMARK(BM_ChangeMainText)->Unit(benchmark::kMicrosecond);

void BM_ChangeMainTextStored(benchmark::State& state) {
    ChangeMainText(state, true);
}
BENCHMARK(BM_ChangeMainTextStored)->Unit(benchmark::kMicrosecond);

// Its yardstick, in two parts: the Psalter read into a new book store, and
// one ShowChapter of the chapter shown, painted: Psalm 118 of the Synodal text
// (BM_Psalm118Alone; its pair's 2 verses of Psalm 117 add little) and Psalm
// 119 of the KJV (BM_Psalm119OfTheKjvAlone), one change each.
void BM_LoadPsalter(benchmark::State& state) {
    const std::string mask = lumeria::BookFileMask(QDir::toNativeSeparators(gFixture->books).toStdString());
    for (auto _ : state) {
        lumeria::TBible bible(mask);
        benchmark::DoNotOptimize(bible.LoadBook(19).Count());
    }
}
BENCHMARK(BM_LoadPsalter)->Unit(benchmark::kMicrosecond);

// The change and its yardstick measured side by side, a few milliseconds
// apart, so that the machine's speed, which drifts from minute to minute on
// a shared one, weighs on both alike. Each round changes the main text of
// one window (to the KJV and back, painted, the events that follow handled
// untimed), shows Psalm 118 in a window of the Synodal text and Psalm 119 in
// one of the KJV (each paired with Psalm 117, painted), and reads the Psalter
// of the text changed to into a new book store. Counters: the times of the
// change and of its yardstick (the mean of the two chapters shown plus the
// Psalter read) per round, and their ratio, wall and the GUI thread's CPU.
void BM_ChangeMainTextPaired(benchmark::State& state) {
    const bool searching = state.range(0) != 0;
    auto changed = OpenWindow({});
    // With the search window open, the change also builds the new text's
    // index, off the GUI thread; each round waits for it, untimed.
    const auto waitForSearch = [&] {
        const lumeria::app::TSearchWindow* search = changed->SearchWindow();
        while (search && !(search->IsIndexReady() && search->AreWordFormsReady()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    if (searching)
        changed->OpenSearch();
    waitForSearch();
    auto synodal = OpenWindow({});
    auto kjv = OpenWindow({});
    kjv->ApplyTexts(QStringLiteral("kjv"), {});
    const std::string masks[] = {
        lumeria::BookFileMask(QDir::toNativeSeparators(gFixture->books).toStdString()),
        lumeria::BookFileMask(
            QDir::toNativeSeparators(lumeria::import::TextFolder(gFixture->books, QStringLiteral("kjv")))
                .toStdString())};
    using Clock = std::chrono::steady_clock;
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    };
    double change = 0, yardstick = 0, changeCpu = 0, yardstickCpu = 0;
    const auto timed = [&](double& wall, double& cpu, double share, const auto& work) {
        const double cpuStart = cpuNow();
        const Clock::time_point start = Clock::now();
        work();
        wall += share * std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        cpu += share * (cpuNow() - cpuStart);
    };
    bool toKjv = false;
    for (auto _ : state) {
        toKjv = !toKjv;
        timed(change, changeCpu, 1.0, [&] {
            changed->ApplyTexts(
                toKjv ? QStringLiteral("kjv") : QString::fromLatin1(lumeria::import::kMainTextId), {});
            Parts(*changed).ListBox()->viewport()->repaint();
        });
        QCoreApplication::processEvents();
        waitForSearch();
        if (changed->CurChapter() != (toKjv ? kPsalm + 1 : kPsalm)) {
            state.SkipWithError("the place was not kept");
            return;
        }
        timed(yardstick, yardstickCpu, 0.5, [&] {
            synodal->ShowChapter(kPsalm - 1);
            synodal->ShowChapter(kPsalm);
            Parts(*synodal).ListBox()->viewport()->repaint();
        });
        timed(yardstick, yardstickCpu, 0.5, [&] {
            kjv->ShowChapter(kPsalm - 1);
            kjv->ShowChapter(kPsalm + 1);
            Parts(*kjv).ListBox()->viewport()->repaint();
        });
        timed(yardstick, yardstickCpu, 1.0, [&] {
            lumeria::TBible bible(masks[toKjv ? 1 : 0]);
            benchmark::DoNotOptimize(bible.LoadBook(19).Count());
        });
        QCoreApplication::processEvents();
    }
    const double rounds = double(state.iterations());
    state.counters["change_us"] = change / rounds;
    state.counters["yardstick_us"] = yardstick / rounds;
    state.counters["ratio"] = change / yardstick;
    state.counters["cpu_ratio"] = changeCpu / yardstickCpu;
}
BENCHMARK(BM_ChangeMainTextPaired)->ArgName("searching")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lumeria::app::SetUpApplication();
    lumeria::app::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::exit(2);
    });
    if (!QFileInfo(QStringLiteral(LUMERIA_TEST_DATA_DIR "/synodal")).isDir() ||
        !QFileInfo::exists(QStringLiteral("/usr/share/sword/mods.d/engKJV2006eb.conf")) ||
        !QFileInfo::exists(QStringLiteral("/usr/share/sword/mods.d/engWEB2015eb.conf"))) {
        std::fprintf(stderr, "needs the shared Synodal text and the SWORD modules sword-text-kjv and "
                             "sword-text-web\n");
        return 2;
    }
    Fixture fixture;
    gFixture = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
