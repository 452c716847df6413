// The writing a text is shown in: its script, whether it runs right to left,
// and the font families that draw it best.
//
// A text's script comes from its language tag (the manifest's) and from its
// own letters: a sample's letters decide when it holds enough of them, so a
// text whose tag is missing or wrong is still shown in its own script. Church
// Slavonic is Cyrillic with a typeface of its own; it is known by its tag
// ("cu", "chu") or by its marks (titlo, pokrytie and the other Cyrillic
// combining signs), which no modern Cyrillic text uses.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeria {

struct TTextScript {
    std::string code; // ISO 15924: "Latn", "Cyrl", "Grek", "Hebr"; "Zyyy" when unknown
    bool churchSlavonic = false;
    bool rightToLeft = false;

    bool operator==(const TTextScript& o) const {
        return code == o.code && churchSlavonic == o.churchSlavonic && rightToLeft == o.rightToLeft;
    }
};

// The script of a text in language `language` (BCP 47 or ISO 639, may be
// empty) whose letters `sample` (UTF-8) shows. The sample wins over the tag
// when at least kScriptSampleLetters of its letters are of one script; a
// shorter sample counts only where the tag names no script.
TTextScript ScriptOfText(std::string_view language, std::string_view sample);
inline constexpr int kScriptSampleLetters = 8;

// The families that draw `script` well, the best first: none where the
// program's own font serves (Latin, Cyrillic).
std::vector<std::string> ScriptFontFamilies(const TTextScript& script);

// The first of ScriptFontFamilies that `installed` says is there; empty
// (the program's font) when none is.
std::string ChooseFontFamily(const TTextScript& script,
                             const std::function<bool(const std::string&)>& installed);

// How much larger than the program's font a script's text is set, so that its
// letters read as large as the Cyrillic beside them (pointed Hebrew carries
// its vowels and accents inside the same line height).
double ScriptFontScale(const TTextScript& script);

} // namespace lumeria
