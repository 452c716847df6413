// Folding a whole text's UTF-8 verses for the search, against one pass over
// the same bytes, so the cost an index build pays for its words can be
// judged. The text is the Spanish Reina-Valera 1909 (Debian's
// sword-text-sparv), read once at start through libsword as plain UTF-8;
// without it there is nothing to measure.
//
//  - BM_ScanBytes: the yardstick, one pass over every verse's bytes counting
//    the blanks (what reading the books costs at least);
//  - BM_WalkWords: the words of every verse with their byte spans;
//  - BM_FoldEveryWord: each word's case key and bare key through ICU, word
//    by word;
//  - BM_FoldDistinctWords: what an index does: the keys of each distinct
//    word once, every other occurrence looked up;
//  - BM_WordForms: the first query with word forms over the text's distinct
//    words: every word's keys and Snowball stem, worked out then (not while
//    the index is built).
#include "core/language_forms.h"
#include "core/unicode_fold.h"

#include <benchmark/benchmark.h>
#include <swmgr.h>
#include <swmodule.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kModule = "spaRV1909eb";
std::vector<std::string> gVerses;

bool ReadVerses() {
    sword::SWMgr manager;
    for (const char* option : {"Footnotes", "Cross-references", "Headings", "Strong's Numbers",
                               "Morphological Tags", "Lemmas", "Words of Christ in Red"})
        manager.setGlobalOption(option, "Off");
    sword::SWModule* module = manager.getModule(kModule);
    if (!module)
        return false;
    for ((*module) = sword::TOP; !module->popError(); (*module)++) {
        std::string text = module->stripText();
        if (!text.empty())
            gVerses.push_back(std::move(text));
    }
    return !gVerses.empty();
}

void BM_ScanBytes(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t blanks = 0;
        for (const std::string& verse : gVerses)
            for (char c : verse)
                blanks += c == ' ';
        benchmark::DoNotOptimize(blanks);
    }
}

void BM_WalkWords(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t words = 0;
        for (const std::string& verse : gVerses) {
            lumeria::TUtf8Words walk(verse);
            std::size_t start = 0, end = 0;
            while (walk.Next(start, end))
                words += end - start;
        }
        benchmark::DoNotOptimize(words);
    }
}

void BM_FoldEveryWord(benchmark::State& state) {
    const lumeria::TUnicodeFolder folder(lumeria::TFoldRules::For("es"));
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& verse : gVerses) {
            lumeria::TUtf8Words walk(verse);
            std::size_t start = 0, end = 0;
            while (walk.Next(start, end)) {
                const std::string key = folder.Fold(std::string_view(verse).substr(start, end - start));
                bytes += key.size() + folder.Bare(key).size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_FoldDistinctWords(benchmark::State& state) {
    const lumeria::TUnicodeFolder folder(lumeria::TFoldRules::For("es"));
    for (auto _ : state) {
        std::unordered_map<std::string_view, std::uint32_t> ids; // word as written -> form
        std::unordered_map<std::string, std::uint32_t> forms;    // case key -> form
        std::vector<std::string> bare;
        std::vector<std::uint32_t> tokens;
        for (const std::string& verse : gVerses) {
            lumeria::TUtf8Words walk(verse);
            std::size_t start = 0, end = 0;
            while (walk.Next(start, end)) {
                const std::string_view word = std::string_view(verse).substr(start, end - start);
                auto it = ids.find(word);
                if (it == ids.end()) {
                    const auto [form, added] =
                        forms.emplace(folder.Fold(word), static_cast<std::uint32_t>(forms.size()));
                    if (added)
                        bare.push_back(folder.Bare(form->first));
                    it = ids.emplace(word, form->second).first;
                }
                tokens.push_back(it->second);
            }
        }
        benchmark::DoNotOptimize(tokens.data());
        state.counters["forms"] = static_cast<double>(forms.size());
        state.counters["words"] = static_cast<double>(tokens.size());
    }
}

void BM_WordForms(benchmark::State& state) {
    const lumeria::TUnicodeFolder folder(lumeria::TFoldRules::For("es"));
    std::unordered_map<std::string, bool> distinct;
    for (const std::string& verse : gVerses) {
        lumeria::TUtf8Words walk(verse);
        std::size_t start = 0, end = 0;
        while (walk.Next(start, end))
            distinct.emplace(folder.Fold(std::string_view(verse).substr(start, end - start)), true);
    }
    std::vector<std::string_view> keys;
    for (const auto& entry : distinct)
        keys.push_back(entry.first);
    for (auto _ : state) {
        const lumeria::TLanguageForms forms(keys, "es", "/nonexistent");
        benchmark::DoNotOptimize(forms.Matching("corazon", lumeria::TMatchOptions{}).size());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!ReadVerses()) {
        std::fprintf(stderr,
                     "bench_fold: the SWORD module %s is not installed (sword-text-sparv); nothing to "
                     "measure\n",
                     kModule);
        return 0;
    }
    benchmark::RegisterBenchmark("BM_ScanBytes", BM_ScanBytes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WalkWords", BM_WalkWords)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FoldEveryWord", BM_FoldEveryWord)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FoldDistinctWords", BM_FoldDistinctWords)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WordForms", BM_WordForms)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
