/*
 * Reads the marks of a chapter when first asked and makes the decoration of a verse from them,
 * keeping both for later calls. Verse and HasLayer get their marks through Chapter, which also
 * remembers the layers that gave nothing. New switches or lemmas discard just the decorations;
 * Forget drops everything.
 */
#include "session/ChapterLayers.h"

#include <QDebug>

#include <exception>

namespace lumeria::app {

namespace {

// The chapters whose marks are kept: the main text's and those beside it,
// a few back.
constexpr std::size_t kKeptChapters = 32;

} // namespace

void TChapterLayers::SetSwitches(const TLayerSwitches& switches) {
    if (switches == FSwitches)
        return;
    FSwitches = switches;
    Remake();
}

void TChapterLayers::SetLemmas(TLemmaLookup lemmas) {
    FLemmas = std::move(lemmas);
    Remake();
}

// The marks stay, so the verses are made anew without reading the layer again.
void TChapterLayers::Remake() {
    for (auto& entry : FChapters) {
        entry.second.Verses.clear();
        entry.second.Made.clear();
    }
}

// Clearing FWithout gives layers that were absent or failed another try.
void TChapterLayers::Forget() {
    FChapters.clear();
    FWithout.clear();
    FOpens = 0;
}

// The pointer leads into the map and holds until the map is cleared, so callers use it at once and
// do not store it.
TChapterLayers::TChapter* TChapterLayers::Chapter(const TBible& bible, int book, int chapter) {
    if (!bible.IsBookLoaded(book))
        return nullptr;
    std::string path = bible.LayerPath(book);
    if (FWithout.count(path) != 0)
        return nullptr;
    auto key = std::make_pair(std::move(path), chapter);
    auto it = FChapters.find(key);
    if (it != FChapters.end())
        return &it->second;
    TChapter read;
    ++FOpens;
    try {
        if (!bible.ReadLayer(book, chapter, read.Marks)) {
            // The whole path is ruled out, so other chapters with the same path are not tried
            // either. The key is used because path has been moved from.
            FWithout.insert(key.first);
            return nullptr;
        }
    } catch (const std::exception& e) {
        // The verses are shown without their marks: a damaged layer takes
        // nothing from the text itself.
        qWarning("%s", e.what());
        FWithout.insert(key.first);
        return nullptr;
    }
    // The cache is emptied whole, not by age: the 33rd chapter drops the 32 before it. Decorations
    // already handed out live on through their shared pointers.
    if (FChapters.size() >= kKeptChapters)
        FChapters.clear();
    return &FChapters.emplace(std::move(key), std::move(read)).first->second;
}

bool TChapterLayers::HasLayer(const TBible& bible, int book, int chapter) {
    const TChapter* marks = Chapter(bible, book, chapter);
    return marks != nullptr && !marks->Marks.empty();
}

// The text in line is used when the verse is first made; later calls return the kept result until
// Remake.
std::shared_ptr<const TVerseDecor> TChapterLayers::Verse(const TBible& bible, int book, int chapter,
                                                         int verse, std::string_view line) {
    if (!FSwitches.Any() || verse < 1)
        return nullptr;
    TChapter* marks = Chapter(bible, book, chapter);
    if (marks == nullptr || marks->Marks.empty())
        return nullptr;
    const auto i = static_cast<std::size_t>(verse - 1);
    // Grows as needed: asking for verse 5 first makes five slots, the first four still unmade.
    if (marks->Made.size() <= i) {
        marks->Made.resize(i + 1, false);
        marks->Verses.resize(i + 1);
    }
    // A flag of its own, so a null result would be kept too and not made again.
    if (!marks->Made[i]) {
        const auto [first, last] = VerseMarks(marks->Marks, verse);
        marks->Verses[i] = DecorateVerse(line, bible.Encoding(), first, last, FSwitches, FLemmas);
        marks->Made[i] = true;
    }
    return marks->Verses[i];
}

} // namespace lumeria::app
