// Keeping the reader's place, on Psalm 118 (176 verses) of the real text:
// - a resize of the window (to 1280x960 and back to 700x500, as a maximise
//   and a restore), every verse measured again, with the top verse, the
//   selection and the current verse put back, against the same resize
//   showing the chapter from its first verse as it used to; the two are
//   timed in the same rounds, and their ratio is held to 1.1x;
// - the place stored after a change: what the GUI thread spends on it (held
//   under 1 ms), beside what the write itself takes on its own thread and
//   what it would cost written on the GUI thread.
//
// The shared Synodal text is imported at start into a private folder;
// nothing is kept.
#include "import/library.h"
#include "lumeria_access.h"
#include "reader_fixture.h"
#include "session/PlaceKeeper.h"
#include "session/ReadingSession.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "temp_dir.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QScrollBar>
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
constexpr int kTopVerse = 76;

struct Fixture {
    lumeria::test::TempDir dir;
    QString books, config;
    Fixture() {
        books = QString::fromStdString((dir.Path() / "Books").string());
        config = QString::fromStdString((dir.Path() / "config").string());
        lumeria::import::ImportText(QStringLiteral(LUMERIA_TEST_DATA_DIR "/synodal"), books,
                                    QString::fromLatin1(lumeria::import::kMainTextId), {});
    }
};

Fixture* gFixture = nullptr;

using Clock = std::chrono::steady_clock;

double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

std::unique_ptr<TfLumeria> OpenWindow() {
    lumeria::test::RedirectSettings(gFixture->config);
    lumeria::test::WriteSettingsFile(
        QStringLiteral("[General]\nBook=19\nChapter=%1\n[Texts]\nMain=main\n").arg(kPsalm).toUtf8());
    auto w = std::make_unique<TfLumeria>(nullptr, gFixture->books);
    w->resize(700, 500);
    w->show();
    while (!w->windowHandle() || !w->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    if (w->CurBook() != 19 || w->CurChapter() != kPsalm || Parts(*w).ListBox()->Count() != 176) {
        std::fprintf(stderr, "the window is not at Psalm 118\n");
        std::exit(2);
    }
    return w;
}

// Verse 76 selected and at the top of the view, a few pixels past it.
void PlaceAtVerse76(TfLumeria& w) {
    TVerseList* list = Parts(w).ListBox();
    const QModelIndex verse = list->model()->index(kTopVerse - 1, 0);
    list->setCurrentIndex(verse);
    list->selectionModel()->select(verse, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(verse, QAbstractItemView::PositionAtTop);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 3);
}

void ResizeThereAndBack(TfLumeria& w) {
    for (const QSize size : {QSize(1280, 960), QSize(700, 500)}) {
        w.resize(size);
        QCoreApplication::processEvents();
        Parts(w).ListBox()->viewport()->repaint();
    }
}

// Each round resizes the window there and back twice, the place put back
// once and not once (which goes first alternates), from verse 76 each time.
void BM_ResizePsalm118Paired(benchmark::State& state) {
    auto w = OpenWindow();
    TVerseList* list = Parts(*w).ListBox();
    double kept = 0, shown = 0, keptCpu = 0, shownCpu = 0;
    bool keptFirst = false;
    for (auto _ : state) {
        keptFirst = !keptFirst;
        for (const bool keep : {keptFirst, !keptFirst}) {
            PlaceAtVerse76(*w);
            w->KeepPlaceOnResize = keep;
            const double cpuStart = CpuNow();
            const Clock::time_point start = Clock::now();
            ResizeThereAndBack(*w);
            (keep ? kept : shown) += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            (keep ? keptCpu : shownCpu) += CpuNow() - cpuStart;
            const int top = list->indexAt(QPoint(0, 0)).row() + 1;
            if (keep ? top != kTopVerse || list->SelectedRows() != std::vector<int>{kTopVerse - 1}
                     : top != 1) {
                state.SkipWithError("the place is not where it should be after the resize");
                return;
            }
        }
    }
    w->KeepPlaceOnResize = true;
    const double rounds = double(state.iterations());
    state.counters["kept_us"] = kept / rounds;
    state.counters["from_verse_1_us"] = shown / rounds;
    state.counters["ratio"] = kept / shown;
    state.counters["cpu_ratio"] = keptCpu / shownCpu;
}
BENCHMARK(BM_ResizePsalm118Paired)->Unit(benchmark::kMillisecond);

// The place stored after a change: the chapter changed (untimed), then the
// GUI thread's part of storing it timed (what the delay's end runs: the
// place taken and handed to a thread of its own), then the write waited for,
// untimed, with its own time beside. The yardstick: the same write done on
// the GUI thread.
void BM_StorePlaceAfterAChange(benchmark::State& state) {
    auto w = OpenWindow();
    TPlaceKeeper* keeper = w->Session()->PlaceKeeper();
    if (keeper == nullptr) {
        state.SkipWithError("the window keeps no place in the background");
        return;
    }
    double gui = 0, guiCpu = 0, written = 0, onGui = 0, worst = 0;
    bool toPrevious = false;
    for (auto _ : state) {
        toPrevious = !toPrevious;
        w->ShowChapter(toPrevious ? kPsalm - 1 : kPsalm);
        const double cpuStart = CpuNow();
        const Clock::time_point start = Clock::now();
        keeper->StoreNow();
        const Clock::time_point handed = Clock::now();
        const double cpu = CpuNow() - cpuStart;
        if (!keeper->IsWriting()) {
            state.SkipWithError("nothing was written");
            return;
        }
        while (keeper->IsWriting())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double us = std::chrono::duration<double, std::micro>(handed - start).count();
        gui += us;
        guiCpu += cpu;
        worst = std::max(worst, us);
        written += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        const Clock::time_point direct = Clock::now();
        TPlaceKeeper::Write({19, toPrevious ? kPsalm + 1 : kPsalm - 1, QStringLiteral("main")});
        onGui += std::chrono::duration<double, std::micro>(Clock::now() - direct).count();
    }
    const double rounds = double(state.iterations());
    state.counters["gui_us"] = gui / rounds;
    state.counters["gui_cpu_us"] = guiCpu / rounds;
    state.counters["gui_worst_us"] = worst;
    state.counters["written_us"] = written / rounds;
    state.counters["written_on_gui_us"] = onGui / rounds;
}
BENCHMARK(BM_StorePlaceAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(200);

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
    if (!QFileInfo(QStringLiteral(LUMERIA_TEST_DATA_DIR "/synodal")).isDir()) {
        std::fprintf(stderr, "needs the shared Synodal text\n");
        return 2;
    }
    Fixture fixture;
    gFixture = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
