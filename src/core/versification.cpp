#include "core/versification.h"

#include "core/bible.h"
#include "core/book_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#ifdef LUMERIA_WITH_SWORD
#include <versificationmgr.h>
#endif

namespace lumeria {

namespace {

// A verse as a system gives it: `verse` may be 0 (a chapter's heading), and
// `last` above `verse` makes it a run of verses.
struct TRawVerse {
    int book = 0;
    int chapter = 0;
    int verse = 0;
    int last = 0;
};

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char above 0x7F may have,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

#ifdef LUMERIA_WITH_SWORD

using TSystem = sword::VersificationMgr::System;
using TBook = sword::VersificationMgr::Book;

// A system with its books by catalogue number. libsword finds systems and
// books by name, through maps of strings, at a cost above that of the
// mapping itself; they are looked up here once.
struct TSystemBooks {
    std::string name;
    const TSystem* system = nullptr;
    std::array<const TBook*, kBookCount + 1> books{}; // [catalogue book], null where it lacks one
};

const std::vector<TSystemBooks>& Systems() {
    // Built on first use, once: libsword builds its table of systems then,
    // and threads do not race into it.
    static const std::vector<TSystemBooks> systems = [] {
        sword::VersificationMgr& manager = *sword::VersificationMgr::getSystemVersificationMgr();
        std::vector<TSystemBooks> all;
        for (const sword::SWBuf& name : manager.getVersificationSystems()) {
            TSystemBooks s;
            s.name = name.c_str();
            s.system = manager.getVersificationSystem(name.c_str());
            if (s.system == nullptr)
                continue;
            for (int book = 1; book <= kBookCount; ++book) {
                const std::string osis(StandardBookAbbreviation(book));
                const int number = s.system->getBookNumberByOSISName(osis.c_str());
                s.books[static_cast<std::size_t>(book)] =
                    number < 1 ? nullptr : s.system->getBook(number - 1);
            }
            all.push_back(std::move(s));
        }
        std::sort(all.begin(), all.end(),
                  [](const TSystemBooks& a, const TSystemBooks& b) { return a.name < b.name; });
        return all;
    }();
    return systems;
}

const TSystemBooks* System(std::string_view name) {
    const std::vector<TSystemBooks>& systems = Systems();
    const auto it = std::lower_bound(systems.begin(), systems.end(), name,
                                     [](const TSystemBooks& s, std::string_view n) { return s.name < n; });
    return it != systems.end() && it->name == name ? &*it : nullptr;
}

// The catalogue book of a standard (OSIS) book name, 0 for none.
int BookOfOsisName(std::string_view osis) {
    static const std::vector<std::pair<std::string_view, int>> names = [] {
        std::vector<std::pair<std::string_view, int>> all;
        for (int book = 1; book <= kBookCount; ++book)
            all.emplace_back(StandardBookAbbreviation(book), book);
        std::sort(all.begin(), all.end());
        return all;
    }();
    const auto it = std::lower_bound(names.begin(), names.end(), std::make_pair(osis, 0));
    return it != names.end() && it->first == osis ? it->second : 0;
}

// The book of `system` that is catalogue book `book`, or null.
const TBook* BookOf(const TSystemBooks& system, int book) {
    return book >= 1 && book <= kBookCount ? system.books[static_cast<std::size_t>(book)] : nullptr;
}

bool Holds(const TSystemBooks& system, int book, int chapter, int verse) {
    const TBook* b = BookOf(system, book);
    return b && chapter >= 1 && chapter <= b->getChapterMax() && verse >= 0 &&
           verse <= b->getVerseMax(chapter);
}

// `ref` of `from` in `to`'s numbering; false when either system lacks it.
bool Translate(const TSystemBooks& from, const TVerseRef& ref, const TSystemBooks& to, TRawVerse& out) {
    if (!Holds(from, ref.book, ref.chapter, ref.verse))
        return false;
    const std::string osis(StandardBookAbbreviation(ref.book));
    const char* bookName = osis.c_str();
    int chapter = ref.chapter;
    int verse = ref.verse;
    int last = 0;
    from.system->translateVerse(to.system, &bookName, &chapter, &verse, &last);
    // libsword's tables for some systems (Calvin, DarbyFr, Segond) hold an
    // entry without a book for Revelation 12:18 and 13:1: it leaves the name
    // null, which is no verse of `to`.
    if (bookName == nullptr)
        return false;
    const int book = BookOfOsisName(bookName);
    if (book == 0 || !Holds(to, book, chapter, verse))
        return false;
    out = {book, chapter, verse, std::max(verse, last)};
    out.last = std::min(out.last, BookOf(to, book)->getVerseMax(chapter));
    return true;
}

#endif

// `ref` of `from` in `to`'s numbering, as the systems give it: itself when the
// mapping is unknown. False when `from` lacks the verse.
bool RawMap(std::string_view from, const TVerseRef& ref, std::string_view to, TRawVerse& out) {
#ifdef LUMERIA_WITH_SWORD
    // Texts of one numbering need no table (nor libsword's, built on first use).
    if (from != to) {
        const TSystemBooks* a = System(from);
        const TSystemBooks* b = System(to);
        if (a && b && a->system != b->system)
            return Translate(*a, ref, *b, out);
    }
#else
    (void)from;
    (void)to;
#endif
    out = {ref.book, ref.chapter, ref.verse, ref.verse};
    return true;
}

} // namespace

bool VersificationMappingAvailable() {
#ifdef LUMERIA_WITH_SWORD
    return true;
#else
    return false;
#endif
}

std::vector<std::string> KnownVersifications() {
    std::vector<std::string> names;
#ifdef LUMERIA_WITH_SWORD
    for (const TSystemBooks& system : Systems())
        names.push_back(system.name);
#endif
    return names;
}

bool IsKnownVersification(std::string_view name) {
    const std::vector<std::string> names = KnownVersifications();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string CanonicalVersification(std::string_view name) {
    for (const std::string& known : KnownVersifications()) {
        if (SameName(known, name))
            return known;
    }
    return {};
}

int VersificationVerseCount(std::string_view system, int book, int chapter) {
#ifdef LUMERIA_WITH_SWORD
    if (const TSystemBooks* s = System(system)) {
        const TBook* b = BookOf(*s, book);
        if (b && chapter >= 1 && chapter <= b->getChapterMax())
            return std::max(0, b->getVerseMax(chapter));
    }
#else
    (void)system;
    (void)book;
    (void)chapter;
#endif
    return 0;
}

int VersificationChapterCount(std::string_view system, int book) {
#ifdef LUMERIA_WITH_SWORD
    if (const TSystemBooks* s = System(system)) {
        if (const TBook* b = BookOf(*s, book))
            return b->getChapterMax();
    }
#else
    (void)system;
    (void)book;
#endif
    return 0;
}

std::vector<TVerseRef> MapVerse(std::string_view from, const TVerseRef& ref, std::string_view to) {
    std::vector<TVerseRef> verses;
    TRawVerse raw;
    if (!RawMap(from, ref, to, raw))
        return verses;
    // Starting at 1 drops the heading: a raw verse 0 with last 0 gives no verses, while 0 with
    // last 2 gives 1 and 2.
    for (int v = std::max(raw.verse, 1); v <= raw.last; ++v)
        verses.push_back({raw.book, raw.chapter, v});
    return verses;
}

TVerseRef MapPlace(std::string_view from, const TVerseRef& ref, std::string_view to) {
    const int first = std::max(ref.verse, 1);
    // When the table has fewer verses than `first`, or none, the loop still runs once: verse 40 of
    // a 30-verse chapter is tried alone before the fallback below.
    const int last = std::max(first, VersificationVerseCount(from, ref.book, ref.chapter));
    for (int v = first; v <= last; ++v) {
        const std::vector<TVerseRef> verses = MapVerse(from, {ref.book, ref.chapter, v}, to);
        if (!verses.empty())
            return verses.front();
    }
    const std::vector<TVerseRef> start = MapVerse(from, {ref.book, ref.chapter, 1}, to);
    if (!start.empty())
        return {start.front().book, start.front().chapter, 0};
    return {ref.book, ref.chapter, 0};
}

std::vector<std::vector<TVerseRef>> AlignChapter(std::string_view from, int book, int chapter, int verseCount,
                                                 std::string_view to, const TVerseCounter& toVerses) {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    std::vector<std::vector<TVerseRef>> rows(static_cast<std::size_t>(std::max(verseCount, 0)));
    if (rows.empty())
        return rows;
    std::set<TVerseRef> shown;
    std::set<std::pair<int, int>> chapters; // the chapters of `to` the rows touch
    for (int v = 1; v <= verseCount; ++v) {
        for (const TVerseRef& ref : MapVerse(from, {book, chapter, v}, to)) {
            // The first row to claim a verse keeps it. The chapter is noted even when the verse
            // was already claimed.
            if (shown.insert(ref).second)
                rows[static_cast<std::size_t>(v - 1)].push_back(ref);
            chapters.insert({ref.book, ref.chapter});
        }
    }
    // The verses of those chapters no row shows yet: each joins the row it
    // maps back to, if that row is in this chapter.
    for (const auto& [toBook, toChapter] : chapters) {
        const int count =
            toVerses ? toVerses(toBook, toChapter) : VersificationVerseCount(to, toBook, toChapter);
        for (int v = 1; v <= count; ++v) {
            const TVerseRef ref{toBook, toChapter, v};
            if (shown.count(ref))
                continue;
            TRawVerse back;
            // RawMap is used rather than MapVerse because MapVerse drops verse 0, and a verse that
            // maps back to the heading still needs a row.
            if (!RawMap(to, ref, from, back) || back.book != book || back.chapter != chapter)
                continue;
            // With 30 rows, verse 0 goes to row 1 and verse 31 to row 30. The clamp needs
            // verseCount to be at least 1, which the early return for empty rows ensures.
            const int row = std::clamp(back.verse, 1, verseCount);
            rows[static_cast<std::size_t>(row - 1)].push_back(ref);
            shown.insert(ref);
        }
    }
    for (auto& row : rows)
        std::sort(row.begin(), row.end());
    return rows;
}

std::string GuessVersification(const std::vector<std::vector<int>>& verseCounts) {
    std::vector<std::string> candidates = KnownVersifications();
    // The preferred ones first: a stable sort by preference keeps the rest
    // in their order by name.
    auto rank = [](const std::string& name) { return name == "Synodal" ? 0 : name == "KJV" ? 1 : 2; };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&rank](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    std::string best;
    int bestScore = 0;
    for (const std::string& system : candidates) {
        int score = 0;
        for (std::size_t b = 0; b < verseCounts.size() && b < static_cast<std::size_t>(kBookCount); ++b) {
            const auto& chapters = verseCounts[b];
            for (std::size_t c = 0; c < chapters.size(); ++c) {
                const int count = chapters[c];
                // The test for a positive count matters: a chapter missing from the system also
                // counts 0, and an empty chapter would otherwise score as agreement.
                if (count > 0 && count == VersificationVerseCount(system, static_cast<int>(b) + 1,
                                                                  static_cast<int>(c) + 1))
                    ++score;
            }
        }
        // Strictly greater, so on a tie the earlier candidate stays, which is what makes the order
        // by rank count. A score of 0 never beats the initial 0, leaving the result empty when
        // nothing agrees.
        if (score > bestScore) {
            best = system;
            bestScore = score;
        }
    }
    return best;
}

} // namespace lumeria
