// Search of the whole Bible by words or by reference.
//
// The index holds its own copy of the 66 books, read from the book files,
// so it can be built on any thread and then answers every query without
// touching the files again. Queries:
//  - words, all of which must occur in a verse in any order; letter case
//    does not matter, "ё" is "е", punctuation and dashes separate words;
//  - by default a word finds its other forms too (TWordForms: the
//    language's dictionary and stemmer; for a text in UTF-8,
//    TLanguageForms); the exact-words option turns this off;
//  - in a text in UTF-8, by default without diacritics ("corazon" finds
//    "corazón", "λογος" "λόγος", "ברא" "בָּרָא"); an option turns this off;
//  - a word ending in "*" finds every word it begins;
//  - words in double quotes (or «») must stand next to each other in order;
//  - a reference ("Ин 3:16", "Быт 1:1–3", "Пс 22") finds those verses, and a
//    list of them ("Ин 3:16; Рим 5:8", "Ин 3:16,18") the verses of each;
//  - Strong's numbers ("G26", "strong:H7225", "G25-G27", "G25 G26": any of
//    them; core/strong_query.h) find the verses whose words carry one, as
//    the books' layer files tag them; words beside them must occur too.
// Text is kept in the book files' encoding: Windows-1251, where only the
// dictionary and stemmer see UTF-8, or UTF-8 (FoldUtf8Text).
#pragma once

#include "core/folded_text.h"
#include "core/form_table.h"
#include "core/language_forms.h"
#include "core/reference.h"
#include "core/strong_query.h"
#include "core/text_encoding.h"
#include "core/word_forms.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

class TLines;

enum class TSearchScope : int {
    Bible = 0,
    OldTestament = 1,
    NewTestament = 2,
    Book = 3, // the book given in TSearchOptions::book
};

struct TSearchOptions {
    TSearchScope scope = TSearchScope::Bible;
    int book = 0;          // for TSearchScope::Book
    bool wordForms = true; // false: exact words only
    // Words of a UTF-8 text compared without their diacritics: accents,
    // breathings, points, titlos (TUnicodeFolder's bare keys). The text in
    // Windows-1251 has none to ignore.
    bool ignoreMarks = true;
};

// The text's own name of a book (UTF-8), for the messages about a
// reference; without one, or where it gives nothing, the catalogue's.
using TBookNamer = std::function<std::string(int book)>;

// Where a verse stands.
struct TVersePlace {
    int book = 0;
    int chapter = 0;
    int verse = 0;
};

// A matched word in a verse's text: byte offset and length.
struct TWordSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const TWordSpan& o) const { return start == o.start && length == o.length; }
};

class TSearchResult {
public:
    // The verses found, as index verse ids: in canonical order, or for
    // references in the order the query names them, each once.
    const std::vector<std::uint32_t>& Verses() const { return FVerses; }
    int Count() const { return static_cast<int>(FVerses.size()); }

    // The query was a reference, or a list of them. `Problem` then tells
    // (UTF-8) why the first reference that lies outside its book finds
    // nothing, and is empty when none does.
    bool IsReference() const { return FIsReference; }
    const TReference& Reference() const { return FReference; } // the first
    const std::vector<TReference>& References() const { return FReferences; }
    const std::string& Problem() const { return FProblem; }

    // The query named Strong's numbers. Those among them the text carries
    // none of ("G99999", "G25–G27" for a range), in the query's order; when
    // the text carries no Strong's numbers at all, every one.
    bool IsStrong() const { return FIsStrong; }
    const std::vector<std::string>& StrongNotCarried() const { return FStrongNotCarried; }

private:
    friend class TSearchIndex;
    std::vector<std::uint32_t> FVerses;
    std::vector<std::uint32_t> FForms; // matched word forms, sorted: what Spans marks
    // The index's Strong's numbers the query matched (positions in its
    // list of numbers), ascending: their tagged words are what Spans marks.
    std::vector<std::uint32_t> FStrongNumbers;
    bool FIsStrong = false;
    std::vector<std::string> FStrongNotCarried;
    bool FIsReference = false;
    TReference FReference;
    std::vector<TReference> FReferences;
    std::string FProblem;
};

class TSearchIndex {
public:
    // Reads and indexes every book of the store at `fileMask` (as TBible
    // takes it). A book that cannot be read is left out and named in
    // Failures(). The books are read on a thread of the index's own while
    // this one indexes them; `cancelled`, when given, is asked there before
    // each book, and true stops the build with an index of the books read
    // so far. `language` gives the sources of the word forms.
    // A text in UTF-8 (`encoding`) is folded by FoldUtf8Text, and its words
    // and their forms are found by TLanguageForms in the language
    // `language` names (its code): with or without diacritics, by the
    // language's stemmer and dictionary. The books' layer files, where
    // there are any, give the Strong's numbers of their words: read on two
    // more threads of the index's own meanwhile; one that cannot be read
    // leaves its book without numbers.
    explicit TSearchIndex(const std::string& fileMask, const std::function<bool()>& cancelled = {},
                          TWordFormsLanguage language = TWordFormsLanguage::For("ru"),
                          ETextEncoding encoding = ETextEncoding::Cp1251);
    ~TSearchIndex();
    TSearchIndex(const TSearchIndex&) = delete;
    TSearchIndex& operator=(const TSearchIndex&) = delete;

    // One line per book left out (UTF-8): "Второзаконие: <the reason>".
    const std::vector<std::string>& Failures() const { return FFailures; }

    int VerseCount() const { return static_cast<int>(FPlaces.size()); }
    TVersePlace Place(std::uint32_t id) const;
    // The verse's text as the book file holds it, in Encoding().
    std::string_view Text(std::uint32_t id) const { return FTexts[id]; }
    ETextEncoding Encoding() const { return FEncoding; }
    // -1 when the book was not read or has no such chapter or verse.
    int ChapterCount(int book) const;
    int VerseCountOf(int book, int chapter) const;
    std::int64_t VerseId(int book, int chapter, int verse) const;
    // The number of distinct word forms in the text.
    int FormCount() const { return static_cast<int>(FForms.Count()); }
    // Whether the text's words carry Strong's numbers (its books have layer
    // files with them), and how many tagged words carry one (a word with
    // two numbers counted twice).
    bool HasStrongNumbers() const { return !FStrongKeys.empty(); }
    std::size_t StrongTagCount() const { return FStrongHitCount; }

    // Runs a query (UTF-8). A reference ignores the scope; its problem
    // names the book as `bookName` does.
    TSearchResult Search(std::string_view utf8Query, const TSearchOptions& options,
                         const TBookNamer& bookName = {}) const;
    // The words of verse `id` that the result matched, in text order:
    // those found by their text, and those carrying a Strong's number
    // found (the word's bytes as its layer mark spans them); a word matched
    // both ways, or by two numbers, is one span.
    std::vector<TWordSpan> Spans(const TSearchResult& result, std::uint32_t id) const;

    // Groups the word forms of the text ahead of use (TWordForms::Prepare,
    // with its cache file); until then a word finds the forms sharing its
    // stem. Safe to call on one thread while another searches; `cancelled`,
    // when given, is asked now and then and stops the work.
    void PrepareWordForms(const std::function<bool()>& cancelled = {},
                          const std::string& cacheFile = {}) const;
    bool WordFormsPrepared() const {
        return FLanguageForms ? FLanguageForms->IsPrepared() : FWordForms->IsPrepared();
    }

private:
    class TBuilder;
    // Whether the tokens of verse v hold the phrase whose word k may be any
    // form of forms[k].
    bool HoldsPhrase(std::uint32_t v, const std::vector<std::vector<std::uint32_t>>& forms) const;
    std::vector<std::uint32_t> MatchingForms(const std::string& folded, bool prefix,
                                             const TSearchOptions& options) const;
    std::string_view Form(std::uint32_t form) const;
    // The words of verse `id` found by their text.
    void AddWordSpans(const TSearchResult& result, std::uint32_t id, std::vector<TWordSpan>& spans) const;
    // The form of a folded word, or -1.
    std::int64_t FindForm(std::string_view folded) const;
    void FindReferences(const std::vector<TReference>& refs, const TBookNamer& bookName,
                        TSearchResult& result) const;
    // The verses (ascending, each once) of the Strong's numbers `ranges`
    // names; the numbers matched and those not carried go to `result`.
    std::vector<std::uint32_t> StrongVerses(const std::vector<TStrongRange>& ranges,
                                            TSearchResult& result) const;

    ETextEncoding FEncoding;
    // The books' lines, which the verse texts below point into.
    std::vector<std::unique_ptr<TLines>> FBookLines;
    std::vector<std::string> FFailures;

    // Verses in canonical order; the verse id is the position here.
    std::vector<TVersePlace> FPlaces;
    std::vector<std::string_view> FTexts;
    // The first verse id of each book (index book - 1; the 67th entry ends
    // the last book), and of each chapter of each book.
    std::array<std::uint32_t, 67> FBookFirst{};
    std::array<std::vector<std::uint32_t>, 66> FChapterFirst;
    std::array<bool, 66> FBookRead{};

    TFormTable FForms;
    std::vector<std::uint32_t> FFormsByText; // every form, in the order of its text

    // The text as form ids, verse after verse; verse v holds the tokens
    // from FVerseTokens[v] to FVerseTokens[v + 1].
    std::vector<std::uint32_t> FTokens;
    std::vector<std::uint32_t> FVerseTokens;

    // The verses holding each form, ascending: form f's are FVersesOfForm
    // from FVersesOfFormStart[f] to FVersesOfFormStart[f + 1].
    std::vector<std::uint32_t> FVersesOfFormStart;
    std::vector<std::uint32_t> FVersesOfForm;

    // A word tagged with a Strong's number: the verse and the bytes of its
    // text the word spans.
    struct TStrongHit {
        std::uint32_t verse;
        std::uint32_t begin;
        std::uint32_t end;
    };
    // The Strong's numbers the text carries (keys, ascending), and the words
    // tagged with each: number k's are FStrongHits from FStrongStart[k] to
    // FStrongStart[k + 1], by verse and then by place in it.
    std::vector<std::uint32_t> FStrongKeys;
    std::vector<std::uint32_t> FStrongStart;
    std::unique_ptr<TStrongHit[]> FStrongHits; // left uninitialised until grouped
    std::size_t FStrongHitCount = 0;

    // The forms of each word, found by the language's dictionary and stemmer.
    // The Windows-1251 text's.
    std::unique_ptr<TWordForms> FWordForms;
    // The UTF-8 text's words and their forms.
    std::unique_ptr<TLanguageForms> FLanguageForms;
};

} // namespace lumeria
