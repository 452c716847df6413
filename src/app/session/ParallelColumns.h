// The columns the verse list shows beside the chapter on show: for each text
// beside the main one, row by row against the main text's verses, the verses
// it numbers there (carried into its own numbering), with the name it gives
// the book.
#pragma once

#include "core/bible.h"
#include "core/text_script.h"
#include "session/ChapterLayers.h"
#include "widgets/VerseList.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria::app {

class TReadingSession;

class TParallelColumns {
public:
    explicit TParallelColumns(const TReadingSession& session);

    // The columns beside the chapter on show of `verseCount` verses, one
    // for each text beside the main one, in their order; a text that lacks
    // the book has an empty column with a note saying so.
    std::vector<TListColumn> Build(int verseCount);
    // The layer of each of the main text's verses of the chapter on show
    // (`verses`), as the switches show it; empty when it has none.
    std::vector<std::shared_ptr<const TVerseDecor>> MainDecor(const std::vector<std::string_view>& verses);
    // The layers of the texts on show, and which kinds are shown.
    TChapterLayers& Layers() { return FLayers; }
    // How the main text's verses of the chapter on show (in `encoding`) are
    // drawn.
    TColumnLook MainLook(const std::vector<std::string_view>& verses, ETextEncoding encoding) const;
    // The book names of the texts beside the main one for the chapter last
    // built, in column order (Windows-1251, empty where a text lacks the
    // book).
    const std::vector<std::string>& BookNames() const { return FBookNames; }
    // The fonts chosen for the texts are read from the settings once, not
    // with every chapter: read again after a font was chosen.
    void ForgetFonts() { FFonts.clear(); }

private:
    // A text's script as judged from the start of one of its books, kept
    // while that loading of the book lasts (TBible::LoadStamp): the chapters
    // of a book shown one after another judge it once.
    struct TJudgedScript {
        std::uint64_t stamp = 0;
        std::string language;
        TTextScript script;
    };

    const std::optional<QFont>& ChosenFont(const QString& id) const;
    // The script of `bible`'s book `book` (loaded) for a text in `language`,
    // judged again unless `judged` holds it for this loading of the book.
    static const TTextScript& BookScript(TJudgedScript& judged, const lumeria::TBible& bible, int book,
                                         const std::string& language);

    const TReadingSession& FSession;
    TChapterLayers FLayers;
    std::vector<std::string> FBookNames;
    mutable QHash<QString, std::optional<QFont>> FFonts;
    mutable TJudgedScript FMainScript;
    std::vector<TJudgedScript> FParallelScripts; // by column
};

} // namespace lumeria::app
