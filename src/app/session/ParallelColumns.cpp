#include "session/ParallelColumns.h"

#include "core/parallel.h"
#include "session/ReadingSession.h"
#include "session/TextFonts.h"
#include "support/Cp1251Text.h"

namespace lumeria::app {

namespace {

// The first verses of a chapter, enough to tell their script by, as UTF-8.
template <typename Verses, typename TextOf>
std::string ScriptSample(const Verses& verses, ETextEncoding encoding, TextOf textOf) {
    constexpr std::size_t kSampleBytes = 1024;
    std::string sample;
    for (const auto& verse : verses) {
        if (sample.size() >= kSampleBytes)
            break;
        sample += TextToUtf8(textOf(verse), encoding);
        sample += ' ';
    }
    return sample;
}

} // namespace

TParallelColumns::TParallelColumns(const TReadingSession& session) : FSession(session) {}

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
            }
        }
        std::vector<std::string_view> items;
        for (const auto& row : column.Rows)
            for (const TCellVerse& cell : row)
                items.push_back(cell.Item);
        column.Look =
            TextLook(ChosenFont(text.id), text.language,
                     ScriptSample(items, text.bible->Encoding(), [](std::string_view v) { return v; }));
    }
    return columns;
}

TColumnLook TParallelColumns::MainLook(const std::vector<std::string_view>& verses,
                                       ETextEncoding encoding) const {
    return TextLook(ChosenFont(FSession.MainTextId()), FSession.MainTextLanguage(),
                    ScriptSample(verses, encoding, [](std::string_view v) { return v; }));
}

} // namespace lumeria::app
