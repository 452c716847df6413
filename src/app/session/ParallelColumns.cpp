/*
 * Gathers what the verse list draws for the chapter on show: the columns of the parallel texts,
 * and the decoration and look of the main text. Build has ParallelChapter line the other texts up
 * with the main text's verses, then turns the rows into cells with label, decoded text and layer.
 * Fonts, and scripts judged from the start of a book, are kept between calls, so moving through
 * one book repeats neither lookup. One column index runs through the session's parallel texts, the
 * aligned columns, FBookNames and FParallelScripts, so their orders have to agree.
 */
#include "session/ParallelColumns.h"

#include "core/parallel.h"
#include "session/ReadingSession.h"
#include "session/TextFonts.h"
#include "support/Cp1251Text.h"

namespace lumeria::app {

namespace {

// The bytes of verses a script is judged from: the first verses of a book.
constexpr std::size_t kSampleBytes = 1024;

// The first verses of `verses`, enough to tell their script by, as UTF-8.
std::string ScriptSample(const std::vector<std::string_view>& verses, ETextEncoding encoding) {
    std::string sample;
    for (std::string_view verse : verses) {
        // The size is tested before a verse is added, so the sample ends on a whole verse and may
        // pass the limit: at 1000 bytes, a verse of 300 still goes in and makes 1301 with its
        // space.
        if (sample.size() >= kSampleBytes)
            break;
        sample += TextToUtf8(verse, encoding);
        sample += ' ';
    }
    return sample;
}

// The first verses of loaded book `book`, as UTF-8: from its first chapter
// on, the chapters a text lacks being empty.
std::string BookSample(const lumeria::TBible& bible, int book) {
    std::string sample;
    std::string chapter;
    const int chapters = bible.GetChapterCount(book);
    for (int c = 1; c <= chapters && sample.size() < kSampleBytes; ++c) {
        bible.GetChapterText(book, c, chapter);
        std::size_t from = 0;
        while (from < chapter.size() && sample.size() < kSampleBytes) {
            // A last verse without a line break runs to the end of the chapter. For "ab\r\ncd" the
            // first pass takes bytes 0 to 2 and goes on from 4; the second finds no break, takes 4
            // to 6 and sets `from` to 8, which ends the loop.
            const std::size_t end = chapter.find("\r\n", from);
            const std::size_t to = end == std::string::npos ? chapter.size() : end;
            sample += TextToUtf8(std::string_view(chapter).substr(from, to - from), bible.Encoding());
            sample += ' ';
            from = to + 2;
        }
    }
    return sample;
}

} // namespace

TParallelColumns::TParallelColumns(const TReadingSession& session) : FSession(session) {}

// A text without a font of its own is kept as an empty optional, so it too is looked up once. The
// reference points into the hash: use it before another insertion or ForgetFonts.
const std::optional<QFont>& TParallelColumns::ChosenFont(const QString& id) const {
    auto it = FFonts.constFind(id);
    if (it == FFonts.constEnd())
        it = FFonts.insert(id, StoredTextFont(id));
    return *it;
}

std::vector<TListColumn> TParallelColumns::Build(int verseCount) {
    const int book = FSession.CurBook();
    const int chapter = FSession.CurChapter();
    std::vector<lumeria::TParallelSource> sources;
    for (const TReadingSession::TParallelText& text : FSession.Parallel())
        sources.push_back({text.bible.get(), text.versification});
    const std::vector<lumeria::TParallelColumn> beside =
        lumeria::ParallelChapter(FSession.MainVersification(), book, chapter, verseCount, sources);
    std::vector<TListColumn> columns;
    FBookNames.clear();
    // Resizing, unlike clearing, keeps what was judged for the columns still there, so the next
    // chapter of a book need not be judged again.
    FParallelScripts.resize(beside.size());
    for (std::size_t c = 0; c < beside.size(); ++c) {
        const lumeria::TParallelColumn& from = beside[c];
        TListColumn& column = columns.emplace_back();
        const TReadingSession::TParallelText& text = FSession.Parallel()[c];
        column.Header = text.shortName;
        if (from.missing)
            column.Note =
                QStringLiteral("В этом тексте нет этой книги: %1").arg(QString::fromStdString(from.error));
        FBookNames.emplace_back(from.bookName);
        column.Rows.resize(from.rows.size());
        for (std::size_t row = 0; row < from.rows.size(); ++row) {
            for (const lumeria::TParallelVerse& verse : from.rows[row]) {
                TCellVerse& cell = column.Rows[row].emplace_back();
                cell.Item = std::string(verse.text);
                cell.Label = QString::fromStdString(lumeria::ParallelVerseLabel(verse.ref, book, chapter));
                cell.Text = FromBookText(verse.text, FSession.Parallel()[c].bible->Encoding());
                cell.Ref = verse.ref;
                cell.Decor = FLayers.Verse(*text.bible, verse.ref.book, verse.ref.chapter, verse.ref.verse,
                                           verse.text);
            }
        }
        // The script of the book the column's verses come from; a text
        // lacking the book is known by its tag alone.
        int sourceBook = 0;
        for (const auto& row : from.rows)
            if (!row.empty()) {
                // The verse's own reference is used, not `book`, since a text's numbering may
                // place these verses in another book.
                sourceBook = row.front().ref.book;
                break;
            }
        if (sourceBook != 0 && text.bible->LoadStamp(sourceBook) != 0)
            column.Look = TextLook(ChosenFont(text.id),
                                   BookScript(FParallelScripts[c], *text.bible, sourceBook, text.language));
        else
            column.Look = TextLook(ChosenFont(text.id), text.language, std::string_view());
    }
    return columns;
}

std::vector<std::shared_ptr<const TVerseDecor>>
TParallelColumns::MainDecor(const std::vector<std::string_view>& verses) {
    std::vector<std::shared_ptr<const TVerseDecor>> decor;
    const lumeria::TBible* bible = FSession.Bible();
    const int book = FSession.CurBook();
    const int chapter = FSession.CurChapter();
    if (bible == nullptr || book < 1 || verses.empty() || !FLayers.Switches().Any())
        return decor;
    // A text without a layer costs one look at its book, then none.
    if (!FLayers.HasLayer(*bible, book, chapter))
        return decor;
    decor.resize(verses.size());
    for (std::size_t i = 0; i < verses.size(); ++i)
        decor[i] = FLayers.Verse(*bible, book, chapter, static_cast<int>(i + 1), verses[i]);
    return decor;
}

TColumnLook TParallelColumns::MainLook(const std::vector<std::string_view>& verses,
                                       ETextEncoding encoding) const {
    const lumeria::TBible* bible = FSession.Bible();
    const int book = FSession.CurBook();
    if (bible != nullptr && bible->LoadStamp(book) != 0)
        return TextLook(ChosenFont(FSession.MainTextId()),
                        BookScript(FMainScript, *bible, book, FSession.MainTextLanguage()));
    // With no loaded book to sample, the script is judged from the given verses on each call and
    // not kept.
    return TextLook(ChosenFont(FSession.MainTextId()), FSession.MainTextLanguage(),
                    ScriptSample(verses, encoding));
}

// A fresh entry has stamp 0, which the callers rule out before coming here, so it never passes as
// a match. The reference is tied to `judged`, whose script the next judging overwrites.
const TTextScript& TParallelColumns::BookScript(TJudgedScript& judged, const lumeria::TBible& bible, int book,
                                                const std::string& language) {
    const std::uint64_t stamp = bible.LoadStamp(book);
    if (judged.stamp != stamp || judged.language != language) {
        judged.script = ScriptOfText(language, BookSample(bible, book));
        judged.stamp = stamp;
        judged.language = language;
    }
    return judged.script;
}

} // namespace lumeria::app
