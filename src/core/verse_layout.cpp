#include "core/verse_layout.h"

#include <algorithm>
#include <cmath>

namespace lumeria {

int VerseTextOffset(int numberWidth) {
    return kNumberIndent + numberWidth + std::max(kMinTextGap, numberWidth / 3);
}

TRect VerseNumberRect(const TRect& item, int numberWidth) {
    TRect r = item;
    r.Left += kNumberIndent;
    r.Right = r.Left + numberWidth;
    return r;
}

TRect VerseTextRect(const TRect& item, int numberWidth) {
    TRect r = item;
    r.Left = std::min(item.Left + VerseTextOffset(numberWidth), std::max(item.Left, item.Right));
    return r;
}

int VerseTextWidth(int left, int right, int numberWidth) {
    return std::max(0, right - left - VerseTextOffset(numberWidth));
}

TRect MirroredRect(const TRect& r, const TRect& within) {
    TRect m = r;
    m.Left = within.Left + within.Right - r.Right;
    m.Right = within.Left + within.Right - r.Left;
    return m;
}

std::string VerseNumberText(int index) {
    return std::to_string(index + 1);
}

int EstimateWrappedHeight(std::size_t chars, double charAdvance, int width, int firstLine, int lineStep,
                          int maxHeight) {
    // A wrapped line holds on average this share of the width: the rest is
    // the part of a word that did not fit.
    constexpr double kFill = 0.9;
    // At least one character a line, however narrow the list.
    const double perLine = std::max({charAdvance, width * kFill, 1e-3});
    const double lines = std::max(1.0, std::ceil(static_cast<double>(chars) * charAdvance / perLine));
    const double height = firstLine + (lines - 1) * std::max(0, lineStep);
    return static_cast<int>(std::min(height, static_cast<double>(maxHeight)));
}

} // namespace lumeria
