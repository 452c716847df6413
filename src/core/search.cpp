#include "core/search.h"

#include "core/bible.h"
#include "core/cp1251.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <condition_variable>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>

namespace lumeria {

namespace {

constexpr std::size_t kMaxWordLength = 255; // longer words are cut there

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

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The form keys below take the first bytes of a word as the low bytes of a number"
#endif

// Zero bytes kept after a folded text, so a word's key can be read 8
// bytes at a time past its end.
constexpr std::size_t kPad = 32;

std::uint64_t Load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// A mask of the low `n` bytes of a number.
std::uint64_t LowBytes(std::size_t n) {
    return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// Folds a Windows-1251 text byte by byte as FoldWordByte does into `out`
// (followed by kPad zero bytes), and sets bit i of `bits` for each byte i
// that is a word character, 16 bytes at a time where SSE2 is there. One
// word of `bits` more than needed stays clear, so every run of set bits
// ends inside it.
void FoldText(std::string_view text, std::vector<char>& out, std::vector<std::uint64_t>& bits) {
    const std::size_t n = text.size();
    const char* const p = text.data();
    if (out.size() < n + kPad)
        out.resize(n + kPad);
    char* const o = out.data();
    bits.assign(n / 64 + 2, 0);
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // 0xC0..0xFF (А..я) are -64..-1 as signed bytes; setting bit 5 makes
        // capitals small, Cyrillic and Latin alike.
        const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
        const __m128i cyrillic =
            _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-65)), _mm_cmplt_epi8(v, zero));
        const __m128i latin = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                            _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                            _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
        const __m128i yo = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xA8))),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xB8))));
        const __m128i folded = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_or_si128(cyrillic, latin), lower), _mm_and_si128(digit, v)),
            _mm_and_si128(yo, _mm_set1_epi8(static_cast<char>(0xE5))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), folded);
        const auto mask = static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, zero))) ^ 0xFFFFu);
        bits[i >> 6] |= mask << (i & 63);
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = kFold.map[static_cast<unsigned char>(p[i])];
        o[i] = static_cast<char>(c);
        if (c != 0)
            bits[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
    std::memset(o + n, 0, kPad);
}

// Scratch space for ForEachWord.
struct TWordScratch {
    std::vector<char> folded;
    std::vector<std::uint64_t> bits;
};

// Calls `word(start, length, folded, cut)` for each word of a Windows-1251
// text: its place in the text, and its folded bytes (followed by at least 8
// readable bytes) cut to kMaxWordLength. `scratch` is space for the folding.
template <class F> void ForEachWord(std::string_view text, TWordScratch& scratch, F&& word) {
    FoldText(text, scratch.folded, scratch.bits);
    const std::vector<std::uint64_t>& bits = scratch.bits;
    const char* const folded = scratch.folded.data();
    std::size_t w = 0;
    std::uint64_t rest = bits[0];
    for (;;) {
        while (rest == 0) {
            if (++w == bits.size())
                return;
            rest = bits[w];
        }
        const std::size_t start = w * 64 + static_cast<std::size_t>(__builtin_ctzll(rest));
        // The end: the first clear bit after start.
        std::uint64_t clear = ~bits[w] & (~std::uint64_t{0} << (start & 63));
        while (clear == 0)
            clear = ~bits[++w];
        const std::size_t end = w * 64 + static_cast<std::size_t>(__builtin_ctzll(clear));
        rest = bits[w] & (~std::uint64_t{0} << (end & 63));
        word(start, end - start, folded + start, std::min(end - start, kMaxWordLength));
    }
}

// The sorted union of sorted runs of verse ids below `verses`: marked in a
// bitmap of the verses and read back in order, so the cost follows the
// total length of the runs, not its logarithm.
std::vector<std::uint32_t>
Union(const std::vector<std::pair<const std::uint32_t*, const std::uint32_t*>>& runs, std::size_t verses) {
    if (runs.size() == 1)
        return std::vector<std::uint32_t>(runs[0].first, runs[0].second);
    std::vector<std::uint64_t> bits((verses + 63) / 64, 0);
    std::size_t total = 0;
    for (const auto& [b, e] : runs) {
        total += static_cast<std::size_t>(e - b);
        for (const std::uint32_t* p = b; p != e; ++p)
            bits[*p >> 6] |= std::uint64_t{1} << (*p & 63);
    }
    std::vector<std::uint32_t> out;
    out.reserve(total);
    for (std::size_t w = 0; w < bits.size(); ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
            out.push_back(
                static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word))));
    }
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

struct TSearchIndex::TFormKey {
    std::uint64_t lo; // the first 8 bytes, zero-padded
    std::uint64_t hi; // the next 8
    std::uint32_t hash;
    std::uint32_t length;
};

inline TSearchIndex::TFormKey TSearchIndex::MakeKey(const char* folded, std::size_t length) {
    // The masks keeping the first n bytes of a word, n up to 16, in two
    // numbers.
    struct TMasks {
        std::uint64_t lo[17];
        std::uint64_t hi[17];
        constexpr TMasks() : lo(), hi() {
            for (std::size_t n = 0; n <= 16; ++n) {
                lo[n] = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
                hi[n] = n <= 8 ? 0 : n >= 16 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (n - 8))) - 1;
            }
        }
    };
    static constexpr TMasks kMasks;
    const std::size_t n = std::min<std::size_t>(length, 16);
    TFormKey key;
    key.length = static_cast<std::uint32_t>(length);
    key.lo = Load64(folded) & kMasks.lo[n];
    key.hi = Load64(folded + 8) & kMasks.hi[n];
    // A multiplicative hash: its top bits depend on every bit of the word,
    // and a slot is chosen by them.
    std::uint64_t h = key.lo ^ key.hi * 0xC2B2AE3D27D4EB4Full;
    if (length > 16)
        for (std::size_t i = 16; i < length; i += 8)
            h = (h ^ (Load64(folded + i) & LowBytes(length - i))) * 0xBF58476D1CE4E5B9ull;
    key.hash = static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
    return key;
}

inline bool TSearchIndex::Holds(const TSlot& s, const TFormKey& key, const char* folded,
                                std::size_t length) const {
    // Up to 15 bytes, the key is the whole word.
    return s.lo == key.lo && s.hi == key.hi &&
           (length < 16 || (s.hash == key.hash && Form(s.form - 1) == std::string_view(folded, length)));
}

TSearchIndex::TSearchIndex(const std::string& fileMask, const std::function<bool()>& cancelled,
                           TWordFormsLanguage language)
    : FBible(std::make_unique<TBible>(fileMask)) {
    // Room for the forms of a whole Bible without growing.
    constexpr unsigned kTableBits = 16;
    FTable.assign(std::size_t{1} << kTableBits, TSlot{});
    FSlotShift = 32 - kTableBits;
    FTokens.reserve(std::size_t{1} << 20);
    FPlaces.reserve(std::size_t{1} << 15);
    FTexts.reserve(std::size_t{1} << 15);
    FVerseTokens.reserve(std::size_t{1} << 15);
    struct TVerseWord {
        TFormKey key;
        const char* folded;
    };
    std::unique_ptr<TVerseWord[]> words;
    std::size_t wordRoom = 0;
    TSlot* table = FTable.data();
    std::size_t mask = FTable.size() - 1;
    // The forms of each verse, once each.
    std::vector<std::uint32_t> verseForms, formStart{0};
    verseForms.reserve(std::size_t{1} << 19);
    formStart.reserve(std::size_t{1} << 15);
    // The books are read on a thread of their own, ahead of the indexing
    // here: book n is there to index once `loaded` reaches n. Each book is
    // touched by one thread at a time.
    std::array<std::string, kBookCount> failed; // why a book was not read
    std::array<bool, kBookCount> skipped{};     // not read: cancelled
    // Each book's lines lie one after another in one buffer, a line break
    // between each two: folded there at once.
    std::array<std::string_view, kBookCount> regions;
    std::array<TWordScratch, kBookCount> folded;
    std::exception_ptr loadError; // ends the reading
    int loaded = 0;
    bool stop = false;
    std::mutex lock;
    std::condition_variable changed;
    std::thread loader([&] {
        for (int n = 1; n <= kBookCount; ++n) {
            const auto i = static_cast<std::size_t>(n - 1);
            bool last = false;
            try {
                if (cancelled && cancelled()) {
                    skipped[i] = true;
                } else {
                    const TLines& lines = FBible->LoadBook(n);
                    if (lines.Count() > 0) {
                        const std::string_view lastLine = lines[lines.Count() - 1];
                        regions[i] = {
                            lines[0].data(),
                            static_cast<std::size_t>(lastLine.data() + lastLine.size() - lines[0].data())};
                    }
                    FoldText(regions[i], folded[i].folded, folded[i].bits);
                }
            } catch (const std::exception& e) {
                failed[i] = std::string(BookNames[i]) + ": " + e.what();
            } catch (...) {
                loadError = std::current_exception();
                last = true;
            }
            std::lock_guard<std::mutex> hold(lock);
            loaded = n;
            changed.notify_all();
            if (last || stop)
                return;
        }
    });
    // However this constructor is left, the reading stops first.
    struct TJoin {
        std::thread& thread;
        std::mutex& lock;
        bool& stop;
        ~TJoin() {
            {
                std::lock_guard<std::mutex> hold(lock);
                stop = true;
            }
            thread.join();
        }
    } join{loader, lock, stop};

    for (int n = 1; n <= kBookCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        FBookFirst[i] = static_cast<std::uint32_t>(FPlaces.size());
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return loaded >= n; });
            if (loadError && loaded == n)
                std::rethrow_exception(loadError);
        }
        if (skipped[i])
            continue;
        if (!failed[i].empty()) {
            FFailures.push_back(std::move(failed[i]));
            continue;
        }
        FBookRead[i] = true;
        const TLines& lines = FBible->LoadBook(n);
        const std::string_view region = regions[i];
        TWordScratch& scratch = folded[i];
        const std::uint64_t* const bits = scratch.bits.data();
        const std::size_t chunks = scratch.bits.size();
        // Room for the book's tokens and forms: at most one for each word
        // the buffer holds.
        std::size_t most = 0;
        for (std::size_t w = 0, carry = 0; w < chunks; ++w) {
            const std::uint64_t b = bits[w];
            most += static_cast<std::size_t>(__builtin_popcountll(b & ~((b << 1) | carry)));
            carry = b >> 63;
        }
        const std::size_t tokenBase = FTokens.size(), formBase = verseForms.size();
        FTokens.resize(tokenBase + most);
        verseForms.resize(formBase + most);
        std::uint32_t* tokenOut = FTokens.data() + tokenBase;
        std::uint32_t* formOut = verseForms.data() + formBase;

        // The words of the book in order, from the bits where a run of word
        // bytes begins and where one ends (the byte after it): the first
        // start and the first end taken each time.
        std::size_t startChunk = 0, endChunk = 0;
        std::uint64_t starts = bits[0] & ~(bits[0] << 1), ends = ~bits[0] & (bits[0] << 1);
        std::size_t wordStart = 0, wordEnd = 0;
        bool more = true;
        const auto nextWord = [&] {
            while (starts == 0) {
                if (++startChunk == chunks) {
                    more = false;
                    return;
                }
                const std::uint64_t b = bits[startChunk];
                starts = b & ~((b << 1) | (bits[startChunk - 1] >> 63));
            }
            wordStart = startChunk * 64 + static_cast<std::size_t>(__builtin_ctzll(starts));
            starts &= starts - 1;
            while (ends == 0) {
                // The last chunk is clear, so every word ends.
                const std::uint64_t b = bits[++endChunk];
                ends = ~b & ((b << 1) | (bits[endChunk - 1] >> 63));
            }
            wordEnd = endChunk * 64 + static_cast<std::size_t>(__builtin_ctzll(ends));
            ends &= ends - 1;
        };
        nextWord();

        const int chapters = FBible->GetChapterCount(n);
        auto& chapterFirst = FChapterFirst[static_cast<std::size_t>(n - 1)];
        for (int c = 1; c <= chapters; ++c) {
            chapterFirst.push_back(static_cast<std::uint32_t>(FPlaces.size()));
            const int start = FBible->GetChapterStart(n, c);
            const int verses = FBible->GetVerseCount(n, c);
            for (int v = 1; v <= verses; ++v) {
                const std::string_view text = lines[start + v - 1];
                const auto id = static_cast<std::uint32_t>(FPlaces.size());
                FPlaces.push_back({n, c, v});
                FTexts.push_back(text);
                FVerseTokens.push_back(static_cast<std::uint32_t>(tokenOut - FTokens.data()));
                // A word takes a letter and a break at least.
                if (text.size() / 2 + 1 > wordRoom) {
                    wordRoom = std::max(text.size() / 2 + 1, wordRoom * 2);
                    words.reset(new TVerseWord[wordRoom]);
                }
                // The keys of the verse's words first, asking for their slots
                // of the table ahead, so the lookups below rarely wait on
                // memory.
                const auto from = static_cast<std::size_t>(text.data() - region.data());
                const std::size_t to = from + text.size();
                while (more && wordStart < from)
                    nextWord(); // a line that is no verse
                std::size_t count = 0;
                while (more && wordStart < to) {
                    const char* const word = scratch.folded.data() + wordStart;
                    const std::size_t length = std::min(wordEnd - wordStart, kMaxWordLength);
                    const TFormKey key = MakeKey(word, length);
                    __builtin_prefetch(table + SlotOf(key.hash));
                    words[count++] = {key, word};
                    nextWord();
                }
                for (std::size_t k = 0; k < count; ++k) {
                    const TVerseWord& word = words[k];
                    TSlot* slot;
                    for (std::size_t at = SlotOf(word.key.hash);; at = (at + 1) & mask) {
                        slot = table + at;
                        if (Holds(*slot, word.key, word.folded, word.key.length))
                            break;
                        if (slot->form == 0) {
                            slot = &AddForm(word.key, word.folded, at);
                            table = FTable.data();
                            mask = FTable.size() - 1;
                            break;
                        }
                    }
                    const std::uint32_t form = slot->form - 1;
                    *tokenOut++ = form;
                    if (slot->lastVerse != id) {
                        slot->lastVerse = id;
                        ++slot->verses;
                        *formOut++ = form;
                    }
                }
                formStart.push_back(static_cast<std::uint32_t>(formOut - verseForms.data()));
            }
        }
        FTokens.resize(static_cast<std::size_t>(tokenOut - FTokens.data()));
        verseForms.resize(static_cast<std::size_t>(formOut - verseForms.data()));
        chapterFirst.push_back(static_cast<std::uint32_t>(FPlaces.size()));
        scratch = TWordScratch{}; // done with
    }
    FBookFirst[kBookCount] = static_cast<std::uint32_t>(FPlaces.size());
    FVerseTokens.push_back(static_cast<std::uint32_t>(FTokens.size()));
    std::vector<std::uint32_t> verseCounts(FFormRefs.size());
    for (const TSlot& s : FTable)
        if (s.form != 0)
            verseCounts[s.form - 1] = s.verses;
    BuildPostings(verseCounts, verseForms, formStart);
    SortForms();
    std::vector<std::string_view> forms(FFormRefs.size());
    for (std::uint32_t f = 0; f < forms.size(); ++f)
        forms[f] = Form(f);
    FWordForms = std::make_unique<TWordForms>(std::move(forms), std::move(language));
}

TSearchIndex::~TSearchIndex() = default;

std::string_view TSearchIndex::Form(std::uint32_t form) const {
    const TFormRef& ref = FFormRefs[form];
    return {FFormText.data() + ref.start, ref.length};
}

std::int64_t TSearchIndex::FindForm(const TFormKey& key, const char* folded, std::size_t length) const {
    const std::size_t mask = FTable.size() - 1;
    for (std::size_t slot = SlotOf(key.hash);; slot = (slot + 1) & mask) {
        const TSlot& s = FTable[slot];
        if (s.form == 0)
            return -1;
        if (Holds(s, key, folded, length))
            return s.form - 1;
    }
}

std::int64_t TSearchIndex::FindForm(std::string_view folded) const {
    char padded[kMaxWordLength + kPad] = {};
    const std::size_t length = std::min(folded.size(), kMaxWordLength);
    std::memcpy(padded, folded.data(), length);
    return FindForm(MakeKey(padded, length), padded, length);
}

TSearchIndex::TSlot& TSearchIndex::AddForm(const TFormKey& key, const char* folded, std::size_t slot) {
    // Keep the table at most 70% full.
    if ((FFormRefs.size() + 1) * 10 > FTable.size() * 7) {
        GrowTable();
        const std::size_t mask = FTable.size() - 1;
        for (slot = SlotOf(key.hash); FTable[slot].form != 0; slot = (slot + 1) & mask) {
        }
    }
    const auto id = static_cast<std::uint32_t>(FFormRefs.size());
    FFormRefs.push_back({static_cast<std::uint32_t>(FFormText.size()), key.length});
    FFormText.append(folded, key.length);
    FTable[slot] = {key.lo, key.hi, key.hash, id + 1, ~std::uint32_t{0}, 0};
    return FTable[slot];
}

void TSearchIndex::GrowTable() {
    std::vector<TSlot> table(FTable.size() * 2, TSlot{});
    const std::size_t mask = table.size() - 1;
    for (const TSlot& s : FTable) {
        if (s.form == 0)
            continue;
        std::size_t to = s.hash >> (FSlotShift - 1);
        while (table[to].form != 0)
            to = (to + 1) & mask;
        table[to] = s;
    }
    FTable.swap(table);
    --FSlotShift;
}

void TSearchIndex::BuildPostings(const std::vector<std::uint32_t>& verseCounts,
                                 const std::vector<std::uint32_t>& verseForms,
                                 const std::vector<std::uint32_t>& formStart) {
    const std::size_t forms = FFormRefs.size();
    FVerseRunStart.resize(forms + 1);
    FVerseRunStart[0] = 0;
    for (std::size_t f = 0; f < forms; ++f)
        FVerseRunStart[f + 1] = FVerseRunStart[f] + verseCounts[f];
    FVerseRuns.resize(FVerseRunStart[forms]);
    std::vector<std::uint32_t> at(FVerseRunStart.begin(), FVerseRunStart.end() - 1);
    std::uint32_t* const runs = FVerseRuns.data();
    const auto verses = static_cast<std::uint32_t>(FPlaces.size());
    for (std::uint32_t v = 0; v < verses; ++v)
        for (std::uint32_t k = formStart[v]; k < formStart[v + 1]; ++k)
            runs[at[verseForms[k]]++] = v;
}

void TSearchIndex::SortForms() {
    // By the first 8 bytes as one big-endian number (a shorter word padded
    // with zeros, which no word holds), in a radix sort a byte at a time;
    // then each run of forms sharing those bytes by the rest.
    struct TSortKey {
        std::uint64_t key;
        std::uint64_t form;
    };
    std::vector<TSortKey> keys, other(FFormRefs.size());
    keys.reserve(FFormRefs.size());
    std::vector<std::uint64_t> next(FFormRefs.size()); // the next 8 bytes of each form, big-endian
    for (const TSlot& s : FTable)
        if (s.form != 0) {
            keys.push_back({__builtin_bswap64(s.lo), s.form - 1});
            next[s.form - 1] = __builtin_bswap64(s.hi);
        }
    // The count of each byte at each place, in four sets taken in turn, so
    // keys that repeat a byte do not wait on one counter.
    std::vector<std::array<std::uint32_t, 256>> counts(8 * 4, std::array<std::uint32_t, 256>{});
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint64_t key = keys[i].key;
        for (std::size_t d = 0; d < 8; ++d)
            ++counts[d * 4 + (i & 3)][(key >> (8 * d)) & 0xFF];
    }
    for (std::size_t d = 0; d < 8; ++d)
        for (std::size_t b = 0; b < 256; ++b)
            counts[d * 4][b] += counts[d * 4 + 1][b] + counts[d * 4 + 2][b] + counts[d * 4 + 3][b];
    for (std::size_t d = 0; d < 8; ++d) {
        auto& count = counts[d * 4];
        if (std::find(count.begin(), count.end(), keys.size()) != count.end())
            continue; // every key has the same byte here
        std::uint32_t at = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t n = c;
            c = at;
            at += n;
        }
        for (const TSortKey& k : keys)
            other[count[(k.key >> (8 * d)) & 0xFF]++] = k;
        keys.swap(other);
    }
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i + 1;
        while (j < keys.size() && keys[j].key == keys[i].key)
            ++j;
        if (j - i > 1)
            std::sort(keys.begin() + static_cast<std::ptrdiff_t>(i),
                      keys.begin() + static_cast<std::ptrdiff_t>(j),
                      [&](const TSortKey& x, const TSortKey& y) {
                          if (next[x.form] != next[y.form])
                              return next[x.form] < next[y.form];
                          // Both at least 16 bytes long.
                          return Form(static_cast<std::uint32_t>(x.form)).substr(16) <
                                 Form(static_cast<std::uint32_t>(y.form)).substr(16);
                      });
        i = j;
    }
    FSorted.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        FSorted[i] = static_cast<std::uint32_t>(keys[i].form);
}

bool TSearchIndex::HoldsPhrase(std::uint32_t v, const std::vector<std::vector<std::uint32_t>>& forms) const {
    const std::uint32_t first = FVerseTokens[v], end = FVerseTokens[v + 1];
    const std::size_t words = forms.size();
    for (std::uint32_t t = first; t + words <= end; ++t) {
        std::size_t k = 0;
        while (k < words && std::binary_search(forms[k].begin(), forms[k].end(), FTokens[t + k]))
            ++k;
        if (k == words)
            return true;
    }
    return false;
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

void TSearchIndex::PrepareWordForms(const std::function<bool()>& cancelled,
                                    const std::string& cacheFile) const {
    FWordForms->Prepare(cacheFile, cancelled);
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
    if (!prefix)
        return FWordForms->FormsOf(folded, FindForm(folded));
    // Every form that begins with the word: a run of the sorted forms.
    const std::string_view stem = folded;
    auto it = std::lower_bound(FSorted.begin(), FSorted.end(), stem,
                               [this](std::uint32_t f, std::string_view s) { return Form(f) < s; });
    for (; it != FSorted.end() && Form(*it).substr(0, stem.size()) == stem; ++it)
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
                verses = Union(runs, FPlaces.size());
            result.FForms.insert(result.FForms.end(), forms.begin(), forms.end());
        } else {
            // The verses holding every word of the phrase, then those where
            // the words stand in a row.
            std::vector<std::vector<std::uint32_t>> phrase;
            for (const TQueryWord& w : part.words) {
                phrase.push_back(MatchingForms(w.folded, w.prefix, options.wordForms));
                result.FForms.insert(result.FForms.end(), phrase.back().begin(), phrase.back().end());
            }
            std::vector<std::uint32_t> candidates;
            for (std::size_t k = 0; k < phrase.size(); ++k) {
                std::vector<std::pair<const std::uint32_t*, const std::uint32_t*>> runs;
                for (std::uint32_t f : phrase[k])
                    runs.emplace_back(FVerseRuns.data() + FVerseRunStart[f],
                                      FVerseRuns.data() + FVerseRunStart[f + 1]);
                std::vector<std::uint32_t> holding =
                    runs.empty() ? std::vector<std::uint32_t>() : Union(runs, FPlaces.size());
                ClipTo(holding, lo, hi);
                if (k == 0)
                    candidates = std::move(holding);
                else
                    IntersectInto(candidates, holding);
            }
            for (std::uint32_t v : candidates)
                if (HoldsPhrase(v, phrase))
                    verses.push_back(v);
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
    TWordScratch scratch;
    ForEachWord(FTexts[id], scratch,
                [&](std::size_t start, std::size_t length, const char* folded, std::size_t cut) {
                    const std::int64_t f = FindForm(MakeKey(folded, cut), folded, cut);
                    if (f >= 0 && std::binary_search(result.FForms.begin(), result.FForms.end(),
                                                     static_cast<std::uint32_t>(f)))
                        spans.push_back({start, length});
                });
    return spans;
}

} // namespace lumeria
