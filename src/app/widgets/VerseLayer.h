// A verse as the reading window shows it with its text's layer: the verse
// with a marker for each of its notes, the stretches drawn in red (the words
// of Jesus), the places that show something when pointed at or clicked
// (notes, Strong's-tagged words) and the headings that stand above it.
//
// A footnote's marker is a small raised letter (a, b, c… in the verse's
// order), a cross-reference note's a small raised dagger "†", both in the
// link colour. The notes are shown from their parsed runs, every run's text
// escaped: whatever a note holds is shown as text, never taken for markup.
//
// With the interlinear view on, a verse with Strong's-tagged words is also
// broken into word cells (core/interlinear_layout.h): each tagged cell
// carries the original words of its numbers and their transliterations, as
// the library's Strong's lexicons give them, to be drawn under it.
#pragma once

#include "core/text_encoding.h"
#include "core/text_layer.h"
#include "core/text_layer_file.h"
#include "session/LayerSwitches.h"

#include <QList>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace lumeria::app {

// A stretch of the shown verse that shows something when pointed at: a
// note's marker, or a word tagged with Strong's numbers.
struct TLayerSpot {
    ELayerKind Kind = ELayerKind::Footnote;
    int From = 0; // in TVerseDecor::Shown, [From, To)
    int To = 0;
    int Index = 0; // of the note in Notes, or of the word in Words
};

// A word tagged with Strong's numbers.
struct TStrongWord {
    QString Numbers;    // "G26", "H7225 H853"
    QString Morphology; // "N-NSF", or empty
};

// The original word of a Strong's number, as the lexicon gives it.
struct TLemma {
    // In its own script ("ἀγάπη"); the number itself ("G26") when the
    // library has no entry for it.
    QString Lemma;
    QString Transliteration; // "agápē"; empty where there is none
    // The lexicon it is from, 'G' or 'H': the script it is drawn in; 0 for
    // a number shown in place of its word.
    char Lexicon = 0;
};
// Where the lemmas come from: the entry of a number ("G26"), or the number
// itself (Lexicon 0) where there is none.
using TLemmaLookup = std::function<TLemma(const QString& number)>;

// A tagged cell of the interlinear view: [From, To) of TVerseDecor::Shown,
// and what stands under it (the lemmas of all its numbers, in order).
struct TInterlinearWord {
    int From = 0;
    int To = 0;
    TLemma Under;
};

struct TVerseDecor {
    QString Shown;                           // the verse's text with the markers of its notes
    QList<QTextLayout::FormatRange> Formats; // laid out with it: the markers' raised small letters
    std::vector<std::pair<int, int>> Red;    // the words of Jesus, [from, to) of Shown
    std::vector<std::pair<int, int>> Markers;
    std::vector<TLayerSpot> Spots;              // in order of From
    std::vector<std::vector<TMarkupRun>> Notes; // the footnotes' and cross-references' bodies
    std::vector<TStrongWord> Words;
    QString Heading; // the headings and titles above the verse, one a line; empty for none
    // The markers put into the verse's text: where (in the verse's own
    // text) and how long, in order.
    std::vector<std::pair<int, int>> Inserts;
    // With the interlinear view: the tagged cells, in order (empty when the
    // verse is not shown so); where every cell starts in Shown, in order;
    // and Shown with each blank between two cells a line separator (as long
    // as Shown, so every position holds for both), for a layout whose lines
    // end nowhere else.
    std::vector<TInterlinearWord> Interlinear;
    std::vector<int> CellStarts;
    QString CellText;

    // Where position `pos` of the verse's own text is in Shown: a stretch
    // that starts where a marker stands starts after it (`start`), one that
    // ends there ends before it.
    int ShownPosition(int pos, bool start) const;

    // Whether the verse is drawn otherwise than as plain text: with markers
    // or red words.
    bool Drawn() const { return !Red.empty() || !Markers.empty() || !Interlinear.empty(); }
};

// The verse `line` (in `encoding`) with the marks [first, last) of its
// text's layer that `switches` shows; null when none is shown. With the
// interlinear view on, its tagged words' lemmas come from `lemmas` (the
// numbers stand for them without it).
std::shared_ptr<const TVerseDecor> DecorateVerse(std::string_view line, ETextEncoding encoding,
                                                 const TLayerMark* first, const TLayerMark* last,
                                                 const TLayerSwitches& switches,
                                                 const TLemmaLookup& lemmas = {});

// The marks of verse `verse` in `layer` (ordered by verse): [first, last).
std::pair<const TLayerMark*, const TLayerMark*> VerseMarks(const TChapterLayer& layer, int verse);

// A note's runs as rich text for a label or a tooltip: italics and bold as
// such, Greek and Hebrew in the families their scripts are shown in, each
// reference a link whose target is its OSIS reference; every run's text
// escaped.
QString NoteHtml(const std::vector<TMarkupRun>& runs);
// A cross-reference note as a list of its places, one a line, each a link;
// a note that names no place as its text.
QString CrossReferenceHtml(const std::vector<TMarkupRun>& runs);
// What a Strong's-tagged word shows: its numbers, then its morphology.
QString StrongWordText(const TStrongWord& word);

// What the spot `spot` of `decor` shows, as rich text.
QString SpotHtml(const TVerseDecor& decor, const TLayerSpot& spot);

// The colour of the words of Jesus on `background`, and drawn on the
// selection's `highlight` behind `highlightedText`.
QColor JesusWordsColor(const QColor& background);
QColor SelectedJesusWordsColor(const QColor& highlight, const QColor& highlightedText);

} // namespace lumeria::app
