// How well "Искать формы слов" finds the forms of a word, on the real text:
// for each word of a table (bench/data/word_forms_ru.txt: a word and its
// forms that stand in the text) the verses holding one of the forms are the
// verses to find. Prints, for the word itself as the query and for every
// listed form as the query, the share of those verses found (recall) and
// the share of the verses found that hold none of the forms (found
// wrongly), the words that fall short, and what preparing the word forms
// costs with and without the cache file.
//
// word_forms_quality [table] [-v]: -v lists, for each word, the words of
// the verses found wrongly and the forms missed.
#include "bench_text.h"
#include "core/cp1251.h"
#include "core/search.h"
#include "temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct TRow {
    std::string word;               // UTF-8
    std::vector<std::string> forms; // UTF-8
};

std::vector<TRow> ReadTable(const std::string& path) {
    std::vector<TRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        TRow row{line.substr(0, colon), {}};
        std::size_t at = colon + 1;
        while (at < line.size()) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            if (end > at)
                row.forms.push_back(line.substr(at, end - at));
            at = end + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

struct TCount {
    long truth = 0, found = 0, right = 0;
    void Add(const std::vector<std::uint32_t>& want, const std::vector<std::uint32_t>& got) {
        std::vector<std::uint32_t> both;
        std::set_intersection(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(both));
        truth += static_cast<long>(want.size());
        found += static_cast<long>(got.size());
        right += static_cast<long>(both.size());
    }
    double Recall() const {
        return truth == 0 ? 1.0 : static_cast<double>(right) / static_cast<double>(truth);
    }
    double Wrong() const {
        return found == 0 ? 0.0 : static_cast<double>(found - right) / static_cast<double>(found);
    }
};

std::vector<std::uint32_t> Find(const lumeria::TSearchIndex& index, const std::string& query, bool forms) {
    lumeria::TSearchOptions options;
    options.wordForms = forms;
    return index.Search(query, options).Verses();
}

} // namespace

int main(int argc, char** argv) {
    std::string tablePath = LUMERIA_WORD_FORMS_TABLE;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0)
            verbose = true;
        else
            tablePath = argv[i];
    }
    const std::vector<TRow> rows = ReadTable(tablePath);
    if (rows.empty()) {
        std::fprintf(stderr, "word_forms_quality: no table in %s\n", tablePath.c_str());
        return 1;
    }
    const std::filesystem::path source = lumeria::test::BenchSourceText("word_forms_quality");
    if (source.empty())
        return 0;
    lumeria::test::TempDir dir;
    const std::string mask = lumeria::test::ImportBenchBooks("word_forms_quality", source, dir);
    if (mask.empty())
        return 1;

    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const std::string cache = (dir.Path() / "cache" / "word_forms").string();
    lumeria::TSearchIndex index(mask);
    auto t0 = Clock::now();
    index.PrepareWordForms({}, cache);
    const double cold = ms(Clock::now() - t0);
    lumeria::TSearchIndex again(mask);
    t0 = Clock::now();
    again.PrepareWordForms({}, cache);
    const double warm = ms(Clock::now() - t0);
    std::printf("Forms in the text: %d; preparing them: %.0f ms without the cache file, %.1f ms from it\n\n",
                index.FormCount(), cold, warm);

    TCount byWord, byForm, snowball;
    std::printf("%-12s %6s %6s %6s %8s %8s\n", "word", "verses", "found", "wrong", "recall", "wrong %");
    for (const TRow& row : rows) {
        std::set<std::uint32_t> truthSet;
        for (const std::string& form : row.forms)
            for (std::uint32_t v : Find(index, form, false))
                truthSet.insert(v);
        const std::vector<std::uint32_t> truth(truthSet.begin(), truthSet.end());
        const std::vector<std::uint32_t> got = Find(index, row.word, true);
        TCount one;
        one.Add(truth, got);
        byWord.Add(truth, got);
        for (const std::string& form : row.forms)
            byForm.Add(truth, Find(index, form, true));
        const bool short_ = one.Recall() < 0.98 || one.Wrong() > 0.02;
        std::printf("%-12s %6ld %6ld %6ld %7.1f%% %7.1f%%%s\n", row.word.c_str(), one.truth, one.found,
                    one.found - one.right, 100 * one.Recall(), 100 * one.Wrong(), short_ ? "  <" : "");
        if (verbose) {
            // The words of the wrongly found verses that the search marked.
            std::map<std::string, int> extra;
            const lumeria::TSearchResult result = index.Search(row.word, {});
            for (std::uint32_t v : got)
                if (!truthSet.count(v))
                    for (const lumeria::TWordSpan& s : index.Spans(result, v)) {
                        std::string w = lumeria::Cp1251ToUtf8(index.Text(v).substr(s.start, s.length));
                        ++extra[w];
                    }
            for (const auto& [w, n] : extra)
                std::printf("    + %s (%d)\n", w.c_str(), n);
            std::set<std::uint32_t> gotSet(got.begin(), got.end());
            for (const std::string& form : row.forms) {
                int missed = 0;
                for (std::uint32_t v : Find(index, form, false))
                    missed += gotSet.count(v) ? 0 : 1;
                if (missed > 0)
                    std::printf("    - %s (%d)\n", form.c_str(), missed);
            }
        }
    }
    // The same words with the stemmer alone (the forms not grouped yet).
    lumeria::TSearchIndex plain(mask);
    for (const TRow& row : rows) {
        std::set<std::uint32_t> truthSet;
        for (const std::string& form : row.forms)
            for (std::uint32_t v : Find(plain, form, false))
                truthSet.insert(v);
        snowball.Add(std::vector<std::uint32_t>(truthSet.begin(), truthSet.end()),
                     Find(plain, row.word, true));
    }
    std::printf("\n%zu words, %ld verses to find:\n", rows.size(), byWord.truth);
    std::printf("  the word as the query:     %.2f%% found, %.2f%% of those found wrongly\n",
                100 * byWord.Recall(), 100 * byWord.Wrong());
    std::printf("  each of its forms:         %.2f%% found, %.2f%% of those found wrongly\n",
                100 * byForm.Recall(), 100 * byForm.Wrong());
    std::printf("  the stemmer alone (word):  %.2f%% found, %.2f%% of those found wrongly\n",
                100 * snowball.Recall(), 100 * snowball.Wrong());
    return 0;
}
