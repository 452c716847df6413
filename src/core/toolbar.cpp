#include "core/toolbar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lumeria {

std::string_view ShortHint(std::string_view hint) {
    const auto bar = hint.find('|');
    return bar == std::string_view::npos ? hint : hint.substr(0, bar);
}

TRect ItemRect(int along, bool vertical) {
    if (vertical)
        return TRect::Sized(kButtonOffset, along, kButtonSize, kButtonSize);
    return TRect::Sized(along, kButtonOffset, kButtonSize, kButtonSize);
}

bool IsVerticalEdge(TDockEdge edge) {
    return edge == TDockEdge::deLeft || edge == TDockEdge::deRight;
}

bool DragStarted(int dx, int dy) {
    // 64-bit so that the magnitude of INT_MIN is representable.
    return std::llabs(dx) >= kDragThreshold || std::llabs(dy) >= kDragThreshold;
}

TDockEdge DockEdgeAt(int width, int height, int x, int y) {
    const std::int64_t w = width, h = height, px = x, py = y;
    // Sign of the point against the diagonal from (0, 0) to (w, h): negative
    // above it (the top and right triangles), positive below it.
    const std::int64_t main = py * w - px * h;
    // Against the diagonal from (0, h) to (w, 0): negative above it (the top
    // and left triangles), positive below it (bottom and right).
    const std::int64_t anti = px * h + py * w - w * h;
    const bool topOrRight = main <= 0;
    const bool bottomOrRight = anti >= 0;
    if (topOrRight)
        return bottomOrRight ? TDockEdge::deRight : TDockEdge::deTop;
    return bottomOrRight ? TDockEdge::deBottom : TDockEdge::deLeft;
}

TRect DockStrip(TDockEdge edge, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    switch (edge) {
    case TDockEdge::deTop:
        return TRect::Sized(0, 0, width, std::min(kBarThickness, height));
    case TDockEdge::deBottom: {
        const int t = std::min(kBarThickness, height);
        return TRect::Sized(0, height - t, width, t);
    }
    case TDockEdge::deLeft:
        return TRect::Sized(0, 0, std::min(kBarThickness, width), height);
    case TDockEdge::deRight: {
        const int t = std::min(kBarThickness, width);
        return TRect::Sized(width - t, 0, t, height);
    }
    }
    return {};
}

} // namespace lumeria
