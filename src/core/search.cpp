#include "core/search.h"

#include "core/bible.h"
#include "core/cp1251.h"

#include <libstemmer.h>

#include <algorithm>
#include <stdexcept>

namespace lumeria {

namespace {

constexpr std::size_t kMaxWordLength = 255; // longer words are cut there
constexpr std::uint32_t kMaxPosition = 0xFFFF;

struct TFoldTable {
    std::array<unsigned char, 256> map{};
    TFoldTable() {
        for (int c = '0'; c <= '9'; ++c)
            map[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
        for (int c = 'a'; c <= 'z'; ++c)
            map[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
        for (int c = 'A'; c <= 'Z'; ++c)
            map[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 32);
        for (int c = 0xE0; c <= 0xFF; ++c) // а..я
            map[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
        for (int c = 0xC0; c <= 0xDF; ++c) // А..Я
            map[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 32);
        map[0xA8] = map[0xB8] = 0xE5; // Ё, ё -> е
    }
};

const TFoldTable kFold;

std::uint32_t Hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Calls `word(start, length, folded)` for each word of a Windows-1251 text.
template <class F> void ForEachWord(std::string_view text, std::string& folded, F&& word) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && kFold.map[static_cast<unsigned char>(text[i])] == 0)
            ++i;
        if (i == n)
            break;
        const std::size_t start = i;
        folded.clear();
        unsigned char f;
        while (i < n && (f = kFold.map[static_cast<unsigned char>(text[i])]) != 0) {
            if (folded.size() < kMaxWordLength)
                folded += static_cast<char>(f);
            ++i;
        }
        word(start, i - start, std::string_view(folded));
    }
}

// Sorted union of sorted runs.
template <class T> std::vector<T> Union(const std::vector<std::pair<const T*, const T*>>& runs) {
    std::vector<T> out;
    if (runs.size() == 1)
        return std::vector<T>(runs[0].first, runs[0].second);
    std::size_t total = 0;
    for (const auto& [b, e] : runs)
        total += static_cast<std::size_t>(e - b);
    out.reserve(total);
    for (const auto& [b, e] : runs)
        out.insert(out.end(), b, e);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Keeps the ids of `a` that `b` holds too; both sorted.
void IntersectInto(std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t out = 0;
    auto from = b.begin();
    for (std::uint32_t id : a) {
        from = std::lower_bound(from, b.end(), id);
        if (from == b.end())
            break;
        if (*from == id)
            a[out++] = id;
    }
    a.resize(out);
}

void ClipTo(std::vector<std::uint32_t>& ids, std::uint32_t lo, std::uint32_t hi) {
    const auto b = std::lower_bound(ids.begin(), ids.end(), lo);
    const auto e = std::lower_bound(b, ids.end(), hi);
    ids.erase(e, ids.end());
    ids.erase(ids.begin(), b);
}

// One query word or phrase.
struct TQueryWord {
    std::string folded; // Windows-1251
    bool prefix = false;
};

struct TQueryPart {
    std::vector<TQueryWord> words; // more than one: a phrase
};

// Splits a query (UTF-8) into words and quoted phrases. Characters without
// a Windows-1251 byte separate words.
std::vector<TQueryPart> ParseQuery(std::string_view utf8) {
    std::string cp;
    cp.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::string one;
        std::size_t len = 1;
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0xF0)
            len = 4;
        else if (b >= 0xE0)
            len = 3;
        else if (b >= 0xC0)
            len = 2;
        len = std::min(len, utf8.size() - i);
        if (Utf8ToCp1251(utf8.substr(i, len), one) && one.size() == 1)
            cp += one;
        else
            cp += ' ';
        i += len;
    }
    std::vector<TQueryPart> parts;
    bool inPhrase = false;
    TQueryPart phrase;
    const auto closePhrase = [&] {
        if (!phrase.words.empty())
            parts.push_back(std::move(phrase));
        phrase = {};
        inPhrase = false;
    };
    for (std::size_t i = 0; i < cp.size();) {
        const auto c = static_cast<unsigned char>(cp[i]);
        if (c == '"' || c == 0xAB || c == 0xBB || c == 0x93 || c == 0x94 || c == 0x84) { // " « » “ ” „
            const bool opening = c == 0xAB || c == 0x84 || c == 0x93;
            const bool closing = c == 0xBB || c == 0x94;
            if (inPhrase && !opening)
                closePhrase();
            else if (!inPhrase && !closing)
                inPhrase = true;
            ++i;
            continue;
        }
        if (kFold.map[c] == 0) {
            ++i;
            continue;
        }
        TQueryWord word;
        while (i < cp.size() && kFold.map[static_cast<unsigned char>(cp[i])] != 0) {
            if (word.folded.size() < kMaxWordLength)
                word.folded += static_cast<char>(kFold.map[static_cast<unsigned char>(cp[i])]);
            ++i;
        }
        if (i < cp.size() && cp[i] == '*') {
            word.prefix = true;
            ++i;
        }
        if (inPhrase)
            phrase.words.push_back(std::move(word));
        else
            parts.push_back({{std::move(word)}});
    }
    closePhrase();
    return parts;
}

} // namespace

unsigned char FoldWordByte(unsigned char byte) {
    return kFold.map[byte];
}

struct TSearchIndex::TStemmer {
    sb_stemmer* stemmer = nullptr;
    TStemmer() : stemmer(sb_stemmer_new("russian", "UTF_8")) {
        if (stemmer == nullptr)
            throw std::runtime_error("The Russian stemmer is not available");
    }
    ~TStemmer() { sb_stemmer_delete(stemmer); }
    TStemmer(const TStemmer&) = delete;
    TStemmer& operator=(const TStemmer&) = delete;
};

TSearchIndex::TSearchIndex(const std::string& fileMask, const std::function<bool()>& cancelled)
    : FBible(std::make_unique<TBible>(fileMask)) {
    std::vector<std::uint32_t> tokens;
    std::vector<std::uint32_t> verseTokens; // first token of each verse
    tokens.reserve(1 << 20);
    FSlots.assign(1 << 16, 0);
    std::string folded;
    for (int n = 1; n <= kBookCount; ++n) {
        FBookFirst[static_cast<std::size_t>(n - 1)] = static_cast<std::uint32_t>(FPlaces.size());
        if (cancelled && cancelled())
            continue;
        try {
            FBible->LoadBook(n);
        } catch (const std::exception& e) {
            FFailures.push_back(std::string(BookNames[static_cast<std::size_t>(n - 1)]) + ": " + e.what());
            continue;
        }
        FBookRead[static_cast<std::size_t>(n - 1)] = true;
        const TLines& lines = FBible->LoadBook(n);
        const int chapters = FBible->GetChapterCount(n);
        auto& chapterFirst = FChapterFirst[static_cast<std::size_t>(n - 1)];
        for (int c = 1; c <= chapters; ++c) {
            chapterFirst.push_back(static_cast<std::uint32_t>(FPlaces.size()));
            const int start = FBible->GetChapterStart(n, c);
            const int verses = FBible->GetVerseCount(n, c);
            for (int v = 1; v <= verses; ++v) {
                const std::string_view text = lines[start + v - 1];
                FPlaces.push_back({n, c, v});
                FTexts.push_back(text);
                verseTokens.push_back(static_cast<std::uint32_t>(tokens.size()));
                ForEachWord(text, folded, [&](std::size_t, std::size_t, std::string_view word) {
                    const std::int64_t found = FindForm(word);
                    tokens.push_back(found >= 0 ? static_cast<std::uint32_t>(found) : AddForm(word));
                });
            }
        }
        chapterFirst.push_back(static_cast<std::uint32_t>(FPlaces.size()));
    }
    FBookFirst[kBookCount] = static_cast<std::uint32_t>(FPlaces.size());
    verseTokens.push_back(static_cast<std::uint32_t>(tokens.size()));
    BuildPostings(tokens, verseTokens);

    FSorted.resize(FFormStart.size());
    for (std::uint32_t i = 0; i < FSorted.size(); ++i)
        FSorted[i] = i;
    std::sort(FSorted.begin(), FSorted.end(),
              [this](std::uint32_t a, std::uint32_t b) { return Form(a) < Form(b); });
    FStemLength.assign(FFormStart.size(), 0);
}

TSearchIndex::~TSearchIndex() = default;

std::string_view TSearchIndex::Form(std::uint32_t form) const {
    return std::string_view(FFormText).substr(FFormStart[form], FFormLength[form]);
}

std::int64_t TSearchIndex::FindForm(std::string_view folded) const {
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = Hash(folded) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = FSlots[slot];
        if (entry == 0)
            return -1;
        if (Form(entry - 1) == folded)
            return entry - 1;
    }
}

std::uint32_t TSearchIndex::AddForm(std::string_view folded) {
    const auto id = static_cast<std::uint32_t>(FFormStart.size());
    FFormStart.push_back(static_cast<std::uint32_t>(FFormText.size()));
    FFormLength.push_back(static_cast<std::uint8_t>(folded.size()));
    FFormText.append(folded);
    if ((FFormStart.size() + 1) * 2 > FSlots.size()) {
        // Keep the table at most half full.
        std::vector<std::uint32_t> slots(FSlots.size() * 2, 0);
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t f = 0; f < FFormStart.size(); ++f) {
            std::size_t slot = Hash(Form(f)) & mask;
            while (slots[slot] != 0)
                slot = (slot + 1) & mask;
            slots[slot] = f + 1;
        }
        FSlots.swap(slots);
        return id;
    }
    std::size_t slot = Hash(folded) & (FSlots.size() - 1);
    while (FSlots[slot] != 0)
        slot = (slot + 1) & (FSlots.size() - 1);
    FSlots[slot] = id + 1;
    return id;
}

void TSearchIndex::BuildPostings(const std::vector<std::uint32_t>& tokens,
                                 const std::vector<std::uint32_t>& verseTokens) {
    const std::size_t forms = FFormStart.size();
    std::vector<std::uint32_t> occCount(forms + 1, 0), verseCount(forms + 1, 0);
    std::vector<std::uint32_t> lastVerse(forms, UINT32_MAX);
    const auto verses = static_cast<std::uint32_t>(verseTokens.size() - 1);
    for (std::uint32_t v = 0; v < verses; ++v) {
        for (std::uint32_t t = verseTokens[v]; t < verseTokens[v + 1]; ++t) {
            const std::uint32_t f = tokens[t];
            ++occCount[f];
            if (lastVerse[f] != v) {
                lastVerse[f] = v;
                ++verseCount[f];
            }
        }
    }
    FOccRunStart.assign(forms + 1, 0);
    FVerseRunStart.assign(forms + 1, 0);
    for (std::size_t f = 0; f < forms; ++f) {
        FOccRunStart[f + 1] = FOccRunStart[f] + occCount[f];
        FVerseRunStart[f + 1] = FVerseRunStart[f] + verseCount[f];
    }
    FOccRuns.resize(FOccRunStart[forms]);
    FVerseRuns.resize(FVerseRunStart[forms]);
    std::vector<std::uint32_t> occAt(FOccRunStart.begin(), FOccRunStart.end() - 1);
    std::vector<std::uint32_t> verseAt(FVerseRunStart.begin(), FVerseRunStart.end() - 1);
    std::fill(lastVerse.begin(), lastVerse.end(), UINT32_MAX);
    for (std::uint32_t v = 0; v < verses; ++v) {
        for (std::uint32_t t = verseTokens[v]; t < verseTokens[v + 1]; ++t) {
            const std::uint32_t f = tokens[t];
            const std::uint32_t pos = std::min(t - verseTokens[v], kMaxPosition);
            FOccRuns[occAt[f]++] = (static_cast<std::uint64_t>(v) << 16) | pos;
            if (lastVerse[f] != v) {
                lastVerse[f] = v;
                FVerseRuns[verseAt[f]++] = v;
            }
        }
    }
}

TVersePlace TSearchIndex::Place(std::uint32_t id) const {
    return FPlaces[id];
}

int TSearchIndex::ChapterCount(int book) const {
    if (book < 1 || book > kBookCount || !FBookRead[static_cast<std::size_t>(book - 1)])
        return -1;
    return static_cast<int>(FChapterFirst[static_cast<std::size_t>(book - 1)].size()) - 1;
}

int TSearchIndex::VerseCountOf(int book, int chapter) const {
    const int chapters = ChapterCount(book);
    if (chapter < 1 || chapter > chapters)
        return -1;
    const auto& first = FChapterFirst[static_cast<std::size_t>(book - 1)];
    return static_cast<int>(first[static_cast<std::size_t>(chapter)] -
                            first[static_cast<std::size_t>(chapter - 1)]);
}

std::int64_t TSearchIndex::VerseId(int book, int chapter, int verse) const {
    const int verses = VerseCountOf(book, chapter);
    if (verse < 1 || verse > verses)
        return -1;
    return FChapterFirst[static_cast<std::size_t>(book - 1)][static_cast<std::size_t>(chapter - 1)] + verse -
           1;
}

std::size_t TSearchIndex::StemLength(std::string_view folded) const {
    // The stemmer only ever takes endings off, so its stem is a prefix of
    // the word; its length in letters is the prefix's length in bytes. A
    // stem that is no prefix (never seen) leaves the word whole.
    const std::string utf8 = Cp1251ToUtf8(folded);
    std::lock_guard<std::mutex> lock(FStemMutex);
    if (!FStemmer)
        FStemmer = std::make_unique<TStemmer>();
    const sb_symbol* stem = sb_stemmer_stem(
        FStemmer->stemmer, reinterpret_cast<const sb_symbol*>(utf8.data()), static_cast<int>(utf8.size()));
    if (stem == nullptr)
        throw std::bad_alloc();
    const auto length = static_cast<std::size_t>(sb_stemmer_length(FStemmer->stemmer));
    if (length > utf8.size() || utf8.compare(0, length, reinterpret_cast<const char*>(stem), length) != 0)
        return folded.size();
    std::size_t letters = 0;
    for (std::size_t i = 0; i < length; ++i)
        letters += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 ? 1 : 0;
    return letters == 0 ? folded.size() : letters;
}

std::size_t TSearchIndex::CachedStemLength(std::uint32_t form) const {
    {
        std::lock_guard<std::mutex> lock(FStemMutex);
        if (FStemLength[form] != 0)
            return FStemLength[form];
    }
    const std::size_t length = StemLength(Form(form));
    std::lock_guard<std::mutex> lock(FStemMutex);
    FStemLength[form] = static_cast<std::uint8_t>(length);
    return length;
}

void TSearchIndex::PrepareWordForms(const std::function<bool()>& cancelled) const {
    for (std::uint32_t f = 0; f < FFormStart.size(); ++f) {
        if (cancelled && f % 1024 == 0 && cancelled())
            return;
        CachedStemLength(f);
    }
}

std::vector<std::uint32_t> TSearchIndex::MatchingForms(const std::string& folded, bool prefix,
                                                       bool wordForms) const {
    std::vector<std::uint32_t> forms;
    if (!prefix && !wordForms) {
        const std::int64_t f = FindForm(folded);
        if (f >= 0)
            forms.push_back(static_cast<std::uint32_t>(f));
        return forms;
    }
    // Every form that begins with `stem`: a run of the sorted forms.
    const std::size_t stemLength = prefix ? folded.size() : StemLength(folded);
    const std::string_view stem = std::string_view(folded).substr(0, stemLength);
    auto it = std::lower_bound(FSorted.begin(), FSorted.end(), stem,
                               [this](std::uint32_t f, std::string_view s) { return Form(f) < s; });
    for (; it != FSorted.end() && Form(*it).substr(0, stem.size()) == stem; ++it)
        if (prefix || CachedStemLength(*it) == stemLength)
            forms.push_back(*it);
    std::sort(forms.begin(), forms.end());
    return forms;
}

void TSearchIndex::FindReference(const TReference& ref, TSearchResult& result) const {
    result.FIsReference = true;
    result.FReference = ref;
    result.FProblem = ReferenceProblem(ref, ChapterCount(ref.book),
                                       [&](int chapter) { return VerseCountOf(ref.book, chapter); });
    if (!result.FProblem.empty())
        return;
    const int first = ref.firstVerse == 0 ? 1 : ref.firstVerse;
    const int last = ref.firstVerse == 0 ? VerseCountOf(ref.book, ref.chapter) : ref.lastVerse;
    for (int v = first; v <= last; ++v)
        result.FVerses.push_back(static_cast<std::uint32_t>(VerseId(ref.book, ref.chapter, v)));
}

TSearchResult TSearchIndex::Search(std::string_view utf8Query, const TSearchOptions& options) const {
    TSearchResult result;
    TReference ref;
    if (ParseReference(utf8Query, ref)) {
        FindReference(ref, result);
        return result;
    }
    const std::vector<TQueryPart> parts = ParseQuery(utf8Query);
    if (parts.empty())
        return result;

    std::uint32_t lo = 0, hi = static_cast<std::uint32_t>(FPlaces.size());
    switch (options.scope) {
    case TSearchScope::Bible:
        break;
    case TSearchScope::OldTestament:
        hi = FBookFirst[kLastOldTestamentBook];
        break;
    case TSearchScope::NewTestament:
        lo = FBookFirst[kLastOldTestamentBook];
        break;
    case TSearchScope::Book:
        if (options.book < 1 || options.book > kBookCount)
            return result;
        lo = FBookFirst[static_cast<std::size_t>(options.book - 1)];
        hi = FBookFirst[static_cast<std::size_t>(options.book)];
        break;
    }

    std::vector<std::vector<std::uint32_t>> lists;
    for (const TQueryPart& part : parts) {
        std::vector<std::uint32_t> verses;
        if (part.words.size() == 1) {
            const TQueryWord& w = part.words[0];
            const auto forms = MatchingForms(w.folded, w.prefix, options.wordForms);
            std::vector<std::pair<const std::uint32_t*, const std::uint32_t*>> runs;
            for (std::uint32_t f : forms)
                runs.emplace_back(FVerseRuns.data() + FVerseRunStart[f],
                                  FVerseRuns.data() + FVerseRunStart[f + 1]);
            if (!runs.empty())
                verses = Union(runs);
            result.FForms.insert(result.FForms.end(), forms.begin(), forms.end());
        } else {
            // Occurrences of the phrase's first word whose next words follow
            // at the next positions of the same verse.
            std::vector<std::uint64_t> at;
            for (std::size_t k = 0; k < part.words.size(); ++k) {
                const TQueryWord& w = part.words[k];
                const auto forms = MatchingForms(w.folded, w.prefix, options.wordForms);
                result.FForms.insert(result.FForms.end(), forms.begin(), forms.end());
                std::vector<std::pair<const std::uint64_t*, const std::uint64_t*>> runs;
                for (std::uint32_t f : forms)
                    runs.emplace_back(FOccRuns.data() + FOccRunStart[f],
                                      FOccRuns.data() + FOccRunStart[f + 1]);
                std::vector<std::uint64_t> occ = runs.empty() ? std::vector<std::uint64_t>() : Union(runs);
                if (k == 0) {
                    at = std::move(occ);
                    continue;
                }
                // Keep a where a + k is an occurrence of word k.
                std::size_t out = 0, j = 0;
                for (std::uint64_t a : at) {
                    const std::uint64_t want = a + k;
                    if ((a & 0xFFFF) + k > kMaxPosition)
                        continue;
                    while (j < occ.size() && occ[j] < want)
                        ++j;
                    if (j < occ.size() && occ[j] == want)
                        at[out++] = a;
                }
                at.resize(out);
            }
            for (std::uint64_t a : at) {
                const auto v = static_cast<std::uint32_t>(a >> 16);
                if (verses.empty() || verses.back() != v)
                    verses.push_back(v);
            }
        }
        ClipTo(verses, lo, hi);
        if (verses.empty())
            return TSearchResult{};
        lists.push_back(std::move(verses));
    }
    std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    result.FVerses = std::move(lists[0]);
    for (std::size_t i = 1; i < lists.size() && !result.FVerses.empty(); ++i)
        IntersectInto(result.FVerses, lists[i]);
    std::sort(result.FForms.begin(), result.FForms.end());
    result.FForms.erase(std::unique(result.FForms.begin(), result.FForms.end()), result.FForms.end());
    return result;
}

std::vector<TWordSpan> TSearchIndex::Spans(const TSearchResult& result, std::uint32_t id) const {
    std::vector<TWordSpan> spans;
    if (id >= FTexts.size())
        return spans;
    std::string folded;
    ForEachWord(FTexts[id], folded, [&](std::size_t start, std::size_t length, std::string_view word) {
        const std::int64_t f = FindForm(word);
        if (f >= 0 &&
            std::binary_search(result.FForms.begin(), result.FForms.end(), static_cast<std::uint32_t>(f)))
            spans.push_back({start, length});
    });
    return spans;
}

} // namespace lumeria
