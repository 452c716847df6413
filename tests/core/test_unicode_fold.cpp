#include "core/unicode_fold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumeria;

namespace {

struct TFoldCase {
    const char* language;
    const char* word;
    const char* caseKey; // marks kept
    const char* bareKey; // without diacritics
};

// Words of public-domain verses in each script, as the text writes them.
// Hebrew is spelled by code point: its points and cantillation are the
// point of the case, and NFC puts them in an order of its own (qamats
// before dagesh).
const TFoldCase kFoldCases[] = {
    // Latin accents; letters that are letters of their own keep theirs.
    {"es", "Corazón", "corazón", "corazon"},
    {"es", "CREÓ", "creó", "creo"},
    {"es", "año", "año", "año"},
    {"es", "AÑO", "año", "año"},
    {"en", "año", "año", "ano"},
    {"en", "Cæsar", "cæsar", "cæsar"},
    {"de", "Müttern", "müttern", "muttern"},
    {"fr", "Été", "été", "ete"},
    {"ro", "Dumnezeu-și", "dumnezeu-și", "dumnezeu-si"},
    {"es", "corazo\u0301n", "corazón", "corazon"}, // decomposed on the way in
    // Greek: tonos, oxia (NFC writes it as tonos), dialytika, breathings,
    // iota subscript and final sigma.
    {"grc", "Λόγος", "λόγοσ", "λογοσ"},
    {"grc", "λόγος", "λόγοσ", "λογοσ"},
    {"grc", "λογος", "λογοσ", "λογοσ"},
    {"grc", "λ\u1F79γος", "λόγοσ", "λογοσ"},
    {"grc", "Ἐν", "ἐν", "εν"},
    {"grc", "ὁ", "ὁ", "ο"},
    {"grc", "ἦν", "ἦν", "ην"},
    {"grc", "ἀρχῇ", "ἀρχῇ", "αρχη"},
    {"grc", "ᾼ", "ᾳ", "α"},
    {"grc", "Ἠσαΐας", "ἠσαΐασ", "ησαιασ"},
    {"el", "ΐ", "ΐ", "ι"},
    // Hebrew: points and cantillation.
    {"he", "\u05D1\u05BC\u05B8\u05E8\u05B8\u05A3\u05D0", "\u05D1\u05B8\u05BC\u05E8\u05B8\u05A3\u05D0",
     "\u05D1\u05E8\u05D0"}, // bara
    {"he", "\u05D4\u05B7\u05E9\u05BC\u05B8\u05C1\u05DE\u05B7\u0596\u05D9\u05B4\u05DD",
     "\u05D4\u05B7\u05E9\u05B8\u05BC\u05C1\u05DE\u05B7\u0596\u05D9\u05B4\u05DD",
     "\u05D4\u05E9\u05DE\u05D9\u05DD"}, // hashamayim
    {"he", "\u05D4\u05B8\u05D0\u05B8\u05BD\u05E8\u05B6\u05E5",
     "\u05D4\u05B8\u05D0\u05B8\u05BD\u05E8\u05B6\u05E5",
     "\u05D4\u05D0\u05E8\u05E5"}, // haarets, its final tsadi kept
    // Church Slavonic: titlos and other signs above, the old letters, the
    // closing hard sign.
    {"cu", "бг҃у", "бг҃у", "бгу"},
    {"cu", "нача́лѣ", "нача́лѣ", "начале"},
    {"cu", "Въ", "въ", "в"},
    {"cu", "мі́ръ", "мі́ръ", "мир"},
    {"cu", "Ѳѡма̀", "ѳѡма̀", "фома"},
    {"cu", "мѵ́ро", "мѵ́ро", "миро"},
    {"cu", "Ї҆и҃съ", "ї҆и҃съ", "иис"},
    {"cu", "ѿ", "ѿ", "от"},
    {"cu", "ꙋ҆мъ", "ꙋ҆мъ", "ум"},
    {"cu", "объѧ́тъ", "объѧ́тъ", "объят"},
    {"cu", "сꙿ", "сꙿ", "с"},
    {"cu", "й", "й", "й"},
    // Cyrillic: "ё" as "е" with or without marks; "й" a letter of its own;
    // Ukrainian "ї" and Belarusian "ў" too, but not where the language is
    // another.
    {"ru", "Ёлка", "елка", "елка"},
    {"ru", "мой", "мой", "мой"},
    {"", "Мой", "мой", "мой"},
    {"uk", "Їх", "їх", "їх"},
    {"ru", "Їх", "їх", "іх"},
    {"be", "воўк", "воўк", "воўк"},
    // Format characters inside a word are no letters; bytes that are not
    // UTF-8 are left out.
    {"es", "cora\u00ADzón", "corazón", "corazon"},
    {"es", "cora\xFFzón", "corazón", "corazon"},
};

TEST(UnicodeFolder, FoldsEveryScriptByItsLanguagesRules) {
    for (const TFoldCase& c : kFoldCases) {
        const TUnicodeFolder folder(TFoldRules::For(c.language));
        SCOPED_TRACE(std::string(c.language) + " " + c.word);
        EXPECT_EQ(folder.Fold(c.word), c.caseKey);
        EXPECT_EQ(folder.Bare(c.word), c.bareKey);
        // An index keeps case keys and finds the bare ones from them.
        EXPECT_EQ(folder.Bare(folder.Fold(c.word)), c.bareKey);
        EXPECT_EQ(folder.Key(c.word, false), c.caseKey);
        EXPECT_EQ(folder.Key(c.word, true), c.bareKey);
    }
}

// A word keys alike however its letters are composed: written composed
// (the keys made straight from its letters) or decomposed (the keys made
// through normalisation).
TEST(UnicodeFolder, AWordComposedOrDecomposedHasTheSameKeys) {
    const struct {
        const char* language;
        const char* composed;
        const char* decomposed;
    } cases[] = {
        {"es", "Melchîsedec", "Melchi\u0302sedec"},
        {"es", "AÑO", "AN\u0303O"},
        {"es", "corazón", "corazo\u0301n"},
        {"grc", "ἀρχῇ", "α\u0313ρχη\u0342\u0345"},
        {"grc", "Ἠσαΐας", "Η\u0313σαι\u0308\u0301ας"},
        {"ru", "Ёлка", "Е\u0308лка"},
        {"ru", "мой", "мои\u0306"},
        {"uk", "Їх", "І\u0308х"},
        // The presentation form of shin with its dot, which NFC writes as
        // the two.
        {"he", "\uFB2A\u05B8", "\u05E9\u05C1\u05B8"},
        {"cu", "Ї҆и҃съ", "І\u0308\u0486и\u0483съ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.composed);
        const TUnicodeFolder folder(TFoldRules::For(c.language));
        EXPECT_EQ(folder.Fold(c.composed), folder.Fold(c.decomposed));
        EXPECT_EQ(folder.Bare(c.composed), folder.Bare(c.decomposed));
    }
}

struct TWordsCase {
    const char* text;
    std::vector<std::string> words;
};

TEST(Utf8Words, WordsAreRunsOfLettersMarksAndDigitsAtTheirOwnBytes) {
    const TWordsCase cases[] = {
        {"", {}},
        {" ,.; ", {}},
        {"Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν· καὶ", //
         {"Ἐν", "ἀρχῇ", "ἦν", "ὁ", "λόγος", "καὶ", "ὁ", "λόγος", "ἦν", "πρὸς", "τὸν", "θεόν", "καὶ"}},
        // A maqaf (U+05BE) joins two words; sof pasuq (U+05C3) ends a verse.
        {"\u05E2\u05B7\u05DC\u05BE\u05E4\u05BC\u05B0\u05E0\u05B5\u05D9 "
         "\u05D4\u05B8\u05D0\u05B8\u05BD\u05E8\u05B6\u05E5"
         "\u05C3",
         {"\u05E2\u05B7\u05DC", "\u05E4\u05BC\u05B0\u05E0\u05B5\u05D9",
          "\u05D4\u05B8\u05D0\u05B8\u05BD\u05E8\u05B6\u05E5"}},
        {"¿Dónde estás? —dijo.", {"Dónde", "estás", "dijo"}},
        {"и҆ сло́во бѣ̀ къ бг҃у.", {"и҆", "сло́во", "бѣ̀", "къ", "бг҃у"}},
        {"Ин 3:16", {"Ин", "3", "16"}},
        {"LORD's", {"LORD", "s"}},
        // Marks and format characters inside a word belong to it; a
        // zero-width space, a mark with no letter before it and a byte that
        // is not UTF-8 do not.
        {"corazo\u0301n cora\u00ADzón", {"corazo\u0301n", "cora\u00ADzón"}},
        {"one\u200Btwo \u0301three\u00AD", {"one", "two", "three"}},
        {"ab\xFF"
         "cd\xE2\x82",
         {"ab", "cd"}},
    };
    for (const TWordsCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string_view text(c.text);
        TUtf8Words words(text);
        std::vector<std::string> found;
        std::size_t start = 0, end = 0;
        while (words.Next(start, end)) {
            ASSERT_LT(start, end);
            ASSERT_LE(end, text.size());
            found.emplace_back(text.substr(start, end - start));
        }
        EXPECT_EQ(found, c.words);
        EXPECT_FALSE(words.Next(start, end)); // and stays done
    }
}

} // namespace
