#include "core/parallel.h"

#include "core/errors.h"

#include <algorithm>

namespace lumeria {

namespace {

// Loads book `n` of `bible`; false, with the reason, when it cannot be read.
bool Load(TBible& bible, int n, std::string& error) {
    try {
        bible.LoadBook(n);
        return true;
    } catch (const Exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace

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
        const TLines& lines = bible.LoadBook(book);
        column.bookName = lines.Count() > 0 ? lines[0] : std::string_view();
        const auto counter = [&bible](int b, int c) {
            std::string ignored;
            return b >= 1 && b <= kBookCount && Load(bible, b, ignored)
                       ? std::max(bible.GetVerseCount(b, c), 0)
                       : 0;
        };
        const auto rows =
            AlignChapter(versification, book, chapter, verseCount, source.versification, counter);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (const TVerseRef& ref : rows[i]) {
                std::string ignored;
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

} // namespace lumeria
