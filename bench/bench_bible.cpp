// The book store on the real text: reading, loading and indexing all 66
// books, and building the text of every chapter. The real text is imported
// once at start into a temporary folder.
//
// The store should load and index all 66 books within 1.5 times the time of a
// plain read of the same files (BM_PlainRead, same reading primitive).
#include "bench_text.h"
#include "core/bible.h"
#include "import/importer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string gMask; // path template of the imported books

void BM_PlainRead(benchmark::State& state) {
    lumeria::TBible paths(gMask);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (int n = 1; n <= lumeria::kBookCount; ++n) {
            std::unique_ptr<char[]> data;
            std::size_t size = 0;
            lumeria::ReadWholeFile(paths.BookPath(n), data, size);
            benchmark::DoNotOptimize(data.get());
            bytes += static_cast<std::int64_t>(size);
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_LoadAndIndex(benchmark::State& state) {
    lumeria::TBible bible(gMask);
    std::int64_t lines = 0;
    for (auto _ : state) {
        for (int n = 1; n <= lumeria::kBookCount; ++n)
            lines += bible.LoadBook(n).Count();
        for (int n = 1; n <= lumeria::kBookCount; ++n)
            bible.UnloadBook(n);
    }
    state.SetItemsProcessed(lines);
}

void BM_ChapterTexts(benchmark::State& state) {
    lumeria::TBible bible(gMask);
    for (int n = 1; n <= lumeria::kBookCount; ++n)
        bible.LoadBook(n);
    std::string text;
    std::int64_t chapters = 0;
    for (auto _ : state) {
        for (int n = 1; n <= lumeria::kBookCount; ++n) {
            const int count = bible.GetChapterCount(n);
            for (int c = 1; c <= count; ++c) {
                bible.GetChapterText(n, c, text);
                benchmark::DoNotOptimize(text.data());
            }
            chapters += count;
        }
    }
    state.SetItemsProcessed(chapters);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const std::filesystem::path source = lumeria::test::BenchSourceText("bench_bible");
    if (source.empty())
        return 0;
    lumeria::test::TempDir dir;
    gMask = lumeria::test::ImportBenchBooks("bench_bible", source, dir);
    if (gMask.empty())
        return 1;

    benchmark::RegisterBenchmark("BM_PlainRead", BM_PlainRead)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LoadAndIndex", BM_LoadAndIndex)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ChapterTexts", BM_ChapterTexts)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
