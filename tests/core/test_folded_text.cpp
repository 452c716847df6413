#include "core/cp1251.h"
#include "core/folded_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace lumeria;

namespace {

unsigned char Byte(const char* utf8Letter) {
    const std::string cp = Cp1251(utf8Letter);
    EXPECT_EQ(cp.size(), 1u) << utf8Letter;
    return static_cast<unsigned char>(cp[0]);
}

TEST(FoldWordByte, EveryLetterOfTheCodePageFoldsToItsSmallLetterAndNothingElseIsALetter) {
    // Capital, small: the Cyrillic letters of every language the code page
    // serves, and "ё" as "е".
    const struct {
        const char* capital;
        const char* small;
    } letters[] = {
        {"А", "а"}, {"Я", "я"}, {"Ё", "е"}, {"ё", "е"}, {"І", "і"}, {"Ї", "ї"}, {"Є", "є"},
        {"Ґ", "ґ"}, {"Ў", "ў"}, {"Ј", "ј"}, {"Љ", "љ"}, {"Њ", "њ"}, {"Ћ", "ћ"}, {"Ђ", "ђ"},
        {"Џ", "џ"}, {"Ѓ", "ѓ"}, {"Ќ", "ќ"}, {"Ѕ", "ѕ"}, {"Q", "q"},
    };
    for (const auto& l : letters) {
        EXPECT_EQ(FoldWordByte(Byte(l.capital)), Byte(l.small)) << l.capital;
        EXPECT_EQ(FoldWordByte(Byte(l.small)), Byte(l.small)) << l.small;
    }
    for (const char* mark : {"–", "—", "«", "»", "„", "“", "…", "№", "§", "©", " ", ",", "-"})
        EXPECT_EQ(FoldWordByte(Byte(mark)), 0) << mark;
}

// The folding 16 bytes at a time gives what the byte table gives, for every
// byte at every place, and its word bits tell the bytes that fold to a
// letter.
TEST(FoldText, GivesTheTableFoldAndItsWordBitsForAnyBytes) {
    std::mt19937 random(1251);
    TFoldedText folded;
    for (const std::size_t length : {0, 1, 15, 16, 17, 63, 64, 65, 200, 1000}) {
        for (int round = 0; round < 20; ++round) {
            std::string text(length, '\0');
            for (char& c : text)
                c = static_cast<char>(round % 2 == 0 ? random() % 256 : 0x80 + random() % 64);
            FoldText(text, folded);
            ASSERT_GE(folded.bytes.size(), length + TFoldedText::kPadding);
            for (std::size_t i = 0; i < length + TFoldedText::kPadding; ++i) {
                const unsigned char expected =
                    i < length ? FoldWordByte(static_cast<unsigned char>(text[i])) : 0;
                ASSERT_EQ(static_cast<unsigned char>(folded.bytes[i]), expected)
                    << "byte " << i << " of " << length;
                ASSERT_LT(i / 64, folded.wordBits.size());
                const bool bit = (folded.wordBits[i / 64] >> (i % 64)) & 1;
                ASSERT_EQ(bit, expected != 0) << "bit " << i << " of " << length;
            }
        }
    }
}

// One character of UTF-8 text and what it folds to: its folded bytes, or
// nullptr for a character that is no word character (its bytes zero).
struct TUtf8FoldCase {
    const char* text;
    const char* folded;
};

const TUtf8FoldCase kUtf8Folds[] = {
    {"a", "a"},
    {"Z", "z"},
    {"7", "7"},
    {" ", nullptr},
    {",", nullptr},
    {"*", nullptr},
    // Two bytes: Latin accents, Greek (both sigmas), Cyrillic, Hebrew
    // letters and points, punctuation.
    {"Ñ", "ñ"},
    {"í", "í"},
    {"Ó", "ó"},
    {"Σ", "σ"},
    {"ς", "σ"},
    {"Ё", "ё"},
    {"Я", "я"},
    {"\u05D0", "\u05D0"},
    {"\u05B8", "\u05B8"},
    {"\u0301", "\u0301"},
    {"¿", nullptr},
    {"«", nullptr},
    {"\u00A0", nullptr},
    {"\u05BE", nullptr},
    // A letter whose folded form takes other bytes stays as written ("İ"
    // has no simple folding; "ſ" and the Kelvin sign fold to one byte, "Ⱥ"
    // to three, "ẞ" to two).
    {"İ", "İ"},
    {"ſ", "ſ"},
    {"Ⱥ", "Ⱥ"},
    {"ẞ", "ẞ"},
    {"\u212A", "\u212A"},
    // Three and four bytes.
    {"Ἐ", "ἐ"},
    {"ᾼ", "ᾳ"},
    {"—", nullptr},
    {"\U00010400", "\U00010428"},
    {"\U0001F600", nullptr},
    // Bytes that start no well-formed sequence, each alone: a stray
    // continuation byte, an overlong form, a byte no sequence starts with.
    {"\x80", nullptr},
    {"\xC0", nullptr},
    {"\xFF", nullptr},
};

std::string Folded(const TFoldedText& folded, std::size_t length) {
    return std::string(folded.bytes.data(), length);
}

std::string WordBits(const TFoldedText& folded, std::size_t length) {
    std::string bits;
    for (std::size_t i = 0; i < length; ++i)
        bits += (folded.wordBits[i / 64] >> (i % 64)) & 1 ? '1' : '0';
    return bits;
}

TEST(FoldUtf8Text, FoldsEachCharacterByItsCaseAndZeroesWhatIsNoWordCharacter) {
    TFoldedText folded;
    for (const TUtf8FoldCase& c : kUtf8Folds) {
        SCOPED_TRACE(c.text);
        const std::string text(c.text);
        FoldUtf8Text(text, folded);
        EXPECT_EQ(Folded(folded, text.size()),
                  c.folded ? std::string(c.folded) : std::string(text.size(), '\0'));
        EXPECT_EQ(WordBits(folded, text.size()), std::string(text.size(), c.folded ? '1' : '0'));
    }
    // A sequence cut short by the text's end.
    FoldUtf8Text("a\xE2\x82", folded);
    EXPECT_EQ(Folded(folded, 3), std::string("a\0\0", 3));
}

// A text of any of those characters, at any place, folds as each of them
// alone: the folding that takes ASCII 16 bytes at a time and the letters of
// two bytes from a table agrees with the letter-by-letter folding across
// every block and every word of the bits.
TEST(FoldUtf8Text, ALongTextFoldsAsItsCharactersAlone) {
    std::mt19937 random(1909);
    TFoldedText whole, one;
    for (const std::size_t characters : {1, 15, 16, 17, 40, 64, 65, 200, 700}) {
        for (int round = 0; round < 20; ++round) {
            std::string text, expected, bits;
            while (text.size() < characters) {
                // Mostly ASCII letters, as a Latin text is.
                const TUtf8FoldCase& c = random() % 3 != 0 ? kUtf8Folds[random() % 6]
                                                           : kUtf8Folds[random() % std::size(kUtf8Folds)];
                const std::string piece(c.text);
                FoldUtf8Text(piece, one);
                text += piece;
                expected += Folded(one, piece.size());
                bits += WordBits(one, piece.size());
            }
            SCOPED_TRACE(text);
            FoldUtf8Text(text, whole);
            ASSERT_GE(whole.bytes.size(), text.size() + TFoldedText::kPadding);
            EXPECT_EQ(Folded(whole, text.size()), expected);
            EXPECT_EQ(WordBits(whole, text.size()), bits);
            EXPECT_EQ(std::string(whole.bytes.data() + text.size(), TFoldedText::kPadding),
                      std::string(TFoldedText::kPadding, '\0'));
            ASSERT_EQ(whole.wordBits.size(), text.size() / 64 + 2);
            EXPECT_EQ(whole.wordBits.back(), 0u);
        }
    }
}

} // namespace
