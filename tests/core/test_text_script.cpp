/*
 * Checks how the script of a text is worked out and how a font is then chosen for it. ScriptOfText
 * takes a language tag and a sample of the text and gives a four-letter script code, with flags
 * for Church Slavonic and for writing from right to left. ChooseFontFamily takes that result and a
 * function that tells whether a family is installed, so the cases do not depend on the fonts of
 * the machine. The first test covers the first step alone, and the second runs both in turn.
 */
#include "core/text_script.h"

#include "script_verses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace lumeria;

namespace {

TEST(TextScript, FromTagAndLetters) {
    struct Case {
        const char* name;
        const char* language;
        std::string sample;
        const char* code;
        bool slavonic, rtl;
    };
    const std::string hebrew = test::kHebrewGenesis1[0];
    const std::string greek = test::kGreekJohn1[0];
    // A verse of Hebrew overrides the tag "ru", but the three letters "abc" do not override "he".
    // Church Slavonic shares the code Cyrl with Russian, so only the flag tells them apart; it
    // comes from the tag or, under "ru", from the titla in the sample.
    const std::vector<Case> cases = {
        {"Russian", "ru", "В начале сотворил Бог небо и землю.", "Cyrl", false, false},
        {"Hebrew by its tag and letters", "he", hebrew, "Hebr", false, true},
        {"Biblical Hebrew's tag alone", "hbo", "", "Hebr", false, true},
        {"Hebrew under a wrong tag: the letters win", "ru", hebrew, "Hebr", false, true},
        {"Hebrew by its tag alone", "he", "", "Hebr", false, true},
        {"Ancient Greek", "grc", greek, "Grek", false, false},
        {"Greek without a tag", "", greek, "Grek", false, false},
        {"Church Slavonic by its tag", "cu", "Въ начале", "Cyrl", true, false},
        {"Church Slavonic by its titla", "ru", test::kSlavonicGenesis1, "Cyrl", true, false},
        {"Slavonic's three-letter tag", "chu", "", "Cyrl", true, false},
        {"Spanish", "es", "En el principio creó Dios los cielos y la tierra.", "Latn", false, false},
        {"Arabic runs right to left", "ar", "", "Arab", false, true},
        {"a few letters do not outvote the tag", "he", "abc", "Hebr", false, true},
        {"no tag, no letters", "", "1 2 3", "Zyyy", false, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const TTextScript script = ScriptOfText(tc.language, tc.sample);
        EXPECT_EQ(script.code, tc.code);
        EXPECT_EQ(script.churchSlavonic, tc.slavonic);
        EXPECT_EQ(script.rightToLeft, tc.rtl);
    }
}

TEST(TextScript, FamilyChosenFromWhatIsInstalled) {
    struct Case {
        const char* name;
        const char* language;
        std::set<std::string> installed;
        const char* family; // "" for the program's font
    };
    const std::set<std::string> all = {"Ezra SIL",           "Noto Serif Hebrew", "Gentium Plus",
                                       "TriodPostnaja",      "Noto Serif",        "Noto Serif Armenian",
                                       "Noto Sans Georgian", "Noto Naskh Arabic"};
    // With both Hebrew fonts installed, Ezra SIL wins over Noto Serif Hebrew. A font for another
    // script is not borrowed: Hebrew with Gentium Plus alone gets the program's font.
    const std::vector<Case> cases = {
        {"Hebrew", "he", all, "Ezra SIL"},
        {"Hebrew without Ezra", "he", {"Noto Serif Hebrew"}, "Noto Serif Hebrew"},
        {"Hebrew with none of its fonts", "he", {"Gentium Plus"}, ""},
        {"Greek", "grc", all, "Gentium Plus"},
        {"Greek without Gentium", "grc", {"Noto Serif"}, "Noto Serif"},
        {"Church Slavonic", "cu", all, "TriodPostnaja"},
        {"Russian keeps the program's font", "ru", all, ""},
        {"English keeps the program's font", "en", all, ""},
        {"Armenian from Noto", "hy", all, "Noto Serif Armenian"},
        {"Georgian's sans face when that is what there is", "ka", all, "Noto Sans Georgian"},
        {"Arabic in Naskh", "ar", all, "Noto Naskh Arabic"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // With an empty sample the tag alone decides the script.
        const TTextScript script = ScriptOfText(tc.language, "");
        EXPECT_EQ(ChooseFontFamily(script, [&](const std::string& f) { return tc.installed.count(f) > 0; }),
                  tc.family);
    }
}

} // namespace
