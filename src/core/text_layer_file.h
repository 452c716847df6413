// The layer file of a book (`Book<N>.layer` beside `Book<N>.boo`), and the
// layer markup of headings, titles and notes.
//
// The file is UTF-8 text with LF line ends:
//
//   Lumeria text layer 1                 the first line: the format's version
//   chapters 3                           the number of chapters it covers
//   0000000098 0000000003                one line a chapter, in order: the
//   0000000101 0000000021                offset of its block from the start
//   0000000122 0000000003                of the file and the block's length,
//                                        ten digits each
//   #1                                   a block: "#" and the chapter's
//   #2                                   number, then one line a mark
//   3<TAB>6<TAB>0<TAB>5<TAB>G26<TAB>N-NSF
//   #3
//
// A mark's line holds six fields parted by tabs: the verse, the kind (the
// values of ELayerKind), `begin`, `end`, `text` and `extra`. In `text` and
// `extra` a backslash, a tab, a line feed, a carriage return and a NUL are
// written `\\`, `\t`, `\n`, `\r` and `\0`; every other byte is itself, so
// any text round-trips. The fixed width of the table's lines lets a reader
// find one chapter's block from the first two lines and one line of the
// table, without reading the rest of the file.
//
// A file that breaks any of this, or whose marks break the model's rules (a
// kind not listed, a heading or a note with `end` != `begin`, marks out of
// order, offsets past the verse limit), is damaged: the reader throws
// EBookFormatError naming the file, and reads nothing outside it.
#pragma once

#include "core/text_layer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

// The largest layer file read, in bytes. The layer of the most heavily
// tagged real book (a Psalter with a Strong's number on every word) is
// about 1.5 MB.
constexpr std::size_t kMaxLayerFileBytes = 64u * 1024u * 1024u;

// The layer file beside a book file: its name with ".boo" replaced by
// ".layer" (".layer" added where it has no ".boo").
std::string LayerPathFor(const std::string& bookPath);

// The layer file's bytes for `layer` (one block per chapter of it).
std::string LayerFileText(const TBookLayer& layer);

// Reads the marks of chapter `chapter` (from 1) from the layer file at
// `path` into `out`. False, with `out` empty, when there is no file (a book
// without marks, a text imported before layers were kept); true otherwise,
// with `out` empty for a chapter past those the file covers. When
// `verseBytes` is given (the length of each verse of the chapter's lines),
// a mark past its verse, or of a verse the chapter lacks, is damage too.
// Throws EBookFormatError for a damaged file, EFOpenError for one that is
// there but cannot be read (no regular file, a read error).
bool ReadChapterLayer(const std::string& path, int chapter, TChapterLayer& out,
                      const std::vector<std::uint32_t>* verseBytes = nullptr);

// Reads the whole layer file: one chapter layer a chapter it covers; empty
// when there is no file. Throws like ReadChapterLayer.
TBookLayer ReadBookLayer(const std::string& path);

// What ReadStrongMarks tells of each Strong's mark: its chapter (from 1),
// verse, bytes and numbers (its `text`, escapes undone; valid for the call).
using TStrongMarkVisitor = std::function<void(int chapter, int verse, std::uint32_t begin, std::uint32_t end,
                                              std::string_view numbers)>;

// The Strong's marks of the layer file at `path`, for the search index: every
// other mark passed over once its kind is read, a line that breaks the
// format still damage. False when there is no file; throws as
// ReadBookLayer does. The marks are not checked against one another (their
// order) nor against the verses.
bool ReadStrongMarks(const std::string& path, const TStrongMarkVisitor& visit);

// Whether `layer` holds any mark.
bool HasLayerMarks(const TBookLayer& layer);

// `text` as layer markup: `&`, `<` and `>` written as entities.
std::string EscapeLayerText(std::string_view text);

// A piece of layer markup with one look: plain text (entities decoded) and
// the elements it stands in.
struct TMarkupRun {
    std::string text;
    bool italic = false;
    bool bold = false;
    std::string to; // the `to` of the <ref> it stands in, or empty

    bool operator==(const TMarkupRun& other) const {
        return text == other.text && italic == other.italic && bold == other.bold && to == other.to;
    }
};

// The runs of layer markup, in order, neighbours of the same look joined.
// Markup that breaks the rules (an element not listed, an attribute other
// than <ref>'s `to`, tags that do not nest, a bare `<`, `>` or `&`, a <ref>
// inside a <ref>) gives one plain run of the whole text, tags and entities
// as written. An empty text gives no run.
std::vector<TMarkupRun> ParseLayerMarkup(std::string_view markup);

} // namespace lumeria
