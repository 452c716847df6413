/*
 * Turns Windows-1251 text into folded bytes plus one bit per word byte, both written into the
 * caller's TFoldedText. FoldText takes 16 bytes at a time where SSE2 is there and leaves the rest
 * to the table, so the two ways must agree on every byte value. TWordWalk then finds the words
 * from the bits alone, so FoldText has to run first.
 */
#include "core/folded_text.h"

#include "core/bits.h"

#include <array>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define LUMERIA_SSE2 1
#include <emmintrin.h>
#endif

namespace lumeria {

namespace {

// Entries not set here stay 0, which is what marks a byte as no word character.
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

} // namespace

unsigned char FoldWordByte(unsigned char byte) {
    return kFold.map[byte];
}

void FoldText(std::string_view text, TFoldedText& out) {
    const std::size_t n = text.size();
    const char* const p = text.data();
    // The buffer only grows, so after a shorter text it still holds older bytes past the padding.
    if (out.bytes.size() < n + TFoldedText::kPadding)
        out.bytes.resize(n + TFoldedText::kPadding);
    char* const o = out.bytes.data();
    std::vector<std::uint64_t>& bits = out.wordBits;
    // Both loops only set bits, so the old ones are cleared here. With n = 64 this gives 3
    // numbers, and a word ending at byte 64 finds its end in the second; an empty text still has
    // 2.
    bits.assign(n / 64 + 2, 0);
    std::size_t i = 0;
#ifdef LUMERIA_SSE2
    // 16 bytes at a time, with the table's result computed from the bytes.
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
        // Tested on v, not on lower: setting bit 5 would turn the control bytes 0x10..0x19 into
        // digits.
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                            _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
        const __m128i yo = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xA8))),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xB8))));
        // The masks don't overlap, so each byte takes one value, or zero when none matches.
        const __m128i folded = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_or_si128(cyrillic, latin), lower), _mm_and_si128(digit, v)),
            _mm_and_si128(yo, _mm_set1_epi8(static_cast<char>(0xE5))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), folded);
        const auto mask = static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, zero))) ^ 0xFFFFu);
        // i is a multiple of 16, so the 16 bits never straddle two numbers.
        bits[i >> 6] |= mask << (i & 63);
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = kFold.map[static_cast<unsigned char>(p[i])];
        o[i] = static_cast<char>(c);
        if (c != 0)
            bits[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
    std::memset(o + n, 0, TFoldedText::kPadding);
}

// Nothing is carried into the first number, so a word may start at byte 0. Bits 0110 give start
// 0010 and end 1000: bytes 1 and 2, end 3. The walk keeps a pointer into wordBits, so the text
// must outlive it and not be folded again meanwhile.
TWordWalk::TWordWalk(const TFoldedText& text)
    : FBits(text.wordBits.data()), FCount(text.wordBits.size()), FStarts(FBits[0] & ~(FBits[0] << 1)),
      FEnds(~FBits[0] & (FBits[0] << 1)) {}

} // namespace lumeria
