#include "core/unicode_fold.h"

#include "core/word_forms.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>
#include <mutex>
#include <stdexcept>

namespace lumeria {

namespace {

constexpr UChar32 kCyrillicIo = 0x0451;     // ё
constexpr UChar32 kCyrillicIe = 0x0435;     // е
constexpr UChar32 kZeroWidthSpace = 0x200B; // a format character, but a space

// Church Slavonic spelled in the modern letters: the old letters, the
// digraphs and ligatures as the letters they stand for, the signs written
// above the line that are letters by their category (payerok, the vertical
// tilde) dropped, and a word's closing hard sign dropped. The text these
// rules see is lower case and without marks.
constexpr const char* kSlavonicRules = "ѣ > е; є > е; ѥ > е;"
                                       "ѳ > ф;"
                                       "ѵ > и; і > и;"
                                       "ѡ > о; ѻ > о; ꙍ > о; ѽ > о; ѿ > от;"
                                       "ѹ > у; ꙋ > у; ѫ > у;"
                                       "ѧ > я; ꙗ > я;"
                                       "ѕ > з; ꙁ > з; ꙃ > з;"
                                       "ѯ > кс; ѱ > пс;"
                                       "ꙑ > ы;"
                                       "ꙿ > ; ⸯ > ;"
                                       "ъ } $ > ;";

// The class of a code point for the words: 0 none, 1 a letter or digit, 2
// a mark, 3 a format character that may stand inside a word.
struct TAsciiClass {
    std::uint8_t of[128] = {};
    constexpr TAsciiClass() {
        for (int c = 0; c < 128; ++c)
            of[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? 1 : 0;
    }
    constexpr int operator[](std::uint8_t c) const { return of[c]; }
};
constexpr TAsciiClass kAsciiClass;

int WordClass(UChar32 c) {
    if (c < 0x80)
        return kAsciiClass[static_cast<std::uint8_t>(c)];
    const std::uint32_t mask = U_GET_GC_MASK(c);
    if ((mask & (U_GC_L_MASK | U_GC_ND_MASK)) != 0)
        return 1;
    if ((mask & U_GC_M_MASK) != 0)
        return 2;
    return (mask & U_GC_CF_MASK) != 0 && c != kZeroWidthSpace ? 3 : 0;
}

bool IsDroppedMark(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0;
}

// A letter's case-folded form, one code point for one (so "ᾼ" is "ᾳ", not
// "αι" as full folding has it); "ё" is "е".
UChar32 FoldLetter(UChar32 c) {
    const UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    return folded == kCyrillicIo ? kCyrillicIe : folded;
}

icu::UnicodeString FromUtf8(std::string_view text) {
    // ICU writes U+FFFD for bytes that are not well-formed; the text's own
    // U+FFFD is no word character, so every one of them goes.
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    s.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0xFFFD)), icu::UnicodeString());
    return s;
}

const icu::Normalizer2& Nfc() {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(error);
    if (U_FAILURE(error) || n == nullptr)
        throw std::runtime_error(std::string("Unicode normalisation is not available: ") +
                                 u_errorName(error));
    return *n;
}

const icu::Normalizer2& Nfd() {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(error);
    if (U_FAILURE(error) || n == nullptr)
        throw std::runtime_error(std::string("Unicode normalisation is not available: ") +
                                 u_errorName(error));
    return *n;
}

icu::UnicodeString Normalized(const icu::Normalizer2& n, const icu::UnicodeString& s) {
    UErrorCode error = U_ZERO_ERROR;
    icu::UnicodeString out = n.normalize(s, error);
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("Unicode normalisation failed: ") + u_errorName(error));
    return out;
}

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

} // namespace

TFoldRules TFoldRules::For(std::string_view languageTag) {
    TFoldRules rules;
    // "й" is a letter of its own in every language written in Cyrillic.
    rules.keptLetters = "й";
    const std::string code = TWordFormsLanguage::Code(languageTag);
    if (code == "es" || code == "spa")
        rules.keptLetters += "ñ";
    else if (code == "uk" || code == "ukr")
        rules.keptLetters += "ї";
    else if (code == "be" || code == "bel")
        rules.keptLetters += "ў";
    else if (code == "cu" || code == "chu")
        rules.letterRules = kSlavonicRules;
    return rules;
}

struct TUnicodeFolder::TImpl {
    const icu::Normalizer2& nfc = Nfc();
    const icu::Normalizer2& nfd = Nfd();
    icu::UnicodeSet kept;
    std::unique_ptr<icu::Transliterator> letters;
    std::mutex lettersMutex; // a transliterator takes one caller at a time
};

TUnicodeFolder::TUnicodeFolder(const TFoldRules& rules) : FImpl(std::make_unique<TImpl>()) {
    const icu::UnicodeString kept = FromUtf8(rules.keptLetters);
    for (std::int32_t i = 0; i < kept.length(); i = kept.moveIndex32(i, 1))
        FImpl->kept.add(FoldLetter(kept.char32At(i)));
    FImpl->kept.freeze();
    if (!rules.letterRules.empty()) {
        UErrorCode error = U_ZERO_ERROR;
        UParseError where{};
        FImpl->letters.reset(icu::Transliterator::createFromRules(
            "lumeria-letters", FromUtf8(rules.letterRules), UTRANS_FORWARD, where, error));
        if (U_FAILURE(error) || !FImpl->letters)
            throw std::runtime_error("The letter rules do not read (line " + std::to_string(where.line) +
                                     ", offset " + std::to_string(where.offset) + "): " + u_errorName(error));
    }
}

TUnicodeFolder::~TUnicodeFolder() = default;

namespace {

// Letters and digits of ASCII, which fold by themselves: no marks, no
// language's rules touch them.
bool IsAsciiWord(std::string_view word) {
    for (char c : word) {
        const auto b = static_cast<unsigned char>(c);
        if (!((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')))
            return false;
    }
    return true;
}

std::string AsciiLower(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

namespace {

// What the keys make of one code point, from ICU's properties.
struct TLetterKeys {
    UChar32 folded = 0;     // its letter in the case key (FoldLetter)
    bool ignorable = false; // default ignorable: in neither key
    bool dropped = false;   // a nonspacing or enclosing mark: not in the bare key
    // NFC leaves it as it is and never joins it to what stands before it:
    // a text of such code points alone is in NFC.
    bool nfcAlone = false;
    // Its canonical decomposition's parts that are no dropped marks,
    // folded: -1 when it has none; more than kParts: not kept here.
    static constexpr int kParts = 3;
    int parts = -1;
    UChar32 part[kParts] = {};
};

bool NfcAloneOf(UChar32 c, const icu::Normalizer2& nfc) {
    UErrorCode error = U_ZERO_ERROR;
    return nfc.hasBoundaryBefore(c) && nfc.isNormalized(icu::UnicodeString(c), error) && U_SUCCESS(error);
}

TLetterKeys LetterKeysOf(UChar32 c, const icu::Normalizer2& nfc, const icu::Normalizer2& nfd) {
    TLetterKeys keys;
    keys.nfcAlone = NfcAloneOf(c, nfc);
    keys.folded = FoldLetter(c);
    keys.ignorable = u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
    keys.dropped = IsDroppedMark(c);
    icu::UnicodeString parts;
    if (nfd.getDecomposition(c, parts)) {
        keys.parts = 0;
        for (std::int32_t k = 0; k < parts.length(); k = parts.moveIndex32(k, 1)) {
            const UChar32 part = parts.char32At(k);
            if (IsDroppedMark(part))
                continue;
            if (keys.parts < TLetterKeys::kParts)
                keys.part[keys.parts] = FoldLetter(part);
            ++keys.parts;
        }
    }
    return keys;
}

// The keys of the code points below U+0800 (Latin with its accents, Greek,
// Cyrillic, Hebrew and their marks), worked out once: the words of those
// scripts are folded without a call into ICU per letter.
class TLetterKeyTable {
public:
    static constexpr UChar32 kEnd = 0x800;
    TLetterKeyTable(const icu::Normalizer2& nfc, const icu::Normalizer2& nfd) : FNfc(nfc), FNfd(nfd) {
        for (UChar32 c = 0; c < kEnd; ++c)
            FOf[static_cast<std::size_t>(c)] = LetterKeysOf(c, nfc, nfd);
    }
    // The keys of `c`, from the table or else worked out into `room`.
    const TLetterKeys& Of(UChar32 c, TLetterKeys& room) const {
        if (c < kEnd)
            return FOf[static_cast<std::size_t>(c)];
        room = LetterKeysOf(c, FNfc, FNfd);
        return room;
    }
    bool NfcAlone(UChar32 c) const {
        return c < kEnd ? FOf[static_cast<std::size_t>(c)].nfcAlone : NfcAloneOf(c, FNfc);
    }

private:
    const icu::Normalizer2& FNfc;
    const icu::Normalizer2& FNfd;
    std::array<TLetterKeys, kEnd> FOf;
};

const TLetterKeyTable& LetterKeyTable(const icu::Normalizer2& nfc, const icu::Normalizer2& nfd) {
    static const TLetterKeyTable table(nfc, nfd);
    return table;
}

bool IsNfcUtf8(const icu::Normalizer2& nfc, std::string_view text) {
    UErrorCode error = U_ZERO_ERROR;
    const UBool normalized =
        nfc.isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())), error);
    return U_SUCCESS(error) && normalized;
}

} // namespace

// The keys of a word in NFC are made a code point at a time straight from
// its UTF-8, when what comes out is in NFC too; any other word (not in NFC,
// not well-formed, holding U+FFFD, or to be spelled by a language's letter
// rules) goes the general way, through ICU's strings and normalisation.
bool TUnicodeFolder::FoldDirect(std::string_view word, bool bare, std::string& out) const {
    const TLetterKeyTable& table = LetterKeyTable(FImpl->nfc, FImpl->nfd);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(word.data());
    const auto length = static_cast<std::int32_t>(word.size());
    out.clear();
    // Whether the word and its key are in NFC by their code points alone;
    // else ICU tells.
    bool wordAlone = true;
    bool keyAlone = true;
    // The key gathered here and handed to `out` in parts.
    char buffer[64];
    std::int32_t used = 0;
    const auto append = [&](UChar32 c) {
        keyAlone = keyAlone && table.NfcAlone(c);
        if (used + U8_MAX_LENGTH > static_cast<std::int32_t>(sizeof buffer)) {
            out.append(buffer, static_cast<std::size_t>(used));
            used = 0;
        }
        U8_APPEND_UNSAFE(buffer, used, c);
    };
    TLetterKeys room;
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0 || c == 0xFFFD)
            return false;
        const TLetterKeys& keys = table.Of(c, room);
        wordAlone = wordAlone && keys.nfcAlone;
        if (keys.ignorable || (bare && keys.dropped))
            continue;
        if (!bare || keys.parts < 0 || FImpl->kept.contains(keys.folded)) {
            append(keys.folded);
            continue;
        }
        if (keys.parts > TLetterKeys::kParts)
            return false;
        for (int k = 0; k < keys.parts; ++k)
            append(keys.part[k]);
    }
    out.append(buffer, static_cast<std::size_t>(used));
    return (wordAlone || IsNfcUtf8(FImpl->nfc, word)) && (keyAlone || IsNfcUtf8(FImpl->nfc, out));
}

std::string TUnicodeFolder::Fold(std::string_view word) const {
    if (IsAsciiWord(word))
        return AsciiLower(word);
    std::string direct;
    if (FoldDirect(word, false, direct))
        return direct;
    const icu::UnicodeString s = Normalized(FImpl->nfc, FromUtf8(word));
    icu::UnicodeString folded;
    for (std::int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
        const UChar32 c = s.char32At(i);
        if (!u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            folded.append(FoldLetter(c));
    }
    return ToUtf8(Normalized(FImpl->nfc, folded));
}

std::string TUnicodeFolder::Bare(std::string_view word) const {
    if (IsAsciiWord(word))
        return AsciiLower(word);
    std::string direct;
    if (!FImpl->letters && FoldDirect(word, true, direct))
        return direct;
    const icu::UnicodeString s = Normalized(FImpl->nfc, FromUtf8(word));
    icu::UnicodeString bare;
    icu::UnicodeString parts;
    for (std::int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
        const UChar32 c = s.char32At(i);
        if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || IsDroppedMark(c))
            continue;
        const UChar32 letter = FoldLetter(c);
        if (FImpl->kept.contains(letter) || !FImpl->nfd.getDecomposition(c, parts)) {
            bare.append(letter);
            continue;
        }
        for (std::int32_t k = 0; k < parts.length(); k = parts.moveIndex32(k, 1)) {
            const UChar32 part = parts.char32At(k);
            if (!IsDroppedMark(part))
                bare.append(FoldLetter(part));
        }
    }
    bare = Normalized(FImpl->nfc, bare);
    if (FImpl->letters) {
        std::lock_guard<std::mutex> lock(FImpl->lettersMutex);
        FImpl->letters->transliterate(bare);
    }
    return ToUtf8(bare);
}

bool TUtf8Words::Next(std::size_t& start, std::size_t& end) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(FText.data());
    const auto length = static_cast<std::int32_t>(FText.size());
    auto at = static_cast<std::int32_t>(FAt);
    // The class of the code point at `at`, moving past it.
    const auto next = [&] {
        const std::uint8_t b = bytes[at];
        if (b < 0x80) {
            ++at;
            return kAsciiClass[b];
        }
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        return c < 0 ? 0 : WordClass(c);
    };
    // The first letter or digit.
    for (;;) {
        if (at >= length) {
            FAt = FText.size();
            return false;
        }
        const std::int32_t here = at;
        if (next() == 1) {
            start = static_cast<std::size_t>(here);
            break;
        }
    }
    // Then letters, marks and digits, with format characters between them.
    std::int32_t last = at;
    while (at < length) {
        const int kind = next();
        if (kind == 0)
            break;
        if (kind != 3)
            last = at;
    }
    end = static_cast<std::size_t>(last);
    FAt = end;
    return true;
}

} // namespace lumeria
