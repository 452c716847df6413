#include "commands/VerseCopy.h"

#include "core/clipboard_text.h"
#include "core/cp1251.h"
#include "session/ParallelColumns.h"
#include "session/ReadingSession.h"
#include "support/Clipboard.h"
#include "widgets/VerseList.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumeria::app {

namespace {

// A text's short name in Windows-1251, as the copied lines carry it; a
// letter the code page lacks becomes "?".
std::string ShortNameBytes(const QString& name) {
    std::string bytes;
    for (const char32_t code : name.toUcs4()) {
        const int byte = lumeria::UnicodeToCp1251(code);
        bytes += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return bytes;
}

} // namespace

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
    const std::string bookName = FSession.MainBookName(FSession.CurBook());
    const int chapter = FSession.CurChapter();
    if (FList.ColumnCount() > 1) {
        // Each verse with the verses beside it, each text's line naming it.
        const std::vector<std::string>& bookNames = FColumns.BookNames();
        std::vector<std::string> shortNames;
        for (int c = 1; c < FList.ColumnCount(); ++c)
            shortNames.push_back(ShortNameBytes(FList.Header(c)));
        std::vector<lumeria::TSelectedRow> rows;
        for (int row : chosen) {
            lumeria::TSelectedRow& selected = rows.emplace_back();
            selected.index = row;
            selected.text = FList.Item(row);
            for (int c = 1; c < FList.ColumnCount(); ++c) {
                lumeria::TParallelCell& cell = selected.cells.emplace_back();
                const auto column = static_cast<std::size_t>(c - 1);
                cell.bookName = column < bookNames.size() ? bookNames[column] : std::string_view();
                cell.shortName = shortNames[column];
                for (const TCellVerse& verse : FList.Cell(row, c)) {
                    cell.refs.push_back(verse.Ref);
                    cell.texts.push_back(verse.Item);
                }
            }
        }
        PlaceTextOnClipboard(lumeria::BuildParallelClipboardText(bookName, chapter, std::move(rows)));
        return;
    }
    std::vector<lumeria::TSelectedVerse> verses;
    for (int row : chosen)
        verses.push_back({row, FList.Item(row)});
    PlaceTextOnClipboard(lumeria::BuildClipboardText(bookName, chapter, std::move(verses)));
}

} // namespace lumeria::app
