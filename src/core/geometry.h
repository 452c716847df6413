// The one rectangle of the program's layout code: the verse list, the label
// and the toolbar measure, draw and place their parts in it.
#pragma once

#include <cstdint>

namespace lumeria {

// Right and Bottom are exclusive.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    // The rectangle of `width` x `height` pixels whose top-left corner is
    // (left, top).
    static constexpr TRect Sized(std::int32_t left, std::int32_t top, std::int32_t width,
                                 std::int32_t height) {
        return {left, top, left + width, top + height};
    }

    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect& a, const TRect& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
    friend bool operator!=(const TRect& a, const TRect& b) { return !(a == b); }
};

} // namespace lumeria
