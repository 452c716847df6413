#include "core/form_table.h"

#include "core/bits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace lumeria {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "A form's key takes the first bytes of the word as the low bytes of a number"
#endif

namespace {

// Room for the 43,000 forms of the Synodal text without growing.
constexpr unsigned kFirstSlotBits = 16;

} // namespace

TFormTable::TFormTable()
    : FSlots(std::size_t{1} << kFirstSlotBits, TSlot{}), FSlotShift(32 - kFirstSlotBits) {}

std::int64_t TFormTable::Find(std::string_view folded) const {
    char padded[kMaxWordLength + kKeyReadAhead] = {};
    const std::size_t length = std::min(folded.size(), kMaxWordLength);
    std::memcpy(padded, folded.data(), length);
    return Find(Key(padded, length), padded);
}

std::uint32_t TFormTable::AddAt(std::size_t slot, const TFormKey& key, const char* folded) {
    // At most 70% of the slots used.
    if ((FForms.size() + 1) * 10 > FSlots.size() * 7) {
        Grow();
        const std::size_t mask = FSlots.size() - 1;
        for (slot = FirstSlot(key.hash); FSlots[slot].form != 0; slot = (slot + 1) & mask) {
        }
    }
    const auto form = static_cast<std::uint32_t>(FForms.size());
    FForms.push_back({static_cast<std::uint32_t>(FText.size()), key.length});
    FText.append(folded, key.length);
    FSlots[slot] = {key.head, key.next, key.hash, form + 1};
    return form;
}

void TFormTable::Grow() {
    std::vector<TSlot> slots(FSlots.size() * 2, TSlot{});
    --FSlotShift;
    const std::size_t mask = slots.size() - 1;
    for (const TSlot& slot : FSlots) {
        if (slot.form == 0)
            continue;
        std::size_t i = FirstSlot(slot.hash);
        while (slots[i].form != 0)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    FSlots.swap(slots);
}

std::vector<std::uint32_t> TFormTable::SortedByText() const {
    // By the first 8 bytes read as one big-endian number (a shorter word is
    // padded with zero bytes, which no word holds), in a radix sort a byte
    // at a time; then each run of forms sharing those 8 bytes by the rest.
    struct TSortKey {
        std::uint64_t head; // big-endian
        std::uint32_t form;
    };
    std::vector<TSortKey> keys, moved(FForms.size());
    keys.reserve(FForms.size());
    std::vector<std::uint64_t> next(FForms.size()); // bytes 8..15, big-endian
    for (const TSlot& slot : FSlots)
        if (slot.form != 0) {
            keys.push_back({ByteSwapped(slot.head), slot.form - 1});
            next[slot.form - 1] = ByteSwapped(slot.next);
        }
    std::array<std::array<std::uint32_t, 256>, 8> counts{};
    for (const TSortKey& k : keys)
        for (std::size_t d = 0; d < 8; ++d)
            ++counts[d][(k.head >> (8 * d)) & 0xFF];
    for (std::size_t d = 0; d < 8; ++d) {
        auto& count = counts[d];
        if (std::find(count.begin(), count.end(), keys.size()) != count.end())
            continue; // every key has the same byte here
        std::uint32_t at = 0;
        for (std::uint32_t& c : count)
            at += std::exchange(c, at);
        for (const TSortKey& k : keys)
            moved[count[(k.head >> (8 * d)) & 0xFF]++] = k;
        keys.swap(moved);
    }
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i + 1;
        while (j < keys.size() && keys[j].head == keys[i].head)
            ++j;
        std::sort(keys.begin() + static_cast<std::ptrdiff_t>(i),
                  keys.begin() + static_cast<std::ptrdiff_t>(j), [&](const TSortKey& x, const TSortKey& y) {
                      if (next[x.form] != next[y.form])
                          return next[x.form] < next[y.form];
                      // Both are at least 16 bytes long.
                      return Text(x.form).substr(16) < Text(y.form).substr(16);
                  });
        i = j;
    }
    std::vector<std::uint32_t> sorted(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        sorted[i] = keys[i].form;
    return sorted;
}

} // namespace lumeria
