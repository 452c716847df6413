// The study pane on the Debian modules, imported at start into a library of
// the benchmark's own through the import library: MHCC and Spurgeon's
// Treasury of David (commentaries), the Greek and Hebrew Strong's
// dictionaries. Without a module the cases that need it are left out, with
// a note.
//
// - BM_PaneEntry: the pane's entry shown and painted after the verse it
//   follows changed to one in another entry (what a change of the selection
//   asks of it), for MHCC's Psalm 23:1 and for the longest entry Spurgeon
//   has on a Psalm (looked for in the store). Only the change to the entry
//   measured is timed; a change to another entry comes before it.
// - BM_StrongEntry: a Strong's entry found by number in its dictionary, drawn
//   into rich text as the pane draws an entry, set in a text browser and
//   painted.
// Before them it prints the resident memory the process gains when the pane
// opens MHCC and then Spurgeon and shows one entry, against the size of the
// stores' files: the stores are read by seek, so the gain should be the
// tables and the entry on show, not the files.
#include "core/study_texts.h"
#include "import/library.h"
#include "reader_fixture.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "temp_dir.h"
#include "widgets/StudyPane.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextBrowser>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace lumeria;
using namespace lumeria::app;

namespace {

constexpr int kPsalms = 19;

struct TCommentaryCase {
    QString id;
    QString folder;
    TVerseRef shown;                    // the entry measured
    TVerseRef before;                   // a verse of another entry, shown first
    std::size_t bytes = 0;              // the measured entry's markup
    int lastChapter = 0, lastVerse = 0; // the end of its range
};

struct TFixture {
    test::TempDir dir;
    QString books;
    std::vector<TCommentaryCase> commentaries;
    std::vector<std::pair<QString, std::string>> strongs; // folder, number
};
TFixture* gFixture = nullptr;

bool ModuleInstalled(const char* conf) {
    return std::filesystem::exists(std::string("/usr/share/sword/mods.d/") + conf);
}

// The resident memory of the process, in bytes.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::uintmax_t FolderBytes(const QString& folder) {
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString()))
        if (entry.is_regular_file())
            total += entry.file_size();
    return total;
}

// The entry with the most markup the commentary has on the Psalms.
TCommentaryCase LongestPsalmEntry(const QString& id, const QString& folder) {
    const TCommentary commentary(folder.toStdString());
    TCommentaryCase found{id, folder, {}, {}, 0};
    TVerseRef previous;
    for (const TCommentaryRange& range : commentary.Ranges(kPsalms)) {
        const TVerseRef here{kPsalms, range.chapter, range.verse};
        if (range.verse > 0) {
            const auto entry = commentary.EntryFor(kPsalms, range.chapter, range.verse);
            if (entry && entry->markup.size() > found.bytes) {
                found.bytes = entry->markup.size();
                found.shown = here;
                found.before = previous;
                found.lastChapter = entry->lastChapter;
                found.lastVerse = entry->lastVerse;
            }
            previous = here;
        }
    }
    return found;
}

void ShowAndPaint(TStudyPane& pane, const TVerseRef& verse) {
    pane.ShowVerse("KJV", verse);
    pane.View()->viewport()->repaint();
}

void BM_PaneEntry(benchmark::State& state) {
    const TCommentaryCase& c = gFixture->commentaries[static_cast<std::size_t>(state.range(0))];
    TStudyPane pane;
    pane.resize(420, 900);
    pane.SetCommentaries({{c.id, c.id, c.folder}});
    pane.show();
    QApplication::processEvents();
    for (auto _ : state) {
        ShowAndPaint(pane, c.before);
        const auto start = std::chrono::steady_clock::now();
        ShowAndPaint(pane, c.shown);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (pane.ShownText().size() < 100)
        state.SkipWithError("the pane showed no entry");
    state.counters["entry_bytes"] = static_cast<double>(c.bytes);
    state.SetLabel(c.id.toStdString() + " Ps " + std::to_string(c.shown.chapter) + ":" +
                   std::to_string(c.shown.verse));
}

// Where the time of BM_PaneEntry goes: the same entry read from the store,
// drawn into rich text, set in a text browser of the pane's size and
// painted, each step timed on its own (ms per step in the counters).
void BM_PaneEntrySteps(benchmark::State& state) {
    const TCommentaryCase& c = gFixture->commentaries[static_cast<std::size_t>(state.range(0))];
    const TCommentary commentary(c.folder.toStdString());
    QTextBrowser view;
    view.resize(420, 860);
    view.show();
    QApplication::processEvents();
    using TClock = std::chrono::steady_clock;
    double read = 0, drawn = 0, set = 0, painted = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        const auto entry = commentary.EntryFor(kPsalms, c.shown.chapter, c.shown.verse);
        const auto t1 = TClock::now();
        std::vector<std::string> targets;
        const QString html = StudyMarkupHtml(entry ? entry->markup : std::string(), targets);
        const auto t2 = TClock::now();
        view.setHtml(html);
        const auto t3 = TClock::now();
        view.viewport()->repaint();
        const auto t4 = TClock::now();
        read += std::chrono::duration<double, std::milli>(t1 - t0).count();
        drawn += std::chrono::duration<double, std::milli>(t2 - t1).count();
        set += std::chrono::duration<double, std::milli>(t3 - t2).count();
        painted += std::chrono::duration<double, std::milli>(t4 - t3).count();
        view.clear();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = read / n;
    state.counters["html_ms"] = drawn / n;
    state.counters["set_html_ms"] = set / n;
    state.counters["paint_ms"] = painted / n;
    state.SetLabel(c.id.toStdString());
}

void BM_StrongEntry(benchmark::State& state) {
    const auto& [folder, number] = gFixture->strongs[static_cast<std::size_t>(state.range(0))];
    const TDictionary dictionary(folder.toStdString());
    QTextBrowser view;
    view.resize(420, 600);
    view.show();
    QApplication::processEvents();
    std::size_t shown = 0;
    for (auto _ : state) {
        const std::optional<TDictionaryEntry> entry = dictionary.StrongEntry(number);
        if (!entry) {
            state.SkipWithError("no entry of that number");
            return;
        }
        std::vector<std::string> targets;
        view.setHtml(StudyMarkupHtml(entry->markup, targets));
        view.viewport()->repaint();
        shown = entry->markup.size();
    }
    state.counters["entry_bytes"] = static_cast<double>(shown);
    state.SetLabel(number);
}

// The memory the pane takes for a commentary opened and Psalm 23:1 shown,
// and then for the entry BM_PaneEntry measures when it is another one.
void ReportPaneMemory() {
    TStudyPane pane;
    pane.resize(420, 900);
    pane.show();
    QApplication::processEvents();
    const auto report = [](const TCommentaryCase& c, const char* what, std::size_t before) {
        std::fprintf(stderr, "bench_study: %s %s: resident memory %+.2f MB; the store's files %.2f MB\n",
                     qPrintable(c.id), what,
                     (static_cast<double>(ResidentBytes()) - static_cast<double>(before)) / 1e6,
                     static_cast<double>(FolderBytes(c.folder)) / 1e6);
    };
    for (const TCommentaryCase& c : gFixture->commentaries) {
        malloc_trim(0);
        std::size_t before = ResidentBytes();
        pane.SetCommentaries({{c.id, c.id, c.folder}});
        ShowAndPaint(pane, {kPsalms, 23, 1});
        QApplication::processEvents();
        report(c, "opened, Ps 23:1 shown", before);
        if (c.shown != TVerseRef{kPsalms, 23, 1}) {
            malloc_trim(0);
            before = ResidentBytes();
            ShowAndPaint(pane, c.shown);
            QApplication::processEvents();
            const std::string what = "Ps " + std::to_string(c.shown.chapter) + ":" +
                                     std::to_string(c.shown.verse) + " (to " + std::to_string(c.lastChapter) +
                                     ":" + std::to_string(c.lastVerse) + ", " + std::to_string(c.bytes) +
                                     " bytes of markup) shown after it";
            report(c, what.c_str(), before);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "bench_study: %s\n", text.toLocal8Bit().constData());
        std::exit(2);
    });
    TFixture fixture;
    gFixture = &fixture;
    fixture.books = QString::fromStdString((fixture.dir.Path() / "Books").string());
    std::filesystem::create_directories(fixture.dir.Path() / "Books");
    test::RedirectSettings(QString::fromStdString((fixture.dir.Path() / "config").string()));
    struct TModule {
        const char* conf;
        const char* input;
        const char* id;
    };
    const TModule modules[] = {{"mhcc.conf", "sword:MHCC", "mhcc"},
                               {"tdavid.conf", "sword:TDavid", "tdavid"},
                               {"strongsgreek.conf", "sword:StrongsGreek", "strongsgreek"},
                               {"strongshebrew.conf", "sword:StrongsHebrew", "strongshebrew"}};
    for (const TModule& m : modules) {
        if (!ModuleInstalled(m.conf)) {
            std::fprintf(stderr,
                         "bench_study: the SWORD module %s is not installed; its cases are left out\n",
                         m.conf);
            continue;
        }
        const QString id = QString::fromLatin1(m.id);
        try {
            import::ImportText(QString::fromLatin1(m.input), fixture.books, id, {});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_study: the import of %s failed: %s\n", m.input, e.what());
            return 1;
        }
        const QString folder = import::TextFolder(fixture.books, id);
        if (id == QLatin1String("mhcc")) {
            const TCommentary mhcc(folder.toStdString());
            const TVerseRef shown{kPsalms, 23, 1};
            const auto entry = mhcc.EntryFor(kPsalms, 23, 1);
            fixture.commentaries.push_back({id,
                                            folder,
                                            shown,
                                            {kPsalms, 22, 1},
                                            entry ? entry->markup.size() : 0,
                                            entry ? entry->lastChapter : 0,
                                            entry ? entry->lastVerse : 0});
        } else if (id == QLatin1String("tdavid")) {
            fixture.commentaries.push_back(LongestPsalmEntry(id, folder));
        } else {
            fixture.strongs.emplace_back(folder, id == QLatin1String("strongsgreek") ? "G26" : "H430");
        }
    }
    if (!fixture.commentaries.empty())
        ReportPaneMemory();
    for (std::size_t i = 0; i < fixture.commentaries.size(); ++i)
        benchmark::RegisterBenchmark("BM_PaneEntry", BM_PaneEntry)
            ->Arg(static_cast<int>(i))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (std::size_t i = 0; i < fixture.commentaries.size(); ++i)
        benchmark::RegisterBenchmark("BM_PaneEntrySteps", BM_PaneEntrySteps)
            ->Arg(static_cast<int>(i))
            ->Unit(benchmark::kMillisecond);
    for (std::size_t i = 0; i < fixture.strongs.size(); ++i)
        benchmark::RegisterBenchmark("BM_StrongEntry", BM_StrongEntry)
            ->Arg(static_cast<int>(i))
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
