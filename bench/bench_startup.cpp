// Start-up: how long a new process of the reader takes until its window is
// on the screen (mapped) and until its chapter is painted, against a plain
// maximised Qt window with a word-wrapped list of the same 180 verses
// (startup_reference.cpp). Both programs (the reader's start in
// startup_reader.cpp) are started the same way, in turns, and the medians of
// their times from the start of the process are compared.
//
// The reader opens a book of our own (one chapter of the 180 verses, written
// at start) with settings in a private folder; nothing of the user's is read.
// A second run restores a text of the library beside it (the same verses,
// its own book file and manifest): the window painted with two columns. A
// third restores the study pane open on a commentary of the library (an
// entry of some 1.5 KB on each verse of the chapter, in the store's own
// form): the window painted with the pane showing the first verse's entry.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise (for a
// virtual display: xvfb-run -a env QT_QPA_PLATFORM=xcb bench_startup).
#include "core/cp1251.h"
#include "core/study_texts.h"
#include "startup_probe.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using lumeria::bench::MonotonicNs;

struct TTimes {
    double mapped = 0;     // ms from the start of the process
    double painted = 0;    // ms from the start of the process
    double paintedCpu = 0; // processor ms the process had used by then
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
    double mappedCpu = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "mapped %lld painted %lld cpu %lf %lf",
                    &mapped, &painted, &mappedCpu, &times.paintedCpu) != 4)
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
    // The same with a text beside it, restored from the settings.
    QString parallelBooks, parallelConfig;
    // The same with the study pane open on a commentary.
    QString studyBooks, studyConfig;
    TFixture() {
        std::string book = lumeria::Cp1251("Бытие") + "\r\n\r\n";
        for (const std::string& verse : lumeria::bench::StartupVerses())
            book += lumeria::Cp1251(verse) + "\r\n";
        dir.Write("Books/Book1.boo", book + "-\r\n");
        books = QString::fromStdString((dir.Path() / "Books").string());
        config = QString::fromStdString((dir.Path() / "config").string());
        dir.Write("parallel/Books/Book1.boo", book + "-\r\n");
        dir.Write("parallel/Texts/second/Book1.boo", book + "-\r\n");
        dir.Write("parallel/Texts/second/Text.ini",
                  "[Text]\nName=Second\nShortName=2\nLanguage=ru\nVersification=Synodal\n");
        dir.Write("parallel/config/Orlentis/Lumeria.conf", "[Texts]\nMain=main\nParallel=second\n");
        parallelBooks = QString::fromStdString((dir.Path() / "parallel" / "Books").string());
        parallelConfig = QString::fromStdString((dir.Path() / "parallel" / "config").string());
        dir.Write("study/Books/Book1.boo", book + "-\r\n");
        std::vector<lumeria::TCommentaryEntry> entries;
        const std::vector<std::string>& verses = lumeria::bench::StartupVerses();
        for (int v = 1; v <= static_cast<int>(verses.size()); ++v) {
            std::string markup;
            for (int i = 0; markup.size() < 1500; ++i)
                markup += verses[static_cast<std::size_t>(v - 1 + i) % verses.size()] + "\n\n";
            entries.push_back({1, 1, v, 1, v, markup});
        }
        dir.Write("study/Texts/notes/" + lumeria::CommentaryFileName(1),
                  lumeria::CommentaryBookBytes(1, entries));
        dir.Write("study/Texts/notes/Text.ini", "[Text]\nKind=Commentary\nName=Notes\nShortName=N\n"
                                                "Language=ru\nVersification=Synodal\n");
        dir.Write("study/config/Orlentis/Lumeria.conf", "[Study]\nCommentary=notes\n");
        studyBooks = QString::fromStdString((dir.Path() / "study" / "Books").string());
        studyConfig = QString::fromStdString((dir.Path() / "study" / "config").string());
    }
};

TFixture* gFixture = nullptr;

// Each iteration starts the two programs `pairs` times in turns; the reader
// alone (range 1 = 0), with a text beside it (1) or with the study pane open
// on a commentary (2).
void BM_StartUpAgainstAPlainWindow(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    const QStringList readerArgs =
        state.range(1) == 1
            ? QStringList{gFixture->parallelBooks, gFixture->parallelConfig, QStringLiteral("2")}
        : state.range(1) == 2 ? QStringList{gFixture->studyBooks, gFixture->studyConfig, QStringLiteral("1"),
                                            QStringLiteral("study")}
                              : QStringList{gFixture->books, gFixture->config};
    std::vector<double> refMapped, refPainted, mapped, painted, refCpu, cpu;
    for (auto _ : state) {
        for (int i = 0; i < pairs; ++i) {
            TTimes ref, ours;
            // Alternate which goes first, so that neither always finds the
            // other's files freshly cached.
            const bool refFirst = i % 2 == 0;
            bool ok = true;
            if (refFirst)
                ok = RunOnce(QStringLiteral(LUMERIA_STARTUP_REFERENCE), {}, ref);
            ok = ok && RunOnce(QStringLiteral(LUMERIA_STARTUP_READER), readerArgs, ours);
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
            refCpu.push_back(ref.paintedCpu);
            cpu.push_back(ours.paintedCpu);
        }
    }
    state.counters["ref_mapped_ms"] = Median(refMapped);
    state.counters["ref_painted_ms"] = Median(refPainted);
    state.counters["mapped_ms"] = Median(mapped);
    state.counters["painted_ms"] = Median(painted);
    state.counters["mapped_ratio"] = Median(mapped) / Median(refMapped);
    state.counters["painted_ratio"] = Median(painted) / Median(refPainted);
    state.counters["ref_cpu_ms"] = Median(refCpu);
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["cpu_ratio"] = Median(cpu) / Median(refCpu);
}
BENCHMARK(BM_StartUpAgainstAPlainWindow)
    ->Args({21, 0})
    ->Args({21, 1})
    ->Args({21, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    TFixture fixture;
    gFixture = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
