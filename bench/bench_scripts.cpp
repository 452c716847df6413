// A Hebrew chapter of 30 verses shown against a Synodal chapter of 30 verses
// of the same length, in the same rounds: each fills the verse list (in its
// look, found once as the reading window finds it) and paints it. The counter
// "ratio" is the Hebrew chapter's time over the Synodal one's, wall clock;
// "cpu_ratio" the same in the GUI thread's processor time, which the load of
// a shared machine disturbs less.
//
// The Synodal chapter is Genesis 1:1-30 of the shared text. The Hebrew one
// is made of the pointed verses of Genesis 1:1-3 the tests use, each verse as
// many characters long as the Synodal verse of its number, so that both
// chapters lay out the same amount of text.
#include "core/cp1251.h"
#include "reader_fixture.h"
#include "script_verses.h"
#include "session/TextFonts.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "temp_dir.h"
#include "widgets/VerseList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace lumeria;
using namespace lumeria::app;

namespace {

constexpr int kVerses = 30;

std::vector<std::string> gSynodal; // Windows-1251
std::vector<std::string> gHebrew;  // UTF-8

std::vector<std::string_view> Views(const std::vector<std::string>& verses) {
    return {verses.begin(), verses.end()};
}

// Genesis 1:1-30 of the shared text, as the store keeps it.
bool ReadSynodal() {
    QFile file(QStringLiteral(LUMERIA_TEST_DATA_DIR "/synodal/01-Gen.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd() && static_cast<int>(gSynodal.size()) < kVerses) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QString prefix = QStringLiteral("Gen 1:%1 ").arg(gSynodal.size() + 1);
        if (!line.startsWith(prefix))
            continue;
        std::string cp1251;
        if (!Utf8ToCp1251(line.mid(prefix.size()).toStdString(), cp1251))
            return false;
        gSynodal.push_back(cp1251);
    }
    return static_cast<int>(gSynodal.size()) == kVerses;
}

// Each Hebrew verse as long as the Synodal one, in characters.
void MakeHebrew() {
    QString words;
    for (const char* verse : test::kHebrewGenesis1)
        words += QString::fromUtf8(verse) + QLatin1Char(' ');
    for (const std::string& synodal : gSynodal) {
        const qsizetype length = static_cast<qsizetype>(synodal.size()); // one byte a letter
        QString verse;
        while (verse.size() < length)
            verse += words;
        verse.truncate(length);
        gHebrew.push_back(verse.trimmed().toStdString());
    }
}

// The processor time of this thread, in microseconds.
double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void WaitExposed(QWidget& w) {
    while (!w.windowHandle() || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

// The sample a text's script is judged by: the first verses of its book.
std::string Sample(const std::vector<std::string>& verses, ETextEncoding encoding) {
    std::string sample;
    for (const std::string& v : verses) {
        if (sample.size() >= 1024)
            break;
        sample += TextToUtf8(v, encoding) + ' ';
    }
    return sample;
}

void BM_HebrewChapterAgainstSynodal(benchmark::State& state) {
    TVerseList list;
    list.resize(1000, 740);
    list.show();
    WaitExposed(list);
    using Clock = std::chrono::steady_clock;
    double hebrew = 0, synodal = 0, hebrewCpu = 0, synodalCpu = 0;
    // As the reading window finds them: a text's chosen font read once, its
    // script judged once for each book read (not with each chapter).
    const TColumnLook synodalLook =
        TextLook(QStringLiteral("main"), "ru", Sample(gSynodal, ETextEncoding::Cp1251));
    const TColumnLook hebrewLook =
        TextLook(QStringLiteral("wlc"), "hbo", Sample(gHebrew, ETextEncoding::Utf8));
    const auto show = [&](const std::vector<std::string>& verses, ETextEncoding encoding,
                          const TColumnLook& look, double& total, double& cpu) {
        const auto start = Clock::now();
        const double startCpu = ThreadCpuMicros();
        list.Fill(Views(verses), QString(), {}, encoding, look);
        list.viewport()->repaint();
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        cpu += ThreadCpuMicros() - startCpu;
    };
    for (auto _ : state) {
        show(gSynodal, ETextEncoding::Cp1251, synodalLook, synodal, synodalCpu);
        show(gHebrew, ETextEncoding::Utf8, hebrewLook, hebrew, hebrewCpu);
    }
    if (list.Count() != kVerses || !list.Look(0).RightToLeft || list.PendingCount() != 0) {
        state.SkipWithError("the Hebrew chapter was not shown whole, right to left");
        return;
    }
    const double rounds = double(state.iterations());
    state.counters["synodal_us"] = synodal / rounds;
    state.counters["hebrew_us"] = hebrew / rounds;
    state.counters["ratio"] = hebrew / synodal;
    state.counters["cpu_ratio"] = hebrewCpu / synodalCpu;
}
BENCHMARK(BM_HebrewChapterAgainstSynodal)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication();
    SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::exit(2);
    });
    if (!ReadSynodal()) {
        std::fprintf(stderr, "needs the shared Synodal text (Genesis 1)\n");
        return 2;
    }
    MakeHebrew();
    lumeria::test::TempDir dir;
    lumeria::test::RedirectSettings(QString::fromStdString((dir.Path() / "config").string()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
