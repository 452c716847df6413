// The reading window's cost of a text's layer, in one run:
// - BM_Psalm119Layers: the KJV's Psalm 119 shown and painted with every
//   kind of mark shown, against the same with every kind switched off;
// - BM_Psalm119Interlinear: the KJV's Psalm 119 shown and painted in the
//   interlinear view (its Hebrew words and their transliterations from
//   Strong's Hebrew lexicon, imported too), against the same chapter plain
//   (the other switches as they are at first in both); `first_on_ms` is its
//   first showing, before any of its words was looked up in the lexicon;
// - BM_SynodalWithoutLayer: the Synodal Psalm 118, a text with no layer
//   file, shown and painted with the switches on (the layer looked for),
//   against the same with them all off (never looked for, as before layers
//   were shown).
// Two windows side by side, one of each, take turns round by round; the
// counters give the medians of the rounds (milliseconds, wall clock) and
// their ratio. Every round shows the chapter afresh: the marks read from the
// file and made into verses again (`cold`), as when reading on to a new
// chapter; `warm` rounds show it again with what was read kept.
//
// The KJV is imported at start from its SWORD module (sword-text-kjv) into
// the library; where the import keeps no layer of the Psalter's, one is made
// from its verses: a Strong's number and a morphology on every word, a
// heading every eight verses (Psalm 119's Hebrew letters), a footnote every
// fifth verse. The Synodal Psalter is read from the shared test data and
// written to a private Books folder. Nothing is kept.
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/text_layer_file.h"
#include "import/importer.h"
#include "import/library.h"
#include "lumeria_access.h"
#include "reader_fixture.h"
#include "session/ChapterLayers.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "synodal_psalter.h"
#include "temp_dir.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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
#include <string>
#include <vector>

using namespace lumeria::app;
using lumeria::test::Parts;

namespace {

constexpr int kPsalter = 19;

struct TFixture {
    lumeria::test::TempDir dir;
    QString books, config;
};
TFixture* gFixture = nullptr;

// The Synodal Psalter as a book file (Windows-1251) from the shared data.
bool WritePsalter(const std::string& to) {
    const std::optional<std::string> book = lumeria::test::SynodalPsalterBook();
    if (!book)
        return false;
    std::ofstream(to, std::ios::binary) << *book;
    return true;
}

// A layer of the book's verses as a heavily marked study text has it.
lumeria::TBookLayer MadeLayer(lumeria::TBible& bible, int n) {
    const lumeria::TLines& lines = bible.LoadBook(n);
    lumeria::TBookLayer layer(static_cast<std::size_t>(bible.GetChapterCount(n)));
    for (int c = 1; c <= bible.GetChapterCount(n); ++c) {
        auto& marks = layer[static_cast<std::size_t>(c - 1)];
        const int first = bible.GetChapterStart(n, c);
        for (int v = 1; v <= bible.GetVerseCount(n, c); ++v) {
            const std::string_view verse = lines[first + v - 1];
            lumeria::TLayerMark mark;
            mark.verse = v;
            if (v % 8 == 1) {
                mark.kind = lumeria::ELayerKind::Heading;
                mark.text = "ALEPH <i>" + std::to_string(v) + "</i>";
                marks.push_back(mark);
            }
            std::vector<lumeria::TLayerMark> words;
            for (std::size_t i = 0; i < verse.size();) {
                const std::size_t end = std::min(verse.find(' ', i), verse.size());
                if (end > i) {
                    lumeria::TLayerMark word;
                    word.kind = lumeria::ELayerKind::Strong;
                    word.verse = v;
                    word.begin = static_cast<std::uint32_t>(i);
                    word.end = static_cast<std::uint32_t>(end);
                    word.text = "H" + std::to_string(1 + (i * 7919 + v) % 8674);
                    word.extra = "HNcmpa";
                    words.push_back(std::move(word));
                }
                i = end + 1;
            }
            if (v % 5 == 0 && !words.empty()) {
                lumeria::TLayerMark note;
                note.kind = lumeria::ELayerKind::Footnote;
                note.verse = v;
                note.begin = note.end = words.front().end;
                note.text = "<i>Heb.</i> the way, <ref to=\"Ps.1.1\">Ps 1:1</ref>";
                // The note at its place among the words.
                words.insert(words.begin() + 1, note);
                std::stable_sort(words.begin(), words.end(),
                                 [](const auto& a, const auto& b) { return a.begin < b.begin; });
            }
            marks.insert(marks.end(), words.begin(), words.end());
        }
    }
    return layer;
}

void WaitExposed(QWidget& w) {
    while (!w.windowHandle() || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

std::unique_ptr<TfLumeria> OpenWindow(const char* mainText, int chapter, bool layersOn) {
    QSettings s;
    s.clear();
    s.setValue("Book", kPsalter);
    s.setValue("Chapter", chapter);
    s.setValue("Texts/Main", mainText);
    auto w = std::make_unique<TfLumeria>(nullptr, gFixture->books);
    w->resize(1024, 768);
    w->show();
    WaitExposed(*w);
    TLayerSwitches switches;
    if (!layersOn)
        switches = {false, false, false, false, false};
    Parts(*w).Layers().SetSwitches(switches);
    if (w->CurBook() != kPsalter || w->CurChapter() != chapter) {
        std::fprintf(stderr, "the window is not at Psalm %d of %s\n", chapter, mainText);
        std::exit(2);
    }
    return w;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One round: chapter - 1 shown, then `chapter`, painted; its time in ms.
double ShowRound(TfLumeria& w, int chapter, bool cold) {
    using Clock = std::chrono::steady_clock;
    if (cold)
        Parts(w).Layers().Forget();
    const auto start = Clock::now();
    w.ShowChapter(chapter - 1);
    w.ShowChapter(chapter);
    Parts(w).ListBox()->viewport()->repaint();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Paired(benchmark::State& state, const char* mainText, int chapter) {
    const bool cold = state.range(0) != 0;
    auto on = OpenWindow(mainText, chapter, true);
    auto off = OpenWindow(mainText, chapter, false);
    std::vector<double> onTimes, offTimes;
    for (auto _ : state) {
        onTimes.push_back(ShowRound(*on, chapter, cold));
        offTimes.push_back(ShowRound(*off, chapter, cold));
    }
    state.counters["on_ms"] = Median(onTimes);
    state.counters["off_ms"] = Median(offTimes);
    state.counters["ratio"] = Median(onTimes) / std::max(1e-9, Median(offTimes));
    state.counters["decorated"] = [&] {
        int n = 0;
        for (int i = 0; i < Parts(*on).ListBox()->Count(); ++i)
            n += Parts(*on).ListBox()->Decor(i) != nullptr;
        return double(n);
    }();
}

void BM_Psalm119Layers(benchmark::State& state) {
    Paired(state, "kjv", 119);
}

void BM_Psalm119Interlinear(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    auto on = OpenWindow("kjv", 119, true);
    auto off = OpenWindow("kjv", 119, true);
    TLayerSwitches interlinear = Parts(*on).Layers().Switches();
    interlinear.Interlinear = true;
    Parts(*on).Layers().SetSwitches(interlinear);
    // The first showing looks every word up in the lexicon: measured apart.
    static double first = -1;
    const double round = ShowRound(*on, 119, true);
    if (first < 0)
        first = round;
    state.counters["first_on_ms"] = first;
    std::vector<double> onTimes, offTimes;
    for (auto _ : state) {
        onTimes.push_back(ShowRound(*on, 119, cold));
        offTimes.push_back(ShowRound(*off, 119, cold));
    }
    state.counters["on_ms"] = Median(onTimes);
    state.counters["off_ms"] = Median(offTimes);
    state.counters["ratio"] = Median(onTimes) / std::max(1e-9, Median(offTimes));
    state.counters["cells"] = [&] {
        std::size_t n = 0;
        for (int i = 0; i < Parts(*on).ListBox()->Count(); ++i)
            if (const TVerseDecor* decor = Parts(*on).ListBox()->Decor(i))
                n += decor->Interlinear.size();
        return double(n);
    }();
}

void BM_SynodalWithoutLayer(benchmark::State& state) {
    Paired(state, "main", 118);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lumeria::app::SetUpApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!std::filesystem::exists("/usr/share/sword/mods.d/engkjv2006eb.conf") &&
        !std::filesystem::exists("/usr/share/sword/mods.d/engKJV2006eb.conf")) {
        std::fprintf(stderr, "bench_layer_view: the KJV SWORD module is not installed; nothing to measure\n");
        return 0;
    }
    // A failure is reported, not shown in a message box nobody closes.
    lumeria::app::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "bench_layer_view: %s\n", text.toLocal8Bit().constData());
        std::exit(2);
    });
    TFixture fixture;
    gFixture = &fixture;
    fixture.books = QString::fromStdString((fixture.dir.Path() / "Books").string());
    fixture.config = QString::fromStdString((fixture.dir.Path() / "config").string());
    std::filesystem::create_directories(fixture.dir.Path() / "Books");
    if (!WritePsalter((fixture.dir.Path() / "Books" / lumeria::BookFileName(kPsalter)).string())) {
        std::fprintf(stderr, "bench_layer_view: no Synodal Psalter in the shared data; nothing to measure\n");
        return 0;
    }
    lumeria::test::RedirectSettings(fixture.config);
    const QString id = QStringLiteral("kjv");
    try {
        lumeria::import::ImportText(QStringLiteral("sword:engKJV2006eb"), fixture.books, id, {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_layer_view: the import failed: %s\n", e.what());
        return 1;
    }
    const std::string mask =
        lumeria::BookFileMask(lumeria::import::TextFolder(fixture.books, id).toStdString());
    lumeria::TBible bible(mask, lumeria::ETextEncoding::Utf8);
    const std::string path = bible.LayerPath(kPsalter);
    if (std::filesystem::exists(path)) {
        std::fprintf(stderr, "bench_layer_view: the layer the import kept\n");
    } else {
        std::ofstream(path, std::ios::binary) << lumeria::LayerFileText(MadeLayer(bible, kPsalter));
        std::fprintf(stderr, "bench_layer_view: a layer made of the verses (the import kept none)\n");
    }

    try {
        lumeria::import::ImportText(QStringLiteral("sword:StrongsHebrew"), fixture.books,
                                    QStringLiteral("hebrew"), {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_layer_view: the import of the Hebrew lexicon failed: %s\n", e.what());
        return 1;
    }

    for (auto [name, fn] : {std::pair{"BM_Psalm119Layers", &BM_Psalm119Layers},
                            std::pair{"BM_Psalm119Interlinear", &BM_Psalm119Interlinear},
                            std::pair{"BM_SynodalWithoutLayer", &BM_SynodalWithoutLayer}})
        benchmark::RegisterBenchmark(name, fn)->ArgName("cold")->Arg(1)->Arg(0)->Unit(
            benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
