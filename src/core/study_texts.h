// Commentaries and dictionaries of the library: texts read beside a Bible,
// kept in the same library of texts (a folder of their own under Texts/,
// with the manifest Text.ini) but in files of their own form.
//
// A commentary is kept one file a book, "Book<N>.cmt" (N the catalogue
// number), each a table of its entries' verse ranges followed by the
// entries' text. An entry a commentary makes for a passage (Matthew Henry
// comments on John 1:1-5 at once) is one entry with a range, found from any
// verse of it. Chapters and verses are the commentary's own numbering (the
// manifest's `Versification`); the callers map the main text's places into it
// as the parallel view does. Verse 0 of a chapter is the chapter's
// introduction, chapter 0 the book's.
//
// A dictionary is kept in one file, "Dictionary.dat": its entries and a
// sorted index of their keys, folded without case and diacritics, read by
// seek, so that an entry or the keys from a prefix are found without
// reading the rest. A Strong's dictionary is keyed by our normalised
// numbers ("G26", "H430"); its entries are also found by their headword and
// its transliteration.
//
// Only the tables and the entries asked for are read; nothing holds a whole
// commentary in memory. Entry text is layer markup (core/text_layer.h). A
// file that breaks its form (cut short, a table pointing outside it, an
// entry whose checksum does not match) is refused with EStudyStoreError
// naming the file.
//
// The file layouts are described in docs/import.md; every number is a
// little-endian unsigned integer.
#pragma once

#include "core/errors.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

// What a text of the library is.
enum class ETextKind { Bible, Commentary, Dictionary };

// The manifest's word for a kind: "Bible", "Commentary", "Dictionary".
const char* TextKindName(ETextKind kind);
// The kind a manifest's `Kind` names (letter case aside); an empty value, as
// a manifest written before commentaries were kept has, is a Bible. None for
// a word that names no kind.
std::optional<ETextKind> TextKindFromName(std::string_view name);

// A commentary or dictionary store that cannot be read: missing, cut short
// or damaged. The message names the file.
class EStudyStoreError : public Exception {
public:
    using Exception::Exception;
};

// What a study text's manifest (Text.ini) says of it, as far as the reader
// needs it.
struct TStudyManifest {
    ETextKind kind = ETextKind::Bible;
    std::string name;          // "Matthew Henry's Concise Commentary on the Whole Bible"
    std::string shortName;     // "MHCC"
    std::string language;      // "en"
    std::string versification; // the commentary's numbering as libsword names it: "KJV"
    // The Strong's lexicon a dictionary is: 'G' (Greek), 'H' (Hebrew) or 0.
    char strongs = 0;
};

// The manifest of the text in `folder`; the defaults where it has none. A
// `Kind` that names no kind is refused (EStudyStoreError).
TStudyManifest ReadStudyManifest(const std::string& folder);

// "G26" for "G26", "g0026", "G 26", "StrongsGreek:26" ...: a capital G or
// H and the number without leading zeros; empty for what is no Strong's
// number. `lexicon` ('G' or 'H') is taken for a bare number ("00026").
std::string NormalStrongNumber(std::string_view text, char lexicon = 0);

// One comment: the verses it is on and its text.
struct TCommentaryEntry {
    int book = 0; // catalogue number
    int chapter = 0;
    int verse = 0;
    int lastChapter = 0; // the range's last verse: the first one for one verse
    int lastVerse = 0;
    std::string markup; // layer markup

    bool operator==(const TCommentaryEntry& o) const {
        return book == o.book && chapter == o.chapter && verse == o.verse && lastChapter == o.lastChapter &&
               lastVerse == o.lastVerse && markup == o.markup;
    }
};

// The verses of one entry, without its text.
struct TCommentaryRange {
    int chapter = 0, verse = 0, lastChapter = 0, lastVerse = 0;
};

// The name of a commentary's file for catalogue book `book`: "Book19.cmt".
std::string CommentaryFileName(int book);
// The name of a dictionary's file.
inline constexpr char kDictionaryFileName[] = "Dictionary.dat";
// Whether `name` is the name of one of a study store's files.
bool IsStudyStoreFileName(std::string_view name);

// The bytes of a commentary's file for `book`: `entries` are its entries
// (their `book` is not looked at), in order of their first verse, their
// ranges not overlapping. Throws EStudyStoreError for entries out of order,
// overlapping or beyond the form's limits.
std::string CommentaryBookBytes(int book, const std::vector<TCommentaryEntry>& entries);

// A commentary of the library, read from its folder. Not for use from
// several threads at once.
class TCommentary {
public:
    // Throws EStudyStoreError when the folder holds no commentary.
    explicit TCommentary(const std::string& folder);
    ~TCommentary();
    TCommentary(const TCommentary&) = delete;
    TCommentary& operator=(const TCommentary&) = delete;

    const TStudyManifest& Manifest() const { return FManifest; }
    const std::string& Folder() const { return FFolder; }
    // Whether the commentary has entries on catalogue book `book`.
    bool HasBook(int book) const;
    // The entry whose range holds the verse, in the commentary's numbering;
    // none when it has no comment there. Throws EStudyStoreError for a
    // damaged file.
    std::optional<TCommentaryEntry> EntryFor(int book, int chapter, int verse) const;
    // The ranges of the book's entries, in order (empty without entries).
    std::vector<TCommentaryRange> Ranges(int book) const;

private:
    struct TBook;
    const TBook* BookTable(int book) const;

    std::string FFolder;
    TStudyManifest FManifest;
    mutable std::map<int, std::unique_ptr<TBook>> FBooks;
};

// One dictionary entry.
struct TDictionaryEntry {
    std::string key;             // as the dictionary names it: "G26", "LOVE"
    std::string headword;        // in its own script: "ἀγάπη"; the key where the source has none
    std::string transliteration; // "agápē"; empty where the source has none
    std::string pronunciation;   // "ag-ah'-pay"; empty where none
    std::string markup;          // the definition, layer markup

    bool operator==(const TDictionaryEntry& o) const {
        return key == o.key && headword == o.headword && transliteration == o.transliteration &&
               pronunciation == o.pronunciation && markup == o.markup;
    }
};

// A key found from a prefix: the entry's key and what the prefix matched
// (the key itself, or its headword or transliteration).
struct TDictionaryKey {
    std::string key;
    std::string matched;
    bool operator==(const TDictionaryKey& o) const { return key == o.key && matched == o.matched; }
};

// The folded form keys are compared by: the bare key of core/unicode_fold
// (no case, no diacritics) with the rules every language shares, blanks at
// the ends dropped, runs of blanks made one, and apostrophes and the
// transliteration's signs for aleph and ayin ("'ĕlôhîym") left out.
std::string FoldedDictionaryKey(std::string_view text);

// The bytes of a dictionary's file holding `entries` (keys unique, in any
// order). Each entry is indexed by its key, and by its headword and
// transliteration where they fold otherwise. Throws EStudyStoreError for
// an empty or repeated key, or beyond the form's limits.
std::string DictionaryBytes(const std::vector<TDictionaryEntry>& entries);

// A dictionary of the library, read from its folder by seek. Not for use
// from several threads at once.
class TDictionary {
public:
    // Throws EStudyStoreError when the folder holds no dictionary or its
    // file breaks the form.
    explicit TDictionary(const std::string& folder);
    ~TDictionary();
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    const TStudyManifest& Manifest() const { return FManifest; }
    const std::string& Folder() const { return FFolder; }
    std::size_t Size() const { return FEntryCount; }

    // The entry of `key`: the one of that very key, else the first whose
    // key, headword or transliteration folds as it does; none without one.
    std::optional<TDictionaryEntry> Entry(std::string_view key) const;
    // At most `limit` keys whose folded key, headword or transliteration
    // begins with the folded `prefix`, in folded order, each entry once.
    std::vector<TDictionaryKey> KeysFrom(std::string_view prefix, std::size_t limit) const;
    // The entry of Strong's number `number` ("G26", "H430"; also written
    // "g0026"), when this is that lexicon's dictionary; none otherwise.
    std::optional<TDictionaryEntry> StrongEntry(std::string_view number) const;

private:
    class TFile;
    std::optional<TDictionaryEntry> EntryAt(std::uint32_t entry) const;
    std::string KeyOf(std::uint32_t entry) const;

    std::string FFolder;
    TStudyManifest FManifest;
    std::unique_ptr<TFile> FFile;
    std::uint32_t FEntryCount = 0;
};

} // namespace lumeria
