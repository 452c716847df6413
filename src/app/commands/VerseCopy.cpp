#include "commands/VerseCopy.h"

#include "core/bible.h"
#include "core/clipboard_text.h"
#include "core/text_encoding.h"
#include "session/ParallelColumns.h"
#include "session/ReadingSession.h"
#include "support/Clipboard.h"
#include "widgets/VerseList.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria::app {

TVerseCopy::TVerseCopy(const TReadingSession& session, const TVerseList& list,
                       const TParallelColumns& columns)
    : FSession(session), FList(list), FColumns(columns) {}

void TVerseCopy::Copy(bool orCurrent) const {
    std::vector<int> chosen = FList.SelectedRows();
    if (chosen.empty() && orCurrent && FList.currentIndex().isValid() && FList.Count() > 0)
        chosen.push_back(FList.currentIndex().row());
    // Nothing to copy leaves the clipboard as it is: emptying it would lose
    // what the user put there.
    if (chosen.empty())
        return;
    // The clipboard's text is UTF-8: each text's verses and names are
    // decoded from its own encoding, so that a row mixes scripts as it is
    // shown. `held` keeps the decoded strings the lines refer to.
    const TBible* bible = FSession.Bible();
    const ETextEncoding mainEncoding = bible ? bible->Encoding() : FSession.MainTextEncoding();
    std::deque<std::string> held;
    const auto utf8 = [&held](std::string_view text, ETextEncoding encoding) -> std::string_view {
        return held.emplace_back(TextToUtf8(text, encoding));
    };
    const std::string_view bookName =
        held.emplace_back(FSession.MainBookTitle(FSession.CurBook()).toStdString());
    const int chapter = FSession.CurChapter();
    if (FList.ColumnCount() > 1) {
        // Each verse with the verses beside it, each text's line naming it.
        const std::vector<std::string>& bookNames = FColumns.BookNames();
        std::vector<std::string> shortNames;
        for (int c = 1; c < FList.ColumnCount(); ++c)
            shortNames.push_back(FList.Header(c).toStdString());
        std::vector<lumeria::TSelectedRow> rows;
        for (int row : chosen) {
            lumeria::TSelectedRow& selected = rows.emplace_back();
            selected.index = row;
            selected.text = utf8(FList.Item(row), mainEncoding);
            for (int c = 1; c < FList.ColumnCount(); ++c) {
                lumeria::TParallelCell& cell = selected.cells.emplace_back();
                const auto column = static_cast<std::size_t>(c - 1);
                const ETextEncoding encoding = column < FSession.Parallel().size()
                                                   ? FSession.Parallel()[column].bible->Encoding()
                                                   : ETextEncoding::Cp1251;
                cell.bookName =
                    column < bookNames.size() ? utf8(bookNames[column], encoding) : std::string_view();
                cell.shortName = shortNames[column];
                for (const TCellVerse& verse : FList.Cell(row, c)) {
                    cell.refs.push_back(verse.Ref);
                    cell.texts.push_back(utf8(verse.Item, encoding));
                }
            }
        }
        PlaceTextOnClipboard(lumeria::BuildParallelClipboardText(bookName, chapter, std::move(rows)));
        return;
    }
    std::vector<lumeria::TSelectedVerse> verses;
    for (int row : chosen)
        verses.push_back({row, utf8(FList.Item(row), mainEncoding)});
    PlaceTextOnClipboard(lumeria::BuildClipboardText(bookName, chapter, std::move(verses)));
}

} // namespace lumeria::app
