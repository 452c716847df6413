// What a text carries beside its verses: footnotes, cross-references,
// headings and titles, the words of Jesus and Strong's numbers.
//
// The book files hold the verses alone, exactly as before; a book's layer is
// kept beside its book file (`Book<N>.layer`) and read one
// chapter at a time. A book without layer marks has no layer file, and a text
// imported before layers were kept simply has none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumeria {

// The kinds of layer marks. The values are those of the layer file: never
// renumber them.
enum class ELayerKind : std::uint8_t {
    // A section heading: a row of its own above verse `verse`, neither
    // numbered nor part of the verse. `text` is layer markup.
    Heading = 1,
    // A title the numbering keeps outside the verses (a Psalm's title in a
    // Western numbering, a book's or a chapter's title): a row above verse
    // `verse`, like a heading. `text` is layer markup.
    Title = 2,
    // A footnote standing at byte `begin` of the verse (`end` == `begin`).
    // `text` is the note's body in layer markup.
    Footnote = 3,
    // A cross-reference note standing at byte `begin` (`end` == `begin`).
    // `text` is layer markup whose <ref> elements are the places it names.
    CrossReference = 4,
    // The words of Jesus: bytes [begin, end) of the verse.
    JesusWords = 5,
    // A word tagged with Strong's numbers: bytes [begin, end) of the verse.
    // `text` holds its numbers, blank-separated, each a capital G or H and
    // the number without leading zeros ("G26", "H7225 H853"); `extra` its
    // morphology as the source gives it, without the scheme's prefix
    // ("N-NSF"), or empty.
    Strong = 6,
};

// One mark of a chapter's layer.
//
// `verse` is the verse of the chapter it belongs to, from 1; a heading or a
// title stands above that verse (one past the chapter's last verse: after
// it). `begin` and `end` are byte offsets into the verse's line as the book
// file holds it (in the text's encoding), so they hold for the store's
// lines and the search's words alike; the front end turns them into
// positions of its own text.
//
// Layer markup (the `text` of headings, titles and notes) is UTF-8 text in
// which `&`, `<` and `>` are written `&amp;`, `&lt;` and `&gt;`, and only
// these elements occur: <i>..</i> (italics, also for a quoted word),
// <b>..</b>, and <ref to="OSIS">..</ref>, a link to a place in the text's own
// numbering (`to` an OSIS reference: "Ps.23.1", "John.3.16-John.3.18",
// "Matt.5"). Anything else is not markup: a reader that meets it shows the
// text with the tags as written, never as HTML.
//
// The same markup holds the entries of commentaries and dictionaries
// (core/study_texts.h), which run over several paragraphs: a line end in
// the text is a line break, and a blank line (two line ends) parts
// paragraphs. A dictionary's <ref> may also link to another entry: `to` is
// then "strong:" and a Strong's number ("strong:G25", "strong:H433"), or
// "entry:" and a key of the same dictionary ("entry:ABEL").
struct TLayerMark {
    ELayerKind kind = ELayerKind::Footnote;
    int verse = 1;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::string text;
    std::string extra;

    bool operator==(const TLayerMark& other) const {
        return kind == other.kind && verse == other.verse && begin == other.begin && end == other.end &&
               text == other.text && extra == other.extra;
    }
};

// The marks of one chapter, ordered by verse, headings and titles of a
// verse before its other marks, then by `begin`.
using TChapterLayer = std::vector<TLayerMark>;

// The layer of one book, by chapter - 1 (a chapter without marks is empty).
using TBookLayer = std::vector<TChapterLayer>;

} // namespace lumeria
