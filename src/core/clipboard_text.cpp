#include "core/clipboard_text.h"

#include <algorithm>
#include <cstdint>

namespace lumeria {

std::string BuildClipboardText(std::string_view bookName, int chapter, std::vector<TSelectedVerse> verses) {
    // A selection may be reported in the order the user made it; the lines
    // follow the list.
    std::stable_sort(verses.begin(), verses.end(),
                     [](const TSelectedVerse& a, const TSelectedVerse& b) { return a.index < b.index; });
    const std::string chapterText = std::to_string(chapter);
    std::string text;
    for (const TSelectedVerse& v : verses) {
        text += '[';
        text += bookName;
        text += ' ';
        text += chapterText;
        text += ':';
        text += std::to_string(std::int64_t{v.index} + 1);
        text += "] ";
        text += v.text;
        text += "\r\n";
    }
    return text;
}

} // namespace lumeria
