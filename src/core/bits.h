// Bit operations the processor does in one instruction, through the
// compiler's builtins where it has them (GCC, clang) and plainly elsewhere.
#pragma once

#include <cstdint>

namespace lumeria {

// The index of the lowest set bit; `mask` is not 0.
inline int LowestBit(std::uint64_t mask) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(mask);
#else
    int i = 0;
    for (; (mask & 1) == 0; mask >>= 1)
        ++i;
    return i;
#endif
}

// The number of set bits.
inline int SetBitCount(std::uint64_t mask) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_popcountll(mask);
#else
    int n = 0;
    for (; mask != 0; mask &= mask - 1)
        ++n;
    return n;
#endif
}

// The bytes of `value` in the reverse order.
inline std::uint64_t ByteSwapped(std::uint64_t value) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_bswap64(value);
#else
    std::uint64_t out = 0;
    for (int i = 0; i < 8; ++i, value >>= 8)
        out = (out << 8) | (value & 0xFF);
    return out;
#endif
}

// Asks for the memory at `p` ahead of its use; only a hint.
inline void Prefetch([[maybe_unused]] const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#endif
}

} // namespace lumeria
