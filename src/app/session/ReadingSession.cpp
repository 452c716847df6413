/*
 * Holds the state of a reading session: which library text is the main one, which stand beside it,
 * and how places and marks carry over between their numberings. SelectTexts settles the choice and
 * announces it, OpenCarried then points the reader at the new main text, and StoreTexts writes the
 * choice together with the place on show. FMainId, FMainFolder, FMainVersification and
 * FMainEncoding change together, and the file masks, search index, book titles and marks are
 * derived from them. Marks and history keep the numbering they were made in and are converted when
 * they are shown or opened.
 */
#include "session/ReadingSession.h"

#include "core/bible.h"
#include "core/book_names.h"
#include "core/cp1251.h"
#include "core/errors.h"
#include "core/parallel.h"
#include "import/regular_file.h"
#include "marks/marks_exchange.h"
#include "marks/place_mapping.h"
#include "session/MarksController.h"
#include "session/PlaceKeeper.h"
#include "session/QtSettingsStore.h"
#include "session/SearchIndex.h"
#include "support/AfterPaints.h"
#include "support/Cp1251Text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace lumeria::app {

namespace {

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
    for (const std::string& id : SplitTextList(joined.toStdString()))
        ids << QString::fromStdString(id);
    return ids;
}

// The texts of a library, each looked up once while a choice is made (a
// library may hold many texts; a choice names a few).
class TTextLookup {
public:
    TTextLookup(import::TTextFinder& finder, const QStringList& booksFolders)
        : FFinder(finder), FBooksFolders(booksFolders) {}
    // A failed lookup is kept too, as an empty optional, so an unknown id is searched for once.
    // The pointer stays good while other ids are looked up, because map entries do not move;
    // SelectTexts relies on this, holding `main` during the later lookups.
    const import::TLibraryText* operator()(const QString& id) {
        auto it = FFound.find(id);
        if (it == FFound.end()) {
            std::optional<import::TLibraryText> text = FFinder.Find(FBooksFolders, id);
            // A commentary or dictionary is read beside the texts, never as one.
            if (text && !text->IsBible())
                text.reset();
            it = FFound.emplace(id, std::move(text)).first;
        }
        return it->second ? &*it->second : nullptr;
    }

private:
    import::TTextFinder& FFinder;
    QStringList FBooksFolders;
    std::map<QString, std::optional<import::TLibraryText>> FFound;
};

// SelectTexts compares this mask with the one a loaded text was opened with, so both have to be
// built here, in the same form, for the text to be recognised.
std::string MaskOf(const QString& folder) {
    return BookFileMask(QDir::toNativeSeparators(folder).toStdString());
}

} // namespace

// FReader is built from *FSettings, and members are initialised in the order the class declares
// them, so FSettings has to be declared before FReader.
TReadingSession::TReadingSession(TReaderView& view, const QString& booksFolder,
                                 std::unique_ptr<TSettingsStore> settings, QObject* parent)
    : QObject(parent), FBooksFolder(booksFolder),
      FSettings(settings ? std::move(settings) : std::make_unique<TQtSettingsStore>()),
      FReader(view, *FSettings), FMarks(new TMarksController(this)) {
    // The place kept in the background goes to the user's settings file;
    // another store keeps it at exit only.
    if (dynamic_cast<TQtSettingsStore*>(FSettings.get()) != nullptr)
        FPlaceKeeper = new TPlaceKeeper(
            [this]() -> std::optional<TPlaceKeeper::TPlace> {
                // A choice of texts waiting to be stored takes the place with it.
                if (FTextsUnstored || CurBook() < 1 || CurChapter() < 1 || CurChapter() > ChapterCount())
                    return std::nullopt;
                return TPlaceKeeper::TPlace{CurBook(), CurChapter(), FMainId};
            },
            this);
}

void TReadingSession::PlaceShown() {
    if (FPlaceKeeper != nullptr)
        FPlaceKeeper->Changed();
}

void TReadingSession::FinishPlaceStore() {
    if (FPlaceKeeper != nullptr)
        FPlaceKeeper->Finish();
}

TReadingSession::~TReadingSession() = default;

// The folder used before stays in the library, ahead of the other extra ones. Going from A to B
// and back to A leaves B and A in FMoreFolders; LibraryFolders then gives A, B, as it leaves out
// the entry that equals the current folder.
void TReadingSession::SetBooksFolder(const QString& folder) {
    if (folder != FBooksFolder && !FMoreFolders.contains(FBooksFolder))
        FMoreFolders.prepend(FBooksFolder);
    FBooksFolder = folder;
}

QStringList TReadingSession::LibraryFolders() const {
    QStringList folders{FBooksFolder};
    for (const QString& folder : FMoreFolders)
        if (QDir::cleanPath(folder) != QDir::cleanPath(FBooksFolder) && !folders.contains(folder))
            folders << folder;
    return folders;
}

void TReadingSession::AddLibraryFolders(const QStringList& folders) {
    for (const QString& folder : folders)
        if (!FMoreFolders.contains(folder))
            FMoreFolders << folder;
}

QString TReadingSession::MainTextFolder() const {
    return FMainFolder.isEmpty() ? FBooksFolder : FMainFolder;
}

std::string TReadingSession::MainTextMask() const {
    return MaskOf(MainTextFolder());
}

// The language is looked up in the library on each call, and a text that is not found there gets
// the language of the default manifest for its id.
std::string TReadingSession::MainTextLanguage() const {
    const QString id = FMainId.isEmpty() ? QString::fromLatin1(import::kMainTextId) : FMainId;
    const std::optional<import::TLibraryText> text = FTextFinder.Find(LibraryFolders(), id);
    return (text ? text->manifest.language : import::DefaultManifest(id).language).toStdString();
}

QStringList TReadingSession::ParallelTextIds() const {
    QStringList ids;
    for (const TParallelText& text : FParallel)
        ids << text.id;
    return ids;
}

// The choice is restored without `strict`, so a stored text that has since left the library gives
// way to the Books folder's text instead of raising an error.
void TReadingSession::RestoreTexts() {
    const auto settings = TQtSettingsStore::OpenSettings();
    const QString main = settings->value(kMainTextKey).toString().trimmed();
    SelectTexts(main.isEmpty() ? QString::fromLatin1(import::kMainTextId) : main,
                StoredList(settings->value(kParallelTextsKey)), false);
}

// With `strict`, an unknown main id throws before any member is changed, so the former choice
// stays in force. The Books folder's own text is never refused, even if it is not found; without
// `strict` it also stands in for any other missing main text.
void TReadingSession::SelectTexts(const QString& mainId, const QStringList& parallelIds, bool strict) {
    TTextLookup findText(FTextFinder, LibraryFolders());
    const QString mainTextId = QString::fromLatin1(import::kMainTextId);
    const import::TLibraryText* main = findText(mainId);
    if (!main && mainId != mainTextId && strict)
        throw Exception(QStringLiteral("Текста «%1» нет в библиотеке %2.")
                            .arg(mainId, QDir::toNativeSeparators(import::TextsFolder(FBooksFolder)))
                            .toStdString());
    if (!main)
        main = findText(mainTextId);
    // The Books folder's text is the main one even before it holds books.
    const import::TTextManifest manifest = main ? main->manifest : import::DefaultManifest(mainTextId);
    std::vector<std::string> wanted;
    for (const QString& id : parallelIds)
        wanted.push_back(id.toStdString());
    // This is the id of the text really used, which differs from `mainId` after a fallback. The
    // parallel texts are chosen against it, and it is what gets stored.
    const QString newMain = main ? main->id : mainTextId;
    const std::vector<std::string> chosen =
        ChooseParallelTexts(wanted, newMain.toStdString(), [&](std::string_view id) {
            return findText(QString::fromUtf8(id.data(), qsizetype(id.size()))) != nullptr;
        });

    // The texts kept on show keep their books read.
    std::vector<TParallelText> parallel;
    for (const std::string& idText : chosen) {
        const QString id = QString::fromStdString(idText);
        // The dereference relies on ChooseParallelTexts returning only ids that the check above
        // accepted.
        const import::TLibraryText& text = *findText(id);
        TParallelText& shown = parallel.emplace_back();
        shown.id = id;
        shown.shortName = text.manifest.shortName;
        shown.versification = text.manifest.versification.toStdString();
        shown.language = text.manifest.language.toStdString();
        const ETextEncoding encoding = import::EncodingFromName(text.manifest.encoding);
        // The same id is not enough to reuse a loaded text: after a change of folder or encoding
        // its books would come from the wrong files or be decoded wrongly. The test of `t.bible`
        // passes over an entry whose text was already moved out.
        const auto kept = std::find_if(FParallel.begin(), FParallel.end(), [&](const TParallelText& t) {
            return t.id == id && t.bible && t.bible->FileMask() == MaskOf(text.folder) &&
                   t.bible->Encoding() == encoding;
        });
        shown.bible = kept != FParallel.end() ? std::move(kept->bible)
                                              : std::make_unique<TBible>(MaskOf(text.folder), encoding);
    }
    FMainId = newMain;
    // The Books folder in use holds the main text until one is imported.
    FMainFolder = main ? main->folder : FBooksFolder;
    FMainShortName = manifest.shortName;
    FMainVersification = manifest.versification.toStdString();
    FMainEncoding = main ? import::EncodingFromName(manifest.encoding) : ETextEncoding::Cp1251;
    FParallel = std::move(parallel);
    // The signal comes last, so that whoever receives it sees the complete new choice. The reader
    // has not been given the new mask at this point; OpenCarried does that.
    emit TextsSelected();
}

// Several choices made before the next paint share one write. The flag is tested again when the
// paint is over, since StorePendingTexts may have written the choice by then. While it is set, the
// place keeper is given no place to write.
void TReadingSession::StoreTextsLater() {
    if (FTextsUnstored)
        return;
    FTextsUnstored = true;
    // The file is written (and flushed to the disk) after the chapter is
    // painted.
    RunAfterPaints(this, [this] {
        if (FTextsUnstored)
            StoreTexts();
    });
}

void TReadingSession::StorePendingTexts() {
    if (FTextsUnstored)
        StoreTexts();
}

void TReadingSession::StoreTexts() {
    FTextsUnstored = false;
    const auto settings = TQtSettingsStore::OpenSettings();
    // The place on show goes with the texts, in one write: a stored place is
    // always in the stored main text's numbering.
    if (CurBook() >= 1 && CurChapter() >= 1 && CurChapter() <= ChapterCount()) {
        settings->setValue(QString::fromLatin1(kBookValue), CurBook());
        settings->setValue(QString::fromLatin1(kChapterValue), CurChapter());
    }
    settings->setValue(kMainTextKey, FMainId);
    // With no parallel texts, value(0) below gives an empty string, which replaces the list stored
    // earlier.
    const QStringList ids = ParallelTextIds();
    // Stored as "a, b"; one id, or none, as a plain value.
    if (ids.size() > 1)
        settings->setValue(kParallelTextsKey, ids);
    else
        settings->setValue(kParallelTextsKey, ids.value(0));
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw ERegistryException(FailedToSetDataMessage("Texts", settings->fileName().toStdString()));
}

// The keeper is made on first use from the main text of that moment. That is why IndexMainText may
// do nothing while there is none, and why DropSearchIndex must reset the pointer.
TSearchIndexKeeper& TReadingSession::SearchIndex() {
    if (FSearchIndex == nullptr)
        FSearchIndex = new TSearchIndexKeeper(MainTextMask(), MainTextLanguage(), MainTextEncoding(), this);
    return *FSearchIndex;
}

void TReadingSession::IndexMainText() {
    if (FSearchIndex != nullptr)
        FSearchIndex->SetMainText(MainTextMask(), MainTextLanguage(), MainTextEncoding());
}

void TReadingSession::DropSearchIndex() {
    delete FSearchIndex;
    FSearchIndex = nullptr;
}

std::string TReadingSession::MarksVersification() const {
    return marks::StoredVersification(FMainVersification);
}

// The reference points to the empty constant or into the cache, where it holds until a call finds
// another folder or modification time and rebuilds the lists. These have kBookCount + 1 entries so
// that a book's number is its index.
const std::string& TReadingSession::MainBookNameLine(int book) const {
    static const std::string none;
    if (book < 1 || book > kBookCount || FMainId.isEmpty() || FMainId == QLatin1String(import::kMainTextId))
        return none;
    // A library text names its books on the first line of each book file.
    // The names are read once per version of its folder (an import
    // replaces the folder whole).
    const QString folder = MainTextFolder();
    const QFileInfo info(folder);
    const QString key = info.absoluteFilePath() + QLatin1Char('\n') +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
    if (key != FBookNamesKey) {
        FBookNamesKey = key;
        FBookNames.assign(kBookCount + 1, std::string());
        FBookNamesRead.assign(kBookCount + 1, false);
    }
    std::string& name = FBookNames[static_cast<std::size_t>(book)];
    if (!FBookNamesRead[static_cast<std::size_t>(book)]) {
        // Marked before the file is opened, so a book whose file cannot be read is tried once per
        // version of the folder and keeps an empty name.
        FBookNamesRead[static_cast<std::size_t>(book)] = true;
        QFile file(QDir(folder).filePath(QString::fromStdString(BookFileName(book))));
        if (import::OpenRegularFile(file) == 0) {
            const QByteArray line = file.readLine(256).trimmed();
            name.assign(line.constData(), static_cast<std::size_t>(line.size()));
        }
    }
    return name;
}

QString TReadingSession::MainBookTitle(int book) const {
    const std::string& line = MainBookNameLine(book);
    return line.empty() ? FromCp1251(GetBookName(book)) : FromBookText(line, FMainEncoding);
}

bool TReadingSession::MainHoldsBook(int book) const {
    if (book < 1 || book > kBookCount)
        return false;
    // The Books folder's text counts as holding each valid book without a look at its files, as
    // does any text while no bible is open.
    if (FMainId.isEmpty() || FMainId == QLatin1String(import::kMainTextId) || !Bible())
        return true;
    return Bible()->HasChapters(book);
}

// Call it once the new main text is selected: the mask, encoding and numbering used here are
// already the new ones, while `here` may still be in the old numbering. An empty result means the
// place could not be kept, though another book may now be open.
std::optional<marks::THistoryPlace> TReadingSession::OpenCarried(const marks::THistoryPlace& here) {
    FReader.FormCreate(MainTextMask(), false, FMainEncoding);
    const marks::THistoryPlace there = marks::HistoryPlaceIn(here, MarksVersification());
    std::exception_ptr failed;
    try {
        FReader.OpenBookAt(there.Place.Book, there.Place.Chapter);
    } catch (const lumeria::Exception&) {
        // The error is held back because another book may still open; it is thrown again only if
        // none does.
        failed = std::current_exception();
    }
    if (!failed && ChapterCount() >= 1)
        return there;
    // The text lacks the book (the import writes a book its source lacks
    // without chapters): the first book it holds.
    for (int n = 1; n <= kBookCount && (CurBook() < 1 || ChapterCount() < 1); ++n) {
        // A book that fails to open is passed over. The loop also goes on past a book that opens
        // without chapters, and stops at the first one that has some.
        try {
            FReader.OpenBook(n);
        } catch (const lumeria::Exception&) {
        }
    }
    if (CurBook() < 1 && failed)
        std::rethrow_exception(failed);
    return std::nullopt;
}

std::vector<std::string> TReadingSession::VersesOf(const marks::TPlace& stored) {
    TBible* bible = Bible();
    const marks::TPlace place = marks::PlaceIn(stored, MarksVersification());
    if (!bible || place.Book < 1 || place.Book > kBookCount)
        return {};
    // Noted before LoadBook, so that only a book read for this call becomes the spare one. With
    // book 1 on show, a place in 19 loads 19; a later place in 40 unloads 19 and keeps 40. Had the
    // reader moved to 19 meanwhile, it would stay loaded.
    const bool loaded = bible->IsBookLoaded(place.Book);
    try {
        bible->LoadBook(place.Book);
    } catch (const std::exception&) {
        return {};
    }
    if (!loaded) {
        // One book besides the one on show stays read, for the next place.
        if (FSpareBook != 0 && FSpareBook != CurBook() && FSpareBook != place.Book)
            bible->UnloadBook(FSpareBook);
        FSpareBook = place.Book;
    }
    std::string text;
    if (place.Chapter > bible->GetChapterCount(place.Book) ||
        !bible->GetChapterText(place.Book, place.Chapter, text))
        return {};
    const std::vector<std::string_view> verses = SplitChapterText(text);
    std::vector<std::string> out;
    // The range is cut to the verses the chapter has: 3 to 7 in a chapter of 5 gives verses 3, 4
    // and 5.
    for (int v = place.FirstVerse; v <= place.LastVerse && v <= static_cast<int>(verses.size()); ++v)
        out.push_back(TextToUtf8(verses[static_cast<std::size_t>(v - 1)], bible->Encoding()));
    return out;
}

// The keys are rows counted from 0, so a mark on verses 3 and 4 appears under 2 and 3. Several
// marks on one verse are joined with a blank line between them, and verses beyond `verseCount` are
// left out.
QHash<int, QString> TReadingSession::ChapterMarkTexts(int verseCount) {
    QHash<int, QString> shown;
    if (!FMarks->IsOpen() || CurBook() < 1)
        return shown;
    const std::string numbering = MarksVersification();
    for (const marks::TBookmark& b : FMarks->ChapterMarks(CurBook(), CurChapter(), numbering)) {
        // A place made under another numbering marks the verses that hold
        // it in this one (a Psalm title this numbering lacks: the verse
        // after it).
        const std::vector<int> verses = marks::VersesInChapter(b.Place, numbering, CurBook(), CurChapter());
        if (verses.empty())
            continue;
        QString text = MarkPlaceText(b.Place);
        if (!b.Labels.empty())
            text += QStringLiteral(" [") + ToQ(marks::JoinLabels(b.Labels)) + QLatin1Char(']');
        if (!b.Note.empty())
            text += QLatin1Char('\n') + ToQ(b.Note);
        for (int v : verses) {
            if (v < 1 || v > verseCount)
                continue;
            QString& at = shown[v - 1];
            at += (at.isEmpty() ? QString() : QStringLiteral("\n\n")) + text;
        }
    }
    return shown;
}

// The reference is given in the numbering on show; a place made under another one is followed by
// its original reference and the name of that numbering in brackets.
QString TReadingSession::MarkPlaceText(const marks::TPlace& place) const {
    const std::string numbering = MarksVersification();
    const marks::TPlace shown = marks::PlaceIn(place, numbering);
    QString text = ToQ(marks::PlaceReference(shown, MainBookTitle(shown.Book).toStdString()));
    if (place.Versification != numbering)
        text += QStringLiteral(" (") + ToQ(marks::PlaceReference(place)) + QStringLiteral(", ") +
                ToQ(place.Versification) + QLatin1Char(')');
    return text;
}
void TReadingSession::Jumped(const marks::THistoryPlace& before, const marks::THistoryPlace& after) {
    // The history is saved only when it reports that the jump was recorded.
    if (FMarks->History().JumpedTo(before, after))
        FMarks->SaveHistory();
}

std::optional<marks::THistoryPlace> TReadingSession::GoBack(const marks::THistoryPlace& here) {
    if (!FMarks->History().CanGoBack())
        return std::nullopt;
    // The history takes `here` and gives back the place as it was recorded. Only the returned copy
    // is converted, after the save, so the stored entry keeps its own numbering; GoForward works
    // the same way.
    const marks::THistoryPlace to = FMarks->History().GoBack(here);
    FMarks->SaveHistory();
    return marks::HistoryPlaceIn(to, MarksVersification());
}

std::optional<marks::THistoryPlace> TReadingSession::GoForward(const marks::THistoryPlace& here) {
    if (!FMarks->History().CanGoForward())
        return std::nullopt;
    const marks::THistoryPlace to = FMarks->History().GoForward(here);
    FMarks->SaveHistory();
    return marks::HistoryPlaceIn(to, MarksVersification());
}

} // namespace lumeria::app
