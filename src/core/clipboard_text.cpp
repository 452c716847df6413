/*
 * Formats selected verses as clipboard lines, each with a bracketed reference before its text.
 * Both builders first sort their own copy of the selection by list index, then append line by
 * line. The parallel builder makes each main line through the plain one, so the two commands agree
 * on its form, and adds the lines of the neighbouring cells after it.
 */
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
        // Widened to 64 bits before the addition, so even the largest int index cannot overflow;
        // index 0 gives verse 1.
        text += std::to_string(std::int64_t{v.index} + 1);
        text += "] ";
        text += v.text;
        text += "\r\n";
    }
    return text;
}

namespace {

// `refs` must not be empty, since the run branch reads its front and back; the caller skips cells
// without verses.
std::string VerseReference(const std::vector<TVerseRef>& refs) {
    // A single verse counts as a run. 23:1, 23:2, 23:3 give "23:1-3"; a gap, a step back or a
    // change of chapter gives the full list, as in "23:1, 23:3".
    bool run = true;
    for (std::size_t i = 1; i < refs.size(); ++i)
        run = run && refs[i].chapter == refs[0].chapter && refs[i].verse == refs[i - 1].verse + 1;
    const auto one = [](const TVerseRef& r) {
        return std::to_string(r.chapter) + ':' + std::to_string(r.verse);
    };
    if (run) {
        std::string text = one(refs.front());
        if (refs.size() > 1)
            text += '-' + std::to_string(refs.back().verse);
        return text;
    }
    std::string text;
    for (const TVerseRef& r : refs)
        text += (text.empty() ? "" : ", ") + one(r);
    return text;
}

} // namespace

std::string BuildParallelClipboardText(std::string_view bookName, int chapter,
                                       std::vector<TSelectedRow> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TSelectedRow& a, const TSelectedRow& b) { return a.index < b.index; });
    std::string text;
    for (const TSelectedRow& row : rows) {
        text += BuildClipboardText(bookName, chapter, {{row.index, row.text}});
        for (const TParallelCell& cell : row.cells) {
            if (cell.refs.empty())
                continue;
            text += '[';
            text += cell.bookName;
            text += ' ';
            text += VerseReference(cell.refs);
            text += ' ';
            text += cell.shortName;
            text += "] ";
            for (std::size_t i = 0; i < cell.texts.size(); ++i) {
                if (i > 0)
                    text += ' ';
                text += cell.texts[i];
            }
            text += "\r\n";
        }
    }
    return text;
}

} // namespace lumeria
