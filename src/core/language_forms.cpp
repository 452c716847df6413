#include "core/language_forms.h"

#include "core/snowball.h"
#include "core/word_forms.h"

#include <hunspell/hunspell.hxx>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>

namespace lumeria {

namespace {

void SortUnique(std::vector<std::uint32_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Text between UTF-8 and a dictionary's own encoding, through ICU's
// converters; an encoding ICU does not know leaves the dictionary unused.
class TDictionaryCodec {
public:
    explicit TDictionaryCodec(const std::string& encoding) {
        if (encoding == "UTF-8" || encoding == "utf-8" || encoding == "UTF8")
            return;
        UErrorCode error = U_ZERO_ERROR;
        FConverter = ucnv_open(encoding.c_str(), &error);
        if (U_FAILURE(error)) {
            FConverter = nullptr;
            FUsable = false;
            return;
        }
        // A letter the dictionary's encoding lacks is no word of it.
        ucnv_setFromUCallBack(FConverter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    }
    ~TDictionaryCodec() {
        if (FConverter)
            ucnv_close(FConverter);
    }
    TDictionaryCodec(const TDictionaryCodec&) = delete;
    TDictionaryCodec& operator=(const TDictionaryCodec&) = delete;
    bool Usable() const { return FUsable; }

    // False when the word cannot be written in the encoding.
    bool Encode(const std::string& utf8, std::string& out) const {
        if (!FConverter) {
            out = utf8;
            return true;
        }
        UErrorCode error = U_ZERO_ERROR;
        const icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8);
        out.assign(static_cast<std::size_t>(s.length()) * 4 + 4, '\0');
        ucnv_reset(FConverter);
        const std::int32_t n = ucnv_fromUChars(FConverter, out.data(), static_cast<std::int32_t>(out.size()),
                                               s.getBuffer(), s.length(), &error);
        if (U_FAILURE(error))
            return false;
        out.resize(static_cast<std::size_t>(n));
        return true;
    }
    std::string Decode(const std::string& bytes) const {
        if (!FConverter)
            return bytes;
        UErrorCode error = U_ZERO_ERROR;
        ucnv_reset(FConverter);
        icu::UnicodeString s(bytes.data(), static_cast<std::int32_t>(bytes.size()), FConverter, error);
        std::string out;
        if (U_SUCCESS(error))
            s.toUTF8String(out);
        return out;
    }

private:
    UConverter* FConverter = nullptr;
    bool FUsable = true;
};

// A dictionary of the language under another country's name ("el_GR",
// "en_US", "he_IL"): the first in name order.
std::string FindDictionary(const std::string& dir, const std::string& code) {
    std::error_code error;
    std::vector<std::string> found;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        const std::string stem = path.stem().string();
        if (path.extension() == ".dic" && stem.size() > code.size() + 1 &&
            stem.compare(0, code.size(), code) == 0 && stem[code.size()] == '_' &&
            std::filesystem::exists(path.parent_path() / (stem + ".aff"), error))
            found.push_back((path.parent_path() / stem).string());
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

} // namespace

struct TLanguageForms::TSnowball : TSnowballStemmer {
    using TSnowballStemmer::TSnowballStemmer;
};

void TLanguageForms::TKeys::Add(std::uint32_t form, std::string key) {
    if (key.empty())
        return;
    auto& list = forms[key];
    if (list.empty() || list.back() != form)
        list.push_back(form);
    ofForm[form].push_back(std::move(key));
}

namespace {

// Where a language's forms come from.
struct TFormSources {
    std::string stemmer;    // empty: none
    std::string dictionary; // empty: none
    bool stemBare = false;  // the stemmer reads words without their marks
};

TFormSources SourcesFor(std::string_view languageTag, const std::string& dictionaryDir) {
    TFormSources sources;
    std::string code = TWordFormsLanguage::Code(languageTag);
    // Koine and classical Greek take the modern language's stemmer: the
    // endings of its nouns and verbs are mostly theirs. Its words are read
    // without their accents and breathings, which it does not know.
    if (code == "grc" || code == "ell" || code == "gre")
        code = "el";
    sources.stemBare = code == "el";
    if (!code.empty()) {
        const TWordFormsLanguage language = TWordFormsLanguage::For(code, dictionaryDir);
        sources.stemmer = language.stemmer;
        sources.dictionary = language.dictionary;
        if (sources.dictionary.empty())
            sources.dictionary = FindDictionary(dictionaryDir, code);
    }
    return sources;
}

} // namespace

bool TLanguageForms::HasFormsFor(std::string_view languageTag, const std::string& dictionaryDir) {
    const TFormSources sources = SourcesFor(languageTag, dictionaryDir);
    return !sources.stemmer.empty() || !sources.dictionary.empty();
}

TLanguageForms::TLanguageForms(std::vector<std::string_view> forms, std::string_view languageTag,
                               const std::string& dictionaryDir)
    : FForms(std::move(forms)), FFolder(TFoldRules::For(languageTag)) {
    const TFormSources sources = SourcesFor(languageTag, dictionaryDir);
    FStemmer = sources.stemmer;
    FDictionary = sources.dictionary;
    FStemBare = sources.stemBare;
    if (!FStemmer.empty())
        FSnowball = std::make_unique<TSnowball>(FStemmer);
}

void TLanguageForms::EnsureKeys() const {
    std::call_once(FKeysOnce, [this] {
        const auto count = static_cast<std::uint32_t>(FForms.size());
        FKey.reserve(count);
        FBare.reserve(count);
        for (std::uint32_t f = 0; f < count; ++f) {
            FKey.push_back(FFolder.Fold(FForms[f]));
            FBare.push_back(FFolder.Bare(FKey.back()));
        }
        for (std::uint32_t f = 0; f < count; ++f) {
            FByKey[FKey[f]].push_back(f);
            FByBare[FBare[f]].push_back(f);
        }
        FSortedByKey.resize(count);
        for (std::uint32_t f = 0; f < count; ++f)
            FSortedByKey[f] = f;
        FSortedByBare = FSortedByKey;
        std::sort(FSortedByKey.begin(), FSortedByKey.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return FKey[a] < FKey[b]; });
        std::sort(FSortedByBare.begin(), FSortedByBare.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return FBare[a] < FBare[b]; });
    });
}

void TLanguageForms::EnsureStems() const {
    EnsureKeys();
    std::call_once(FStemsOnce, [this] {
        for (TKeys& keys : FStems)
            keys.ofForm.resize(FForms.size());
        if (!FSnowball)
            return;
        for (std::uint32_t f = 0; f < FForms.size(); ++f) {
            std::string stem = Stem(FKey[f]);
            FStems[1].Add(f, FFolder.Bare(stem));
            FStems[0].Add(f, std::move(stem));
        }
    });
}

TLanguageForms::~TLanguageForms() = default;

std::string TLanguageForms::Stem(std::string_view caseKey) const {
    const std::string input = FStemBare ? FFolder.Bare(caseKey) : std::string(caseKey);
    std::lock_guard<std::mutex> lock(FStemMutex);
    const sb_symbol* stem = sb_stemmer_stem(
        FSnowball->stemmer, reinterpret_cast<const sb_symbol*>(input.data()), static_cast<int>(input.size()));
    if (stem == nullptr)
        throw std::bad_alloc();
    const auto length = static_cast<std::size_t>(sb_stemmer_length(FSnowball->stemmer));
    if (length == 0)
        return input;
    return std::string(reinterpret_cast<const char*>(stem), length);
}

std::vector<std::uint32_t> TLanguageForms::Direct(const std::string& key, bool bare, bool prefix) const {
    std::vector<std::uint32_t> out;
    if (key.empty())
        return out;
    if (!prefix) {
        const auto& byKey = bare ? FByBare : FByKey;
        const auto it = byKey.find(key);
        if (it != byKey.end())
            out = it->second;
        return out;
    }
    const std::vector<std::uint32_t>& sorted = bare ? FSortedByBare : FSortedByKey;
    const auto keyOf = [&](std::uint32_t f) { return std::string_view(bare ? FBare[f] : FKey[f]); };
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                               [&](std::uint32_t f, const std::string& k) { return keyOf(f) < k; });
    for (; it != sorted.end() && keyOf(*it).substr(0, key.size()) == key; ++it)
        out.push_back(*it);
    SortUnique(out);
    return out;
}

std::vector<std::uint32_t> TLanguageForms::Matching(std::string_view word,
                                                    const TMatchOptions& options) const {
    const std::string caseKey = FFolder.Fold(word);
    const std::string key = options.ignoreMarks ? FFolder.Bare(caseKey) : caseKey;
    EnsureKeys();
    std::vector<std::uint32_t> out = Direct(key, options.ignoreMarks, options.prefix);
    if (!options.wordForms || options.prefix || caseKey.empty())
        return out;
    EnsureStems();
    const int kind = options.ignoreMarks ? 1 : 0;
    // The groups of the words found, and the query word's own stem (for a
    // form the text does not hold).
    std::vector<const std::vector<std::uint32_t>*> groups;
    const auto addGroup = [&](const TKeys& keys, const std::string& groupKey) {
        const auto it = keys.forms.find(groupKey);
        if (it != keys.forms.end())
            groups.push_back(&it->second);
    };
    // The stems are mostly without marks (Spanish's stemmer drops its
    // accents, Greek is stemmed without them), so where marks count a query
    // word typed without any finds the forms of the words written so alone,
    // not the forms of those written with marks.
    // A form of the text written as the query word has its stem, which the
    // forms found bring below: the word is stemmed only when the text does
    // not hold it so.
    if (FSnowball && (options.ignoreMarks || key != FFolder.Bare(caseKey)) &&
        FByKey.find(caseKey) == FByKey.end()) {
        const std::string stem = Stem(caseKey);
        addGroup(FStems[kind], options.ignoreMarks ? FFolder.Bare(stem) : stem);
    }
    const bool prepared = IsPrepared();
    for (std::uint32_t f : out) {
        for (const std::string& stem : FStems[kind].ofForm[f])
            addGroup(FStems[kind], stem);
        if (prepared)
            for (const std::string& lemma : FLemmas[kind].ofForm[f])
                addGroup(FLemmas[kind], lemma);
    }
    for (const auto* group : groups)
        out.insert(out.end(), group->begin(), group->end());
    SortUnique(out);
    return out;
}

void TLanguageForms::Prepare(const std::function<bool()>& cancelled) {
    std::lock_guard<std::mutex> lock(FPrepareMutex);
    if (IsPrepared())
        return;
    EnsureStems();
    for (TKeys& keys : FLemmas) { // what a cancelled call left
        keys.forms.clear();
        keys.ofForm.assign(FForms.size(), {});
    }
    std::error_code error;
    if (!FDictionary.empty() && std::filesystem::exists(FDictionary + ".dic", error)) {
        if (cancelled && cancelled())
            return;
        Hunspell dictionary((FDictionary + ".aff").c_str(), (FDictionary + ".dic").c_str());
        const TDictionaryCodec codec(dictionary.get_dict_encoding());
        if (codec.Usable()) {
            for (std::uint32_t f = 0; f < FForms.size(); ++f) {
                if (cancelled && f % 512 == 0 && cancelled())
                    return;
                // The word as the text writes it, else without its marks
                // (the Hebrew dictionary's words are unpointed).
                std::vector<std::string> stems;
                for (const std::string& word : {FKey[f], FBare[f]}) {
                    std::string encoded;
                    if (stems.empty() && codec.Encode(word, encoded))
                        stems = dictionary.stem(encoded);
                }
                for (const std::string& stem : stems) {
                    const std::string lemma = FFolder.Fold(codec.Decode(stem));
                    FLemmas[1].Add(f, FFolder.Bare(lemma));
                    FLemmas[0].Add(f, lemma);
                }
            }
        }
    }
    if (cancelled && cancelled())
        return;
    FPrepared.store(true, std::memory_order_release);
}

} // namespace lumeria
