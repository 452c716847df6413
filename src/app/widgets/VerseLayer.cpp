/*
 * Turns one verse line and its layer marks into the text, ranges and notes that a view draws, and
 * turns a clicked or pointed-at spot into rich text. VerseMarks narrows a chapter's layer to one
 * verse, and DecorateVerse gathers its marks in the verse's own positions, puts the note markers
 * into the text, then moves every other range past them. For the interlinear view the moved ranges
 * go to MakeCells, which cuts the finished text into cells. Later SpotHtml follows a spot's Index
 * back into Notes or Words of the same decor, so those vectors must keep their order.
 */
#include "widgets/VerseLayer.h"

#include "core/interlinear_layout.h"
#include "core/layer_place.h"
#include "core/text_script.h"
#include "session/TextFonts.h"
#include "support/Cp1251Text.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextCharFormat>

#include <algorithm>

namespace lumeria::app {

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The marker of the verse's `n`th footnote (from 0): a, b, … z, aa, ab, …
QString FootnoteMarker(int n) {
    // Counts in letters without a zero digit, hence the step to 1-based and the n - 1 in both
    // places. For n = 25, 26 gives z and leaves 0; for n = 26, 27 gives a and leaves 1, which
    // gives another a: "aa".
    QString marker;
    for (++n; n > 0; n = (n - 1) / 26)
        marker.prepend(QChar(u'a' + (n - 1) % 26));
    return marker;
}

const QString& CrossReferenceMarker() {
    static const QString marker = QStringLiteral("\u2020"); // †
    return marker;
}

// A heading's runs as one line of plain text.
QString PlainOf(const std::vector<TMarkupRun>& runs) {
    QString text;
    for (const TMarkupRun& run : runs)
        text += FromUtf8(run.text);
    // Line breaks inside a heading become blanks here, so the line break that DecorateVerse puts
    // between headings is the only one; a heading of blanks alone comes out empty and is dropped
    // there.
    return text.simplified();
}

// The text of a run, escaped, in the family of its script where that is
// not the program's own font (Greek, Hebrew).
QString RunHtml(const TMarkupRun& run) {
    // Escaped before any tag is put around it; escaping later would turn the tags themselves into
    // text.
    QString html = FromUtf8(run.text).toHtmlEscaped();
    const QString family = ScriptFamily(ScriptOfText({}, run.text));
    if (!family.isEmpty()) {
        // The name stands in single quotes inside a style attribute, so quotes and semicolons,
        // which could end the value early, are taken out. Both arguments go in with one arg call,
        // so a "%2" within the verse's text is not replaced.
        QString quoted = family;
        quoted.remove(u'\'').remove(u'"').remove(u';');
        html = QStringLiteral("<span style=\"font-family:'%1'\">%2</span>").arg(quoted.toHtmlEscaped(), html);
    }
    if (run.italic)
        html = QStringLiteral("<i>") + html + QStringLiteral("</i>");
    if (run.bold)
        html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
    return html;
}

QString LinkHtml(const std::string& to, const QString& body) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(FromUtf8(to).toHtmlEscaped(), body);
}

// What stands under a cell whose numbers (blank-separated) are `numbers`:
// each number's lemma and transliteration, in order.
TLemma CellLemma(const std::vector<QString>& numbers, const TLemmaLookup& lemmas) {
    // One entry may hold several numbers: "H7225 H853" gives two lemmas joined by a blank. Numbers
    // without a transliteration add nothing to that line, so it can have fewer words than the
    // lemma line.
    TLemma under;
    QStringList words, sounds;
    for (const QString& list : numbers)
        for (const QString& number : list.split(u' ', Qt::SkipEmptyParts)) {
            // Without a lookup the number stands for its word, with Lexicon 0.
            TLemma one = lemmas ? lemmas(number) : TLemma{number, {}, 0};
            if (one.Lemma.isEmpty())
                one.Lemma = number;
            // The joined lemmas are drawn in one font, so the first number that has a lexicon
            // decides for the whole cell.
            if (under.Lexicon == 0)
                under.Lexicon = one.Lexicon;
            words << one.Lemma;
            if (!one.Transliteration.isEmpty())
                sounds << one.Transliteration;
        }
    under.Lemma = words.join(u' ');
    under.Transliteration = sounds.join(u' ');
    return under;
}

// The verse's cells for the interlinear view: `tagged` the stretches of
// Shown its Strong's marks cover, each with its numbers.
void MakeCells(TVerseDecor& decor, const std::vector<std::pair<TTextSpan, QString>>& tagged,
               const TLemmaLookup& lemmas) {
    // Kept parallel to `tagged`: the indices in a cell's Tagged are used below to find the numbers
    // there.
    std::vector<TTextSpan> spans;
    spans.reserve(tagged.size());
    for (const auto& stretch : tagged)
        spans.push_back(stretch.first);
    const std::u16string_view text(reinterpret_cast<const char16_t*>(decor.Shown.utf16()),
                                   static_cast<std::size_t>(decor.Shown.size()));
    const std::vector<TInterlinearCell> cells = InterlinearCells(text, spans);
    // Characters are replaced one for one and never added, so CellStarts and Interlinear hold for
    // both strings. With cells [0,2) and [3,6), only position 2 becomes a separator; blanks after
    // the last cell stay as they are.
    decor.CellText = decor.Shown;
    std::size_t from = 0;
    std::vector<QString> numbers;
    for (const TInterlinearCell& cell : cells) {
        // Between two cells (and before the first), each blank a line break.
        for (std::size_t i = from; i < cell.From; ++i)
            decor.CellText[static_cast<qsizetype>(i)] = QChar::LineSeparator;
        from = cell.To;
        // Untagged cells get a start too, as the layout needs every cell, but no entry in
        // Interlinear.
        decor.CellStarts.push_back(static_cast<int>(cell.From));
        if (cell.Tagged.empty())
            continue;
        numbers.clear();
        for (std::size_t s : cell.Tagged)
            numbers.push_back(tagged[s].second);
        decor.Interlinear.push_back(
            {static_cast<int>(cell.From), static_cast<int>(cell.To), CellLemma(numbers, lemmas)});
    }
    // An empty Interlinear is what tells the drawing code that the verse is not in cells, so the
    // other two are emptied with it.
    if (decor.Interlinear.empty()) {
        decor.CellText.clear();
        decor.CellStarts.clear();
    }
}

} // namespace

int TVerseDecor::ShownPosition(int pos, bool start) const {
    int shift = 0;
    // Compares with the unshifted `pos`, since Inserts holds positions of the verse's own text.
    // With a one-letter marker at 5, position 5 becomes 6 as a start and stays 5 as an end, while
    // 6 becomes 7 either way.
    for (const auto& [at, length] : Inserts)
        if (at < pos || (start && at == pos))
            shift += length;
    return pos + shift;
}

// Two binary searches, which need the layer sorted by verse. A verse without marks gives two equal
// pointers, for which DecorateVerse returns null. The pointers go into the layer's own storage and
// hold only while it lives unchanged.
std::pair<const TLayerMark*, const TLayerMark*> VerseMarks(const TChapterLayer& layer, int verse) {
    const auto begin = std::lower_bound(layer.begin(), layer.end(), verse,
                                        [](const TLayerMark& mark, int v) { return mark.verse < v; });
    const auto end = std::upper_bound(begin, layer.end(), verse,
                                      [](int v, const TLayerMark& mark) { return v < mark.verse; });
    const TLayerMark* base = layer.data();
    return {base + (begin - layer.begin()), base + (end - layer.begin())};
}

std::shared_ptr<const TVerseDecor> DecorateVerse(std::string_view line, ETextEncoding encoding,
                                                 const TLayerMark* first, const TLayerMark* last,
                                                 const TLayerSwitches& switches, const TLemmaLookup& lemmas) {
    if (first == last)
        return nullptr;
    auto decor = std::make_shared<TVerseDecor>();
    const QString text = FromBookText(line, encoding);
    // Marks count bytes of the encoded line; everything after this works in characters of `text`.
    // The result is capped at the text's length, so a mark reaching past the end stops at it.
    const auto at = [&](std::uint32_t byte) {
        return static_cast<int>(std::min<std::uint32_t>(DecodedOffset(line, encoding, byte),
                                                        static_cast<std::uint32_t>(text.size())));
    };
    // The markers to put into the text: where (in the verse's own text),
    // what, and the spot they make.
    struct TInsert {
        int At;
        QString Marker;
        TLayerSpot Spot;
    };
    std::vector<TInsert> inserts;
    std::vector<std::pair<int, int>> red;
    std::vector<TLayerSpot> words;
    QStringList headings;
    // The tagged words for the interlinear view: where, and their numbers.
    std::vector<std::pair<TTextSpan, QString>> tagged;
    int footnotes = 0;
    for (const TLayerMark* mark = first; mark != last; ++mark) {
        // Gathered before the Shows test, so the interlinear view has its words even when Strong's
        // marks are not themselves shown. Empty stretches are left out, having no word to stand
        // under.
        if (switches.Interlinear && mark->kind == ELayerKind::Strong && mark->end > mark->begin)
            tagged.push_back(
                {{static_cast<std::size_t>(at(mark->begin)), static_cast<std::size_t>(at(mark->end))},
                 FromUtf8(mark->text)});
        if (!switches.Shows(mark->kind))
            continue;
        switch (mark->kind) {
        case ELayerKind::Heading:
        case ELayerKind::Title: {
            const QString heading = PlainOf(ParseLayerMarkup(mark->text));
            if (!heading.isEmpty())
                headings << heading;
            break;
        }
        case ELayerKind::Footnote:
        case ELayerKind::CrossReference: {
            const bool footnote = mark->kind == ELayerKind::Footnote;
            // From and To stay 0 until the marker is put into the text; Index is the place the
            // note takes with the push that follows.
            TLayerSpot spot{mark->kind, 0, 0, static_cast<int>(decor->Notes.size())};
            decor->Notes.push_back(ParseLayerMarkup(mark->text));
            // Only footnotes advance the letter, so a cross-reference between two of them leaves
            // no gap: a, †, b.
            inserts.push_back(
                {at(mark->begin), footnote ? FootnoteMarker(footnotes++) : CrossReferenceMarker(), spot});
            break;
        }
        case ELayerKind::JesusWords:
            if (mark->end > mark->begin)
                red.emplace_back(at(mark->begin), at(mark->end));
            break;
        case ELayerKind::Strong:
            if (mark->end > mark->begin) {
                words.push_back({ELayerKind::Strong, at(mark->begin), at(mark->end),
                                 static_cast<int>(decor->Words.size())});
                decor->Words.push_back({FromUtf8(mark->text), FromUtf8(mark->extra)});
            }
            break;
        }
    }
    decor->Heading = headings.join(u'\n');
    // `tagged` counts here although it may yet yield no cell; that is checked again after
    // MakeCells.
    if (inserts.empty() && red.empty() && words.empty() && tagged.empty() && decor->Heading.isEmpty())
        return nullptr;
    // Marks of one place keep their order in the layer.
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const TInsert& a, const TInsert& b) { return a.At < b.At; });
    // Must be complete before `shifted` is first called, as ShownPosition sums over these lengths.
    for (const TInsert& insert : inserts)
        decor->Inserts.emplace_back(insert.At, static_cast<int>(insert.Marker.size()));
    const auto shifted = [&](int pos, bool start) { return decor->ShownPosition(pos, start); };
    int from = 0;
    QTextCharFormat raised;
    raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // Relies on the order by At: each round copies the text since the last marker, then the
    // marker. "In the" with "a" at 2 becomes "Ina the", with the marker at [2,3). Two markers at
    // one place copy nothing between them and stand side by side.
    for (TInsert& insert : inserts) {
        decor->Shown += text.mid(from, insert.At - from);
        from = insert.At;
        const int begin = static_cast<int>(decor->Shown.size());
        decor->Shown += insert.Marker;
        const int end = static_cast<int>(decor->Shown.size());
        decor->Markers.emplace_back(begin, end);
        decor->Formats.append({begin, end - begin, raised});
        insert.Spot.From = begin;
        insert.Spot.To = end;
        decor->Spots.push_back(insert.Spot);
    }
    decor->Shown += text.mid(from);
    // With that same marker, red [0,2) stays [0,2) and [2,6) becomes [3,7), so neither takes in a
    // marker at its edge; one inside a stretch is covered by it.
    for (const auto& [begin, end] : red)
        decor->Red.emplace_back(shifted(begin, true), shifted(end, false));
    for (TLayerSpot word : words) {
        word.From = shifted(word.From, true);
        word.To = shifted(word.To, false);
        decor->Spots.push_back(word);
    }
    // Markers were added first and words after them, so the two are merged here by From; spots
    // with the same From keep the order they were added in.
    std::stable_sort(decor->Spots.begin(), decor->Spots.end(),
                     [](const TLayerSpot& a, const TLayerSpot& b) { return a.From < b.From; });
    if (!tagged.empty()) {
        // The cells are cut from Shown, markers included, so the stretches have to be moved to its
        // positions before MakeCells runs.
        for (auto& stretch : tagged) {
            TTextSpan& span = stretch.first;
            span.From = static_cast<std::size_t>(shifted(static_cast<int>(span.From), true));
            span.To = static_cast<std::size_t>(shifted(static_cast<int>(span.To), false));
        }
        MakeCells(*decor, tagged, lemmas);
        // Reached with nothing to show when tagged words were all that kept the decor and none of
        // them gave a cell.
        if (decor->Interlinear.empty() && inserts.empty() && red.empty() && words.empty() &&
            decor->Heading.isEmpty())
            return nullptr;
    }
    return decor;
}

QString NoteHtml(const std::vector<TMarkupRun>& runs) {
    QString html;
    // No step in the loop head: both branches move `i` on themselves, the second past the whole
    // reference.
    for (std::size_t i = 0; i < runs.size();) {
        if (runs[i].to.empty()) {
            html += RunHtml(runs[i++]);
            continue;
        }
        // The runs of one reference (its italics and bold apart) make one link.
        QString body;
        const std::string& to = runs[i].to;
        // Neighbouring runs are joined by equal target alone, so two references in a row to the
        // same place also become one link.
        for (; i < runs.size() && runs[i].to == to; ++i)
            body += RunHtml(runs[i]);
        html += LinkHtml(to, body);
    }
    return html;
}

QString CrossReferenceHtml(const std::vector<TMarkupRun>& runs) {
    QStringList places;
    for (std::size_t i = 0; i < runs.size();) {
        // Text between the references, such as separators, is dropped, as each place gets its own
        // line.
        if (runs[i].to.empty()) {
            ++i;
            continue;
        }
        QString body;
        const std::string& to = runs[i].to;
        for (; i < runs.size() && runs[i].to == to; ++i)
            body += RunHtml(runs[i]);
        // A reference without visible text shows its target instead, since an empty link could not
        // be seen or clicked.
        places << LinkHtml(to, body.trimmed().isEmpty() ? FromUtf8(to).toHtmlEscaped() : body);
    }
    if (places.isEmpty())
        return NoteHtml(runs);
    return places.join(QStringLiteral("<br>"));
}

QString StrongWordText(const TStrongWord& word) {
    return word.Morphology.isEmpty() ? word.Numbers
                                     : word.Numbers + QStringLiteral(" \u00b7 ") + word.Morphology;
}

// The spot must come from this same decor: `at` throws for an Index outside its vectors. Note
// bodies are escaped run by run in their builders, while a word's text is plain and is escaped
// here. Kinds that make no spots give an empty string.
QString SpotHtml(const TVerseDecor& decor, const TLayerSpot& spot) {
    switch (spot.Kind) {
    case ELayerKind::Footnote:
        return NoteHtml(decor.Notes.at(static_cast<std::size_t>(spot.Index)));
    case ELayerKind::CrossReference:
        return CrossReferenceHtml(decor.Notes.at(static_cast<std::size_t>(spot.Index)));
    case ELayerKind::Strong:
        return StrongWordText(decor.Words.at(static_cast<std::size_t>(spot.Index))).toHtmlEscaped();
    default:
        return {};
    }
}

QColor JesusWordsColor(const QColor& background) {
    // A dark red on a light page, a light one on a dark page.
    return background.lightness() >= 128 ? QColor(0xA8, 0x10, 0x10) : QColor(0xFF, 0x85, 0x85);
}

QColor SelectedJesusWordsColor(const QColor& highlight, const QColor& highlightedText) {
    // On the selection a red as light or as dark as its text, so that it
    // reads as well.
    (void)highlight;
    // Judged by the text's lightness, so the choice runs opposite to JesusWordsColor: white
    // selected text gives the pale red, black the dark one.
    return highlightedText.lightness() >= 128 ? QColor(0xFF, 0xB4, 0xB4) : QColor(0x80, 0x00, 0x00);
}

} // namespace lumeria::app
