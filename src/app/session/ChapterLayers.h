// The layer marks of the chapters on show, read from the texts' layer files
// and turned into what the verse list draws (TVerseDecor).
//
// A text without a layer file is found out once: the failed open is
// remembered for the book, so showing its chapters again costs no look at
// the disk. The marks of a chapter read are kept, and so are the verses made
// of them, for as long as the switches stay as they are: the window shows a
// chapter anew on every resize, and gets the very same verses back.
#pragma once

#include "core/bible.h"
#include "core/text_layer.h"
#include "session/LayerSwitches.h"
#include "widgets/VerseLayer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumeria::app {

class TChapterLayers {
public:
    const TLayerSwitches& Switches() const { return FSwitches; }
    // Other switches: every verse is made again.
    void SetSwitches(const TLayerSwitches& switches);
    // Where the interlinear view's lemmas come from (none: the numbers
    // stand for them). The verses made are made again with them.
    void SetLemmas(TLemmaLookup lemmas);

    // Verse `verse` of chapter `chapter` of book `book` of `bible` (the book
    // loaded), whose line is `line`, with the marks the switches show; null
    // when it has none to show. A damaged layer file shows no marks of its
    // book.
    std::shared_ptr<const TVerseDecor> Verse(const TBible& bible, int book, int chapter, int verse,
                                             std::string_view line);

    // Whether chapter `chapter` of book `book` of `bible` has marks (reading
    // them when they are not read yet).
    bool HasLayer(const TBible& bible, int book, int chapter);

    // Forgets what was read: a text was imported, or the texts changed.
    void Forget();

    // How many layer files were opened (read, or found missing) since the
    // last Forget: what showing a chapter costs on disk.
    int Opens() const { return FOpens; }

private:
    struct TChapter {
        TChapterLayer Marks;
        std::vector<std::shared_ptr<const TVerseDecor>> Verses; // by verse - 1, as made
        std::vector<bool> Made;
    };
    // The chapter's marks, read once; null when its book has none.
    TChapter* Chapter(const TBible& bible, int book, int chapter);

    // The verses made are made again (their look changed).
    void Remake();

    TLayerSwitches FSwitches = StoredLayerSwitches();
    TLemmaLookup FLemmas;
    std::map<std::pair<std::string, int>, TChapter> FChapters; // by layer file and chapter
    std::set<std::string> FWithout;                            // layer files missing or damaged
    int FOpens = 0;
};

} // namespace lumeria::app
