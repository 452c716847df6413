// Which word forms of a text are forms of one word.
//
// The forms of a text are grouped under the words they are forms of, from
// three sources taken together:
//  - a Hunspell dictionary: its stems of a form are the dictionary words the
//    form is made from by the dictionary's endings ("тьмы" -> "тьма",
//    "сотворила" -> "сотворить", "светила" -> "светило" and "светить");
//  - the dictionary again for words it does not know that end as a name or
//    a noun does ("Авраам", "аморрей"): each is taken as one declined like a
//    word it knows, and joins the forms of the text so made ("Авраама");
//    and old spellings ("святаго", "живый") are looked up in their modern
//    form;
//  - the Snowball stemmer, for forms the dictionary still does not know, and
//    for imperatives, gerunds and forms of names the dictionary lists as
//    words of their own ("скажи", "видя", "Петру"): such a form joins the
//    dictionary words whose forms share its stem;
//  - a short list of irregular words the two cannot join ("он" - "его",
//    "человек" - "люди", "любовь" - "любви").
// Asking for a word gives the forms of every word it is a form of, so "свет"
// finds "света" and "светом" but not "светила" or "светить".
//
// The dictionary's part costs seconds for a whole Bible, so it is done once,
// by Prepare (meant for a worker thread), and may be kept in a cache file
// from one run to the next. Until then a word finds the forms sharing its
// Snowball stem. Forms are folded Windows-1251 words (lower case, "ё" as
// "е"), as the search index holds them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumeria {

// Where the forms of a language's words come from.
struct TWordFormsLanguage {
    std::string code;       // the ISO 639 code they are for ("ru", "es"); empty: none
    std::string stemmer;    // the Snowball algorithm ("russian"); empty: none
    std::string dictionary; // the Hunspell .aff/.dic files without the extension; empty: none
    // Irregular words: each line a word, then its forms, folded Windows-1251
    // words separated by blanks.
    std::vector<std::string> irregular;
    // The endings of forms the dictionary may list as words of their own
    // although they are forms of another (imperatives, gerunds), and the
    // ending an imperative's plural adds; Windows-1251.
    std::vector<std::string> loneEndings;
    std::string pluralImperative;

    // The sources for a language by its ISO 639 code or a tag beginning
    // with one ("en", "en-US", "rus"): Russian uses Debian's Russian
    // dictionary in `dictionaryDir` and its own list of irregular words;
    // another language gets its Snowball stemmer and the dictionary
    // <code>_<CODE> when one is there; a language with neither (or a tag
    // that names none) gets none, and its words are found as they stand.
    static TWordFormsLanguage For(std::string_view tag,
                                  const std::string& dictionaryDir = "/usr/share/hunspell");
    // The language code of a tag: its first part, two or three letters,
    // lower case ("en-US" -> "en", "RUS" -> "ru"); empty when the tag names
    // none. Nothing else gets through, as the code becomes part of a path.
    static std::string Code(std::string_view tag);
    // Whether a word finds other forms than itself.
    bool HasForms() const { return !stemmer.empty() || !dictionary.empty(); }
};

class TWordForms {
public:
    // `forms`: the text's distinct forms, the position being the form's id;
    // the views must outlive this object.
    TWordForms(std::vector<std::string_view> forms, TWordFormsLanguage language);
    ~TWordForms();
    TWordForms(const TWordForms&) = delete;
    TWordForms& operator=(const TWordForms&) = delete;

    // Groups the forms. The dictionary's stems are read from `cacheFile`
    // when it holds them for this text and dictionary, and written there
    // otherwise (empty: no cache; a cache that cannot be written is left
    // alone). `cancelled`, when given, is asked now and then and stops the
    // work, leaving the object unprepared. Safe to call while another
    // thread asks FormsOf; a second call does nothing.
    void Prepare(const std::string& cacheFile = {}, const std::function<bool()>& cancelled = {});
    bool IsPrepared() const { return FPrepared.load(std::memory_order_acquire); }
    // Whether the last Prepare took the dictionary's stems from the cache.
    bool FromCache() const { return FFromCache; }

    // The ids of the forms of the words `folded` is a form of, ascending.
    // `form` is its id when the text holds it, and -1 otherwise; a word the
    // text does not hold finds the forms sharing its Snowball stem.
    std::vector<std::uint32_t> FormsOf(std::string_view folded, std::int64_t form) const;

private:
    // The Snowball stem of a folded word (Windows-1251), or the word itself.
    std::string Stem(std::string_view folded) const;
    // The Snowball stems of every form, computed on first need.
    void EnsureStems() const;
    bool ReadCache(const std::string& file, std::uint64_t signature);
    void WriteCache(const std::string& file, std::uint64_t signature) const;
    std::uint64_t Signature() const;
    // The dictionary's stems of every form; false when cancelled.
    bool ComputeLemmas(const std::function<bool()>& cancelled);
    void BuildGroups();

    std::vector<std::string_view> FForms;
    TWordFormsLanguage FLanguage;

    struct TSnowball;
    mutable std::mutex FStemMutex; // the stemmer takes one caller at a time
    mutable std::unique_ptr<TSnowball> FSnowball;
    mutable std::once_flag FStemsOnce;
    mutable std::vector<std::uint32_t> FStemOf;                      // each form's stem id
    mutable std::unordered_map<std::string, std::uint32_t> FStemIds; // stem -> id
    mutable std::vector<std::vector<std::uint32_t>> FByStem;         // stem id -> forms, ascending

    // The dictionary's stems of each form (folded), as ids into FLemmas;
    // form f's are FFormLemmas[FFormLemmaStart[f]] up to [f + 1]. A form
    // the dictionary does not know has none.
    std::vector<std::string> FLemmas;
    std::vector<std::uint8_t> FLemmaIsName; // 1: the dictionary writes it with a capital
    std::vector<std::uint32_t> FFormLemmaStart;
    std::vector<std::uint32_t> FFormLemmas;

    // The groups: each key (a dictionary word, its id being the word's; a
    // Snowball stem; an irregular word) and the forms under it; each form's
    // keys; the key of each stem (-1: none); and the keys related: for a
    // dictionary word the stems of its forms that are keys, and back (so a
    // form the dictionary knows no word for joins the word it is a form of).
    std::vector<std::vector<std::uint32_t>> FKeyForms;
    std::vector<std::vector<std::uint32_t>> FFormKeys;
    std::vector<std::int64_t> FStemKey;
    std::vector<std::vector<std::uint32_t>> FRelated;

    std::atomic<bool> FPrepared{false};
    bool FFromCache = false;
    std::mutex FPrepareMutex;
};

} // namespace lumeria
