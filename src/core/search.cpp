#include "core/search.h"

#include "core/bible.h"
#include "core/bits.h"
#include "core/cp1251.h"
#include "core/folded_text.h"
#include "core/text_layer_file.h"
#include "core/utf8.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <future>
#include <stdexcept>
#include <thread>
#include <utility>

namespace lumeria {

namespace {

// The sorted union of sorted runs of verse ids below `verses`: marked in a
// bitmap of the verses and read back in order, so the cost follows the
// total length of the runs, not its logarithm. A few ids (a rare word's
// forms) are sorted instead: clearing and reading back a bitmap of every
// verse would cost more than the ids themselves.
std::vector<std::uint32_t>
Union(const std::vector<std::pair<const std::uint32_t*, const std::uint32_t*>>& runs, std::size_t verses) {
    if (runs.size() == 1)
        return std::vector<std::uint32_t>(runs[0].first, runs[0].second);
    std::size_t total = 0;
    for (const auto& [b, e] : runs)
        total += static_cast<std::size_t>(e - b);
    if (total * 512 < verses) {
        std::vector<std::uint32_t> out;
        out.reserve(total);
        for (const auto& [b, e] : runs)
            out.insert(out.end(), b, e);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    std::vector<std::uint64_t> bits((verses + 63) / 64, 0);
    for (const auto& [b, e] : runs) {
        for (const std::uint32_t* p = b; p != e; ++p)
            bits[*p >> 6] |= std::uint64_t{1} << (*p & 63);
    }
    std::vector<std::uint32_t> out;
    out.reserve(total);
    for (std::size_t w = 0; w < bits.size(); ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
            out.push_back(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(LowestBit(word))));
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
    std::string folded; // in the index's encoding
    bool prefix = false;
};

struct TQueryPart {
    std::vector<TQueryWord> words; // more than one: a phrase
};

// A query's words gathered into parts as they are read: a quotation mark
// opens or closes a phrase (a straight one either), and the words between
// are one part.
class TQueryParts {
public:
    void Quote(bool opening, bool closing) {
        if (FInPhrase && !opening)
            ClosePhrase();
        else if (!FInPhrase && !closing)
            FInPhrase = true;
    }
    // Adds `word`, a prefix when `text` has a '*' at `end`, just after it;
    // returns where reading goes on.
    std::size_t Add(TQueryWord word, std::string_view text, std::size_t end) {
        if (end < text.size() && text[end] == '*') {
            word.prefix = true;
            ++end;
        }
        if (FInPhrase)
            FPhrase.words.push_back(std::move(word));
        else
            FParts.push_back({{std::move(word)}});
        return end;
    }
    std::vector<TQueryPart> Finish() {
        ClosePhrase();
        return std::move(FParts);
    }

private:
    void ClosePhrase() {
        if (!FPhrase.words.empty())
            FParts.push_back(std::move(FPhrase));
        FPhrase = {};
        FInPhrase = false;
    }
    std::vector<TQueryPart> FParts;
    TQueryPart FPhrase;
    bool FInPhrase = false;
};

// Splits a query (UTF-8) into the words and quoted phrases of an index of
// UTF-8 text, folded as the text is (FoldUtf8Text).
std::vector<TQueryPart> ParseUtf8Query(std::string_view utf8) {
    TFoldedText folded;
    FoldUtf8Text(utf8, folded);
    TQueryParts parts;
    const auto isWord = [&folded](std::size_t i) { return (folded.wordBits[i >> 6] >> (i & 63)) & 1; };
    for (std::size_t i = 0; i < utf8.size();) {
        if (!isWord(i)) {
            char32_t code = 0;
            const std::size_t length = DecodeUtf8(utf8, i, code);
            // " « » “ ” „
            const bool opening = code == 0xAB || code == 0x201E || code == 0x201C;
            const bool closing = code == 0xBB || code == 0x201D;
            if (length != 0 && (code == '"' || opening || closing))
                parts.Quote(opening, closing);
            i += length == 0 ? 1 : length;
            continue;
        }
        TQueryWord word;
        const std::size_t start = i;
        while (i < utf8.size() && isWord(i))
            ++i;
        word.folded.assign(folded.bytes.data() + start, std::min(i - start, kMaxWordLength));
        i = parts.Add(std::move(word), utf8, i);
    }
    return parts.Finish();
}

// Splits a query (UTF-8) into words and quoted phrases. Characters without
// a Windows-1251 byte separate words.
std::vector<TQueryPart> ParseQuery(std::string_view utf8) {
    std::string cp;
    cp.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(utf8, i, code);
        const int byte = length == 0 ? -1 : UnicodeToCp1251(code);
        cp += byte > 0 ? static_cast<char>(byte) : ' ';
        i += length == 0 ? 1 : length;
    }
    TQueryParts parts;
    for (std::size_t i = 0; i < cp.size();) {
        const auto c = static_cast<unsigned char>(cp[i]);
        if (c == '"' || c == 0xAB || c == 0xBB || c == 0x93 || c == 0x94 || c == 0x84) { // " « » “ ” „
            parts.Quote(c == 0xAB || c == 0x84 || c == 0x93, c == 0xBB || c == 0x94);
            ++i;
            continue;
        }
        if (FoldWordByte(c) == 0) {
            ++i;
            continue;
        }
        TQueryWord word;
        while (i < cp.size() && FoldWordByte(static_cast<unsigned char>(cp[i])) != 0) {
            if (word.folded.size() < kMaxWordLength)
                word.folded += static_cast<char>(FoldWordByte(static_cast<unsigned char>(cp[i])));
            ++i;
        }
        i = parts.Add(std::move(word), cp, i);
    }
    return parts.Finish();
}

// A book as the reading thread hands it to the indexing one: all the
// indexing needs of it, owned here, so the two threads share nothing else.
struct TBookHandOver {
    bool skipped = false;     // the build was cancelled before the book
    std::exception_ptr error; // why the book could not be read
    std::unique_ptr<TLines> lines;
    struct TChapter {
        int firstLine;
        int verses;
    };
    std::vector<TChapter> chapters;
    // The lines from the first to the end of the last, one buffer with a
    // line break between each two, folded at once.
    std::string_view text;
    TFoldedText folded;
};

// A word a layer file tags with a Strong's number, one entry for each of its
// numbers.
struct TStrongTag {
    std::uint32_t key;
    // The chapter (from 1) in the upper half, the verse (from 1) in the
    // lower one; once placed, the verse id.
    std::uint32_t place;
    std::uint32_t begin;
    std::uint32_t end;
};
using TStrongTags = std::array<std::vector<TStrongTag>, kBookCount>;

// Each letter's numbers 1..kMaxStrongNumber have a slot, the Greek ones
// first: the tags are counted and grouped by it.
constexpr std::size_t kStrongSlots = kMaxStrongNumber + 1;
std::size_t StrongSlot(std::uint32_t key) {
    return (key & ~kStrongHebrew) + ((key & kStrongHebrew) != 0 ? kStrongSlots : 0);
}
std::uint32_t KeyOfStrongSlot(std::size_t slot) {
    return slot >= kStrongSlots ? static_cast<std::uint32_t>(slot - kStrongSlots) | kStrongHebrew
                                : static_cast<std::uint32_t>(slot);
}

// What the layers' threads need of a book that was read, to place its tags:
// how many verses come before each chapter in the book (and after the
// last), and each verse's length.
struct TBookShape {
    bool read = false;
    std::vector<std::uint32_t> chapterFirst;
    std::vector<std::uint32_t> verseBytes;
};

// Places the tags of a book of `shape`: each one's place becomes the verse's
// position in the book, its number's slot counted in `counts`; a tag that
// points past the book's chapters, its chapter's verses or its verse's
// text keeps no number (key 0).
void PlaceStrongTags(std::vector<TStrongTag>& tags, const TBookShape& shape,
                     std::vector<std::uint32_t>& counts) {
    if (counts.empty())
        counts.assign(2 * kStrongSlots, 0);
    const std::vector<std::uint32_t>& first = shape.chapterFirst;
    const std::size_t chapters = first.size() - 1;
    for (TStrongTag& tag : tags) {
        const std::uint32_t chapter = tag.place >> 16, verse = tag.place & 0xFFFF;
        if (chapter < 1 || chapter > chapters || verse < 1 || verse > first[chapter] - first[chapter - 1]) {
            tag.key = 0;
            continue;
        }
        tag.place = first[chapter - 1] + verse - 1;
        if (tag.end > shape.verseBytes[tag.place]) {
            tag.key = 0;
            continue;
        }
        ++counts[StrongSlot(tag.key)];
    }
}

// The tags of every book, placed within it, and how many tags each slot has.
struct TStrongRead {
    TStrongTags tags;
    std::vector<std::uint32_t> counts; // empty: no tags at all
};

// A number of a layer's Strong's mark, "G26" or "H7225" (a capital letter
// and at most five digits), as a key; false for anything else.
bool LayerStrongKey(const char* at, const char* to, std::uint32_t& key) {
    if (to - at < 2 || to - at > 6 || (*at != 'G' && *at != 'H'))
        return false;
    const std::uint32_t letter = *at == 'H' ? kStrongHebrew : 0;
    std::uint32_t number = 0;
    for (++at; at != to; ++at) {
        const auto digit = static_cast<unsigned char>(*at - '0');
        if (digit > 9)
            return false;
        number = number * 10 + digit;
    }
    if (number == 0)
        return false;
    key = number | letter;
    return true;
}

// The Strong's numbers of the layer file at `path` (none without one).
std::vector<TStrongTag> ReadStrongTags(const std::string& path) {
    std::vector<TStrongTag> tags;
    ReadStrongMarks(path, [&tags](int chapter, int verse, std::uint32_t begin, std::uint32_t end,
                                  std::string_view numbers) {
        if (begin >= end || chapter > 0xFFFF || verse > 0xFFFF)
            return;
        // "H7225 H853": each number once.
        const std::size_t first = tags.size();
        const std::uint32_t place =
            static_cast<std::uint32_t>(chapter) << 16 | static_cast<std::uint32_t>(verse);
        const char* at = numbers.data();
        const char* const stop = at + numbers.size();
        while (at < stop) {
            const char* to = at;
            while (to != stop && *to != ' ')
                ++to;
            std::uint32_t key = 0;
            if (LayerStrongKey(at, to, key) &&
                std::none_of(tags.begin() + static_cast<std::ptrdiff_t>(first), tags.end(),
                             [key](const TStrongTag& t) { return t.key == key; }))
                tags.push_back({key, place, begin, end});
            at = to + 1;
        }
    });
    return tags;
}

// Reads the books, one after another, on a thread of its own, each handed
// over whole as soon as it is read. The store and `cancelled` are used on
// that thread alone; the hand-overs pass under the lock.
class TBookReading {
public:
    TBookReading(const std::string& fileMask, ETextEncoding encoding, const std::function<bool()>& cancelled)
        : FStore(fileMask, encoding), FCancelled(cancelled),
          FThread([this] { Run(); }), FLayerThreads{std::thread([this] { ReadLayers(0); }),
                                                    std::thread([this] { ReadLayers(1); })} {}

    // However the build ends, the reading stops first.
    ~TBookReading() {
        {
            std::lock_guard<std::mutex> hold(FLock);
            FStop = true;
            FChanged.notify_all();
        }
        FLayersStop = true;
        FThread.join();
        for (std::thread& thread : FLayerThreads)
            if (thread.joinable())
                thread.join();
    }

    TBookReading(const TBookReading&) = delete;
    TBookReading& operator=(const TBookReading&) = delete;

    // Book n (1..66), once it is handed over; from then on the caller's.
    TBookHandOver Take(int n) {
        std::unique_lock<std::mutex> hold(FLock);
        FChanged.wait(hold, [&] { return FHandedOver >= n; });
        return std::move(FBooks[static_cast<std::size_t>(n - 1)]);
    }

    // The Strong's numbers of every book's layer file, once they are read
    // and placed: on two threads of their own meanwhile, the files being
    // apart from the books'. A layer file that cannot be read leaves its
    // book without numbers (its words are indexed all the same); a failure
    // that is no standard exception ends the build.
    TStrongRead TakeStrongTags() {
        for (std::thread& thread : FLayerThreads)
            thread.join();
        for (const std::exception_ptr& error : FLayerErrors)
            if (error)
                std::rethrow_exception(error);
        TStrongRead read;
        read.tags = std::move(FStrongTags);
        for (std::vector<std::uint32_t>& counts : FStrongCounts) {
            if (read.counts.empty())
                read.counts = std::move(counts);
            else if (!counts.empty())
                for (std::size_t slot = 0; slot < counts.size(); ++slot)
                    read.counts[slot] += counts[slot];
        }
        return read;
    }

private:
    void Run() noexcept {
        bool cancelled = false;
        for (int n = 1; n <= kBookCount; ++n) {
            TBookHandOver& book = FBooks[static_cast<std::size_t>(n - 1)];
            // Whatever goes wrong goes over with the book: nothing is built
            // here from a failure that could throw again.
            try {
                cancelled = cancelled || (FCancelled && FCancelled());
                if (cancelled) {
                    book.skipped = true;
                    FLayersStop = true;
                } else
                    Read(n, book);
            } catch (...) {
                book.error = std::current_exception();
            }
            std::lock_guard<std::mutex> hold(FLock);
            FHandedOver = n;
            FChanged.notify_all();
            if (FStop)
                return;
        }
    }

    // Runs on each of the layers' threads, which share nothing with the
    // reading one but the books' shapes (under the lock) and the flag that
    // stops them (`cancelled` is the reading thread's alone).
    void ReadLayers(std::size_t thread) noexcept {
        try {
            std::vector<std::uint32_t>& counts = FStrongCounts[thread];
            // Books whose tags wait for the book itself to be read.
            std::vector<int> waiting;
            const auto place = [&](bool wait) {
                while (!waiting.empty()) {
                    const int n = waiting.front();
                    {
                        std::unique_lock<std::mutex> hold(FLock);
                        if (wait)
                            FChanged.wait(hold, [&] { return FHandedOver >= n || FStop; });
                        if (FHandedOver < n)
                            return;
                    }
                    waiting.erase(waiting.begin());
                    std::vector<TStrongTag>& tags = FStrongTags[static_cast<std::size_t>(n - 1)];
                    const TBookShape& shape = FShapes[static_cast<std::size_t>(n - 1)];
                    if (shape.read)
                        PlaceStrongTags(tags, shape, counts);
                    else
                        tags = {};
                }
            };
            // The next book's layer, whichever thread is free: the books'
            // sizes differ a hundredfold.
            for (int n = ++FNextLayer; n <= kBookCount && !FLayersStop; n = ++FNextLayer) {
                try {
                    FStrongTags[static_cast<std::size_t>(n - 1)] =
                        ReadStrongTags(FLayerPaths[static_cast<std::size_t>(n - 1)]);
                } catch (const std::exception&) {
                }
                if (!FStrongTags[static_cast<std::size_t>(n - 1)].empty())
                    waiting.push_back(n);
                place(false);
            }
            place(true);
            // Stopped before their books were read.
            for (const int n : waiting)
                FStrongTags[static_cast<std::size_t>(n - 1)] = {};
        } catch (...) {
            FLayerErrors[thread] = std::current_exception();
        }
    }

    void Read(int n, TBookHandOver& book) {
        FStore.LoadBook(n);
        const int chapters = FStore.GetChapterCount(n);
        book.chapters.reserve(static_cast<std::size_t>(chapters));
        for (int c = 1; c <= chapters; ++c)
            book.chapters.push_back({FStore.GetChapterStart(n, c), FStore.GetVerseCount(n, c)});
        book.lines = FStore.ReleaseBook(n);
        const TLines& lines = *book.lines;
        if (lines.Count() > 0) {
            const std::string_view last = lines[lines.Count() - 1];
            book.text = {lines[0].data(),
                         static_cast<std::size_t>(last.data() + last.size() - lines[0].data())};
        }
        if (FStore.Encoding() == ETextEncoding::Utf8)
            FoldUtf8Text(book.text, book.folded);
        else
            FoldText(book.text, book.folded);
        // The book's shape, for its tags; the layers' threads read it once
        // the book is handed over.
        TBookShape& shape = FShapes[static_cast<std::size_t>(n - 1)];
        shape.chapterFirst.reserve(book.chapters.size() + 1);
        shape.chapterFirst.push_back(0);
        for (const TBookHandOver::TChapter& chapter : book.chapters) {
            for (int v = 0; v < chapter.verses; ++v)
                shape.verseBytes.push_back(static_cast<std::uint32_t>(lines[chapter.firstLine + v].size()));
            shape.chapterFirst.push_back(static_cast<std::uint32_t>(shape.verseBytes.size()));
        }
        shape.read = true;
    }

    static std::array<std::string, kBookCount> LayerPaths(const TBible& store) {
        std::array<std::string, kBookCount> paths;
        for (int n = 1; n <= kBookCount; ++n)
            paths[static_cast<std::size_t>(n - 1)] = store.LayerPath(n);
        return paths;
    }

    TBible FStore;
    std::function<bool()> FCancelled;
    std::array<TBookHandOver, kBookCount> FBooks;
    std::mutex FLock;
    std::condition_variable FChanged;
    int FHandedOver = 0; // books 1..FHandedOver are handed over
    bool FStop = false;
    // The layers' threads': the files they read, what they read, the books'
    // shapes, what they failed with, and the flag that stops them.
    const std::array<std::string, kBookCount> FLayerPaths = LayerPaths(FStore);
    TStrongTags FStrongTags;
    std::array<TBookShape, kBookCount> FShapes;              // written before the book is handed over
    std::array<std::vector<std::uint32_t>, 2> FStrongCounts; // each thread's
    std::array<std::exception_ptr, 2> FLayerErrors;
    std::atomic<int> FNextLayer{0}; // the last book whose layer a thread took
    std::atomic<bool> FLayersStop{false};
    std::thread FThread; // last: start once the rest is there
    std::array<std::thread, 2> FLayerThreads;
};

} // namespace

// What the index build keeps until the index is done.
class TSearchIndex::TBuilder {
public:
    explicit TBuilder(TSearchIndex& index) : FIndex(index) {
        // Room for a whole Bible.
        FIndex.FTokens.reserve(std::size_t{1} << 20);
        FIndex.FPlaces.reserve(std::size_t{1} << 15);
        FIndex.FTexts.reserve(std::size_t{1} << 15);
        FIndex.FVerseTokens.reserve(std::size_t{1} << 15);
        FVerseForms.reserve(std::size_t{1} << 19);
        FVerseFormsStart.reserve(std::size_t{1} << 15);
        FVerseFormsStart.push_back(0);
        FSeen.reserve(std::size_t{1} << 16);
    }

    // Books first..last, as the reading hands them over.
    void AddBooks(int first, int last, TBookReading& reading) {
        TSearchIndex& index = FIndex;
        for (int n = first; n <= last; ++n) {
            index.FBookFirst[static_cast<std::size_t>(n - 1)] =
                static_cast<std::uint32_t>(index.FPlaces.size());
            TBookHandOver book = reading.Take(n);
            if (book.skipped)
                continue;
            if (book.error) {
                // A book that cannot be read is left out and named;
                // anything else stops the build.
                try {
                    std::rethrow_exception(book.error);
                } catch (const std::exception& e) {
                    index.FFailures.push_back(std::string(BookNames[static_cast<std::size_t>(n - 1)]) + ": " +
                                              e.what());
                }
                continue;
            }
            AddBook(n, std::move(book));
        }
    }

    void AddBook(int n, TBookHandOver book) {
        TSearchIndex& index = FIndex;
        TWordWalk walk(book.folded);
        std::size_t wordStart = 0, wordEnd = 0;
        bool more = walk.Next(wordStart, wordEnd);
        auto& chapterFirst = index.FChapterFirst[static_cast<std::size_t>(n - 1)];
        for (std::size_t c = 0; c < book.chapters.size(); ++c) {
            chapterFirst.push_back(static_cast<std::uint32_t>(index.FPlaces.size()));
            const TBookHandOver::TChapter& chapter = book.chapters[c];
            for (int v = 0; v < chapter.verses; ++v) {
                const std::string_view text = (*book.lines)[chapter.firstLine + v];
                const auto verse = static_cast<std::uint32_t>(index.FPlaces.size());
                index.FPlaces.push_back({n, static_cast<int>(c + 1), v + 1});
                index.FTexts.push_back(text);
                index.FVerseTokens.push_back(static_cast<std::uint32_t>(index.FTokens.size()));
                const auto from = static_cast<std::size_t>(text.data() - book.text.data());
                const std::size_t to = from + text.size();
                while (more && wordStart < from)
                    more = walk.Next(wordStart, wordEnd); // a line that is no verse
                // The keys of the verse's words first, asking for their
                // slots of the table ahead, so the lookups rarely wait on
                // memory.
                // A word takes a letter and a break at least.
                if (FWords.size() < text.size() / 2 + 1)
                    FWords.resize(std::max(text.size() / 2 + 1, FWords.size() * 2));
                TVerseWord* const words = FWords.data();
                const char* const folded = book.folded.bytes.data();
                std::size_t count = 0;
                while (more && wordStart < to) {
                    const char* const word = folded + wordStart;
                    const TFormKey key = TFormTable::Key(word, std::min(wordEnd - wordStart, kMaxWordLength));
                    index.FForms.Prefetch(key);
                    words[count++] = {key, word};
                    more = walk.Next(wordStart, wordEnd);
                }
                // Room for every word of the verse, written through plain
                // pointers: the vectors' own ends would be reloaded after
                // each store.
                const std::size_t tokenBase = index.FTokens.size();
                const std::size_t formBase = FVerseForms.size();
                index.FTokens.resize(tokenBase + count);
                FVerseForms.resize(formBase + count);
                std::uint32_t* const tokens = index.FTokens.data() + tokenBase;
                std::uint32_t* const verseForms = FVerseForms.data() + formBase;
                std::uint32_t* formOut = verseForms;
                // Room for the forms the verse may add.
                const std::size_t mostForms = index.FForms.Count() + count;
                if (FSeen.size() < mostForms)
                    FSeen.resize(std::max(mostForms, FSeen.size() * 2));
                TFormSeen* const seen = FSeen.data();
                for (std::size_t k = 0; k < count; ++k) {
                    const std::uint32_t form = index.FForms.Add(words[k].key, words[k].folded);
                    tokens[k] = form;
                    // Each form once a verse.
                    if (seen[form].lastVerse != verse) {
                        seen[form].lastVerse = verse;
                        ++seen[form].verses;
                        *formOut++ = form;
                    }
                }
                FVerseForms.resize(formBase + static_cast<std::size_t>(formOut - verseForms));
                FVerseFormsStart.push_back(static_cast<std::uint32_t>(FVerseForms.size()));
            }
        }
        chapterFirst.push_back(static_cast<std::uint32_t>(index.FPlaces.size()));
        index.FBookRead[static_cast<std::size_t>(n - 1)] = true;
        index.FBookLines.push_back(std::move(book.lines));
    }

    // The postings and the forms in the order of their text.
    void Finish(TBookReading& reading) {
        TSearchIndex& index = FIndex;
        index.FVerseTokens.push_back(static_cast<std::uint32_t>(index.FTokens.size()));
        // The Strong's numbers grouped on a thread of their own meanwhile
        // (a text without them has none to group): from here on nothing
        // changes the books' places in the index.
        TStrongRead strongTags = reading.TakeStrongTags();
        std::future<void> strong;
        if (!strongTags.counts.empty())
            strong = std::async(std::launch::async, [this, &strongTags] { GroupStrongTags(strongTags); });
        // The forms in the order of their text, sorted on a thread of their
        // own meanwhile: nothing changes the table from here on.
        std::future<std::vector<std::uint32_t>> sorted =
            std::async(std::launch::async, [&forms = index.FForms] { return forms.SortedByText(); });
        // Each form's verses, from the forms of each verse.
        const std::uint32_t forms = index.FForms.Count();
        std::vector<std::uint32_t>& start = index.FVersesOfFormStart;
        start.assign(forms + 1, 0);
        for (std::uint32_t f = 0; f < forms; ++f)
            start[f + 1] = start[f] + FSeen[f].verses;
        index.FVersesOfForm.resize(FVerseForms.size());
        std::vector<std::uint32_t> at(start.begin(), start.end() - 1);
        const auto verses = static_cast<std::uint32_t>(index.FPlaces.size());
        for (std::uint32_t v = 0; v < verses; ++v)
            for (std::uint32_t k = FVerseFormsStart[v]; k < FVerseFormsStart[v + 1]; ++k)
                index.FVersesOfForm[at[FVerseForms[k]]++] = v;
        index.FFormsByText = sorted.get();
        if (strong.valid())
            strong.get();
    }

    // The tagged words by verse id, grouped by number: a counting sort by
    // the number's slot, which keeps them in the order of the text within
    // each.
    void GroupStrongTags(TStrongRead& read) {
        TSearchIndex& index = FIndex;
        std::vector<std::uint32_t>& counts = read.counts;
        std::uint32_t total = 0;
        for (std::size_t slot = 0; slot < counts.size(); ++slot) {
            const std::uint32_t count = counts[slot];
            if (count == 0)
                continue;
            index.FStrongKeys.push_back(KeyOfStrongSlot(slot));
            index.FStrongStart.push_back(total);
            counts[slot] = total; // from here on, where its next word goes
            total += count;
        }
        if (total == 0)
            return;
        index.FStrongStart.push_back(total);
        index.FStrongHits.reset(new TStrongHit[total]);
        index.FStrongHitCount = total;
        TStrongHit* const hits = index.FStrongHits.get();
        for (std::size_t b = 0; b < read.tags.size(); ++b) {
            const std::uint32_t first = index.FBookFirst[b];
            for (const TStrongTag& tag : read.tags[b])
                if (tag.key != 0)
                    hits[counts[StrongSlot(tag.key)]++] = {first + tag.place, tag.begin, tag.end};
            read.tags[b] = {};
        }
    }

private:
    TSearchIndex& FIndex;
    struct TVerseWord {
        TFormKey key;
        const char* folded;
    };
    std::vector<TVerseWord> FWords; // room for the words of a verse
    // For each form, the last verse that held it, so that a verse lists it
    // once, and how many verses did.
    struct TFormSeen {
        std::uint32_t lastVerse = ~std::uint32_t{0};
        std::uint32_t verses = 0;
    };
    std::vector<TFormSeen> FSeen;
    // The forms of each verse, once each: verse v's are FVerseForms from
    // FVerseFormsStart[v] to FVerseFormsStart[v + 1].
    std::vector<std::uint32_t> FVerseForms;
    std::vector<std::uint32_t> FVerseFormsStart;
};

TSearchIndex::TSearchIndex(const std::string& fileMask, const std::function<bool()>& cancelled,
                           TWordFormsLanguage language, ETextEncoding encoding)
    : FEncoding(encoding) {
    TBuilder builder(*this);
    TBookReading reading(fileMask, encoding, cancelled);
    builder.AddBooks(1, kBookCount, reading);
    FBookFirst[kBookCount] = static_cast<std::uint32_t>(FPlaces.size());
    builder.Finish(reading);
    std::vector<std::string_view> forms(FForms.Count());
    for (std::uint32_t f = 0; f < forms.size(); ++f)
        forms[f] = Form(f);
    // TWordForms works on Windows-1251 words; the words of a UTF-8 text go
    // to the forms of its language, which work out their keys and stems on
    // first need.
    if (encoding == ETextEncoding::Utf8)
        FLanguageForms = std::make_unique<TLanguageForms>(std::move(forms), language.code);
    else
        FWordForms = std::make_unique<TWordForms>(std::move(forms), std::move(language));
}

TSearchIndex::~TSearchIndex() = default;

std::string_view TSearchIndex::Form(std::uint32_t form) const {
    return FForms.Text(form);
}

std::int64_t TSearchIndex::FindForm(std::string_view folded) const {
    return FForms.Find(folded);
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
    if (FLanguageForms)
        FLanguageForms->Prepare(cancelled);
    else
        FWordForms->Prepare(cacheFile, cancelled);
}

std::vector<std::uint32_t> TSearchIndex::MatchingForms(const std::string& folded, bool prefix,
                                                       const TSearchOptions& options) const {
    if (FLanguageForms)
        return FLanguageForms->Matching(folded,
                                        TMatchOptions{options.ignoreMarks, options.wordForms, prefix});
    const bool wordForms = options.wordForms;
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
    auto it = std::lower_bound(FFormsByText.begin(), FFormsByText.end(), stem,
                               [this](std::uint32_t f, std::string_view s) { return Form(f) < s; });
    for (; it != FFormsByText.end() && Form(*it).substr(0, stem.size()) == stem; ++it)
        forms.push_back(*it);
    std::sort(forms.begin(), forms.end());
    return forms;
}

void TSearchIndex::FindReferences(const std::vector<TReference>& refs, const TBookNamer& bookName,
                                  TSearchResult& result) const {
    result.FIsReference = true;
    result.FReference = refs.front();
    result.FReferences = refs;
    std::vector<bool> listed(FPlaces.size());
    for (const TReference& ref : refs) {
        std::string problem = ReferenceProblem(
            ref, ChapterCount(ref.book), [&](int chapter) { return VerseCountOf(ref.book, chapter); },
            bookName ? bookName(ref.book) : std::string());
        if (!problem.empty()) {
            if (result.FProblem.empty())
                result.FProblem = std::move(problem);
            continue;
        }
        const int first = ref.firstVerse == 0 ? 1 : ref.firstVerse;
        const int last = ref.firstVerse == 0 ? VerseCountOf(ref.book, ref.chapter) : ref.lastVerse;
        for (int v = first; v <= last; ++v) {
            const auto id = static_cast<std::uint32_t>(VerseId(ref.book, ref.chapter, v));
            if (!listed[id]) {
                listed[id] = true;
                result.FVerses.push_back(id);
            }
        }
    }
}

TSearchResult TSearchIndex::Search(std::string_view utf8Query, const TSearchOptions& options,
                                   const TBookNamer& bookName) const {
    TSearchResult result;
    // Strong's numbers first: a query naming none reads as it always has.
    const TStrongQuery strong = SplitStrongQuery(utf8Query);
    std::vector<TReference> refs;
    if (strong.ranges.empty() && ParseReferences(utf8Query, refs, bookName)) {
        FindReferences(refs, bookName, result);
        return result;
    }
    const std::string_view words = strong.ranges.empty() ? utf8Query : std::string_view(strong.words);
    const std::vector<TQueryPart> parts =
        FEncoding == ETextEncoding::Utf8 ? ParseUtf8Query(words) : ParseQuery(words);
    if (parts.empty() && strong.ranges.empty())
        return result;
    result.FIsStrong = !strong.ranges.empty();
    // Nothing found; what the result tells of the Strong's numbers stays.
    const auto nothing = [&result] {
        result.FVerses.clear();
        result.FForms.clear();
        result.FStrongNumbers.clear();
        return std::move(result);
    };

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
            return nothing();
        lo = FBookFirst[static_cast<std::size_t>(options.book - 1)];
        hi = FBookFirst[static_cast<std::size_t>(options.book)];
        break;
    }

    std::vector<std::vector<std::uint32_t>> lists;
    if (!strong.ranges.empty()) {
        std::vector<std::uint32_t> verses = StrongVerses(strong.ranges, result);
        ClipTo(verses, lo, hi);
        if (verses.empty())
            return nothing();
        lists.push_back(std::move(verses));
    }
    for (const TQueryPart& part : parts) {
        std::vector<std::uint32_t> verses;
        if (part.words.size() == 1) {
            const TQueryWord& w = part.words[0];
            const auto forms = MatchingForms(w.folded, w.prefix, options);
            std::vector<std::pair<const std::uint32_t*, const std::uint32_t*>> runs;
            for (std::uint32_t f : forms)
                runs.emplace_back(FVersesOfForm.data() + FVersesOfFormStart[f],
                                  FVersesOfForm.data() + FVersesOfFormStart[f + 1]);
            if (!runs.empty())
                verses = Union(runs, FPlaces.size());
            result.FForms.insert(result.FForms.end(), forms.begin(), forms.end());
        } else {
            // The verses holding the phrase's rarest word, then those where
            // the words stand in a row (which they hold then, every one):
            // the common words of a phrase ("in the beginning") are never
            // gathered into lists of their own.
            std::vector<std::vector<std::uint32_t>> phrase;
            for (const TQueryWord& w : part.words) {
                phrase.push_back(MatchingForms(w.folded, w.prefix, options));
                result.FForms.insert(result.FForms.end(), phrase.back().begin(), phrase.back().end());
            }
            const auto occurrences = [this](const std::vector<std::uint32_t>& forms) {
                std::size_t n = 0;
                for (std::uint32_t f : forms)
                    n += FVersesOfFormStart[f + 1] - FVersesOfFormStart[f];
                return n;
            };
            std::size_t rarest = 0;
            std::size_t fewest = occurrences(phrase[0]);
            for (std::size_t k = 1; k < phrase.size(); ++k)
                if (const std::size_t n = occurrences(phrase[k]); n < fewest) {
                    fewest = n;
                    rarest = k;
                }
            std::vector<std::pair<const std::uint32_t*, const std::uint32_t*>> runs;
            for (std::uint32_t f : phrase[rarest])
                runs.emplace_back(FVersesOfForm.data() + FVersesOfFormStart[f],
                                  FVersesOfForm.data() + FVersesOfFormStart[f + 1]);
            std::vector<std::uint32_t> candidates =
                fewest == 0 ? std::vector<std::uint32_t>() : Union(runs, FPlaces.size());
            ClipTo(candidates, lo, hi);
            for (std::uint32_t v : candidates)
                if (HoldsPhrase(v, phrase))
                    verses.push_back(v);
        }
        ClipTo(verses, lo, hi);
        if (verses.empty())
            return nothing();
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

std::vector<std::uint32_t> TSearchIndex::StrongVerses(const std::vector<TStrongRange>& ranges,
                                                      TSearchResult& result) const {
    for (const TStrongRange& range : ranges) {
        const auto b = std::lower_bound(FStrongKeys.begin(), FStrongKeys.end(), range.first);
        const auto e = std::upper_bound(b, FStrongKeys.end(), range.last);
        if (b == e)
            result.FStrongNotCarried.push_back(StrongRangeName(range));
        for (auto k = b; k != e; ++k)
            result.FStrongNumbers.push_back(static_cast<std::uint32_t>(k - FStrongKeys.begin()));
    }
    std::vector<std::uint32_t>& numbers = result.FStrongNumbers;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // Each number's verses once (a verse may hold several of its words),
    // then their union.
    std::vector<std::uint32_t> verses;
    std::vector<std::size_t> ends;
    for (const std::uint32_t k : numbers) {
        const std::size_t first = verses.size();
        for (std::uint32_t h = FStrongStart[k]; h < FStrongStart[k + 1]; ++h)
            if (verses.size() == first || verses.back() != FStrongHits[h].verse)
                verses.push_back(FStrongHits[h].verse);
        ends.push_back(verses.size());
    }
    if (ends.size() <= 1)
        return verses;
    std::vector<std::pair<const std::uint32_t*, const std::uint32_t*>> runs;
    std::size_t from = 0;
    for (const std::size_t end : ends) {
        runs.emplace_back(verses.data() + from, verses.data() + end);
        from = end;
    }
    return Union(runs, FPlaces.size());
}

std::vector<TWordSpan> TSearchIndex::Spans(const TSearchResult& result, std::uint32_t id) const {
    std::vector<TWordSpan> spans;
    if (id >= FTexts.size())
        return spans;
    if (!result.FForms.empty())
        AddWordSpans(result, id, spans);
    // The words tagged with a number found: each number's words of the
    // verse are a run of its list.
    const std::size_t words = spans.size();
    for (const std::uint32_t k : result.FStrongNumbers) {
        const TStrongHit* const first = FStrongHits.get() + FStrongStart[k];
        const TStrongHit* const last = FStrongHits.get() + FStrongStart[k + 1];
        const TStrongHit* hit = std::lower_bound(
            first, last, id, [](const TStrongHit& h, std::uint32_t v) { return h.verse < v; });
        for (; hit != last && hit->verse == id; ++hit)
            spans.push_back({hit->begin, hit->end - hit->begin});
    }
    if (spans.size() == words)
        return spans;
    // In text order, a word marked twice (by its text and its number, or
    // by two numbers) as one span.
    std::sort(spans.begin(), spans.end(),
              [](const TWordSpan& a, const TWordSpan& b) { return a.start < b.start; });
    std::size_t out = 0;
    for (std::size_t i = 1; i < spans.size(); ++i) {
        TWordSpan& last = spans[out];
        if (spans[i].start <= last.start + last.length)
            last.length = std::max(last.start + last.length, spans[i].start + spans[i].length) - last.start;
        else
            spans[++out] = spans[i];
    }
    spans.resize(out + 1);
    return spans;
}

void TSearchIndex::AddWordSpans(const TSearchResult& result, std::uint32_t id,
                                std::vector<TWordSpan>& spans) const {
    TFoldedText folded;
    if (FEncoding == ETextEncoding::Utf8)
        FoldUtf8Text(FTexts[id], folded);
    else
        FoldText(FTexts[id], folded);
    TWordWalk walk(folded);
    std::size_t start = 0, end = 0;
    while (walk.Next(start, end)) {
        const char* const word = folded.bytes.data() + start;
        const std::int64_t f =
            FForms.Find(TFormTable::Key(word, std::min(end - start, kMaxWordLength)), word);
        if (f >= 0 &&
            std::binary_search(result.FForms.begin(), result.FForms.end(), static_cast<std::uint32_t>(f)))
            spans.push_back({start, end - start});
    }
}

} // namespace lumeria
