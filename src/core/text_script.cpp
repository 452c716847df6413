#include "core/text_script.h"

#include "core/utf8.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace lumeria {

namespace {

// The code points read from a sample at most: a chapter's first verses say
// what its script is.
constexpr std::size_t kSampleCodePoints = 2000;

bool IsSlavonicTag(std::string_view language) {
    std::string primary;
    for (char c : language) {
        if (c == '-' || c == '_')
            break;
        primary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return primary == "cu" || primary == "chu";
}

// The Cyrillic combining signs of Church Slavonic: titlo, the accents, the
// letter titla (Cyrillic Extended-A) and the signs of Extended-B.
bool IsSlavonicMark(char32_t c) {
    return (c >= 0x0483 && c <= 0x0489) || (c >= 0x2DE0 && c <= 0x2DFF) || (c >= 0xA66F && c <= 0xA67D);
}

UScriptCode ScriptOfTag(std::string_view language) {
    if (language.empty())
        return USCRIPT_INVALID_CODE;
    std::string tag(language);
    std::string primary = tag.substr(0, tag.find_first_of("-_"));
    std::transform(primary.begin(), primary.end(), primary.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The tags of the Bible's ancient languages, which ICU's locale data
    // gives no script for.
    static const std::map<std::string, UScriptCode> ancient = {
        {"grc", USCRIPT_GREEK},  {"hbo", USCRIPT_HEBREW}, {"arc", USCRIPT_HEBREW},
        {"syc", USCRIPT_SYRIAC}, {"cop", USCRIPT_COPTIC}, {"got", USCRIPT_GOTHIC},
    };
    if (const auto it = ancient.find(primary); it != ancient.end())
        return it->second;
    UScriptCode codes[4];
    UErrorCode status = U_ZERO_ERROR;
    const int n = uscript_getCode(tag.c_str(), codes, 4, &status);
    if (U_FAILURE(status) || n < 1)
        return USCRIPT_INVALID_CODE;
    return codes[0];
}

std::string ShortName(UScriptCode code) {
    const char* name = uscript_getShortName(code);
    return name ? std::string(name) : std::string("Zyyy");
}

} // namespace

TTextScript ScriptOfText(std::string_view language, std::string_view sample) {
    std::map<int, int> letters;
    bool slavonicMarks = false;
    std::size_t i = 0;
    for (std::size_t read = 0; i < sample.size() && read < kSampleCodePoints; ++read) {
        const char32_t c = NextCodePoint(sample, i);
        if (IsSlavonicMark(c))
            slavonicMarks = true;
        if (!u_isalpha(static_cast<UChar32>(c)))
            continue;
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
        if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED)
            ++letters[script];
    }
    UScriptCode fromLetters = USCRIPT_INVALID_CODE;
    int most = 0;
    for (const auto& [script, count] : letters)
        if (count > most) {
            most = count;
            fromLetters = static_cast<UScriptCode>(script);
        }
    // Enough letters decide without the tag: its script is looked up in
    // ICU's locale data, which the first look pages in.
    UScriptCode code = fromLetters;
    if (fromLetters == USCRIPT_INVALID_CODE || most < kScriptSampleLetters) {
        const UScriptCode tagged = IsSlavonicTag(language) ? USCRIPT_CYRILLIC : ScriptOfTag(language);
        if (tagged != USCRIPT_INVALID_CODE)
            code = tagged;
    }
    TTextScript out;
    if (code == USCRIPT_INVALID_CODE)
        code = USCRIPT_COMMON;
    out.code = ShortName(code);
    out.rightToLeft = uscript_isRightToLeft(code) != 0;
    out.churchSlavonic = code == USCRIPT_CYRILLIC && (IsSlavonicTag(language) || slavonicMarks);
    return out;
}

std::vector<std::string> ScriptFontFamilies(const TTextScript& script) {
    // Hebrew: Ezra SIL is made for the Biblical text, placing every point
    // and cantillation mark, several on one letter; Noto's Hebrew after it.
    if (script.code == "Hebr")
        return {"Ezra SIL", "Noto Serif Hebrew", "Noto Sans Hebrew"};
    // Polytonic Greek: Gentium Plus has every precomposed letter of Greek
    // Extended and places breathings, accents and the iota subscript on it.
    if (script.code == "Grek")
        return {"Gentium Plus", "Noto Serif", "DejaVu Serif"};
    // Church Slavonic: Triodion (TriodPostnaja) draws its old letters and
    // its titla the way liturgical books print them.
    if (script.churchSlavonic)
        return {"TriodPostnaja", "Noto Serif", "DejaVu Serif"};
    if (script.code == "Latn" || script.code == "Cyrl" || script.code == "Zyyy" || script.code == "Zinh")
        return {};
    // Any other script: Noto's face for it, where one is installed.
    std::vector<std::string> families;
    if (script.code == "Arab")
        families.push_back("Noto Naskh Arabic");
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode codes[1];
    if (uscript_getCode(script.code.c_str(), codes, 1, &status) >= 1 && U_SUCCESS(status)) {
        std::string name = uscript_getName(codes[0]);
        std::replace(name.begin(), name.end(), '_', ' ');
        families.push_back("Noto Serif " + name);
        families.push_back("Noto Sans " + name);
    }
    return families;
}

std::string ChooseFontFamily(const TTextScript& script,
                             const std::function<bool(const std::string&)>& installed) {
    for (const std::string& family : ScriptFontFamilies(script))
        if (installed(family))
            return family;
    return {};
}

double ScriptFontScale(const TTextScript& script) {
    return script.code == "Hebr" ? 1.25 : 1.0;
}

} // namespace lumeria
