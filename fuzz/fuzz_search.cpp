// libFuzzer target of the search box: each input is a query as typed (any
// bytes), run as a reference and as a search in every scope and mode over a
// small index built once. Checks that the verses found by words are in
// canonical order, each once, inside the scope; that the verses of a list of
// references are each once, each inside one of the references read from the
// query, and every verse those in range name is there; and that every marked span lies on a word of its
// verse.
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/reference.h"
#include "core/search.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace lumeria;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_search: %s\n", what);
    std::abort();
}

const TSearchIndex& Index() {
    static const std::unique_ptr<TSearchIndex> index = [] {
        const auto dir = std::filesystem::temp_directory_path() / "lumeria-fuzz-search";
        std::filesystem::create_directories(dir);
        const auto write = [&](int n, const std::string& utf8) {
            std::ofstream(dir / ("Book" + std::to_string(n) + ".boo"), std::ios::binary) << Cp1251(utf8);
        };
        write(1, "Бытие\r\n\r\nВ начале сотворил Бог небо и землю.\r\nИ сказал Бог: да будет свет. И стал "
                 "свет.\r\n\r\nЕщё ЗЕМЛЯ — пуста, и тьма.\r\nБытие\r\n");
        write(43, "От Иоанна\r\n\r\nВ начале было Слово, и Слово было у Бога.\r\nСвет во тьме светит.\r\nОт "
                  "Иоанна\r\n");
        return std::make_unique<TSearchIndex>((dir / "Book%d.boo").string());
    }();
    return *index;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    std::vector<TReference> refs;
    const bool isReference = ParseReferences(query, refs);
    for (const TReference& ref : refs)
        if (ref.book < 1 || ref.book > kBookCount)
            Fail("a reference to no book");
    const TSearchIndex& index = Index();
    // Whether a verse lies inside one of the references read.
    const auto named = [&](const TVersePlace& place) {
        for (const TReference& ref : refs)
            if (place.book == ref.book && place.chapter == ref.chapter &&
                (ref.firstVerse == 0 || (place.verse >= ref.firstVerse && place.verse <= ref.lastVerse)))
                return true;
        return false;
    };
    for (int scope = 0; scope < 4; ++scope) {
        for (bool forms : {true, false}) {
            const TSearchResult result = index.Search(query, {static_cast<TSearchScope>(scope), 43, forms});
            if (result.IsReference() != isReference)
                Fail("a query read as a reference by one and not the other");
            std::int64_t previous = -1;
            std::set<std::uint32_t> seen;
            for (std::uint32_t id : result.Verses()) {
                if (id >= static_cast<std::uint32_t>(index.VerseCount()) || !seen.insert(id).second)
                    Fail("a verse repeated or unknown");
                const TVersePlace place = index.Place(id);
                if (result.IsReference()) {
                    if (!named(place))
                        Fail("a verse no reference of the list names");
                } else {
                    if (static_cast<std::int64_t>(id) <= previous)
                        Fail("verses out of order");
                    previous = id;
                    if ((scope == 1 && place.book > kLastOldTestamentBook) ||
                        (scope == 2 && place.book <= kLastOldTestamentBook) ||
                        (scope == 3 && place.book != 43))
                        Fail("a verse outside the scope");
                }
                const std::string_view text = index.Text(id);
                for (const TWordSpan& span : index.Spans(result, id)) {
                    if (span.length == 0 || span.start + span.length > text.size())
                        Fail("a span outside its verse");
                    if (FoldWordByte(static_cast<unsigned char>(text[span.start])) == 0)
                        Fail("a span that starts off a word");
                }
            }
            // Every verse of each reference in range is there.
            for (const TReference& ref : refs) {
                const auto verses = [&](int chapter) { return index.VerseCountOf(ref.book, chapter); };
                if (!result.IsReference() ||
                    !ReferenceProblem(ref, index.ChapterCount(ref.book), verses).empty())
                    continue;
                const int last = ref.firstVerse == 0 ? verses(ref.chapter) : ref.lastVerse;
                for (int v = ref.firstVerse == 0 ? 1 : ref.firstVerse; v <= last; ++v)
                    if (seen.count(static_cast<std::uint32_t>(index.VerseId(ref.book, ref.chapter, v))) == 0)
                        Fail("a verse the list names is missing");
            }
            if (result.IsReference() && !result.Problem().empty() && refs.size() == 1 && result.Count() != 0)
                Fail("verses found for a reference out of range");
        }
    }
    return 0;
}
