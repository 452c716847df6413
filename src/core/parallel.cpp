/*
 * Sets a chapter beside the same verses in other texts, and works out the cells they are shown in.
 * ParallelChapter loads the books of each source, has AlignChapter map the main verses to that
 * source's own numbering, and collects the verses row by row. The other functions keep no state:
 * they clean, split and join lists of text ids, label verses, and compute rectangles and heights
 * from the numbers passed in.
 */
#include "core/parallel.h"

#include "core/errors.h"
#include "core/verse_layout.h"

#include <algorithm>
#include <numeric>

namespace lumeria {

namespace {

// Loads book `n` of `bible`; false, with the reason, when it cannot be read.
bool Load(TBible& bible, int n, std::string& error) {
    // Turning the exception into a result lets one unreadable book spoil only its own column or
    // verse; exceptions of other types still pass through.
    try {
        bible.LoadBook(n);
        return true;
    } catch (const Exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace

// The result has one column per source, in the same order, and each is given its rows before
// anything can fail, so a missing text still lines up with the others. A negative verseCount
// counts as 0.
std::vector<TParallelColumn> ParallelChapter(std::string_view versification, int book, int chapter,
                                             int verseCount, const std::vector<TParallelSource>& texts) {
    std::vector<TParallelColumn> columns;
    columns.reserve(texts.size());
    for (const TParallelSource& source : texts) {
        TParallelColumn& column = columns.emplace_back();
        column.rows.resize(static_cast<std::size_t>(std::max(verseCount, 0)));
        if (!source.bible)
            continue;
        TBible& bible = *source.bible;
        if (!Load(bible, book, column.error)) {
            column.missing = true;
            continue;
        }
        if (bible.GetChapterCount(book) < 1) {
            // The import writes a book its source lacks as a file of no chapter.
            column.missing = true;
            column.error = bible.BookPath(book) + ": the text holds no chapter of this book";
            continue;
        }
        const TLines& lines = bible.LoadBook(book);
        column.bookName = lines.Count() > 0 ? lines[0] : std::string_view();
        // AlignChapter may ask about other books than the one shown. A book out of range or
        // unreadable counts as 0 verses, and its message is dropped so that column.error stays
        // untouched.
        const auto counter = [&bible](int b, int c) {
            std::string ignored;
            return b >= 1 && b <= kBookCount && Load(bible, b, ignored)
                       ? std::max(bible.GetVerseCount(b, c), 0)
                       : 0;
        };
        const auto rows =
            AlignChapter(versification, book, chapter, verseCount, source.versification, counter);
        // A row can gather several verses or none, and they may come from another chapter or book.
        // Indexing column.rows by i relies on AlignChapter returning no more rows than were made
        // above.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (const TVerseRef& ref : rows[i]) {
                std::string ignored;
                // The book is loaded before its verses are counted; a verse the text lacks is left
                // out of the row.
                if (!Load(bible, ref.book, ignored) || ref.verse > bible.GetVerseCount(ref.book, ref.chapter))
                    continue;
                const TLines& text = bible.LoadBook(ref.book);
                column.rows[i].push_back(
                    {ref, text[bible.GetChapterStart(ref.book, ref.chapter) + ref.verse - 1]});
            }
        }
    }
    return columns;
}

namespace {

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Keeps the wanted order, and compares ids after trimming, with regard to case. Since exists is
// asked last, it is called only for ids that are not empty, not the main text and not chosen
// already.
std::vector<std::string> ChooseParallelTexts(const std::vector<std::string>& wanted, std::string_view mainId,
                                             const std::function<bool(std::string_view)>& exists) {
    std::vector<std::string> chosen;
    for (const std::string& raw : wanted) {
        if (static_cast<int>(chosen.size()) == kMaxParallelTexts)
            break;
        const std::string_view id = Trimmed(raw);
        if (id.empty() || id == mainId || std::find(chosen.begin(), chosen.end(), id) != chosen.end() ||
            !exists(id))
            continue;
        chosen.emplace_back(id);
    }
    return chosen;
}

// Blank entries are dropped: "a, ,b" gives "a" and "b", and an empty list gives no ids. After the
// last comma find returns npos, so substr takes all that is left.
std::vector<std::string> SplitTextList(std::string_view list) {
    std::vector<std::string> ids;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view id = Trimmed(list.substr(0, comma));
        if (!id.empty())
            ids.emplace_back(id);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return ids;
}

// SplitTextList gives the same ids back as long as none is empty, holds a comma, or begins or ends
// with a blank.
std::string JoinTextList(const std::vector<std::string>& ids) {
    std::string list;
    for (const std::string& id : ids) {
        if (!list.empty())
            list += ',';
        list += id;
    }
    return list;
}

// Verse 3 of the main chapter is "3", and verse 3 of chapter 4 is "4:3". The book is not named,
// even when it differs from the main one.
std::string ParallelVerseLabel(const TVerseRef& ref, int mainBook, int mainChapter) {
    if (ref.book == mainBook && ref.chapter == mainChapter)
        return std::to_string(ref.verse);
    return std::to_string(ref.chapter) + ":" + std::to_string(ref.verse);
}

std::vector<TRect> ParallelCellRects(const TRect& item, int numberWidth, int columns) {
    std::vector<TRect> cells;
    if (columns < 1)
        return cells;
    const TRect text = VerseTextRect(item, numberWidth);
    const int gaps = kColumnGap * (columns - 1);
    const int shared = std::max(0, text.Width() - gaps);
    const int share = shared / columns;
    // The pixels left over go one each to the first cells, so the widths add up to the shared
    // width: 100 over 3 columns gives 34, 33 and 33.
    int extra = shared % columns;
    int left = text.Left;
    for (int i = 0; i < columns; ++i) {
        const int width = share + (extra > 0 ? 1 : 0);
        if (extra > 0)
            --extra;
        // When even the gaps do not fit, the cells are empty at the right edge.
        const int l = std::min(left, text.Right);
        cells.push_back({l, item.Top, std::min(l + width, text.Right), item.Bottom});
        left += width + kColumnGap;
    }
    return cells;
}

// top counts from the cell's top, and the height is not cut to the cell. A gutter wider than the
// cell leaves an empty width at the right edge: a cell from 10 to 50 with gutter 60 gives 50 to
// 50.
TRect ParallelVerseTextRect(const TRect& cell, int gutter, int top, int height) {
    const int left = std::min(cell.Left + std::max(gutter, 0), std::max(cell.Left, cell.Right));
    return {left, cell.Top + top, std::max(left, cell.Right), cell.Top + top + height};
}

// The gap grows with the number column once a third of its width exceeds kMinTextGap.
int ParallelGutter(int labelWidth, int numberWidth) {
    return std::max(labelWidth, numberWidth) + std::max(kMinTextGap, numberWidth / 3);
}

// The verses of one cell are stacked, so their heights add up, and the tallest cell decides: a
// main height of 40 with cells {20, 30} and {15} gives 50. A cell without verses adds up to 0.
int ParallelRowHeight(int mainHeight, const std::vector<std::vector<int>>& cellVerseHeights) {
    int height = mainHeight;
    for (const std::vector<int>& cell : cellVerseHeights)
        height = std::max(height, std::accumulate(cell.begin(), cell.end(), 0));
    return height;
}

} // namespace lumeria
