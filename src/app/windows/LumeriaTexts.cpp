// The main window's texts: which text is the main one, which are shown
// beside it in columns, and how they are kept between runs.
#include "windows/Lumeria.h"

#include "core/errors.h"
#include "core/parallel.h"
#include "marks/place_mapping.h"
#include "support/Cp1251Text.h"
#include "support/Guard.h"
#include "widgets/VerseList.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace lumeria::app {

void TfLumeria::ApplyTexts(const QString& mainId, const QStringList& parallelIds) {
    const marks::THistoryPlace here = HerePlace();
    const QString oldMain = FSession->MainTextId();
    const QStringList oldParallel = ParallelTextIds();
    FSession->SelectTexts(mainId, parallelIds, true);
    if (FSession->MainTextId() != oldMain) {
        try {
            SwitchMainText(here);
        } catch (...) {
            // The new main text cannot be shown: the previous one comes back.
            FSession->SelectTexts(oldMain, oldParallel, false);
            FSession->Reader().FormCreate(FSession->MainTextMask(), false);
            try {
                if (here.Place.Book >= 1)
                    ShowPlace(here, false);
            } catch (...) {
            }
            UpdateNoBooksPanel();
            throw;
        }
    } else if (CurBook() >= 1) {
        // The same main text: the chapter is shown again with its new columns,
        // at the same place.
        FSession->Reader().FormResize();
        ShowPlace(here, false);
    }
    // Written once the chapter is on show; at the latest with the place, when
    // the window closes.
    FSession->StoreTextsLater();
}

void TfLumeria::SwitchMainText(const marks::THistoryPlace& here) {
    const QString folder = MainTextFolder();
    // The previous text's place is not stored: the new one is, with the
    // texts, once it is on show.
    FSession->ForgetSpareBook();
    const std::string mask = FSession->MainTextMask();
    if (here.Place.Book < 1) {
        // Nothing was on show: the stored place, as at start-up.
        ClearChapter();
        FSession->Reader().FormCreate(mask, QFileInfo(folder).isDir());
    } else {
        FSession->Reader().FormCreate(mask, false);
        // The place carried over: the selection and the top verse, each
        // where the new numbering puts it.
        const marks::THistoryPlace there = marks::HistoryPlaceIn(here, MarksVersification());
        std::exception_ptr failed;
        try {
            // The chapter carried over is the one shown.
            FSession->Reader().OpenBookAt(there.Place.Book, there.Place.Chapter);
        } catch (const lumeria::Exception&) {
            failed = std::current_exception();
        }
        const bool lacksBook = failed || ChapterCount() < 1;
        if (lacksBook) {
            // The new text lacks the book (the import writes a book its
            // source lacks without chapters): the first book it holds.
            for (int n = 1; n <= lumeria::kBookCount && (CurBook() < 1 || ChapterCount() < 1); ++n) {
                try {
                    OpenBook(n);
                } catch (const lumeria::Exception&) {
                }
            }
        }
        if (CurBook() < 1) {
            ClearChapter();
            std::rethrow_exception(failed);
        }
        if (!lacksBook)
            ShowPlace(there, false);
        // A text without a chapter of any book shows none.
        if (CurChapter() < 1 || CurChapter() > ChapterCount())
            ClearChapter();
    }
    // The search index follows the new main text, off the GUI thread.
    FSession->IndexMainText();
    UpdateNoBooksPanel();
    // A chapter shown has its marks in the new numbering already.
    if (ListBox->Count() == 0)
        UpdateMarks();
}

void TfLumeria::ClearChapter() {
    ListBox->Fill({});
    StatusPanel0->clear();
    StatusPanel1->clear();
}

std::vector<lumeria::app::TListColumn> TfLumeria::ParallelColumns(int verseCount) {
    std::vector<lumeria::TParallelSource> sources;
    for (const TReadingSession::TParallelText& text : FSession->Parallel())
        sources.push_back({text.bible.get(), text.versification});
    const std::vector<lumeria::TParallelColumn> beside =
        lumeria::ParallelChapter(FSession->MainVersification(), CurBook(), CurChapter(), verseCount, sources);
    std::vector<lumeria::app::TListColumn> columns;
    FParallelBookNames.clear();
    for (std::size_t c = 0; c < beside.size(); ++c) {
        const lumeria::TParallelColumn& from = beside[c];
        lumeria::app::TListColumn& column = columns.emplace_back();
        column.Header = FSession->Parallel()[c].shortName;
        if (from.missing)
            column.Note =
                QStringLiteral("В этом тексте нет этой книги: %1").arg(QString::fromStdString(from.error));
        FParallelBookNames.emplace_back(from.bookName);
        column.Rows.resize(from.rows.size());
        for (std::size_t row = 0; row < from.rows.size(); ++row) {
            for (const lumeria::TParallelVerse& verse : from.rows[row]) {
                lumeria::app::TCellVerse& cell = column.Rows[row].emplace_back();
                cell.Item = std::string(verse.text);
                cell.Label =
                    QString::fromStdString(lumeria::ParallelVerseLabel(verse.ref, CurBook(), CurChapter()));
                cell.Text = lumeria::app::FromCp1251(verse.text);
                cell.Ref = verse.ref;
            }
        }
    }
    return columns;
}

} // namespace lumeria::app
