#include "core/reference.h"

#include "core/bible.h"
#include "core/book_names.h"
#include "core/unicode_fold.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace lumeria {

namespace {

// Numbers beyond this are kept at it: out of range of any book all the same.
constexpr int kNumberCap = 100000;

bool IsBlank(std::string_view text, std::size_t i, std::size_t& length) {
    if (text[i] == ' ' || text[i] == '\t') {
        length = 1;
        return true;
    }
    if (text.substr(i, 2) == "\xC2\xA0") { // a no-break space
        length = 2;
        return true;
    }
    return false;
}

// What the numeric part of a reference is made of, besides digits and
// blanks.
enum class TMark { None, Verses, Range, Next };

// The mark at text[i] and its length: ":" or "," (verses follow), a hyphen,
// an en or em dash or a minus sign (a range).
TMark MarkAt(std::string_view text, std::size_t i, std::size_t& length) {
    length = 1;
    if (text[i] == ':')
        return TMark::Verses;
    if (text[i] == ',')
        return TMark::Next;
    if (text[i] == '-')
        return TMark::Range;
    for (std::string_view dash : {"\xE2\x80\x93", "\xE2\x80\x94", "\xE2\x88\x92"})
        if (text.substr(i, dash.size()) == dash) {
            length = dash.size();
            return TMark::Range;
        }
    return TMark::None;
}

// The numeric part of one reference, read left to right: numbers and marks,
// blanks between them skipped.
class TNumbers {
public:
    explicit TNumbers(std::string_view text) : FText(text) {}

    bool AtEnd() {
        SkipBlanks();
        return FAt == FText.size();
    }

    bool Number(int& value) {
        SkipBlanks();
        const std::size_t start = FAt;
        long long v = 0;
        for (; FAt < FText.size() && FText[FAt] >= '0' && FText[FAt] <= '9'; ++FAt)
            v = std::min<long long>(v * 10 + (FText[FAt] - '0'), kNumberCap);
        value = static_cast<int>(v);
        return FAt > start;
    }

    // Consumes the next mark when it is `mark`.
    bool Mark(TMark mark) {
        SkipBlanks();
        std::size_t length = 0;
        if (FAt == FText.size() || MarkAt(FText, FAt, length) != mark)
            return false;
        FAt += length;
        return true;
    }

    // Consumes ":" or ",", either of which may part the chapter from the
    // verses ("Ин 3:16", "Мф 5,3").
    bool ChapterMark() { return Mark(TMark::Verses) || Mark(TMark::Next); }

private:
    void SkipBlanks() {
        std::size_t length = 0;
        while (FAt < FText.size() && IsBlank(FText, FAt, length))
            FAt += length;
    }

    std::string_view FText;
    std::size_t FAt = 0;
};

// Where the numeric part at the end of `item` begins: the digits, blanks and
// marks it ends with.
std::size_t NumbersStart(std::string_view item) {
    std::size_t start = item.size();
    while (start > 0) {
        const std::size_t i = start - 1;
        std::size_t length = 0;
        if ((item[i] >= '0' && item[i] <= '9') || MarkAt(item, i, length) != TMark::None ||
            IsBlank(item, i, length)) {
            start = i;
            continue;
        }
        // The last byte of a dash or a no-break space.
        bool multiByte = false;
        for (std::size_t back : {std::size_t{2}, std::size_t{3}})
            if (start >= back &&
                (MarkAt(item, start - back, length) != TMark::None || IsBlank(item, start - back, length)) &&
                length == back) {
                start -= back;
                multiByte = true;
                break;
            }
        if (!multiByte)
            break;
    }
    return start;
}

// The key an own name is matched by: the spelling reduced as the book
// table reduces it, then in lower case and without diacritics in every
// script, so that "ΙΩΑΝΝΗΣ", "Ἰωάννης" and "Ιωαννης" meet.
std::string OwnNameKey(std::string_view name) {
    static const TUnicodeFolder folder;
    return folder.Bare(NormalizedBookSpelling(name));
}

// How many code points of `key` are not ASCII digits.
std::size_t LettersIn(std::string_view key) {
    std::size_t letters = 0;
    for (char ch : key)
        letters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 && !(ch >= '0' && ch <= '9') ? 1 : 0;
    return letters;
}

} // namespace

int BookFromOwnName(std::string_view name, const std::function<std::string(int book)>& ownName) {
    if (!ownName)
        return 0;
    const std::string key = OwnNameKey(name);
    if (key.empty())
        return 0;
    // The whole name of a book, else the start of one book's name only.
    int started = 0;
    bool severalStart = false;
    for (int book = 1; book <= kBookCount; ++book) {
        const std::string own = OwnNameKey(ownName(book));
        if (own.empty())
            continue;
        if (own == key)
            return book;
        if (own.size() > key.size() && own.compare(0, key.size(), key) == 0) {
            severalStart = severalStart || started != 0;
            started = book;
        }
    }
    return !severalStart && LettersIn(key) >= 2 ? started : 0;
}

namespace {

// Reads one reference of a list; `book` is the book of the one before (0
// for none) and becomes this one's.
bool ParseListItem(std::string_view item, int& book, std::vector<TReference>& refs,
                   const std::function<std::string(int book)>& ownName) {
    const std::size_t numbersStart = NumbersStart(item);
    const std::string_view name = item.substr(0, numbersStart);
    bool letter = false, blank = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char ch = name[i];
        std::size_t length = 0;
        letter = letter || static_cast<unsigned char>(ch) >= 0x80 || (ch >= 'A' && ch <= 'Z') ||
                 (ch >= 'a' && ch <= 'z');
        blank = blank && IsBlank(name, i, length);
        i += length > 1 ? length - 1 : 0;
    }
    if (!blank) {
        // The book part needs a letter: "45 3" is no reference.
        if (!letter)
            return false;
        book = BookFromSpelling(name);
        if (book == 0 && ownName)
            book = BookFromOwnName(name, ownName);
    }
    if (book == 0)
        return false;
    TNumbers numbers(item.substr(numbersStart));
    TReference ref;
    ref.book = book;
    if (!numbers.Number(ref.chapter))
        return false;
    if (numbers.AtEnd()) {
        refs.push_back(ref);
        return true;
    }
    if (!numbers.ChapterMark())
        return false;
    bool first = true;
    do {
        if (!numbers.Number(ref.firstVerse))
            return false;
        // After a ",", a verse of another chapter: "Рим 5:8, 6:23".
        if (!first && numbers.Mark(TMark::Verses)) {
            ref.chapter = ref.firstVerse;
            if (!numbers.Number(ref.firstVerse))
                return false;
        }
        ref.lastVerse = ref.firstVerse;
        if (numbers.Mark(TMark::Range) && !numbers.Number(ref.lastVerse))
            return false;
        refs.push_back(ref);
        first = false;
    } while (numbers.Mark(TMark::Next));
    return numbers.AtEnd();
}

std::string Quoted(std::string_view name) {
    return "«" + std::string(name) + "»";
}

} // namespace

bool ParseReferences(std::string_view utf8, std::vector<TReference>& refs,
                     const std::function<std::string(int book)>& ownName) {
    std::vector<TReference> found;
    int book = 0;
    for (std::size_t start = 0; start <= utf8.size();) {
        const std::size_t end = std::min(utf8.find(';', start), utf8.size());
        const std::string_view item = utf8.substr(start, end - start);
        TNumbers blanks(item);
        // An empty part, at the end of the list or between two ";", counts
        // for nothing.
        if (!blanks.AtEnd() && !ParseListItem(item, book, found, ownName))
            return false;
        start = end + 1;
    }
    if (found.empty())
        return false;
    refs = std::move(found);
    return true;
}

bool ParseReference(std::string_view utf8, TReference& ref) {
    std::vector<TReference> refs;
    if (!ParseReferences(utf8, refs) || refs.size() != 1)
        return false;
    ref = refs[0];
    return true;
}

std::string ReferenceProblem(const TReference& ref, int chapterCount,
                             const std::function<int(int)>& verseCount, std::string_view bookName) {
    if (ref.book < 1 || ref.book > kBookCount)
        return "Нет такой книги.";
    const std::string_view name =
        bookName.empty() ? std::string_view(BookNames[static_cast<std::size_t>(ref.book - 1)]) : bookName;
    if (chapterCount < 0)
        return "Книга " + Quoted(name) + " не загружена.";
    if (ref.chapter < 1 || ref.chapter > chapterCount)
        return "В книге " + Quoted(name) + " нет главы " + std::to_string(ref.chapter) +
               " (глав в ней: " + std::to_string(chapterCount) + ").";
    if (ref.firstVerse == 0 && ref.lastVerse == 0)
        return {};
    const int verses = verseCount(ref.chapter);
    const std::string where = std::string(name) + " " + std::to_string(ref.chapter);
    for (int v : {ref.firstVerse, ref.lastVerse})
        if (v < 1 || v > verses)
            return "В главе " + where + " нет стиха " + std::to_string(v) +
                   " (стихов в ней: " + std::to_string(verses) + ").";
    if (ref.lastVerse < ref.firstVerse)
        return "Стихи " + std::to_string(ref.firstVerse) + "–" + std::to_string(ref.lastVerse) +
               " идут в обратном порядке.";
    return {};
}

namespace {

// A positive number of at most five digits, all of `text`.
bool OsisNumber(std::string_view text, int& number) {
    if (text.empty() || text.size() > 5)
        return false;
    number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    return number > 0;
}

// One end of an OSIS range: "Book.C.V", "Book.C", or without the book
// ("C.V", "C") when `book` is already known.
bool OsisEnd(std::string_view text, int& book, int& chapter, int& verse) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    int dummy = 0;
    const bool named = !parts.empty() && !OsisNumber(parts[0], dummy);
    if (named) {
        const int namedBook = BookFromSpelling(parts[0]);
        if (namedBook == 0 || (book != 0 && namedBook != book))
            return false;
        book = namedBook;
        parts.erase(parts.begin());
    }
    if (book == 0 || parts.empty() || parts.size() > 2 || !OsisNumber(parts[0], chapter))
        return false;
    verse = 0;
    return parts.size() == 1 || OsisNumber(parts[1], verse);
}

} // namespace

bool ParseOsisReference(std::string_view osis, TOsisPlace& place) {
    TOsisPlace read;
    const std::size_t dash = osis.find('-');
    if (!OsisEnd(osis.substr(0, dash), read.book, read.chapter, read.verse))
        return false;
    read.lastChapter = read.chapter;
    read.lastVerse = read.verse;
    if (dash != std::string_view::npos) {
        int book = read.book;
        if (!OsisEnd(osis.substr(dash + 1), book, read.lastChapter, read.lastVerse))
            return false;
        // A range runs forward; one from a verse to a whole chapter ends
        // with that chapter.
        if (read.lastChapter < read.chapter ||
            (read.lastChapter == read.chapter && read.lastVerse != 0 && read.lastVerse < read.verse) ||
            (read.lastChapter == read.chapter && (read.lastVerse == 0) != (read.verse == 0)))
            return false;
    }
    place = read;
    return true;
}

} // namespace lumeria
