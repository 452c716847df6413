// Bookmarks to and from files: a UTF-8 text file of one bookmark a line,
// and CSV (RFC 4180). Both read back into bookmarks to merge into the store.
//
// The text file: each line is the bookmark's reference in brackets and the
// verses' text, as the clipboard has them ("[Бытие 1:3-5] И сказал Бог…"),
// then a tab and the note, a tab and the labels (", " between them), and,
// for a place not in the Synodal numbering, a tab and its versification (a
// line without one is read as Synodal). The reference keeps the place's own
// numbering; the verses' text is the caller's (TVersesText is given the
// place as stored). In the note a backslash, a line break, a carriage return
// and a tab are written "\\", "\n", "\r" and "\t". A line of the reference
// and text alone (a line of the clipboard) reads as a bookmark without a
// note.
//
// The CSV file: a header, then one record per bookmark: the reference, the
// verses' text, the note, the labels, the dates created and changed
// (ISO 8601, UTC) and the versification. Fields holding a comma, a quote or
// a line break are quoted, quotes doubled; lines end in CR LF.
#pragma once

#include "marks/marks_store.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria::marks {

// A file that cannot be read as bookmarks; `Line` is the line (from 1)
// where the fault lies, and the message names it.
class EMarksFormatError : public EMarksError {
public:
    EMarksFormatError(int line, const std::string& what);
    int Line() const { return FLine; }

private:
    int FLine;
};

// The text of the verses of a place (UTF-8, verses joined by a blank);
// empty when the text at hand lacks them.
using TVersesText = std::function<std::string(const TPlace& place)>;

// "Бытие 1:3" or "Бытие 1:3-5" (UTF-8).
std::string PlaceReference(const TPlace& place);
// The same numbers after another name of the book ("Psalms 23:1").
std::string PlaceReference(const TPlace& place, std::string_view bookName);
// Reads a reference as PlaceReference writes it, or any spelling of the
// book the references typed elsewhere accept, or (`ownName`, UTF-8, when
// given) the name the text on show gives it. False when it is not one.
bool ParsePlaceReference(std::string_view text, TPlace& place,
                         const std::function<std::string(int book)>& ownName = {});

std::string ExportText(const std::vector<TBookmark>& bookmarks, const TVersesText& versesText);
std::string ExportCsv(const std::vector<TBookmark>& bookmarks, const TVersesText& versesText);

// Read a whole file; throw EMarksFormatError at the first fault. A range is
// clamped to its chapter (ClampToChapter). In the text
// form, a line of the reference and text alone (a line of the reading
// window's copy, which names no numbering) is read in `copyVersification`:
// the numbering of the main text it was copied from, and its book may be
// named as that text names it (`ownName`, UTF-8).
std::vector<TBookmark> ImportText(std::string_view data, const std::string& copyVersification = kSynodal,
                                  const std::function<std::string(int book)>& ownName = {});
std::vector<TBookmark> ImportCsv(std::string_view data);

// The largest bookmark file read: 64 MiB, some 200,000 bookmarks with their
// verses' text.
inline constexpr std::size_t kMaxBookmarkFileBytes = 64u * 1024 * 1024;
// The bytes of the bookmark file at `path` (a path in the file system's
// encoding). Anything but a regular file (a folder, a named pipe, a device)
// and a file larger than kMaxBookmarkFileBytes is refused at once, without
// reading it, by an EMarksError that says so.
std::string ReadBookmarkFile(const std::string& path);

// The first line of an exported CSV file, without its line end.
std::string CsvHeader();

// "2026-12-16T11:42:03Z" for a time in seconds since 1970 UTC, and back
// (false for anything else).
std::string FormatUtc(std::int64_t seconds);
bool ParseUtc(std::string_view text, std::int64_t& seconds);

} // namespace lumeria::marks
