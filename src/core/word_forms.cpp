#include "core/word_forms.h"

#include "core/cp1251.h"
#include "core/search.h"
#include "core/snowball.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>

namespace lumeria {

namespace {

// Russian words whose forms neither the dictionary's endings nor the
// stemmer join: pronouns, nouns whose stem changes (the nouns in "-мя",
// "мать", "дочь", "сын" - "сыновья", "небо" - "небеса"), and the forms of
// address the Bible uses ("Боже", "Отче", "Господи"). Each line a word, then
// its forms; the forms listed belong to these words alone.
const char* const kRussianIrregular[] = {
    "он его него ему нему им ним нем",
    "оно его него ему нему им ним нем",
    "она ее нее ей ней ею нею",
    "они их них им ним ими ними",
    "я меня мне мной мною",
    "ты тебя тебе тобой тобою",
    "мы нас нам нами",
    "вы вас вам вами",
    "себя себе собой собою",
    "кто кого кому кем ком",
    "что чего чему чем",
    "человек человека человеку человеком человеке человеки человеков человекам человеками человеках люди "
    "людей людям "
    "людьми людях",
    "ребенок ребенка ребенку ребенком ребенке дети детей детям детьми детях",
    "дитя дитяти дети детей детям детьми детях",
    "сын сына сыну сыном сыне сыны сынов сынам сынами сынах сыновья сыновей сыновьям сыновьями сыновьях",
    "брат брата брату братом брате братья братьев братьям братьями братьях",
    "дочь дочери дочерью дочерей дочерям дочерями дочерьми дочерях",
    "мать матерь матери матерью матерей матерям матерями матерях",
    "небо неба небу небом небе небеса небес небесам небесами небесах",
    "чудо чуда чуду чудом чуде чудеса чудес чудесам чудесами чудесах",
    "имя имени именем имена имен именам именами именах",
    "время времени временем времена времен временам временами временах",
    "племя племени племенем племена племен племенам племенами племенах",
    "семя семени семенем семена семян семенам семенами семенах",
    "знамя знамени знаменем знамена знамен знаменам знаменами знаменах",
    "любовь любви любовью",
    "церковь церкви церковью церквей церквам церквами церквах",
    "христос христа христу христом христе",
    "идти иду идешь идет идем идете идут иди идите идя шел шла шло шли",
    "господь господа господу господом господе господи",
    "бог бога богу богом боге боже боги богов богам богами богах",
    "отец отца отцу отцом отце отче отцы отцов отцам отцами отцах",
};

// Folds a Windows-1251 word as the search index does; false when a byte is
// no word character.
bool FoldWord(std::string& word) {
    for (char& c : word) {
        const unsigned char f = FoldWordByte(static_cast<unsigned char>(c));
        if (f == 0)
            return false;
        c = static_cast<char>(f);
    }
    return !word.empty();
}

std::uint64_t Fnv(std::uint64_t hash, std::string_view bytes) {
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::uint64_t Fnv(std::uint64_t hash, std::uint64_t value) {
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    return Fnv(hash, std::string_view(bytes, 8));
}

// The cache file's first bytes; the last one is the version of what
// ComputeLemmas does, to be raised whenever that changes.
constexpr char kCacheMagic[8] = {'L', 'U', 'M', 'W', 'F', 'R', 'M', '1'};

template <class T> void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Reads the cache file's fields in order; any read past the end fails.
struct TCacheReader {
    std::string_view rest;
    bool ok = true;
    template <class T> T Get() {
        T value{};
        if (rest.size() < sizeof(T)) {
            ok = false;
            return value;
        }
        std::memcpy(&value, rest.data(), sizeof(T));
        rest.remove_prefix(sizeof(T));
        return value;
    }
    std::string_view Bytes(std::size_t n) {
        if (rest.size() < n) {
            ok = false;
            return {};
        }
        const std::string_view bytes = rest.substr(0, n);
        rest.remove_prefix(n);
        return bytes;
    }
};

} // namespace

std::string TWordFormsLanguage::Code(std::string_view tag) {
    // "en-US", "EN", " ru ": the language's part, in small letters.
    while (!tag.empty() && (tag.front() == ' ' || tag.front() == '\t'))
        tag.remove_prefix(1);
    tag = tag.substr(0, tag.find_first_of("-_ \t"));
    std::string code;
    for (char c : tag) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z')
            return {};
        code += c;
    }
    if (code.size() < 2 || code.size() > 3)
        return {};
    // The three-letter codes of the languages whose own sources differ from
    // what the two-letter code names.
    if (code == "rus")
        return "ru";
    return code;
}

TWordFormsLanguage TWordFormsLanguage::For(std::string_view tag, const std::string& dictionaryDir) {
    TWordFormsLanguage language;
    const std::string code = Code(tag);
    if (code.empty())
        return language;
    language.code = code;
    if (code == "ru") {
        language.stemmer = "russian";
        language.dictionary = dictionaryDir + "/ru_RU";
        for (const char* line : kRussianIrregular)
            language.irregular.push_back(Cp1251(line));
        for (const char* end : {"и", "й", "ь", "я", "а", "в", "вши", "ясь", "вшись"})
            language.loneEndings.push_back(Cp1251(end));
        language.pluralImperative = Cp1251("те");
        return language;
    }
    // libstemmer takes the ISO code as an algorithm's name.
    if (sb_stemmer* s = sb_stemmer_new(code.c_str(), "UTF_8")) {
        sb_stemmer_delete(s);
        language.stemmer = code;
    }
    std::string upper(code);
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    const std::string base = dictionaryDir + "/" + code + "_" + upper;
    std::error_code error;
    if (std::filesystem::exists(base + ".aff", error) && std::filesystem::exists(base + ".dic", error))
        language.dictionary = base;
    return language;
}

struct TWordForms::TSnowball : TSnowballStemmer {
    using TSnowballStemmer::TSnowballStemmer;
};

TWordForms::TWordForms(std::vector<std::string_view> forms, TWordFormsLanguage language)
    : FForms(std::move(forms)), FLanguage(std::move(language)) {}

TWordForms::~TWordForms() = default;

std::string TWordForms::Stem(std::string_view folded) const {
    if (FLanguage.stemmer.empty())
        return std::string(folded);
    const std::string utf8 = Cp1251ToUtf8(folded);
    std::lock_guard<std::mutex> lock(FStemMutex);
    if (!FSnowball)
        FSnowball = std::make_unique<TSnowball>(FLanguage.stemmer);
    const sb_symbol* stem = sb_stemmer_stem(
        FSnowball->stemmer, reinterpret_cast<const sb_symbol*>(utf8.data()), static_cast<int>(utf8.size()));
    if (stem == nullptr)
        throw std::bad_alloc();
    const auto length = static_cast<std::size_t>(sb_stemmer_length(FSnowball->stemmer));
    std::string out;
    if (length == 0 || !Utf8ToCp1251(std::string_view(reinterpret_cast<const char*>(stem), length), out))
        return std::string(folded);
    return out;
}

void TWordForms::EnsureStems() const {
    std::call_once(FStemsOnce, [this] {
        std::vector<std::uint32_t> stemOf(FForms.size());
        std::unordered_map<std::string, std::uint32_t> ids;
        std::vector<std::vector<std::uint32_t>> byStem;
        for (std::uint32_t f = 0; f < FForms.size(); ++f) {
            const auto [it, added] = ids.emplace(Stem(FForms[f]), static_cast<std::uint32_t>(byStem.size()));
            if (added)
                byStem.emplace_back();
            stemOf[f] = it->second;
            byStem[it->second].push_back(f);
        }
        FStemOf = std::move(stemOf);
        FStemIds = std::move(ids);
        FByStem = std::move(byStem);
    });
}

std::uint64_t TWordForms::Signature() const {
    std::uint64_t hash = 14695981039346656037ull;
    hash = Fnv(hash, FLanguage.stemmer);
    hash = Fnv(hash, std::string_view("\0", 1));
    hash = Fnv(hash, FLanguage.dictionary);
    for (const char* ext : {".aff", ".dic"}) {
        std::error_code error;
        const std::string path = FLanguage.dictionary + ext;
        const auto size = std::filesystem::file_size(path, error);
        hash = Fnv(hash, error ? 0 : static_cast<std::uint64_t>(size));
        const auto time = std::filesystem::last_write_time(path, error);
        hash = Fnv(hash, error ? 0 : static_cast<std::uint64_t>(time.time_since_epoch().count()));
    }
    hash = Fnv(hash, static_cast<std::uint64_t>(FForms.size()));
    for (std::string_view form : FForms) {
        hash = Fnv(hash, form);
        hash = Fnv(hash, std::string_view(" ", 1));
    }
    return hash;
}

bool TWordForms::ComputeLemmas(const std::function<bool()>& cancelled) {
    FLemmas.clear();
    FLemmaIsName.clear();
    FFormLemmaStart.assign(FForms.size() + 1, 0);
    FFormLemmas.clear();
    std::error_code error;
    if (FLanguage.dictionary.empty() || !std::filesystem::exists(FLanguage.dictionary + ".dic", error))
        return true;
    if (cancelled && cancelled())
        return false;
    Hunspell dictionary((FLanguage.dictionary + ".aff").c_str(), (FLanguage.dictionary + ".dic").c_str());
    // The dictionary's words are in its own encoding: UTF-8 (as Debian's
    // are) or Windows-1251 are read; another is left alone.
    const std::string_view encoding = dictionary.get_dict_encoding();
    const bool utf8 = encoding == "UTF-8";
    if (!utf8 && encoding != "microsoft-cp1251" && encoding != "CP1251" && encoding != "cp1251")
        return true;
    const auto encode = [&](const std::string& cp1251) { return utf8 ? Cp1251ToUtf8(cp1251) : cp1251; };
    std::unordered_map<std::string, std::uint32_t> lemmaIds;
    // The dictionary's stems of a word, as lemma ids (added as needed).
    const auto stems = [&](const std::string& word, std::vector<std::uint32_t>& out) {
        out.clear();
        for (const std::string& stem : dictionary.stem(encode(word))) {
            std::string lemma;
            if (utf8 ? !Utf8ToCp1251(stem, lemma) : (lemma = stem, false))
                continue;
            const bool name = !lemma.empty() && FoldWordByte(static_cast<unsigned char>(lemma[0])) !=
                                                    static_cast<unsigned char>(lemma[0]);
            if (!FoldWord(lemma))
                continue;
            const auto [it, added] = lemmaIds.emplace(lemma, static_cast<std::uint32_t>(FLemmas.size()));
            if (added) {
                FLemmas.push_back(lemma);
                FLemmaIsName.push_back(name ? 1 : 0);
            }
            if (std::find(out.begin(), out.end(), it->second) == out.end())
                out.push_back(it->second);
        }
    };
    // With a capital first letter the dictionary tries a word both as a name
    // and as a common word.
    const auto capital = [](std::string word) {
        const auto first = static_cast<unsigned char>(word[0]);
        if (first >= 0xE0 || (first >= 'a' && first <= 'z'))
            word[0] = static_cast<char>(first - 0x20);
        return word;
    };
    const auto endsWith = [](std::string_view word, std::string_view end) {
        return word.size() > end.size() && word.substr(word.size() - end.size()) == end;
    };
    const std::string kOldEndings[][2] = {
        {Cp1251("аго"), Cp1251("ого")}, {Cp1251("яго"), Cp1251("его")}, {Cp1251("ый"), Cp1251("ой")}};
    const std::string kEy = Cp1251("ей");
    const std::string kConsonants = Cp1251("бвгджзклмнпрстфхцчшщ");
    const std::string kNameModel = Cp1251("Давид"), kNounModel = Cp1251("злодей");
    const bool russian = FLanguage.stemmer == "russian";

    std::vector<std::vector<std::uint32_t>> found(FForms.size());
    std::vector<std::uint32_t> unknown;
    for (std::uint32_t f = 0; f < FForms.size(); ++f) {
        if (cancelled && f % 512 == 0 && cancelled())
            return false;
        const std::string word(FForms[f]);
        stems(capital(word), found[f]);
        if (!found[f].empty() || !russian)
            continue;
        // The old spelling of adjectives: "святаго", "живый".
        for (const auto& [old, now] : kOldEndings)
            if (found[f].empty() && endsWith(word, old))
                stems(capital(word.substr(0, word.size() - old.size()) + now), found[f]);
        if (found[f].empty())
            unknown.push_back(f);
    }
    if (russian && !unknown.empty()) {
        // A word the dictionary does not know that ends as a name or a noun
        // of the Bible does ("Авраам", "аморрей") is taken as one declined
        // like a word it knows, so its other forms in the text join it.
        for (std::uint32_t f : unknown) {
            const std::string word(FForms[f]);
            if (word.size() >= 3 && kConsonants.find(word.back()) != std::string::npos)
                dictionary.add_with_affix(encode(capital(word)), encode(kNameModel));
            else if (word.size() >= 4 && endsWith(word, kEy))
                dictionary.add_with_affix(encode(word), encode(kNounModel));
        }
        for (std::size_t k = 0; k < unknown.size(); ++k) {
            if (cancelled && k % 512 == 0 && cancelled())
                return false;
            stems(capital(std::string(FForms[unknown[k]])), found[unknown[k]]);
        }
    }
    for (std::uint32_t f = 0; f < FForms.size(); ++f) {
        FFormLemmas.insert(FFormLemmas.end(), found[f].begin(), found[f].end());
        FFormLemmaStart[f + 1] = static_cast<std::uint32_t>(FFormLemmas.size());
    }
    return true;
}

bool TWordForms::ReadCache(const std::string& file, std::uint64_t signature) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TCacheReader r{bytes};
    if (r.Bytes(sizeof kCacheMagic) != std::string_view(kCacheMagic, sizeof kCacheMagic) ||
        r.Get<std::uint64_t>() != signature || !r.ok)
        return false;
    std::vector<std::string> lemmas(r.Get<std::uint32_t>());
    if (!r.ok || lemmas.size() > r.rest.size())
        return false;
    std::vector<std::uint8_t> names(lemmas.size());
    for (std::size_t k = 0; k < lemmas.size(); ++k) {
        names[k] = r.Get<std::uint8_t>();
        lemmas[k] = std::string(r.Bytes(r.Get<std::uint8_t>()));
    }
    const auto forms = r.Get<std::uint32_t>();
    if (!r.ok || forms != FForms.size())
        return false;
    std::vector<std::uint32_t> start(1, 0), list;
    for (std::uint32_t f = 0; f < forms && r.ok; ++f) {
        const auto n = r.Get<std::uint8_t>();
        for (unsigned k = 0; k < n && r.ok; ++k) {
            const auto id = r.Get<std::uint32_t>();
            if (id >= lemmas.size())
                return false;
            list.push_back(id);
        }
        start.push_back(static_cast<std::uint32_t>(list.size()));
    }
    if (!r.ok || !r.rest.empty())
        return false;
    FLemmas = std::move(lemmas);
    FLemmaIsName = std::move(names);
    FFormLemmaStart = std::move(start);
    FFormLemmas = std::move(list);
    return true;
}

void TWordForms::WriteCache(const std::string& file, std::uint64_t signature) const {
    std::string out(kCacheMagic, sizeof kCacheMagic);
    Put<std::uint64_t>(out, signature);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(FLemmas.size()));
    for (std::size_t k = 0; k < FLemmas.size(); ++k) {
        const std::string& lemma = FLemmas[k];
        Put<std::uint8_t>(out, FLemmaIsName[k]);
        const std::size_t n = std::min<std::size_t>(lemma.size(), 255);
        Put<std::uint8_t>(out, static_cast<std::uint8_t>(n));
        out.append(lemma, 0, n);
    }
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(FForms.size()));
    for (std::size_t f = 0; f < FForms.size(); ++f) {
        const std::uint32_t n = std::min<std::uint32_t>(FFormLemmaStart[f + 1] - FFormLemmaStart[f], 255);
        Put<std::uint8_t>(out, static_cast<std::uint8_t>(n));
        for (std::uint32_t k = 0; k < n; ++k)
            Put<std::uint32_t>(out, FFormLemmas[FFormLemmaStart[f] + k]);
    }
    // A file of its own first, then in place, so a reader never sees half.
    std::error_code error;
    const std::filesystem::path path(file);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temp = path.string() + ".new";
    {
        std::ofstream stream(temp, std::ios::binary | std::ios::trunc);
        if (!stream.write(out.data(), static_cast<std::streamsize>(out.size())))
            return;
    }
    std::filesystem::rename(temp, path, error);
    if (error)
        std::filesystem::remove(temp, error);
}

void TWordForms::BuildGroups() {
    const auto forms = static_cast<std::uint32_t>(FForms.size());
    // Keys: first the dictionary's words (a key's id is the word's), then
    // the stems and the irregular words as they come.
    FKeyForms.assign(FLemmas.size(), {});
    FFormKeys.assign(forms, {});
    std::vector<std::int64_t> stemKey(FByStem.size(), -1);
    const auto newKey = [&] {
        FKeyForms.emplace_back();
        return static_cast<std::uint32_t>(FKeyForms.size() - 1);
    };
    const auto add = [&](std::uint32_t form, std::uint32_t key) {
        if (std::find(FFormKeys[form].begin(), FFormKeys[form].end(), key) == FFormKeys[form].end()) {
            FFormKeys[form].push_back(key);
            FKeyForms[key].push_back(form);
        }
    };
    // The irregular words first: what they list is theirs alone.
    std::unordered_map<std::string_view, std::uint32_t> formIds;
    for (std::uint32_t f = 0; f < forms; ++f)
        formIds.emplace(FForms[f], f);
    std::vector<bool> listed(forms, false);
    for (const std::string& line : FLanguage.irregular) {
        std::uint32_t key = 0;
        bool first = true;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            std::string word = line.substr(at, end - at);
            at = end + 1;
            if (!FoldWord(word))
                continue;
            if (first)
                key = newKey();
            first = false;
            const auto it = formIds.find(word);
            if (it != formIds.end()) {
                add(it->second, key);
                listed[it->second] = true;
            }
        }
    }
    // The dictionary's words.
    for (std::uint32_t f = 0; f < forms; ++f)
        if (!listed[f])
            for (std::uint32_t k = FFormLemmaStart[f]; k < FFormLemmaStart[f + 1]; ++k)
                add(f, FFormLemmas[k]);
    // The stems of the forms the dictionary does not know, and of those it
    // lists as words of their own that may well be forms of another: an
    // imperative (with its plural) or a gerund ("скажи", "видя"), when its
    // ending is one the language gives such forms, and a name's form
    // ("Петру", "Петром": the dictionary lists some names form by form).
    const auto lone = [&](std::uint32_t f) {
        const std::string_view form = FForms[f];
        const bool ending = std::any_of(
            FLanguage.loneEndings.begin(), FLanguage.loneEndings.end(), [&](const std::string& end) {
                return form.size() >= end.size() + 2 && form.substr(form.size() - end.size()) == end;
            });
        bool name = false;
        for (std::uint32_t k = FFormLemmaStart[f]; k < FFormLemmaStart[f + 1]; ++k) {
            const std::uint32_t lemma = FFormLemmas[k];
            name = name || FLemmaIsName[lemma] != 0;
            if (FLemmas[lemma] != form)
                return false;
            for (std::uint32_t other : FKeyForms[lemma])
                if (other != f && FForms[other] != std::string(form) + FLanguage.pluralImperative)
                    return false;
        }
        return ending || name;
    };
    for (std::uint32_t f = 0; f < forms; ++f)
        if (!listed[f] && (FFormLemmaStart[f] == FFormLemmaStart[f + 1] || lone(f))) {
            std::int64_t& key = stemKey[FStemOf[f]];
            if (key < 0)
                key = newKey();
            add(f, static_cast<std::uint32_t>(key));
        }
    // Each dictionary word and the stems of its forms: a form that has no
    // word of its own ("скажи") belongs to the words whose forms share its
    // stem ("сказать": "скажу", "скажет").
    FRelated.assign(FKeyForms.size(), {});
    for (std::uint32_t lemma = 0; lemma < FLemmas.size(); ++lemma)
        for (std::uint32_t f : FKeyForms[lemma]) {
            const std::int64_t key = stemKey[FStemOf[f]];
            if (key < 0)
                continue;
            auto& related = FRelated[lemma];
            if (std::find(related.begin(), related.end(), static_cast<std::uint32_t>(key)) == related.end()) {
                related.push_back(static_cast<std::uint32_t>(key));
                FRelated[static_cast<std::size_t>(key)].push_back(lemma);
            }
        }
    FStemKey = std::move(stemKey);
    for (auto& list : FKeyForms)
        std::sort(list.begin(), list.end());
}

void TWordForms::Prepare(const std::string& cacheFile, const std::function<bool()>& cancelled) {
    std::lock_guard<std::mutex> lock(FPrepareMutex);
    if (IsPrepared())
        return;
    EnsureStems();
    const std::uint64_t signature = Signature();
    FFromCache = !cacheFile.empty() && ReadCache(cacheFile, signature);
    if (!FFromCache) {
        if (!ComputeLemmas(cancelled))
            return;
        if (!cacheFile.empty())
            WriteCache(cacheFile, signature);
    }
    if (cancelled && cancelled())
        return;
    BuildGroups();
    FPrepared.store(true, std::memory_order_release);
}

std::vector<std::uint32_t> TWordForms::FormsOf(std::string_view folded, std::int64_t form) const {
    EnsureStems();
    std::int64_t stem = -1;
    if (form >= 0) {
        stem = FStemOf[static_cast<std::size_t>(form)];
    } else {
        const auto it = FStemIds.find(Stem(folded));
        if (it != FStemIds.end())
            stem = it->second;
    }
    std::vector<std::uint32_t> out;
    if (form < 0 || !IsPrepared()) {
        // A word the text does not hold, or any word until the groups are
        // there: the forms sharing its stem.
        if (stem >= 0)
            out = FByStem[static_cast<std::size_t>(stem)];
        return out;
    }
    // The form's words; for a word the dictionary knows, also the forms of
    // no word of their own sharing the stems of its forms; for such a form,
    // the words whose forms share its stem.
    std::vector<std::uint32_t> keys = FFormKeys[static_cast<std::size_t>(form)];
    const std::size_t own = keys.size();
    for (std::size_t k = 0; k < own; ++k)
        for (std::uint32_t related : FRelated[keys[k]])
            if (std::find(keys.begin(), keys.end(), related) == keys.end())
                keys.push_back(related);
    out.push_back(static_cast<std::uint32_t>(form));
    for (std::uint32_t key : keys)
        out.insert(out.end(), FKeyForms[key].begin(), FKeyForms[key].end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace lumeria
