// The table of word forms: every distinct word of the text once, folded
// (lower case, "ё" as "е", Windows-1251), numbered in the order the text
// first holds it, found by its bytes through an open-addressing hash table,
// and listed in the order of its bytes.
#pragma once

#include "core/bits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

// Longer words are cut to their first kMaxWordLength bytes.
constexpr std::size_t kMaxWordLength = 255;

// What the table looks a word up by: its first 16 bytes (zero-padded, so a
// word of up to 15 bytes is told apart by them alone), its length and a
// hash of all of it.
struct TFormKey {
    std::uint64_t head = 0; // bytes 0..7, the first byte lowest
    std::uint64_t next = 0; // bytes 8..15
    std::uint32_t hash = 0;
    std::uint32_t length = 0;
};

class TFormTable {
public:
    // Room for the forms of a whole Bible before it grows.
    TFormTable();

    // The key of the folded word of `length` bytes (at most kMaxWordLength)
    // at `folded`, which is followed by at least kKeyReadAhead readable
    // bytes: the key is read 8 bytes at a time.
    static constexpr std::size_t kKeyReadAhead = 8;
    static TFormKey Key(const char* folded, std::size_t length);

    // The form `key` is the key of (`folded` as Key took it), or -1.
    std::int64_t Find(const TFormKey& key, const char* folded) const;
    // The form of a folded word of any length (cut as the text's are), or -1.
    std::int64_t Find(std::string_view folded) const;
    // The form `key` is the key of, added when the table does not hold it.
    std::uint32_t Add(const TFormKey& key, const char* folded);
    // Asks for the memory Find and Add will first look at for `key`.
    void Prefetch(const TFormKey& key) const { lumeria::Prefetch(FSlots.data() + FirstSlot(key.hash)); }

    std::uint32_t Count() const { return static_cast<std::uint32_t>(FForms.size()); }
    std::string_view Text(std::uint32_t form) const {
        const TFormText& f = FForms[form];
        return {FText.data() + f.start, f.length};
    }
    // Every form, in the order of its bytes (compared as unsigned).
    std::vector<std::uint32_t> SortedByText() const;

private:
    struct TFormText {
        std::uint32_t start; // in FText
        std::uint32_t length;
    };
    struct TSlot {
        std::uint64_t head;
        std::uint64_t next;
        std::uint32_t hash;
        std::uint32_t form; // form + 1; 0 for a free slot
    };
    std::size_t FirstSlot(std::uint32_t hash) const { return hash >> FSlotShift; }
    bool Holds(const TSlot& slot, const TFormKey& key, const char* folded) const;
    // Adds the form `key` is the key of at free slot `slot`.
    std::uint32_t AddAt(std::size_t slot, const TFormKey& key, const char* folded);
    void Grow();

    std::string FText; // the forms' bytes, one after another
    std::vector<TFormText> FForms;
    std::vector<TSlot> FSlots; // a power of two of them, at most 70% used
    // A hash's first slot is its top bits: 32 - log2 of the slot count.
    unsigned FSlotShift = 0;
};

// The lookups are made for every word of the text while the index is built:
// defined here, so they are compiled into the loop that makes them.

inline TFormKey TFormTable::Key(const char* folded, std::size_t length) {
    const auto load = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    };
    // A mask of the low `n` bytes of a number, n up to 8.
    const auto lowBytes = [](std::size_t n) {
        return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
    };
    TFormKey key;
    key.length = static_cast<std::uint32_t>(length);
    key.head = load(folded) & lowBytes(length);
    key.next = length <= 8 ? 0 : load(folded + 8) & lowBytes(length - 8);
    // A multiplicative hash: its top bits, which choose the slot, depend on
    // every bit of the word.
    std::uint64_t h = key.head ^ key.next * 0xC2B2AE3D27D4EB4Full;
    for (std::size_t i = 16; i < length; i += 8)
        h = (h ^ (load(folded + i) & lowBytes(length - i))) * 0xBF58476D1CE4E5B9ull;
    key.hash = static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
    return key;
}

inline bool TFormTable::Holds(const TSlot& slot, const TFormKey& key, const char* folded) const {
    // Up to 15 bytes, the first 16 bytes are the whole word and its end.
    return slot.head == key.head && slot.next == key.next &&
           (key.length < 16 ||
            (slot.hash == key.hash && Text(slot.form - 1) == std::string_view(folded, key.length)));
}

inline std::int64_t TFormTable::Find(const TFormKey& key, const char* folded) const {
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = FirstSlot(key.hash);; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        if (slot.form == 0)
            return -1;
        if (Holds(slot, key, folded))
            return slot.form - 1;
    }
}

inline std::uint32_t TFormTable::Add(const TFormKey& key, const char* folded) {
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = FirstSlot(key.hash);; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        if (slot.form == 0)
            return AddAt(i, key, folded);
        if (Holds(slot, key, folded))
            return slot.form - 1;
    }
}

} // namespace lumeria
