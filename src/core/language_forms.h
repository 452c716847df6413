// Which words of a UTF-8 text a query word finds, by the text's language.
//
// The text's distinct words are given as the index holds them (as written,
// or folded); they are compared by their keys (TUnicodeFolder), worked out
// on first need, as are their stems, so building an index pays for none of
// this. A query word finds:
//  - the words equal to it, or beginning with it for a prefix; compared by
//    bare keys when diacritics are ignored ("corazon" finds "corazón",
//    "λογος" finds "λόγος" and "Λόγος", "ברא" finds "בָּרָא"), else by case
//    keys;
//  - with word forms, also the forms of those words and of the query word
//    itself (where diacritics count, only of a query word written with
//    some): the words sharing a Snowball stem with them (libstemmer's
//    stemmer of the language: Spanish, Greek, German, French, Italian,
//    Portuguese, Romanian, English and more; Koine Greek takes the Greek
//    one), and once Prepare has run, the words sharing a word of the
//    language's Hunspell dictionary with them, where Debian's dictionary for
//    the language is installed. A language with neither (Hebrew, Church
//    Slavonic) finds exact words and prefixes.
// The text of the language in Windows-1251 (the Russian texts) is searched by
// TWordForms and the index's own folding, not by this.
#pragma once

#include "core/unicode_fold.h"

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

struct TMatchOptions {
    bool ignoreMarks = true; // compare without diacritics
    bool wordForms = true;   // find the word's other forms too
    bool prefix = false;     // find every word the query word begins
};

class TLanguageForms {
public:
    // `forms`: the text's distinct words, the position being the form's id;
    // the views must outlive this object. `languageTag`: the text's ISO
    // 639 code ("es", "grc", "he"); the dictionaries are looked for in
    // `dictionaryDir` as <code>_<CODE>.aff and .dic.
    TLanguageForms(std::vector<std::string_view> forms, std::string_view languageTag,
                   const std::string& dictionaryDir = "/usr/share/hunspell");
    ~TLanguageForms();
    TLanguageForms(const TLanguageForms&) = delete;
    TLanguageForms& operator=(const TLanguageForms&) = delete;

    const TUnicodeFolder& Folder() const { return FFolder; }
    // Whether a word of a text in the language `languageTag` names finds
    // other forms than itself, as HasForms of its forms tells.
    static bool HasFormsFor(std::string_view languageTag,
                            const std::string& dictionaryDir = "/usr/share/hunspell");
    // Whether a word finds other forms than itself.
    bool HasForms() const { return FSnowball != nullptr || !FDictionary.empty(); }
    const std::string& Stemmer() const { return FStemmer; }
    const std::string& Dictionary() const { return FDictionary; }

    // The ids of the forms a query word (UTF-8, as typed) finds, ascending.
    // Safe to call from several threads, also while Prepare runs.
    std::vector<std::uint32_t> Matching(std::string_view word, const TMatchOptions& options) const;

    // Works out the keys and stems of every form, and reads the
    // dictionary's words of each (seconds for a whole Bible: meant for a
    // worker thread). `cancelled`, when given, is asked now and
    // then and stops the work, leaving the object unprepared. A second call
    // does nothing.
    void Prepare(const std::function<bool()>& cancelled = {});
    bool IsPrepared() const { return FPrepared.load(std::memory_order_acquire); }

private:
    // Group keys of one kind (stems or dictionary words, by case or bare
    // keys): each form's, and the forms of each.
    struct TKeys {
        std::vector<std::vector<std::string>> ofForm;
        std::unordered_map<std::string, std::vector<std::uint32_t>> forms; // ascending
        void Add(std::uint32_t form, std::string key);
    };
    std::string Stem(std::string_view caseKey) const;
    void EnsureKeys() const;
    void EnsureStems() const;
    // The forms equal to `key` (or beginning with it), of the kind given.
    std::vector<std::uint32_t> Direct(const std::string& key, bool bare, bool prefix) const;

    std::vector<std::string_view> FForms;
    TUnicodeFolder FFolder;
    std::string FStemmer;    // the Snowball algorithm; empty: none
    bool FStemBare = false;  // the stemmer reads words without their marks
    std::string FDictionary; // the Hunspell files without the extension; empty: none

    struct TSnowball;
    std::unique_ptr<TSnowball> FSnowball;
    mutable std::mutex FStemMutex; // the stemmer takes one caller at a time

    // Worked out on first need: each form's case and bare keys, the forms of
    // each key, the forms in the order of their keys (for prefixes).
    mutable std::once_flag FKeysOnce;
    mutable std::vector<std::string> FKey, FBare;
    mutable std::unordered_map<std::string_view, std::vector<std::uint32_t>> FByKey, FByBare;
    mutable std::vector<std::uint32_t> FSortedByKey, FSortedByBare;

    mutable std::once_flag FStemsOnce;
    mutable TKeys FStems[2]; // [0]: by case keys, [1]: by bare keys
    TKeys FLemmas[2];        // the dictionary's words, once prepared

    std::atomic<bool> FPrepared{false};
    std::mutex FPrepareMutex;
};

} // namespace lumeria
