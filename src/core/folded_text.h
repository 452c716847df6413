// Text folded for the search: Windows-1251 bytes in lower case, "ё" as "е",
// and every byte that is no word character (punctuation, dashes, blanks) a
// zero byte; with a bit per byte telling the word characters, from which the
// words are walked in order.
#pragma once

#include "core/bits.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lumeria {

// The folded form of one Windows-1251 byte; 0 for a byte that is no word
// character.
unsigned char FoldWordByte(unsigned char byte);

struct TFoldedText {
    // Zero bytes kept after the folded text, so a word's key can be read 8
    // bytes at a time past its end.
    static constexpr std::size_t kPadding = 16;

    std::vector<char> bytes; // the folded text, then kPadding zero bytes
    // Bit i % 64 of wordBits[i / 64] is set when byte i is a word
    // character. One more clear number at the end, so every word ends
    // inside the bits.
    std::vector<std::uint64_t> wordBits;
};

// Folds `text` into `out`, reusing its room.
void FoldText(std::string_view text, TFoldedText& out);

// Folds UTF-8 text the same way, byte for byte in place, so that a word's
// bytes stand where the text has them: each letter, digit or combining mark
// is a word character, its case folded (Unicode's simple case folding: "Λ"
// and "ς" are "σ") where the folded letter takes as many bytes; every
// other character (punctuation, blanks, symbols) and any byte that is no
// well-formed UTF-8 is zero bytes. Accents and marks stay: words are found
// as they are written, letter case aside.
void FoldUtf8Text(std::string_view text, TFoldedText& out);

// The words of a folded text, in order.
class TWordWalk {
public:
    explicit TWordWalk(const TFoldedText& text);
    // The next word: the byte it starts at and the one after its end.
    // False once there is none.
    bool Next(std::size_t& start, std::size_t& end) {
        // A word starts at a set bit after a clear one, and ends at a clear
        // bit after a set one; the last bit of the number before carries
        // over.
        while (FStarts == 0) {
            if (FStartAt + 1 >= FCount)
                return false;
            ++FStartAt;
            const std::uint64_t b = FBits[FStartAt];
            FStarts = b & ~((b << 1) | (FBits[FStartAt - 1] >> 63));
        }
        start = FStartAt * 64 + static_cast<std::size_t>(LowestBit(FStarts));
        FStarts &= FStarts - 1;
        while (FEnds == 0) {
            // The last number is clear, so every word ends.
            ++FEndAt;
            const std::uint64_t b = FBits[FEndAt];
            FEnds = ~b & ((b << 1) | (FBits[FEndAt - 1] >> 63));
        }
        end = FEndAt * 64 + static_cast<std::size_t>(LowestBit(FEnds));
        FEnds &= FEnds - 1;
        return true;
    }

private:
    const std::uint64_t* FBits;
    std::size_t FCount;
    // Where runs of word bytes start and where they end (the byte after
    // them): the bits not taken yet of the numbers being read.
    std::size_t FStartAt = 0;
    std::size_t FEndAt = 0;
    std::uint64_t FStarts;
    std::uint64_t FEnds;
};

} // namespace lumeria
