/*
 * Builds and reads the store files of commentaries and dictionaries, with the Text.ini manifest
 * that says which kind a folder holds. CommentaryBookBytes and DictionaryBytes turn sorted or raw
 * entries into the bytes of one file: a header, fixed-size tables, then text. TCommentary and
 * TDictionary check the header and sizes first, search the tables in memory, and then read one
 * entry's text by seek, comparing it with its checksum. Writer and reader share the record sizes,
 * the limits and, for dictionaries, the key folding, so a change to one side must be made on the
 * other. Bad input and damaged files end in EStudyStoreError.
 */
#include "core/study_texts.h"

#include "core/unicode_fold.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <set>
#include <tuple>

namespace lumeria {

namespace {

// What the files begin with; the last two characters are the form's version.
constexpr char kCommentaryMagic[] = "LUMCMT01";
constexpr char kDictionaryMagic[] = "LUMDIC01";
constexpr std::size_t kMagicSize = 8;

// These sizes are the sums of the Put16 and Put32 calls that write each part. The commentary
// header is 8 bytes of magic and four 32-bit numbers (24), its record four 16-bit and three 32-bit
// numbers (20). The dictionary header is the magic and six 32-bit numbers (32), its entry record
// five 32-bit numbers (20), its index record three 32-bit and two 16-bit numbers (16).
constexpr std::size_t kCommentaryHeader = 24;
constexpr std::size_t kCommentaryRecord = 20;
constexpr std::size_t kDictionaryHeader = 32;
constexpr std::size_t kDictionaryEntryRecord = 20;
constexpr std::size_t kDictionaryIndexRecord = 16;

// Limits the files are held to: far beyond any real commentary or
// dictionary (the longest entry of Spurgeon's Psalms is a few hundred KB),
// so that a damaged count never makes the reader ask for gigabytes.
constexpr std::uint32_t kMaxEntries = 1u << 20;
constexpr std::uint32_t kMaxEntryBytes = 16u << 20;
constexpr std::uint64_t kMaxFileBytes = 1ull << 31;
// An index record keeps its two lengths in 16 bits, so no longer text can be indexed.
constexpr std::size_t kMaxKeyBytes = 0xFFFF;

constexpr int kBooks = 66;

// FNV-1a, 32 bits: the checksum of each entry's text and of each table.
std::uint32_t Checksum(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Numbers are written low byte first whatever the machine's own order, so 0x1234 becomes the bytes
// 34 12. Bits above the sixteenth are dropped.
void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// The caller makes sure that both bytes exist. Each goes through unsigned char first, since a
// plain char may be signed and 0xFF would then spread ones over the upper bits.
std::uint32_t Get16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t Get32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Decodes the text character by character and stops at the first sequence the decoder gives no
// length for. Empty text passes.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, i, code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// Changes ASCII letters alone, without the locale; bytes of longer UTF-8 characters stay as they
// are.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// An empty folder gives the bare name, not a path from the root.
std::string PathIn(const std::string& folder, std::string_view name) {
    if (folder.empty() || folder.back() == '/')
        return folder + std::string(name);
    return folder + '/' + std::string(name);
}

// Being noreturn, it lets a check be written as one statement: the code after it may rely on the
// condition having held.
[[noreturn]] void Damaged(const std::string& path, const std::string& why) {
    throw EStudyStoreError(path + ": " + why + ": the file is damaged; import the text again");
}

// A store file read by seek.
class TStoreFile {
public:
    explicit TStoreFile(std::string path) : FPath(std::move(path)) {
        FIn.open(FPath, std::ios::binary);
        if (!FIn)
            throw EStudyStoreError(FPath + ": cannot open the file");
        // The size is taken once, at opening, and every later read is checked against it.
        FIn.seekg(0, std::ios::end);
        const std::streamoff size = FIn.tellg();
        if (size < 0)
            throw EStudyStoreError(FPath + ": cannot read the file");
        FSize = static_cast<std::uint64_t>(size);
        if (FSize > kMaxFileBytes)
            Damaged(FPath, "larger than any store file");
    }

    const std::string& Path() const { return FPath; }
    std::uint64_t Size() const { return FSize; }

    std::string Read(std::uint64_t at, std::uint64_t size) {
        // Written as a subtraction because at + size could wrap round for large values and pass;
        // the first test keeps FSize - at from going below zero.
        if (at > FSize || size > FSize - at)
            Damaged(FPath, "a table points past the end of the file");
        std::string bytes(static_cast<std::size_t>(size), '\0');
        // A failed or short read leaves the stream's error bits set, and seekg would then do
        // nothing, so they are cleared before each seek.
        FIn.clear();
        FIn.seekg(static_cast<std::streamoff>(at));
        FIn.read(bytes.data(), static_cast<std::streamsize>(size));
        if (static_cast<std::uint64_t>(FIn.gcount()) != size)
            throw EStudyStoreError(FPath + ": cannot read the file");
        return bytes;
    }

private:
    std::string FPath;
    std::ifstream FIn;
    std::uint64_t FSize = 0;
};

// One folder, built at first use, serves both the writing of the index and the looking up. The
// folded keys are stored in the dictionary files, so other rules here would no longer match files
// already written.
const TUnicodeFolder& KeyFolder() {
    static const TUnicodeFolder folder{TFoldRules{}};
    return folder;
}

} // namespace

const char* TextKindName(ETextKind kind) {
    switch (kind) {
    case ETextKind::Commentary:
        return "Commentary";
    case ETextKind::Dictionary:
        return "Dictionary";
    case ETextKind::Bible:
        break;
    }
    return "Bible";
}

// An empty name means a Bible, so a "Kind=" line without a value is accepted; an unknown word
// gives nullopt, which ReadStudyManifest turns into an error.
std::optional<ETextKind> TextKindFromName(std::string_view name) {
    const std::string word = Lower(Trimmed(name));
    if (word.empty() || word == "bible")
        return ETextKind::Bible;
    if (word == "commentary")
        return ETextKind::Commentary;
    if (word == "dictionary")
        return ETextKind::Dictionary;
    return std::nullopt;
}

// A folder without a Text.ini gives the manifest's default values, not an error. Lines without
// "=", or with nothing before it, are skipped, and so are unknown keys. When a key comes twice the
// later line wins.
TStudyManifest ReadStudyManifest(const std::string& folder) {
    TStudyManifest manifest;
    const std::string path = PathIn(folder, "Text.ini");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return manifest;
    std::string line;
    std::size_t read = 0;
    // A manifest is a few lines; what lies beyond 64 KB is not one.
    while (read < 64 * 1024 && std::getline(in, line)) {
        read += line.size() + 1;
        // The split is at the first "=", so a value may hold more of them. The file is opened as
        // binary, and Trimmed takes off the carriage return a line may end with.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        const std::string key = Trimmed(std::string_view(line).substr(0, equals));
        const std::string value = Trimmed(std::string_view(line).substr(equals + 1));
        if (key == "Kind") {
            const std::optional<ETextKind> kind = TextKindFromName(value);
            if (!kind)
                throw EStudyStoreError(path + ": Kind=" + value +
                                       " names no kind of text (Bible, Commentary, Dictionary)");
            manifest.kind = *kind;
        } else if (key == "Name") {
            manifest.name = value;
        } else if (key == "ShortName") {
            manifest.shortName = value;
        } else if (key == "Language") {
            manifest.language = value;
        } else if (key == "Versification") {
            manifest.versification = value;
        } else if (key == "Strongs") {
            // Only a capital G or H by itself counts; any other value leaves the text without a
            // lexicon, and StrongEntry then finds nothing in it.
            manifest.strongs = value == "G" || value == "H" ? value[0] : 0;
        }
    }
    return manifest;
}

// Brings the ways of writing a Strong's number to one form, or gives an empty string. The letter
// comes from the number itself if it has one, else from the work before the colon, else from
// `lexicon`. With 'H' given, "0430" becomes "H430"; "StrongsGreek:25" becomes "G25" whatever was
// given.
std::string NormalStrongNumber(std::string_view text, char lexicon) {
    std::string s = Trimmed(text);
    const std::size_t colon = s.find(':');
    if (colon != std::string::npos) {
        const std::string work = Lower(s.substr(0, colon));
        // The work a SWORD link names: "StrongsGreek:25", "StrongsHebrew:433".
        if (work == "strongsgreek")
            lexicon = 'G';
        else if (work == "strongshebrew")
            lexicon = 'H';
        s = Trimmed(std::string_view(s).substr(colon + 1));
    }
    std::size_t at = 0;
    if (at < s.size() && (s[at] == 'G' || s[at] == 'g' || s[at] == 'H' || s[at] == 'h')) {
        lexicon = s[at] == 'G' || s[at] == 'g' ? 'G' : 'H';
        ++at;
        while (at < s.size() && s[at] == ' ')
            ++at;
    }
    if (lexicon != 'G' && lexicon != 'H')
        return {};
    const std::size_t digits = at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9')
        ++at;
    // There must be at least one digit and nothing after the digits, so "G" and "G25a" are both
    // refused.
    if (at == digits || at != s.size())
        return {};
    std::size_t first = digits;
    // Stops before the last digit, so that "000" leaves "0" to be refused below rather than an
    // empty number. The length is measured after the zeros are gone: "H007225" passes as "H7225".
    while (first + 1 < at && s[first] == '0')
        ++first;
    const std::string number = s.substr(first, at - first);
    if (number == "0" || number.size() > 5)
        return {};
    return std::string(1, lexicon) + number;
}

std::string CommentaryFileName(int book) {
    return "Book" + std::to_string(book) + ".cmt";
}

bool IsStudyStoreFileName(std::string_view name) {
    if (name == kDictionaryFileName)
        return true;
    // Names are compared with those the writer makes, so "book1.cmt", "Book01.cmt" and
    // "Book67.cmt" are not store files.
    for (int book = 1; book <= kBooks; ++book) {
        if (name == CommentaryFileName(book))
            return true;
    }
    return false;
}

// ---- Commentaries ----

std::string CommentaryBookBytes(int book, const std::vector<TCommentaryEntry>& entries) {
    const std::string name = CommentaryFileName(book);
    if (book < 1 || book > kBooks)
        throw EStudyStoreError(name + ": no such book");
    if (entries.size() > kMaxEntries)
        throw EStudyStoreError(name + ": more entries than a book's file holds");
    std::string table, data;
    std::tuple<int, int> last{-1, -1};
    for (const TCommentaryEntry& e : entries) {
        const auto where = [&] {
            return name + ": the entry on " + std::to_string(e.chapter) + ":" + std::to_string(e.verse);
        };
        const bool fits = e.chapter >= 0 && e.verse >= 0 && e.lastChapter <= 0xFFFF && e.lastVerse <= 0xFFFF;
        if (!fits || std::make_tuple(e.lastChapter, e.lastVerse) < std::make_tuple(e.chapter, e.verse))
            throw EStudyStoreError(where() + " has no verse range");
        // An entry must start after the last verse of the one before: after 1:1-1:3 an entry at
        // 1:4 is taken and one at 1:3 refused. EntryFor depends on this, since it looks at a
        // single record. The start value -1:-1 lets the first entry be at 0:0.
        if (!(std::make_tuple(e.chapter, e.verse) > last))
            throw EStudyStoreError(where() + " is out of order or overlaps the one before");
        if (e.markup.size() > kMaxEntryBytes)
            throw EStudyStoreError(where() + " is longer than an entry may be");
        last = {e.lastChapter, e.lastVerse};
        Put16(table, static_cast<std::uint32_t>(e.chapter));
        Put16(table, static_cast<std::uint32_t>(e.verse));
        Put16(table, static_cast<std::uint32_t>(e.lastChapter));
        Put16(table, static_cast<std::uint32_t>(e.lastVerse));
        // The offset counts from the start of the text area, so it has to be taken before this
        // entry's markup is appended.
        Put32(table, static_cast<std::uint32_t>(data.size()));
        Put32(table, static_cast<std::uint32_t>(e.markup.size()));
        Put32(table, Checksum(e.markup));
        data += e.markup;
        // Checked while the text grows, which keeps the offsets within 32 bits; half the limit
        // leaves ample room for the header and the table under the size TStoreFile accepts.
        if (data.size() > kMaxFileBytes / 2)
            throw EStudyStoreError(name + ": more text than a book's file holds");
    }
    std::string bytes(kCommentaryMagic, kMagicSize);
    Put32(bytes, static_cast<std::uint32_t>(book));
    Put32(bytes, static_cast<std::uint32_t>(entries.size()));
    Put32(bytes, static_cast<std::uint32_t>(data.size()));
    Put32(bytes, Checksum(table));
    return bytes + table + data;
}

// What is kept of a book once it is opened: where each entry's text lies, not the text itself.
struct TCommentary::TBook {
    std::string path;
    std::uint64_t dataStart = 0;
    struct TRecord {
        TCommentaryRange range;
        std::uint32_t offset = 0, size = 0, checksum = 0;
    };
    std::vector<TRecord> records;
};

TCommentary::TCommentary(const std::string& folder) : FFolder(folder), FManifest(ReadStudyManifest(folder)) {
    if (FManifest.kind != ETextKind::Commentary)
        throw EStudyStoreError(PathIn(folder, "Text.ini") + ": not a commentary");
}

TCommentary::~TCommentary() = default;

// Loads the book's table if it is not loaded yet, so it throws for a damaged file. A book without
// a file and a book without entries both give false.
bool TCommentary::HasBook(int book) const {
    const TBook* table = BookTable(book);
    return table && !table->records.empty();
}

// Gives a book's table from the cache, or reads and checks its file first. The null result stands
// for a number outside 1 to 66 or a book without a file. A file that fails a check is not cached,
// so the next call tries it again.
const TCommentary::TBook* TCommentary::BookTable(int book) const {
    if (book < 1 || book > kBooks)
        return nullptr;
    const auto cached = FBooks.find(book);
    if (cached != FBooks.end())
        return cached->second.get();
    const std::string path = PathIn(FFolder, CommentaryFileName(book));
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        // A book the commentary says nothing on has no file.
        FBooks.emplace(book, nullptr);
        return nullptr;
    }
    probe.close();
    TStoreFile file(path);
    if (file.Size() < kCommentaryHeader)
        Damaged(path, "shorter than its header");
    const std::string header = file.Read(0, kCommentaryHeader);
    if (header.compare(0, kMagicSize, kCommentaryMagic, kMagicSize) != 0)
        Damaged(path, "not a commentary's book file");
    if (Get32(header, 8) != static_cast<std::uint32_t>(book))
        Damaged(path, "it holds book " + std::to_string(Get32(header, 8)));
    const std::uint32_t count = Get32(header, 12);
    const std::uint32_t dataSize = Get32(header, 16);
    // The count is held to its limit before it sizes the table's read and the reserve below.
    if (count > kMaxEntries)
        Damaged(path, "more entries than a book's file holds");
    // With 2 entries the text starts at 24 + 2 * 20 = 64; with 100 bytes of text the file must
    // then be 164 bytes long. Asking for the exact size finds both a file cut short and one with
    // bytes left over.
    const std::uint64_t dataStart = kCommentaryHeader + std::uint64_t{count} * kCommentaryRecord;
    if (dataStart + dataSize != file.Size())
        Damaged(path, std::to_string(file.Size()) + " bytes, not the " +
                          std::to_string(dataStart + dataSize) + " its header gives");
    const std::string table = file.Read(kCommentaryHeader, dataStart - kCommentaryHeader);
    if (Checksum(table) != Get32(header, 20))
        Damaged(path, "its table of entries does not match its checksum");
    auto loaded = std::make_unique<TBook>();
    loaded->path = path;
    loaded->dataStart = dataStart;
    loaded->records.reserve(count);
    std::tuple<int, int> last{-1, -1};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = std::size_t{i} * kCommentaryRecord;
        TBook::TRecord r;
        r.range = {static_cast<int>(Get16(table, at)), static_cast<int>(Get16(table, at + 2)),
                   static_cast<int>(Get16(table, at + 4)), static_cast<int>(Get16(table, at + 6))};
        r.offset = Get32(table, at + 8);
        r.size = Get32(table, at + 12);
        r.checksum = Get32(table, at + 16);
        const auto first = std::make_tuple(r.range.chapter, r.range.verse);
        // The writer's order rule is checked again, because the binary search in EntryFor gives
        // wrong answers on an unsorted table.
        if (!(first > last) || std::make_tuple(r.range.lastChapter, r.range.lastVerse) < first)
            Damaged(path, "entry " + std::to_string(i) + " has its verses out of order");
        // The sum is made in 64 bits, as two 32-bit values could wrap round to a small one.
        if (std::uint64_t{r.offset} + r.size > dataSize || r.size > kMaxEntryBytes)
            Damaged(path, "entry " + std::to_string(i) + " points past the end of the file");
        last = {r.range.lastChapter, r.range.lastVerse};
        loaded->records.push_back(r);
    }
    return FBooks.emplace(book, std::move(loaded)).first->second.get();
}

// Finds the entry whose range holds the verse, and reads its text from the file afresh at each
// call. A verse that falls between two entries gives nullopt, as does a book without a file.
std::optional<TCommentaryEntry> TCommentary::EntryFor(int book, int chapter, int verse) const {
    const TBook* table = BookTable(book);
    if (!table)
        return std::nullopt;
    const auto place = std::make_tuple(chapter, verse);
    // The last entry that starts at or before the verse holds it, if any does.
    const auto after = std::upper_bound(table->records.begin(), table->records.end(), place,
                                        [](const std::tuple<int, int>& p, const TBook::TRecord& r) {
                                            return p < std::make_tuple(r.range.chapter, r.range.verse);
                                        });
    // Every entry starts after the verse, so there is none before it to look at.
    if (after == table->records.begin())
        return std::nullopt;
    const TBook::TRecord& r = *(after - 1);
    // With entries on 1:1-1:3 and 1:5, a search for 1:4 lands on the first; it ends at 1:3, before
    // the place asked for, so nothing is found.
    if (std::make_tuple(r.range.lastChapter, r.range.lastVerse) < place)
        return std::nullopt;
    TStoreFile file(table->path);
    TCommentaryEntry entry;
    entry.markup = file.Read(table->dataStart + r.offset, r.size);
    if (Checksum(entry.markup) != r.checksum || !IsUtf8(entry.markup))
        Damaged(table->path, "the entry on " + std::to_string(r.range.chapter) + ":" +
                                 std::to_string(r.range.verse) + " does not match its checksum");
    entry.book = book;
    entry.chapter = r.range.chapter;
    entry.verse = r.range.verse;
    entry.lastChapter = r.range.lastChapter;
    entry.lastVerse = r.range.lastVerse;
    return entry;
}

std::vector<TCommentaryRange> TCommentary::Ranges(int book) const {
    std::vector<TCommentaryRange> ranges;
    if (const TBook* table = BookTable(book)) {
        for (const TBook::TRecord& r : table->records)
            ranges.push_back(r.range);
    }
    return ranges;
}

// ---- Dictionaries ----

std::string FoldedDictionaryKey(std::string_view text) {
    // The marks transliterations write for aleph and ayin ("'ĕlôhîym")
    // are no letters a reader types.
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t code = NextCodePoint(text, i);
        if (code != U'\'' && code != U'\u2018' && code != U'\u2019' && code != U'\u02BC' &&
            code != U'\u02BB' && code != U'\u02BE' && code != U'\u02BF')
            plain.append(text.substr(at, i - at));
    }
    std::string collapsed;
    bool blank = false;
    for (const char c : Trimmed(plain)) {
        const bool isBlank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (isBlank && blank)
            continue;
        collapsed += isBlank ? ' ' : c;
        blank = isBlank;
    }
    return KeyFolder().Bare(collapsed);
}

namespace {

// The length goes before the bytes, so a field may be empty or hold any byte: "ab" takes six
// bytes, 2 0 0 0 and the two letters.
void PutField(std::string& out, const std::string& field) {
    Put32(out, static_cast<std::uint32_t>(field.size()));
    out += field;
}

} // namespace

// Lays out the dictionary's single file: header, entry records, sorted index, strings, entry
// bytes. Entries keep the order they are given in, and their position is the number the index
// refers to.
std::string DictionaryBytes(const std::vector<TDictionaryEntry>& entries) {
    const std::string name = kDictionaryFileName;
    if (entries.size() > kMaxEntries)
        throw EStudyStoreError(name + ": more entries than a dictionary's file holds");
    // `folded` is what a search compares, `matched` the text as it was written, for showing which
    // of an entry's texts was found.
    struct TIndex {
        std::string folded, matched;
        std::uint32_t entry;
    };
    std::vector<TIndex> index;
    std::set<std::string> keys;
    std::string entryTable, strings, data;
    for (std::uint32_t n = 0; n < entries.size(); ++n) {
        const TDictionaryEntry& e = entries[n];
        if (Trimmed(e.key).empty())
            throw EStudyStoreError(name + ": an entry without a key");
        if (e.key.size() > kMaxKeyBytes)
            throw EStudyStoreError(name + ": the key \"" + e.key.substr(0, 40) + "...\" is too long");
        // Keys are compared byte for byte, so two that merely fold alike may both be stored; Entry
        // tells them apart.
        if (!keys.insert(e.key).second)
            throw EStudyStoreError(name + ": the key \"" + e.key + "\" comes twice");
        std::string bytes;
        // ReadEntryFields takes the fields back in this same order.
        for (const std::string* field : {&e.headword, &e.transliteration, &e.pronunciation, &e.markup})
            PutField(bytes, *field);
        if (bytes.size() > kMaxEntryBytes)
            throw EStudyStoreError(name + ": the entry \"" + e.key + "\" is longer than an entry may be");
        Put32(entryTable, static_cast<std::uint32_t>(strings.size()));
        Put32(entryTable, static_cast<std::uint32_t>(e.key.size()));
        strings += e.key;
        Put32(entryTable, static_cast<std::uint32_t>(data.size()));
        Put32(entryTable, static_cast<std::uint32_t>(bytes.size()));
        Put32(entryTable, Checksum(bytes));
        data += bytes;
        std::vector<std::string> folds;
        for (const std::string* text : {&e.key, &e.headword, &e.transliteration}) {
            // A blank or overlong headword or transliteration is left out of the index but stays
            // in the entry itself.
            if (Trimmed(*text).empty() || text->size() > kMaxKeyBytes)
                continue;
            std::string folded = FoldedDictionaryKey(*text);
            // An entry is indexed once for each different fold. If key and headword fold alike,
            // the key's record is kept, and an entry has at most three records, the figure the
            // reader's limit is built on.
            if (folded.empty() || folded.size() > kMaxKeyBytes ||
                std::find(folds.begin(), folds.end(), folded) != folds.end())
                continue;
            folds.push_back(folded);
            index.push_back({std::move(folded), Trimmed(*text), n});
        }
    }
    // The reader's binary search needs this byte order of the folded texts. The two further fields
    // settle ties, so the same entries give the same file each time.
    std::sort(index.begin(), index.end(), [](const TIndex& a, const TIndex& b) {
        return std::tie(a.folded, a.matched, a.entry) < std::tie(b.folded, b.matched, b.entry);
    });
    std::string indexTable;
    for (const TIndex& i : index) {
        // The strings area already holds the entries' keys; each index record now adds its folded
        // and its matched text behind them. Both offsets are taken just before the text they point
        // to is appended.
        Put32(indexTable, static_cast<std::uint32_t>(strings.size()));
        Put16(indexTable, static_cast<std::uint32_t>(i.folded.size()));
        Put16(indexTable, static_cast<std::uint32_t>(i.matched.size()));
        strings += i.folded;
        Put32(indexTable, static_cast<std::uint32_t>(strings.size()));
        strings += i.matched;
        Put32(indexTable, i.entry);
    }
    if (strings.size() + data.size() + entryTable.size() + indexTable.size() > kMaxFileBytes / 2)
        throw EStudyStoreError(name + ": more text than a dictionary's file holds");
    std::string header(kDictionaryMagic, kMagicSize);
    Put32(header, static_cast<std::uint32_t>(entries.size()));
    Put32(header, static_cast<std::uint32_t>(index.size()));
    Put32(header, static_cast<std::uint32_t>(strings.size()));
    Put32(header, static_cast<std::uint32_t>(data.size()));
    // The checksum is worked out before it is appended, so it covers the first 24 bytes: the magic
    // and the four sizes. The zero after it fills the header to its 32 bytes.
    Put32(header, Checksum(header));
    Put32(header, 0);
    return header + entryTable + indexTable + strings + data;
}

// The open dictionary file. It stays open as long as the dictionary does; the constructor reads
// just the header, and the tables follow at the first search.
class TDictionary::TFile {
public:
    explicit TFile(const std::string& path) : file(path) {
        if (file.Size() < kDictionaryHeader)
            Damaged(path, "shorter than its header");
        const std::string header = file.Read(0, kDictionaryHeader);
        if (header.compare(0, kMagicSize, kDictionaryMagic, kMagicSize) != 0)
            Damaged(path, "not a dictionary's file");
        if (Checksum(std::string_view(header).substr(0, 24)) != Get32(header, 24))
            Damaged(path, "its header does not match its checksum");
        entries = Get32(header, 8);
        indexes = Get32(header, 12);
        const std::uint32_t stringsSize = Get32(header, 16);
        const std::uint32_t dataSize = Get32(header, 20);
        if (entries > kMaxEntries || indexes > 3 * std::uint64_t{kMaxEntries})
            Damaged(path, "more entries than a dictionary's file holds");
        // The areas follow one another, so each start comes from the counts before it. With 2
        // entries and 5 index records the index starts at 32 + 2 * 20 = 72 and the strings at 72 +
        // 5 * 16 = 152.
        indexStart = kDictionaryHeader + std::uint64_t{entries} * kDictionaryEntryRecord;
        stringsStart = indexStart + std::uint64_t{indexes} * kDictionaryIndexRecord;
        dataStart = stringsStart + stringsSize;
        if (dataStart + dataSize != file.Size())
            Damaged(path, std::to_string(file.Size()) + " bytes, not the " +
                              std::to_string(dataStart + dataSize) + " its header gives");
    }

    struct TIndexRecord {
        std::string_view folded; // in the tables, which stay as read
        std::uint32_t matchedOffset = 0, matchedLength = 0, entry = 0;
    };

    // The entry records, the index and the strings, which lie together
    // between the header and the entries' bytes: read at once the first
    // time a key is looked for and kept. A search reads tens of records and
    // strings, and each read of the file on its own costs a seek that drops
    // the stream's buffer and a system call to fill it again.
    std::string_view Tables() {
        // The flag is set after the read, so a read that throws is tried again. Once filled,
        // `tables` does not change, and the views handed out by Record, StringView and Index stay
        // valid as long as this object.
        if (!tablesRead) {
            tables = file.Read(kDictionaryHeader, dataStart - kDictionaryHeader);
            tablesRead = true;
        }
        return tables;
    }

    // The caller gives a number below `entries`; a larger one would reach into the index that lies
    // behind the records.
    std::string_view Record(std::uint32_t entry) {
        return Tables().substr(std::size_t{entry} * kDictionaryEntryRecord, kDictionaryEntryRecord);
    }

    // The strings area's bytes [offset, offset + length).
    std::string_view StringView(std::uint32_t offset, std::uint32_t length) {
        // The offset counts from the start of the strings, and the end is tested against the start
        // of the entries' bytes, so no key can run over into them.
        if (stringsStart + offset + length > dataStart)
            Damaged(file.Path(), "a key points past the end of the keys");
        const std::string_view text = Tables().substr(stringsStart - kDictionaryHeader + offset, length);
        if (!IsUtf8(text))
            Damaged(file.Path(), "a key is not UTF-8");
        return text;
    }

    std::string String(std::uint32_t offset, std::uint32_t length) {
        return std::string(StringView(offset, length));
    }

    // Decodes and checks one index record. The matched text stays an offset and a length here, as
    // a search compares the folded text alone and KeysFrom fetches the other when it lists a key.
    TIndexRecord Index(std::uint64_t i) {
        const std::string_view r = Tables().substr(
            static_cast<std::size_t>(indexStart - kDictionaryHeader + i * kDictionaryIndexRecord),
            kDictionaryIndexRecord);
        TIndexRecord record;
        record.folded = StringView(Get32(r, 0), Get16(r, 4));
        record.matchedLength = Get16(r, 6);
        record.matchedOffset = Get32(r, 8);
        record.entry = Get32(r, 12);
        if (record.entry >= entries)
            Damaged(file.Path(), "the index names entry " + std::to_string(record.entry) + " of " +
                                     std::to_string(entries));
        return record;
    }

    // The first index record whose folded key is not below `folded`.
    std::uint64_t LowerBound(std::string_view folded) {
        std::uint64_t low = 0, high = indexes;
        while (low < high) {
            const std::uint64_t middle = low + (high - low) / 2;
            if (Index(middle).folded < folded)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    TStoreFile file;
    std::uint32_t entries = 0, indexes = 0;
    std::uint64_t indexStart = 0, stringsStart = 0, dataStart = 0;

private:
    std::string tables;
    bool tablesRead = false;
};

// Unlike a commentary, whose book files are opened when asked for, a dictionary without its file,
// or with a bad header, fails here.
TDictionary::TDictionary(const std::string& folder) : FFolder(folder), FManifest(ReadStudyManifest(folder)) {
    if (FManifest.kind != ETextKind::Dictionary)
        throw EStudyStoreError(PathIn(folder, "Text.ini") + ": not a dictionary");
    FFile = std::make_unique<TFile>(PathIn(folder, kDictionaryFileName));
    FEntryCount = FFile->entries;
}

TDictionary::~TDictionary() = default;

std::string TDictionary::KeyOf(std::uint32_t entry) const {
    const std::string_view r = FFile->Record(entry);
    return FFile->String(Get32(r, 0), Get32(r, 4));
}

namespace {

// Where an entry record says its entry's bytes are in the data area, checked
// against the file's size.
std::pair<std::uint32_t, std::uint32_t> EntrySpan(std::string_view record, const std::string& key,
                                                  std::uint64_t dataStart, std::uint64_t fileSize,
                                                  const std::string& path) {
    // The span is counted from the start of the data area. The key is passed along for the message
    // only.
    const std::uint32_t offset = Get32(record, 8), size = Get32(record, 12);
    if (size > kMaxEntryBytes || dataStart + offset + size > fileSize)
        Damaged(path, "the entry \"" + key + "\" points past the end of the file");
    return {offset, size};
}

// Entry `key`'s fields from its bytes, checked against the record's
// checksum; `fields` of them (from the headword on) are read.
void ReadEntryFields(TDictionaryEntry& e, std::string_view bytes, std::string_view record, int fields,
                     const std::string& path) {
    // The checksum covers the entry's whole bytes, so they must all be passed even when fewer
    // fields are wanted.
    if (Checksum(bytes) != Get32(record, 16))
        Damaged(path, "the entry \"" + e.key + "\" does not match its checksum");
    std::size_t at = 0;
    std::string* const all[] = {&e.headword, &e.transliteration, &e.pronunciation, &e.markup};
    for (int f = 0; f < fields; ++f) {
        // The first test makes sure the four length bytes are there before Get32 reads them, and
        // keeps the second subtraction from wrapping. Together they hold `at` within the bytes on
        // every turn.
        if (bytes.size() - at < 4 || Get32(bytes, at) > bytes.size() - at - 4)
            Damaged(path, "the entry \"" + e.key + "\" is cut short");
        const std::uint32_t length = Get32(bytes, at);
        *all[f] = std::string(bytes.substr(at + 4, length));
        at += 4 + length;
        if (!IsUtf8(*all[f]))
            Damaged(path, "the entry \"" + e.key + "\" is not UTF-8");
    }
}

} // namespace

// Record gives where the key and the bytes lie, EntrySpan checks the place, and ReadEntryFields
// checks and splits what was read. Damage throws instead of giving nullopt.
std::optional<TDictionaryEntry> TDictionary::EntryAt(std::uint32_t entry) const {
    const std::string_view r = FFile->Record(entry);
    TDictionaryEntry e;
    e.key = FFile->String(Get32(r, 0), Get32(r, 4));
    const std::string& path = FFile->file.Path();
    const auto [offset, size] = EntrySpan(r, e.key, FFile->dataStart, FFile->file.Size(), path);
    ReadEntryFields(e, FFile->file.Read(FFile->dataStart + offset, size), r, 4, path);
    return e;
}

// Finds an entry by its key, headword or transliteration. Among the records that fold alike, one
// whose entry has exactly the key asked for wins; otherwise the first in index order is taken.
std::optional<TDictionaryEntry> TDictionary::Entry(std::string_view key) const {
    const std::string folded = FoldedDictionaryKey(key);
    // Text that folds to nothing names no entry.
    if (folded.empty())
        return std::nullopt;
    const std::string exact = Trimmed(key);
    std::optional<std::uint32_t> first;
    for (std::uint64_t i = FFile->LowerBound(folded); i < FFile->indexes; ++i) {
        const TFile::TIndexRecord record = FFile->Index(i);
        if (record.folded != folded)
            break;
        if (KeyOf(record.entry) == exact)
            return EntryAt(record.entry);
        if (!first)
            first = record.entry;
    }
    if (first)
        return EntryAt(*first);
    return std::nullopt;
}

// Lists up to `limit` entries with a text that starts with the prefix once both are folded. The
// index is sorted, so the matches lie together from LowerBound on and the first that does not
// match ends the list. An empty prefix matches every record and lists from the start.
std::vector<TDictionaryKey> TDictionary::KeysFrom(std::string_view prefix, std::size_t limit) const {
    std::vector<TDictionaryKey> keys;
    const std::string folded = FoldedDictionaryKey(prefix);
    std::set<std::uint32_t> seen;
    for (std::uint64_t i = FFile->LowerBound(folded); i < FFile->indexes && keys.size() < limit; ++i) {
        const TFile::TIndexRecord record = FFile->Index(i);
        if (record.folded.compare(0, folded.size(), folded) != 0)
            break;
        // An entry may match by several of its texts; it is listed once, with the one that sorts
        // first.
        if (!seen.insert(record.entry).second)
            continue;
        keys.push_back({KeyOf(record.entry), FFile->String(record.matchedOffset, record.matchedLength)});
    }
    return keys;
}

std::optional<TDictionaryEntry> TDictionary::StrongEntry(std::string_view number) const {
    // A number without a letter takes the dictionary's own, so "25" means G25 in a Greek lexicon.
    // One that names the other language, such as "H430" there, finds nothing.
    const std::string normal = NormalStrongNumber(number, FManifest.strongs);
    if (FManifest.strongs == 0 || normal.empty() || normal[0] != FManifest.strongs)
        return std::nullopt;
    std::optional<TDictionaryEntry> entry = Entry(normal);
    if (entry && entry->key != normal)
        return std::nullopt; // found by a headword that happens to fold so
    return entry;
}

} // namespace lumeria
