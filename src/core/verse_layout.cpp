#include "core/verse_layout.h"

#include <algorithm>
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

} // namespace lumeria
