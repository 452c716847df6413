#include "core/folded_text.h"

#include "core/bits.h"
#include "core/utf8.h"

#include <unicode/uchar.h>

#include <array>
#include <cstring>
#include <string>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define LUMERIA_SSE2 1
#include <emmintrin.h>
#endif

namespace lumeria {

namespace {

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
        // The other Cyrillic letters of the code page (Ukrainian,
        // Belarusian, Serbian, Macedonian), each capital with its small one.
        constexpr unsigned char kPairs[][2] = {
            {0x80, 0x90}, // Ђ ђ
            {0x81, 0x83}, // Ѓ ѓ
            {0x8A, 0x9A}, // Љ љ
            {0x8C, 0x9C}, // Њ њ
            {0x8D, 0x9D}, // Ќ ќ
            {0x8E, 0x9E}, // Ћ ћ
            {0x8F, 0x9F}, // Џ џ
            {0xA1, 0xA2}, // Ў ў
            {0xA3, 0xBC}, // Ј ј
            {0xA5, 0xB4}, // Ґ ґ
            {0xAA, 0xBA}, // Є є
            {0xAF, 0xBF}, // Ї ї
            {0xB2, 0xB3}, // І і
            {0xBD, 0xBE}, // Ѕ ѕ
        };
        for (const auto& pair : kPairs)
            map[pair[0]] = map[pair[1]] = pair[1];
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
    if (out.bytes.size() < n + TFoldedText::kPadding)
        out.bytes.resize(n + TFoldedText::kPadding);
    char* const o = out.bytes.data();
    std::vector<std::uint64_t>& bits = out.wordBits;
    bits.assign(n / 64 + 2, 0);
    std::size_t i = 0;
#ifdef LUMERIA_SSE2
    // 16 bytes at a time, with the table's result computed from the bytes;
    // the few bytes of 0x80..0xBF (the other Cyrillic letters, "ё", dashes
    // and quotes) taken from the table itself.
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
        const __m128i folded =
            _mm_or_si128(_mm_and_si128(_mm_or_si128(cyrillic, latin), lower), _mm_and_si128(digit, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), folded);
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, zero))) ^ 0xFFFFu;
        // 0x80..0xBF: -128..-65.
        for (auto high = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
             high != 0; high &= high - 1) {
            const auto k = static_cast<unsigned>(LowestBit(high));
            const unsigned char c = kFold.map[static_cast<unsigned char>(p[i + k])];
            o[i + k] = static_cast<char>(c);
            mask |= (c != 0 ? 1u : 0u) << k;
        }
        bits[i >> 6] |= static_cast<std::uint64_t>(mask) << (i & 63);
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

void FoldUtf8Text(std::string_view text, TFoldedText& out) {
    const std::size_t n = text.size();
    if (out.bytes.size() < n + TFoldedText::kPadding)
        out.bytes.resize(n + TFoldedText::kPadding);
    char* const o = out.bytes.data();
    std::vector<std::uint64_t>& bits = out.wordBits;
    bits.assign(n / 64 + 2, 0);
    for (std::size_t i = 0; i < n;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            // ASCII as in Windows-1251: Latin letters and digits.
            const unsigned char c = kFold.map[byte];
            o[i] = static_cast<char>(c);
            if (c != 0)
                bits[i >> 6] |= std::uint64_t{1} << (i & 63);
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, i, code);
        if (length == 0) {
            o[i++] = 0;
            continue;
        }
        const auto c = static_cast<UChar32>(code);
        const bool word = u_isalnum(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
        if (!word) {
            std::memset(o + i, 0, length);
            i += length;
            continue;
        }
        std::string folded;
        AppendUtf8(folded, static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)));
        if (folded.size() == length)
            std::memcpy(o + i, folded.data(), length);
        else
            std::memcpy(o + i, text.data() + i, length);
        for (std::size_t k = i; k < i + length; ++k)
            bits[k >> 6] |= std::uint64_t{1} << (k & 63);
        i += length;
    }
    std::memset(o + n, 0, TFoldedText::kPadding);
}

TWordWalk::TWordWalk(const TFoldedText& text)
    : FBits(text.wordBits.data()), FCount(text.wordBits.size()), FStarts(FBits[0] & ~(FBits[0] << 1)),
      FEnds(~FBits[0] & (FBits[0] << 1)) {}

} // namespace lumeria
