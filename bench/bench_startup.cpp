// Start-up: how long a new process of the reader takes until its window is
// on the screen (mapped) and until its chapter is painted, against a plain
// maximised Qt window with a word-wrapped list of the same 180 verses
// (startup_reference.cpp). Both are started the same way, in turns, and the
// medians of their times from the start of the process are compared.
//
// The reader opens a book of our own (one chapter of the 180 verses, written
// at start) with settings in a private folder; nothing of the user's is read.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (for a
// virtual display: xvfb-run -a env QT_QPA_PLATFORM=xcb bench_startup).
#include "Application.h"
#include "Guard.h"
#include "Main.h"
#include "VerseList.h"
#include "core/cp1251.h"
#include "reader_fixture.h"
#include "startup_probe.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumeria::bench::MonotonicNs;

struct TTimes {
    double mapped = 0;  // ms from the start of the process
    double painted = 0; // ms from the start of the process
};

// Starts `program` and waits for its report; false when it did not give one.
bool RunOnce(const QString& program, const QStringList& args, TTimes& times) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long start = MonotonicNs();
    child.start(program, args);
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return false;
    long long mapped = 0, painted = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "mapped %lld painted %lld", &mapped,
                    &painted) != 2)
        return false;
    times.mapped = static_cast<double>(mapped - start) / 1e6;
    times.painted = static_cast<double>(painted - start) / 1e6;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct TFixture {
    lumeria::test::TempDir dir;
    QString books, config;
    TFixture() {
        std::string book = lumeria::Cp1251("Бытие") + "\r\n\r\n";
        for (const std::string& verse : lumeria::bench::StartupVerses())
            book += lumeria::Cp1251(verse) + "\r\n";
        dir.Write("Books/Book1.boo", book + "-\r\n");
        books = QString::fromStdString((dir.Path() / "Books").string());
        config = QString::fromStdString((dir.Path() / "config").string());
    }
};

TFixture* gFixture = nullptr;

// Each iteration starts the two programs `pairs` times in turns.
void BM_StartUpAgainstAPlainWindow(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> refMapped, refPainted, mapped, painted;
    for (auto _ : state) {
        for (int i = 0; i < pairs; ++i) {
            TTimes ref, ours;
            // Alternate which goes first, so that neither always finds the
            // other's files freshly cached.
            const bool refFirst = i % 2 == 0;
            bool ok = true;
            if (refFirst)
                ok = RunOnce(QStringLiteral(LUMERIA_STARTUP_REFERENCE), {}, ref);
            ok = ok && RunOnce(self, {QStringLiteral("--reader"), gFixture->books, gFixture->config}, ours);
            if (!refFirst)
                ok = ok && RunOnce(QStringLiteral(LUMERIA_STARTUP_REFERENCE), {}, ref);
            if (!ok) {
                state.SkipWithError("a program did not report its start");
                return;
            }
            refMapped.push_back(ref.mapped);
            refPainted.push_back(ref.painted);
            mapped.push_back(ours.mapped);
            painted.push_back(ours.painted);
        }
    }
    state.counters["ref_mapped_ms"] = Median(refMapped);
    state.counters["ref_painted_ms"] = Median(refPainted);
    state.counters["mapped_ms"] = Median(mapped);
    state.counters["painted_ms"] = Median(painted);
    state.counters["mapped_ratio"] = Median(mapped) / Median(refMapped);
    state.counters["painted_ratio"] = Median(painted) / Median(refPainted);
}
BENCHMARK(BM_StartUpAgainstAPlainWindow)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

// Child mode: the program's own start, reporting to the parent.
int ReaderChild(int argc, char** argv) {
    lumeria::bench::TStartupProbe app(argc, argv);
    lumeria::app::SetUpApplication();
    lumeria::test::RedirectSettings(QString::fromLocal8Bit(argv[3]));
    // A failure would wait for a message box nobody can close.
    lumeria::app::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::_Exit(2);
    });
    const std::unique_ptr<TfLumeria> window =
        lumeria::app::StartReadingWindow(QString::fromLocal8Bit(argv[2]));
    if (window->ListBox->Count() != 180) {
        std::fprintf(stderr, "the window shows %d verses, not 180\n", window->ListBox->Count());
        return 3;
    }
    app.Watch(window->ListBox->viewport());
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], "--reader") == 0)
        return ReaderChild(argc, argv);

    QCoreApplication app(argc, argv);
    TFixture fixture;
    gFixture = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
