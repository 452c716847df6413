#include "toolbar.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lumeria {

TCommand CommandOfTag(int tag) {
    switch (tag) {
    case 1:
        return TCommand::cmFirstChapter;
    case 2:
        return TCommand::cmPrevChapter;
    case 3:
        return TCommand::cmSelectBook;
    case 4:
        return TCommand::cmNextChapter;
    case 5:
        return TCommand::cmLastChapter;
    case 7:
        return TCommand::cmGotoChapter;
    case 8:
        return TCommand::cmCopy;
    case 9:
        return TCommand::cmAbout;
    default:
        return TCommand::cmNone;
    }
}

std::optional<int> RequestedChapter(TCommand command, int curChapter, int chapterCount) {
    // Computed in 64 bits and clamped so that no overflow can turn an
    // out-of-range request into a valid chapter.
    const auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    switch (command) {
    case TCommand::cmFirstChapter:
        return 1;
    case TCommand::cmPrevChapter:
        return clamp(std::int64_t{curChapter} - 1);
    case TCommand::cmNextChapter:
        return clamp(std::int64_t{curChapter} + 1);
    case TCommand::cmLastChapter:
        return chapterCount;
    default:
        return std::nullopt;
    }
}

TChapterButtons ChapterButtonsFor(int chapter, int chapterCount) {
    TChapterButtons b;
    b.first = b.prev = chapter != 1;
    b.next = b.last = chapter != chapterCount;
    b.go = chapterCount != 1;
    return b;
}

std::string_view ShortHint(std::string_view hint) {
    const auto bar = hint.find('|');
    return bar == std::string_view::npos ? hint : hint.substr(0, bar);
}

TBox ItemRect(int along, bool vertical) {
    if (vertical)
        return {kButtonOffset, along, kButtonSize, kButtonSize};
    return {along, kButtonOffset, kButtonSize, kButtonSize};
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

TBox DockStrip(TDockEdge edge, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    switch (edge) {
    case TDockEdge::deTop:
        return {0, 0, width, std::min(kBarThickness, height)};
    case TDockEdge::deBottom: {
        const int t = std::min(kBarThickness, height);
        return {0, height - t, width, t};
    }
    case TDockEdge::deLeft:
        return {0, 0, std::min(kBarThickness, width), height};
    case TDockEdge::deRight: {
        const int t = std::min(kBarThickness, width);
        return {width - t, 0, t, height};
    }
    }
    return {};
}

} // namespace lumeria
