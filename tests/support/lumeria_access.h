// The parts of the reading window that the tests, the benchmarks and the
// screenshot tool look at and drive: its widgets, which are private to it.
// Parts(window).ListBox() and so on.
#pragma once

#include "commands/BookmarkAdd.h"
#include "commands/ChapterPrint.h"
#include "commands/VerseCopy.h"
#include "session/ParallelColumns.h"
#include "windows/Lumeria.h"

class QAction;
class QLabel;

namespace lumeria::app {

struct TLumeriaTestAccess {
    const TfLumeria& w;

    TSpeedBar* SpeedBar() const { return w.SpeedBar; }
    TSpeedItem* bSelectBook() const { return w.bSelectBook; }
    TSpeedItem* bFirstChapter() const { return w.bFirstChapter; }
    TSpeedItem* bPrevChapter() const { return w.bPrevChapter; }
    TSpeedItem* bGotoChapter() const { return w.bGotoChapter; }
    TSpeedItem* bNextChapter() const { return w.bNextChapter; }
    TSpeedItem* bLastChapter() const { return w.bLastChapter; }
    TSpeedItem* bClipboard() const { return w.bClipboard; }
    TSpeedItem* SpeedItem1() const { return w.SpeedItem1; }
    TSpeedItem* bSearch() const { return w.bSearch; }
    TDockPanel* DockPanel() const { return w.DockPanel; }
    TVerseList* ListBox() const { return w.ListBox; }
    QLabel* StatusPanel0() const { return w.StatusPanel0; }
    QLabel* StatusPanel1() const { return w.StatusPanel1; }
    QLabel* StatusPanel2() const { return w.StatusPanel2; }
    QAction* aImportText() const { return w.aImportText; }
    TNoBooksPanel* NoBooksPanel() const { return w.NoBooksPanel; }
    TStudyPane* StudyPane() const { return w.StudyPane; }
    // The commands over the verses on show.
    const TVerseCopy& Copy() const { return *w.FCopy; }
    const TBookmarkAdd& BookmarkAdd() const { return *w.FBookmarkAdd; }
    const TChapterPrint& Print() const { return *w.FPrint; }
    // The layers read for the texts on show.
    TChapterLayers& Layers() const { return w.FColumns->Layers(); }
};

} // namespace lumeria::app

namespace lumeria::test {

inline app::TLumeriaTestAccess Parts(const app::TfLumeria& window) {
    return {window};
}

} // namespace lumeria::test
