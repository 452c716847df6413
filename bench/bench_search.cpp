// The search on the real text: building the index, and a table of queries,
// each against a baseline taken in the same run.
//
// Targets: building the index at most 10 times BM_LoadAndIndex (loading and
// indexing the 66 books in the store); every query at most BM_PlainScan, one
// memmem-like scan of the 66 books' bytes for a single word (what grep would
// do over the same text). The real text is imported once at start into a
// temporary folder.
//
// These two are timed on the wall clock. The C library is told to keep the
// memory freed between iterations: otherwise every iteration of the build,
// which holds some 20 MB, first touches fresh pages from the kernel, and on
// a virtual machine where that costs several microseconds a page the figure
// says more about the machine than about the code.
// The reader builds its index once, and pays that once.
//
// The Spanish Reina-Valera 1909 (Debian's sword-text-sparv, a text in UTF-8
// with its accents) is imported at start from /usr/share/sword through the
// import library, as the reader imports it, and measured the same way (the
// benchmarks ending in /spa): its index build against loading its books
// (target 12x), and queries against a query with as many verses on the
// Synodal text (target 2x). Without the module they are left out, with a
// note.
//
// Strong's numbers: the KJV (sword-text-kjv) imported from /usr/share/sword,
// its index built with its layer files (which carry the numbers) against
// the same books with the layer files left out (target: at most 1.3x), and
// Strong's queries on it (target: under 1 ms each). Without the module these
// are skipped with a note.
#include "bench_text.h"
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/search.h"
#include "import/importer.h"
#include "import/library.h"

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string gMask;                             // path template of the imported books
std::unique_ptr<lumeria::TSearchIndex> gIndex; // built once for the queries
std::string gCacheDir;                         // for the word forms' cache file
// The KJV with its layer files, the same books without them, and the index
// of the first.
std::string gKjvMask;
std::string gKjvPlainMask;
std::unique_ptr<lumeria::TSearchIndex> gKjvIndex;

// A text in UTF-8 of the library, indexed as the reader indexes it.
struct TLibraryBench {
    std::string mask;
    lumeria::TWordFormsLanguage forms;
    std::unique_ptr<lumeria::TSearchIndex> index;
    std::unique_ptr<lumeria::TSearchIndex> Build() const {
        return std::make_unique<lumeria::TSearchIndex>(mask, std::function<bool()>(), forms,
                                                       lumeria::ETextEncoding::Utf8);
    }
};
TLibraryBench gSpanish;

void BM_LoadAndIndex(benchmark::State& state, const std::string* mask) {
    lumeria::TBible bible(*mask,
                          mask == &gMask ? lumeria::ETextEncoding::Cp1251 : lumeria::ETextEncoding::Utf8);
    for (auto _ : state) {
        for (int n = 1; n <= lumeria::kBookCount; ++n)
            benchmark::DoNotOptimize(bible.LoadBook(n).Count());
        for (int n = 1; n <= lumeria::kBookCount; ++n)
            bible.UnloadBook(n);
    }
}

void BM_IndexBuild(benchmark::State& state) {
    for (auto _ : state) {
        lumeria::TSearchIndex index(gMask);
        benchmark::DoNotOptimize(index.VerseCount());
    }
}

void BM_IndexBuildSpanish(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(gSpanish.Build()->VerseCount());
}

// Grouping the word forms of the text (the dictionary and the stemmer over
// every form): done once on the worker thread after the index is built;
// without the cache file (the first run) and from it (every later run).
void BM_PrepareWordForms(benchmark::State& state, bool fromCache) {
    const std::string cache = gCacheDir + "/word-forms.bin";
    if (fromCache)
        lumeria::TSearchIndex(gMask).PrepareWordForms({}, cache);
    for (auto _ : state) {
        state.PauseTiming();
        if (!fromCache)
            std::filesystem::remove(cache);
        auto index = std::make_unique<lumeria::TSearchIndex>(gMask);
        state.ResumeTiming();
        index->PrepareWordForms({}, cache);
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();
    }
}

// One scan of the 66 books' bytes (held in memory) for one word.
void BM_PlainScan(benchmark::State& state) {
    std::vector<std::string> books;
    for (int n = 1; n <= lumeria::kBookCount; ++n) {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        lumeria::ReadWholeFile(lumeria::TBible(gMask).BookPath(n), data, size);
        books.emplace_back(data.get(), size);
    }
    const std::string word = lumeria::Cp1251("свет");
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const std::string& book : books) {
            const char* at = book.data();
            const char* end = book.data() + book.size();
            while (const void* hit =
                       memmem(at, static_cast<std::size_t>(end - at), word.data(), word.size())) {
                ++found;
                at = static_cast<const char*>(hit) + word.size();
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_KjvIndexBuild(benchmark::State& state, const std::string* mask) {
    std::size_t tags = 0;
    for (auto _ : state) {
        lumeria::TSearchIndex index(*mask, {}, lumeria::TWordFormsLanguage::For("en"),
                                    lumeria::ETextEncoding::Utf8);
        tags = index.StrongTagCount();
        benchmark::DoNotOptimize(index.VerseCount());
    }
    state.counters["tags"] = static_cast<double>(tags);
}

void BM_StrongQuery(benchmark::State& state, const char* query) {
    int count = 0;
    for (auto _ : state) {
        const lumeria::TSearchResult result = gKjvIndex->Search(query, {});
        count = result.Count();
        benchmark::DoNotOptimize(result.Verses().data());
    }
    state.counters["verses"] = count;
}

// The KJV imported into `dir`, and a copy of its book files without the
// layer files; false, with a note, when the module is not installed or the
// import kept no Strong's numbers.
bool ImportKjv(const lumeria::test::TempDir& dir) {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/share/sword/mods.d/engKJV2006eb.conf")) {
        std::fprintf(stderr, "bench_search: the SWORD module engKJV2006eb (sword-text-kjv) is not installed; "
                             "no Strong's figures\n");
        return false;
    }
    // A text of the library (it holds letters Windows-1251 lacks), in UTF-8.
    const fs::path books = dir.Path() / "Books", plain = dir.Path() / "KjvPlain";
    fs::path folder;
    try {
        lumeria::import::ImportText(QStringLiteral("sword:engKJV2006eb"),
                                    QString::fromStdString(books.string()), QStringLiteral("kjv"), {});
        folder = lumeria::import::TextFolder(QString::fromStdString(books.string()), QStringLiteral("kjv"))
                     .toStdString();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_search: the KJV's import failed: %s\n", e.what());
        return false;
    }
    fs::create_directories(plain);
    bool layers = false;
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
        if (file.path().extension() == ".layer")
            layers = true;
        else
            fs::copy_file(file.path(), plain / file.path().filename());
    }
    if (!layers) {
        std::fprintf(stderr, "bench_search: the KJV's import kept no layer files; no Strong's figures\n");
        return false;
    }
    gKjvMask = (folder / "Book%d.boo").string();
    gKjvPlainMask = (plain / "Book%d.boo").string();
    return true;
}

void BM_Query(benchmark::State& state, const lumeria::TSearchIndex* index, const char* query,
              bool wordForms) {
    lumeria::TSearchOptions options;
    options.wordForms = wordForms;
    int count = 0;
    for (auto _ : state) {
        const lumeria::TSearchResult result = index->Search(query, options);
        count = result.Count();
        benchmark::DoNotOptimize(result.Verses().data());
    }
    state.counters["verses"] = count;
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const std::filesystem::path source = lumeria::test::BenchSourceText("bench_search");
    if (source.empty())
        return 0;
    lumeria::test::TempDir dir;
    gMask = lumeria::test::ImportBenchBooks("bench_search", source, dir);
    if (gMask.empty())
        return 1;
    gCacheDir = dir.Path().string();
    gIndex = std::make_unique<lumeria::TSearchIndex>(gMask);
    gIndex->PrepareWordForms();
    if (!std::filesystem::exists("/usr/share/sword/mods.d/spaRV1909eb.conf")) {
        std::fprintf(stderr,
                     "bench_search: the SWORD module spaRV1909eb is not installed (sword-text-sparv); "
                     "the Spanish text is not measured\n");
    } else {
        const QString books = QString::fromStdString((dir.Path() / "Books").string());
        try {
            lumeria::import::ImportText(QStringLiteral("sword:spaRV1909eb"), books, QStringLiteral("rv"), {});
            gSpanish.mask = (std::filesystem::path(
                                 lumeria::import::TextFolder(books, QStringLiteral("rv")).toStdString()) /
                             "Book%d.boo")
                                .string();
            gSpanish.forms = lumeria::TWordFormsLanguage::For("es");
            gSpanish.index = gSpanish.Build();
            gSpanish.index->PrepareWordForms();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_search: the import of spaRV1909eb failed: %s\n", e.what());
            return 1;
        }
    }

    benchmark::RegisterBenchmark("BM_LoadAndIndex", BM_LoadAndIndex, &gMask)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_IndexBuild", BM_IndexBuild)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_PrepareWordForms/no_cache", BM_PrepareWordForms, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("BM_PrepareWordForms/from_cache", BM_PrepareWordForms, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainScan", BM_PlainScan)->Unit(benchmark::kMicrosecond);
    const struct {
        const char* name;
        const char* query;
        bool wordForms;
    } queries[] = {
        {"BM_Query/rare_word", "Мелхиседек", true}, {"BM_Query/common_word", "и", true},
        {"BM_Query/common_word_exact", "и", false}, {"BM_Query/two_words", "сотворил Бог", true},
        {"BM_Query/name_forms", "Христос", true},   {"BM_Query/pronoun_forms", "он", true},
        {"BM_Query/verb_forms", "сказать", true},   {"BM_Query/phrase", "\"в начале было слово\"", true},
        {"BM_Query/prefix", "благослов*", true},    {"BM_Query/reference", "Ин 3:16", true},
    };
    for (const auto& q : queries)
        benchmark::RegisterBenchmark(q.name, BM_Query, gIndex.get(), q.query, q.wordForms)
            ->Unit(benchmark::kMicrosecond);
    if (ImportKjv(dir)) {
        gKjvIndex = std::make_unique<lumeria::TSearchIndex>(gKjvMask, std::function<bool()>(),
                                                            lumeria::TWordFormsLanguage::For("en"),
                                                            lumeria::ETextEncoding::Utf8);
        gKjvIndex->PrepareWordForms();
        benchmark::RegisterBenchmark("BM_KjvIndexBuild/with_strong", BM_KjvIndexBuild, &gKjvMask)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_KjvIndexBuild/without_layers", BM_KjvIndexBuild, &gKjvPlainMask)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        const struct {
            const char* name;
            const char* query;
        } strong[] = {
            {"BM_StrongQuery/rare", "G3198"},          {"BM_StrongQuery/common_hebrew", "H3068"},
            {"BM_StrongQuery/common_greek", "G2532"},  {"BM_StrongQuery/list", "G25 G26 G5368"},
            {"BM_StrongQuery/range", "G25-G27"},       {"BM_StrongQuery/with_a_word", "G26 charity"},
            {"BM_StrongQuery/all_greek", "G1-G99999"},
        };
        for (const auto& q : strong)
            benchmark::RegisterBenchmark(q.name, BM_StrongQuery, q.query)->Unit(benchmark::kMicrosecond);
    }
    if (gSpanish.index) {
        benchmark::RegisterBenchmark("BM_LoadAndIndex/spa", BM_LoadAndIndex, &gSpanish.mask)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_IndexBuild/spa", BM_IndexBuildSpanish)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        const struct {
            const char* name;
            const char* query;
        } spanish[] = {
            // Each beside a Synodal query of about as many verses: rare_word
            // (11), common_word (23,361) and BM_Query/ru/... below.
            {"BM_Query/spa/rare_word", "Melchîsedec"}, // 10 verses
            // As a reader types it, without the accent: no form of the
            // text is written so, so the word is stemmed.
            {"BM_Query/spa/rare_word_unaccented", "Melchisedec"}, // 10
            {"BM_Query/spa/common_word", "y"},                    // 23,628
            {"BM_Query/spa/light", "luz"},                        // 169
            {"BM_Query/spa/god", "Dios"},                         // 3,769
            {"BM_Query/spa/phrase", "\"en el principio\""},       // 16
        };
        for (const auto& q : spanish)
            benchmark::RegisterBenchmark(q.name, BM_Query, gSpanish.index.get(), q.query, true)
                ->Unit(benchmark::kMicrosecond);
        const struct {
            const char* name;
            const char* query;
        } russian[] = {
            {"BM_Query/ru/light", "свет"},          // 171 verses
            {"BM_Query/ru/god", "Бог"},             // 3,321
            {"BM_Query/ru/phrase", "\"в начале\""}, // 21
        };
        for (const auto& q : russian)
            benchmark::RegisterBenchmark(q.name, BM_Query, gIndex.get(), q.query, true)
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gIndex.reset();
    gSpanish.index.reset();
    gKjvIndex.reset();
    return 0;
}
