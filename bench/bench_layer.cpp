// Reading one chapter's layer: the KJV's Psalm 119 (176 verses, about 2,400
// Strong's words) against reading the chapter's verses, timed in the same
// rounds.
//
// The KJV is imported at start from its SWORD module (sword-text-kjv) into
// the library beside a private Books folder. Where the import keeps the module's layer, the
// Psalter's layer file is the import's; where it does not (yet), one is made
// from the verses, a Strong's number and a morphology on every word, the
// other chapters too, so that the file is as large as the real one. Nothing
// is kept.
//
// BM_Psalm119Layer: per round, the chapter's layer read from its file
// (ReadChapterLayer), the same checked against the verses (TBible::ReadLayer),
// and the Psalter's book file read and indexed (LoadBook, what opening the
// chapter reads); the counters give each in microseconds and the two ratios.
#include "core/bible.h"
#include "core/text_layer_file.h"
#include "import/importer.h"
#include "import/library.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kPsalter = 19; // the catalogue's number of the book of Psalms
constexpr int kPsalm = 119;  // the KJV's numbering, kept by the import

std::string gMask;

// A layer of the book's verses: a Strong's mark on every word.
lumeria::TBookLayer WordLayer(lumeria::TBible& bible, int n) {
    const lumeria::TLines& lines = bible.LoadBook(n);
    lumeria::TBookLayer layer(static_cast<std::size_t>(bible.GetChapterCount(n)));
    for (int c = 1; c <= bible.GetChapterCount(n); ++c) {
        const int first = bible.GetChapterStart(n, c);
        for (int v = 1; v <= bible.GetVerseCount(n, c); ++v) {
            const std::string_view verse = lines[first + v - 1];
            for (std::size_t i = 0; i < verse.size();) {
                const std::size_t end = std::min(verse.find(' ', i), verse.size());
                if (end > i) {
                    lumeria::TLayerMark mark;
                    mark.kind = lumeria::ELayerKind::Strong;
                    mark.verse = v;
                    mark.begin = static_cast<std::uint32_t>(i);
                    mark.end = static_cast<std::uint32_t>(end);
                    mark.text = "H" + std::to_string(1 + (i * 7919 + v) % 8674);
                    mark.extra = "HNcmpa";
                    layer[static_cast<std::size_t>(c - 1)].push_back(std::move(mark));
                }
                i = end + 1;
            }
        }
    }
    return layer;
}

void BM_Psalm119Layer(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    lumeria::TBible bible(gMask, lumeria::ETextEncoding::Utf8);
    const std::string path = bible.LayerPath(kPsalter);
    bible.LoadBook(kPsalter);
    lumeria::TChapterLayer layer;
    double plain = 0;
    double checked = 0;
    double book = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        lumeria::ReadChapterLayer(path, kPsalm, layer);
        benchmark::DoNotOptimize(layer.data());
        plain += std::chrono::duration<double, std::micro>(Clock::now() - start).count();

        start = Clock::now();
        bible.ReadLayer(kPsalter, kPsalm, layer);
        benchmark::DoNotOptimize(layer.data());
        checked += std::chrono::duration<double, std::micro>(Clock::now() - start).count();

        bible.UnloadBook(kPsalter);
        start = Clock::now();
        benchmark::DoNotOptimize(bible.LoadBook(kPsalter).Count());
        book += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    const double rounds = double(state.iterations());
    state.counters["marks"] = double(layer.size());
    state.counters["layer_us"] = plain / rounds;
    state.counters["checked_us"] = checked / rounds;
    state.counters["book_us"] = book / rounds;
    state.counters["layer_ratio"] = plain / book;
    state.counters["checked_ratio"] = checked / book;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!std::filesystem::exists("/usr/share/sword/mods.d/engkjv2006eb.conf") &&
        !std::filesystem::exists("/usr/share/sword/mods.d/engKJV2006eb.conf")) {
        std::fprintf(stderr, "bench_layer: the KJV SWORD module is not installed; nothing to measure\n");
        return 0;
    }
    lumeria::test::TempDir dir;
    const QString books = QString::fromStdString((dir.Path() / "Books").string());
    const QString id = QStringLiteral("kjv");
    try {
        lumeria::import::ImportText(QStringLiteral("sword:engKJV2006eb"), books, id, {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_layer: the import failed: %s\n", e.what());
        return 1;
    }
    gMask = lumeria::BookFileMask(lumeria::import::TextFolder(books, id).toStdString());
    lumeria::TBible bible(gMask, lumeria::ETextEncoding::Utf8);
    const std::string path = bible.LayerPath(kPsalter);
    if (std::filesystem::exists(path)) {
        std::fprintf(stderr, "bench_layer: the layer the import kept\n");
    } else {
        std::ofstream(path, std::ios::binary) << lumeria::LayerFileText(WordLayer(bible, kPsalter));
        std::fprintf(stderr, "bench_layer: a layer made of the verses' words (the import kept none)\n");
    }
    std::fprintf(stderr, "bench_layer: the Psalter's layer file: %ju bytes\n",
                 static_cast<std::uintmax_t>(std::filesystem::file_size(path)));

    benchmark::RegisterBenchmark("BM_Psalm119Layer", BM_Psalm119Layer)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
