// Words of UTF-8 text, and the keys the search compares them by.
//
// A word is a run of letters, combining marks and digits (Unicode's general
// categories L, M and Nd); format characters (soft hyphen, joiners) inside a
// run belong to it. Everything else separates words: blanks, punctuation,
// the Hebrew maqaf and sof pasuq, the Greek ano teleia, apostrophes.
//
// Two keys fold a word:
//  - the case key: NFC, every letter in its case-folded form (Greek "ς" as
//    "σ", "ẞ" as "ß"), Cyrillic "ё" as "е". Marks stay: "λόγος" and
//    "λογος" differ. Letters fold one by one (simple case folding), so a
//    letter with the iota subscript stays one letter ("ᾼ" is "ᾳ") instead
//    of becoming two ("αι");
//  - the bare key, for matching without diacritics: the case key with its
//    letters decomposed and their nonspacing marks dropped (Latin accents,
//    Greek tonos, dialytika, breathings and iota subscript, Hebrew points
//    and cantillation, Slavonic titlos), then the language's own rules.
//    A letter its language counts as a letter of its own keeps its mark
//    ("й" in every Cyrillic language, Spanish "ñ", Ukrainian "ї",
//    Belarusian "ў"); Church Slavonic writes its old letters as the modern
//    ones ("ѣ" as "е", "ѳ" as "ф", "ѵ" and "і" as "и", "ѡ" as "о") and drops a
//    word's closing "ъ", so "миръ" and "мир" meet.
// The bare key of a case key is the bare key of the word, so an index may
// keep case keys and find the bare ones from them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace lumeria {

// How one language's words fold.
struct TFoldRules {
    // Lower-case letters (UTF-8, NFC) that keep their marks in the bare key.
    std::string keptLetters;
    // ICU transliterator rules run over the bare key of a word, whose
    // letters are lower case and without marks; empty: none.
    std::string letterRules;

    // The rules for a language by its ISO 639 code or a tag beginning with
    // one ("es", "grc", "cu", "he-IL"); an unknown or empty tag gets the
    // rules every language shares.
    static TFoldRules For(std::string_view languageTag);
};

// Folds words by one language's rules. Fold and Bare may be called from
// several threads at once.
class TUnicodeFolder {
public:
    explicit TUnicodeFolder(const TFoldRules& rules = {});
    ~TUnicodeFolder();
    TUnicodeFolder(const TUnicodeFolder&) = delete;
    TUnicodeFolder& operator=(const TUnicodeFolder&) = delete;

    // The case key of a word (UTF-8); bytes that are not well-formed UTF-8
    // are left out.
    std::string Fold(std::string_view word) const;
    // The bare key of a word or of its case key.
    std::string Bare(std::string_view word) const;
    // The key the search compares by: the bare key when diacritics are
    // ignored, else the case key.
    std::string Key(std::string_view word, bool ignoreMarks) const {
        return ignoreMarks ? Bare(word) : Fold(word);
    }

private:
    // The case key (or the bare one) of a word in NFC into `out`, made
    // straight from its bytes; false when the word needs the general way.
    bool FoldDirect(std::string_view word, bool bare, std::string& out) const;

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The words of UTF-8 text, in order, as byte offsets into it. A byte that
// starts no well-formed sequence separates words.
class TUtf8Words {
public:
    explicit TUtf8Words(std::string_view text) : FText(text) {}
    // The next word: the byte it starts at and the one after its end.
    // False once there is none.
    bool Next(std::size_t& start, std::size_t& end);

private:
    std::string_view FText;
    std::size_t FAt = 0;
};

} // namespace lumeria
