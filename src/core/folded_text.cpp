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

namespace {

// Whether a code point is a word character of UTF-8 text, and the bytes it
// folds to where they take as many as its own.
bool IsUtf8WordCharacter(UChar32 c) {
    return u_isalnum(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

// The code points of two bytes (U+0080..U+07FF: Latin with its accents,
// Greek, Cyrillic, Hebrew and their marks) folded once from ICU's
// properties, so a text of those scripts is folded without a call per
// letter.
class TTwoByteFold {
public:
    struct TEntry {
        char bytes[2]; // the folded letter, or the letter itself
        bool word;
    };
    TTwoByteFold() {
        for (UChar32 c = 0x80; c < 0x800; ++c) {
            TEntry& e = FOf[static_cast<std::size_t>(c - 0x80)];
            e.word = IsUtf8WordCharacter(c);
            UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
            if (folded < 0x80 || folded >= 0x800)
                folded = c;
            e.bytes[0] = static_cast<char>(0xC0 | (folded >> 6));
            e.bytes[1] = static_cast<char>(0x80 | (folded & 0x3F));
        }
    }
    const TEntry& operator[](UChar32 c) const { return FOf[static_cast<std::size_t>(c - 0x80)]; }

private:
    std::array<TEntry, 0x800 - 0x80> FOf;
};

const TTwoByteFold& TwoByteFold() {
    static const TTwoByteFold fold;
    return fold;
}

// Writes code point `c` as UTF-8 at `out`.
void EncodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
    } else if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out[0] = static_cast<char>(0xF0 | (c >> 18));
        out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Sets the word bits of the 16 bytes from `at`: bit k of `mask` for byte
// at + k.
inline void SetWordBits(std::vector<std::uint64_t>& bits, std::size_t at, unsigned mask) {
    const std::size_t w = at >> 6, shift = at & 63;
    bits[w] |= static_cast<std::uint64_t>(mask) << shift;
    if (shift > 48)
        bits[w + 1] |= static_cast<std::uint64_t>(mask) >> (64 - shift);
}

} // namespace

void FoldUtf8Text(std::string_view text, TFoldedText& out) {
    const std::size_t n = text.size();
    if (out.bytes.size() < n + TFoldedText::kPadding)
        out.bytes.resize(n + TFoldedText::kPadding);
    char* const o = out.bytes.data();
    const char* const p = text.data();
    std::vector<std::uint64_t>& bits = out.wordBits;
    bits.assign(n / 64 + 2, 0);
    const TTwoByteFold& twoBytes = TwoByteFold();
    for (std::size_t i = 0; i < n;) {
#ifdef LUMERIA_SSE2
        // ASCII 16 bytes at a time, as FoldText folds it, up to the first
        // byte of a longer sequence.
        if (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
            const std::size_t ascii = high == 0 ? 16 : static_cast<std::size_t>(LowestBit(high));
            if (ascii != 0) {
                const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
                const __m128i latin = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                                    _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
                const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                                    _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
                const __m128i folded = _mm_or_si128(_mm_and_si128(latin, lower), _mm_and_si128(digit, v));
                // The bytes past the ASCII ones are written again below.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), folded);
                const auto word = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(latin, digit)));
                SetWordBits(bits, i, word & ((1u << ascii) - 1));
                i += ascii;
                continue;
            }
        }
#endif
        const auto byte = static_cast<unsigned char>(p[i]);
        if (byte < 0x80) {
            // ASCII as in Windows-1251: Latin letters and digits.
            const unsigned char c = kFold.map[byte];
            o[i] = static_cast<char>(c);
            if (c != 0)
                bits[i >> 6] |= std::uint64_t{1} << (i & 63);
            ++i;
            continue;
        }
        if (byte >= 0xC2 && byte <= 0xDF && i + 1 < n &&
            (static_cast<unsigned char>(p[i + 1]) & 0xC0) == 0x80) {
            const TTwoByteFold::TEntry& e = twoBytes[static_cast<UChar32>(
                (byte & 0x1F) << 6 | (static_cast<unsigned char>(p[i + 1]) & 0x3F))];
            if (e.word) {
                o[i] = e.bytes[0];
                o[i + 1] = e.bytes[1];
                bits[i >> 6] |= std::uint64_t{1} << (i & 63);
                bits[(i + 1) >> 6] |= std::uint64_t{1} << ((i + 1) & 63);
            } else {
                o[i] = o[i + 1] = 0;
            }
            i += 2;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, i, code);
        if (length == 0) {
            o[i++] = 0;
            continue;
        }
        const auto c = static_cast<UChar32>(code);
        if (!IsUtf8WordCharacter(c)) {
            std::memset(o + i, 0, length);
            i += length;
            continue;
        }
        const auto folded = static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
        const std::size_t foldedLength =
            folded < 0x800 ? (folded < 0x80 ? 1 : 2) : (folded < 0x10000 ? 3 : 4);
        if (foldedLength == length)
            EncodeUtf8(folded, o + i);
        else
            std::memcpy(o + i, p + i, length);
        for (std::size_t k = i; k < i + length; ++k)
            bits[k >> 6] |= std::uint64_t{1} << (k & 63);
        i += length;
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
