/*
 * Checks conversion between Windows-1251, Unicode, UTF-8 and UTF-16: first that no byte value is
 * lost, then single characters, then how failures are reported. UnicodeToCp1251 gives -1 for a
 * character outside the code page, Utf8ToCp1251 returns false with the position, and Cp1251
 * throws.
 */
#include "core/cp1251.h"

#include <gtest/gtest.h>

using namespace lumeria;

TEST(Cp1251, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string back;
    ASSERT_TRUE(Utf8ToCp1251(Cp1251ToUtf8(all), back));
    EXPECT_EQ(back, all);
    const std::u16string wide = Cp1251ToUtf16(all);
    ASSERT_EQ(wide.size(), 256u);
    // Every byte becomes exactly one UTF-16 unit, so positions in both strings agree.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(static_cast<char32_t>(wide[static_cast<std::size_t>(b)]),
                  Cp1251ToUnicode(static_cast<unsigned char>(b)));
}

TEST(Cp1251, MapsTheCharactersOfRussianText) {
    const std::vector<std::pair<char32_t, int>> cases = {
        {U'А', 0xC0}, {U'я', 0xFF}, {U'Ё', 0xA8}, {U'ё', 0xB8},        {U'–', 0x96}, {U'—', 0x97},
        {U'«', 0xAB}, {U'»', 0xBB}, {U'№', 0xB9}, {U'…', 0x85},        {U'A', 0x41}, {U'\u00A0', 0xA0},
        {U'€', 0x88}, {U'ä', -1},   {U'Ω', -1},   {U'\U0001F600', -1},
    };
    for (const auto& [code, byte] : cases) {
        SCOPED_TRACE(static_cast<unsigned>(code));
        EXPECT_EQ(UnicodeToCp1251(code), byte);
    }
}

TEST(Cp1251, ReportsWhereEncodingStops) {
    std::string out;
    std::size_t at = 0;
    EXPECT_TRUE(Utf8ToCp1251("Бог – свет", out, &at));
    EXPECT_EQ(Cp1251ToUtf8(out), "Бог – свет");

    // The position is the byte offset where the bad character begins: after a and b that is 2. An
    // incomplete, overlong or surrogate sequence counts as bad from its first byte.
    EXPECT_FALSE(Utf8ToCp1251("ab\xc3\xa4", out, &at)); // ä
    EXPECT_EQ(at, 2u);
    EXPECT_FALSE(Utf8ToCp1251("abc\xd0", out, &at)); // cut sequence
    EXPECT_EQ(at, 3u);
    EXPECT_FALSE(Utf8ToCp1251("\xc0\x80", out, &at)); // overlong NUL
    EXPECT_EQ(at, 0u);
    EXPECT_FALSE(Utf8ToCp1251("x\xed\xa0\x80", out, &at)); // surrogate
    EXPECT_EQ(at, 1u);
    EXPECT_THROW(Cp1251("ä"), std::invalid_argument);
}
