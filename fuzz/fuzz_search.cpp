// libFuzzer target of the search box: each input is a query as typed (any
// bytes), run as a reference and as a search in every scope and mode over a
// small index built once. Checks that the verses found are in canonical
// order, each once, inside the scope, and that every marked span lies on a
// word of its verse.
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
#include <string>
#include <string_view>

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
    TReference ref;
    if (ParseReference(query, ref) && (ref.book < 1 || ref.book > kBookCount))
        Fail("a reference to no book");
    const TSearchIndex& index = Index();
    for (int scope = 0; scope < 4; ++scope) {
        for (bool forms : {true, false}) {
            const TSearchResult result = index.Search(query, {static_cast<TSearchScope>(scope), 43, forms});
            std::int64_t previous = -1;
            for (std::uint32_t id : result.Verses()) {
                if (static_cast<std::int64_t>(id) <= previous ||
                    id >= static_cast<std::uint32_t>(index.VerseCount()))
                    Fail("verses out of order, repeated or unknown");
                previous = id;
                const int book = index.Place(id).book;
                if (!result.IsReference() &&
                    ((scope == 1 && book > kLastOldTestamentBook) ||
                     (scope == 2 && book <= kLastOldTestamentBook) || (scope == 3 && book != 43)))
                    Fail("a verse outside the scope");
                const std::string_view text = index.Text(id);
                for (const TWordSpan& span : index.Spans(result, id)) {
                    if (span.length == 0 || span.start + span.length > text.size())
                        Fail("a span outside its verse");
                    if (FoldWordByte(static_cast<unsigned char>(text[span.start])) == 0)
                        Fail("a span that starts off a word");
                }
            }
            if (result.IsReference() && !result.Problem().empty() && result.Count() != 0)
                Fail("verses found for a reference out of range");
        }
    }
    return 0;
}
