#include "core/verse_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumeria {

TRect VerseNumberRect(const TRect& item) {
    TRect r = item;
    r.Left += kNumberIndent;
    return r;
}

TRect VerseTextRect(const TRect& item, int numberWidth) {
    TRect r = item;
    r.Left = std::min(item.Left + numberWidth + kTextGap, std::max(item.Left, item.Right));
    return r;
}

int VerseTextWidth(int left, int right, int numberWidth) {
    return std::max(0, right - left - numberWidth - kTextGap);
}

std::string VerseNumberText(int index) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%3d", index + 1);
    return buffer;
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
