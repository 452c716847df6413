#include "core/reference.h"

#include "core/bible.h"
#include "core/book_names.h"

#include <algorithm>
#include <initializer_list>

namespace lumeria {

namespace {

// Numbers beyond this are kept at it: out of range of any book all the same.
constexpr int kNumberCap = 100000;

// Reads the text right to left: `end` is one past the part still unread.
class TBackReader {
public:
    explicit TBackReader(std::string_view text) : FText(text), FEnd(text.size()) {}

    std::size_t End() const { return FEnd; }

    void SkipBlanks() {
        while (FEnd > 0 && (FText[FEnd - 1] == ' ' || FText[FEnd - 1] == '\t'))
            --FEnd;
        // A no-break space, C2 A0.
        if (FEnd >= 2 && FText.substr(FEnd - 2, 2) == "\xC2\xA0") {
            FEnd -= 2;
            SkipBlanks();
        }
    }

    // The decimal number that ends the unread part; false when none does.
    bool Number(int& value) {
        std::size_t start = FEnd;
        while (start > 0 && FText[start - 1] >= '0' && FText[start - 1] <= '9')
            --start;
        if (start == FEnd)
            return false;
        long long v = 0;
        for (std::size_t i = start; i < FEnd; ++i)
            v = std::min<long long>(v * 10 + (FText[i] - '0'), kNumberCap);
        value = static_cast<int>(v);
        FEnd = start;
        return true;
    }

    // Consumes one of `marks` (UTF-8 sequences) when it ends the unread part.
    bool Mark(std::initializer_list<std::string_view> marks) {
        for (std::string_view m : marks) {
            if (FEnd >= m.size() && FText.substr(FEnd - m.size(), m.size()) == m) {
                FEnd -= m.size();
                return true;
            }
        }
        return false;
    }

private:
    std::string_view FText;
    std::size_t FEnd;
};

std::string Quoted(int book) {
    return "«" + std::string(BookNames[static_cast<std::size_t>(book - 1)]) + "»";
}

} // namespace

bool ParseReference(std::string_view utf8, TReference& ref) {
    TBackReader r(utf8);
    r.SkipBlanks();
    int numbers[3] = {0, 0, 0};
    int count = 0;
    if (!r.Number(numbers[count++]))
        return false;
    r.SkipBlanks();
    // hyphen, en dash, em dash, minus sign
    if (r.Mark({"-", "\xE2\x80\x93", "\xE2\x80\x94", "\xE2\x88\x92"})) {
        r.SkipBlanks();
        if (!r.Number(numbers[count++]))
            return false;
        r.SkipBlanks();
        if (!r.Mark({":", ","}))
            return false;
        r.SkipBlanks();
        if (!r.Number(numbers[count++]))
            return false;
    } else if (r.Mark({":", ","})) {
        r.SkipBlanks();
        if (!r.Number(numbers[count++]))
            return false;
    }
    const std::string_view book = utf8.substr(0, r.End());
    // The book part needs a letter: "3 16" is no reference.
    bool letter = false;
    for (char ch : book)
        letter = letter || static_cast<unsigned char>(ch) >= 0x80 || (ch >= 'A' && ch <= 'Z') ||
                 (ch >= 'a' && ch <= 'z');
    if (!letter)
        return false;
    const int n = BookFromSpelling(book);
    if (n == 0)
        return false;
    TReference result;
    result.book = n;
    switch (count) {
    case 1:
        result.chapter = numbers[0];
        break;
    case 2:
        result.chapter = numbers[1];
        result.firstVerse = result.lastVerse = numbers[0];
        break;
    default:
        result.chapter = numbers[2];
        result.firstVerse = numbers[1];
        result.lastVerse = numbers[0];
        break;
    }
    ref = result;
    return true;
}

std::string ReferenceProblem(const TReference& ref, int chapterCount,
                             const std::function<int(int)>& verseCount) {
    if (ref.book < 1 || ref.book > kBookCount)
        return "Нет такой книги.";
    if (chapterCount < 0)
        return "Книга " + Quoted(ref.book) + " не загружена.";
    if (ref.chapter < 1 || ref.chapter > chapterCount)
        return "В книге " + Quoted(ref.book) + " нет главы " + std::to_string(ref.chapter) +
               " (глав в ней: " + std::to_string(chapterCount) + ").";
    if (ref.firstVerse == 0 && ref.lastVerse == 0)
        return {};
    const int verses = verseCount(ref.chapter);
    const std::string where =
        std::string(BookNames[static_cast<std::size_t>(ref.book - 1)]) + " " + std::to_string(ref.chapter);
    for (int v : {ref.firstVerse, ref.lastVerse})
        if (v < 1 || v > verses)
            return "В главе " + where + " нет стиха " + std::to_string(v) +
                   " (стихов в ней: " + std::to_string(verses) + ").";
    if (ref.lastVerse < ref.firstVerse)
        return "Стихи " + std::to_string(ref.firstVerse) + "–" + std::to_string(ref.lastVerse) +
               " идут в обратном порядке.";
    return {};
}

} // namespace lumeria
