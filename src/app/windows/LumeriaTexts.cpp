// The main window's texts: which text is the main one, which are shown
// beside it in columns, and how they are kept between runs.
#include "windows/Lumeria.h"

#include "core/errors.h"
#include "core/parallel.h"
#include "core/versification.h"
#include "import/library.h"
#include "session/QtSettingsStore.h"
#include "support/AfterPaints.h"
#include "support/Cp1251Text.h"
#include "support/Guard.h"
#include "widgets/VerseList.h"
#include "windows/SearchWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace lumeria::app {

namespace {

namespace import = lumeria::import;

// Where the settings keep the texts: "[Texts] Main=<id>", "Parallel=<id>,<id>".
const QString kMainTextKey = QStringLiteral("Texts/Main");
const QString kParallelTextsKey = QStringLiteral("Texts/Parallel");

// The ids of a stored list: the settings file gives "a,b" back as a list of
// its parts, a quoted "a,b" as one string.
QStringList StoredList(const QVariant& value) {
    const QString joined = value.metaType().id() == QMetaType::QStringList
                               ? value.toStringList().join(QLatin1Char(','))
                               : value.toString();
    QStringList ids;
    for (const std::string& id : lumeria::SplitTextList(joined.toStdString()))
        ids << QString::fromStdString(id);
    return ids;
}

// The texts of a library, each looked up once while a choice is made (a
// library may hold many texts; a choice names a few).
class TTextLookup {
public:
    TTextLookup(import::TTextFinder& finder, const QStringList& booksFolders)
        : FFinder(finder), FBooksFolders(booksFolders) {}
    const import::TLibraryText* operator()(const QString& id) {
        auto it = FFound.find(id);
        if (it == FFound.end())
            it = FFound.emplace(id, FFinder.Find(FBooksFolders, id)).first;
        return it->second ? &*it->second : nullptr;
    }

private:
    import::TTextFinder& FFinder;
    QStringList FBooksFolders;
    std::map<QString, std::optional<import::TLibraryText>> FFound;
};

} // namespace

QString TfLumeria::MainTextFolder() const {
    return FMainFolder.isEmpty() ? FBooksFolder : FMainFolder;
}

std::string TfLumeria::MainTextLanguage() const {
    const QString id = FMainId.isEmpty() ? QString::fromLatin1(import::kMainTextId) : FMainId;
    const std::optional<import::TLibraryText> text = FTextFinder.Find(LibraryFolders(), id);
    return (text ? text->manifest.language : import::DefaultManifest(id).language).toStdString();
}

QStringList TfLumeria::ParallelTextIds() const {
    QStringList ids;
    for (const TParallelText& text : FParallel)
        ids << text.id;
    return ids;
}

void TfLumeria::RestoreTexts() {
    const auto settings = lumeria::app::TQtSettingsStore::OpenSettings();
    const QString main = settings->value(kMainTextKey).toString().trimmed();
    SelectTexts(main.isEmpty() ? QString::fromLatin1(import::kMainTextId) : main,
                StoredList(settings->value(kParallelTextsKey)), false);
}

void TfLumeria::SelectTexts(const QString& mainId, const QStringList& parallelIds, bool strict) {
    TTextLookup findText(FTextFinder, LibraryFolders());
    const QString mainTextId = QString::fromLatin1(import::kMainTextId);
    const import::TLibraryText* main = findText(mainId);
    if (!main && mainId != mainTextId && strict)
        throw lumeria::Exception(QStringLiteral("Текста «%1» нет в библиотеке %2.")
                                     .arg(mainId, QDir::toNativeSeparators(import::TextsFolder(FBooksFolder)))
                                     .toStdString());
    if (!main)
        main = findText(mainTextId);
    // The Books folder's text is the main one even before it holds books.
    const import::TTextManifest manifest = main ? main->manifest : import::DefaultManifest(mainTextId);
    std::vector<std::string> wanted;
    for (const QString& id : parallelIds)
        wanted.push_back(id.toStdString());
    const QString newMain = main ? main->id : mainTextId;
    const std::vector<std::string> chosen =
        lumeria::ChooseParallelTexts(wanted, newMain.toStdString(), [&](std::string_view id) {
            return findText(QString::fromUtf8(id.data(), qsizetype(id.size()))) != nullptr;
        });

    // The texts kept on show keep their books read.
    std::vector<TParallelText> parallel;
    for (const std::string& idText : chosen) {
        const QString id = QString::fromStdString(idText);
        const import::TLibraryText& text = *findText(id);
        TParallelText& shown = parallel.emplace_back();
        shown.id = id;
        shown.shortName = text.manifest.shortName;
        shown.versification = text.manifest.versification.toStdString();
        const auto kept = std::find_if(FParallel.begin(), FParallel.end(), [&](const TParallelText& t) {
            return t.id == id && t.bible &&
                   t.bible->FileMask() ==
                       lumeria::BookFileMask(QDir::toNativeSeparators(text.folder).toStdString());
        });
        shown.bible = kept != FParallel.end() ? std::move(kept->bible)
                                              : std::make_unique<lumeria::TBible>(lumeria::BookFileMask(
                                                    QDir::toNativeSeparators(text.folder).toStdString()));
    }
    FMainId = newMain;
    // The Books folder in use holds the main text until one is imported.
    FMainFolder = main ? main->folder : FBooksFolder;
    FMainShortName = manifest.shortName;
    FMainVersification = manifest.versification.toStdString();
    FParallel = std::move(parallel);
    if (StatusPanel2)
        StatusPanel2->setText(FMainShortName);
}

void TfLumeria::StoreTextsLater() {
    if (FTextsUnstored)
        return;
    FTextsUnstored = true;
    // The file is written (and flushed to the disk) after the chapter is
    // painted.
    lumeria::app::RunAfterPaints(this, [this] {
        if (FTextsUnstored)
            StoreTexts();
    });
}

void TfLumeria::StoreTexts() {
    FTextsUnstored = false;
    const auto settings = lumeria::app::TQtSettingsStore::OpenSettings();
    // The place on show goes with the texts, in one write: a stored place is
    // always in the stored main text's numbering.
    if (CurBook() >= 1 && CurChapter() >= 1 && CurChapter() <= ChapterCount()) {
        settings->setValue(QString::fromLatin1(lumeria::kBookValue), CurBook());
        settings->setValue(QString::fromLatin1(lumeria::kChapterValue), CurChapter());
    }
    settings->setValue(kMainTextKey, FMainId);
    const QStringList ids = ParallelTextIds();
    // Stored as "a, b"; one id, or none, as a plain value.
    if (ids.size() > 1)
        settings->setValue(kParallelTextsKey, ids);
    else
        settings->setValue(kParallelTextsKey, ids.value(0));
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw lumeria::ERegistryException(
            lumeria::FailedToSetDataMessage("Texts", settings->fileName().toStdString()));
}

void TfLumeria::ApplyTexts(const QString& mainId, const QStringList& parallelIds) {
    const lumeria::marks::THistoryPlace here = HerePlace();
    const QString oldMain = FMainId;
    const std::string oldVersification = FMainVersification;
    const QStringList oldParallel = ParallelTextIds();
    SelectTexts(mainId, parallelIds, true);
    if (FMainId != oldMain) {
        try {
            SwitchMainText(here, oldVersification);
        } catch (...) {
            // The new main text cannot be shown: the previous one comes back.
            SelectTexts(oldMain, oldParallel, false);
            FReader.FormCreate(
                lumeria::BookFileMask(QDir::toNativeSeparators(MainTextFolder()).toStdString()), false);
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
        FReader.FormResize();
        ShowPlace(here, false);
    }
    // Written once the chapter is on show; at the latest with the place, when
    // the window closes.
    StoreTextsLater();
}

void TfLumeria::SwitchMainText(const lumeria::marks::THistoryPlace& here, const std::string& from) {
    const QString folder = MainTextFolder();
    // The place carried over: the top verse on show and the selection, each
    // where the new numbering puts it.
    const lumeria::TVerseRef at{here.Place.Book, here.Place.Chapter,
                                here.Place.FirstVerse >= 1 ? here.Place.FirstVerse : here.TopVerse};
    const auto map = [&](int verse) {
        return lumeria::MapPlace(from, {here.Place.Book, here.Place.Chapter, verse}, FMainVersification);
    };
    // The previous text's place is not stored: the new one is, with the
    // texts, once it is on show.
    FSpareBook = 0;
    const std::string mask = lumeria::BookFileMask(QDir::toNativeSeparators(folder).toStdString());
    if (here.Place.Book < 1) {
        // Nothing was on show: the stored place, as at start-up.
        ClearChapter();
        FReader.FormCreate(mask, QFileInfo(folder).isDir());
    } else {
        FReader.FormCreate(mask, false);
        const lumeria::TVerseRef top = here.TopVerse >= 1 ? map(here.TopVerse) : lumeria::TVerseRef{};
        lumeria::TVerseRef first = here.TopVerse >= 1 && at.verse == here.TopVerse ? top : map(at.verse);
        lumeria::TVerseRef last = first;
        if (here.Place.LastVerse > here.Place.FirstVerse && here.Place.FirstVerse >= 1) {
            const lumeria::TVerseRef end = map(here.Place.LastVerse);
            if (end.book == first.book && end.chapter == first.chapter && end.verse >= first.verse)
                last = end;
        }
        std::exception_ptr failed;
        try {
            // The chapter carried over is the one shown.
            FReader.OpenBookAt(first.book, first.chapter);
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
        if (!lacksBook) {
            lumeria::marks::THistoryPlace there;
            there.Place.Versification = MarksVersification();
            there.Place.Book = first.book;
            there.Place.Chapter = first.chapter;
            if (here.Place.FirstVerse >= 1 && first.verse >= 1) {
                there.Place.FirstVerse = first.verse;
                there.Place.LastVerse = last.verse;
            }
            if (top.book == first.book && top.chapter == first.chapter)
                there.TopVerse = top.verse;
            ShowPlace(there, false);
        }
        // A text without a chapter of any book shows none.
        if (CurChapter() < 1 || CurChapter() > ChapterCount())
            ClearChapter();
    }
    // The search window indexes the new main text, off the GUI thread.
    if (FSearchWindow != nullptr)
        FSearchWindow->SetMainText(lumeria::BookFileMask(QDir::toNativeSeparators(folder).toStdString()),
                                   MainTextLanguage());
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
    for (const TParallelText& text : FParallel)
        sources.push_back({text.bible.get(), text.versification});
    const std::vector<lumeria::TParallelColumn> beside =
        lumeria::ParallelChapter(FMainVersification, CurBook(), CurChapter(), verseCount, sources);
    std::vector<lumeria::app::TListColumn> columns;
    FParallelBookNames.clear();
    for (std::size_t c = 0; c < beside.size(); ++c) {
        const lumeria::TParallelColumn& from = beside[c];
        lumeria::app::TListColumn& column = columns.emplace_back();
        column.Header = FParallel[c].shortName;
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
