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

} // namespace
