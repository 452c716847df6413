#include "core/language_forms.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace lumeria;
using lumeria::test::TempDir;

namespace {

// The distinct words of a text as an index holds them (case keys), and the
// forms over them.
class TTextForms {
public:
    TTextForms(const std::vector<std::string>& words, const std::string& language,
               const std::string& dictionaryDir) {
        const TUnicodeFolder folder(TFoldRules::For(language));
        for (const std::string& word : words) {
            std::string key = folder.Fold(word);
            if (std::find(FKeys.begin(), FKeys.end(), key) == FKeys.end())
                FKeys.push_back(std::move(key));
        }
        FForms = std::make_unique<TLanguageForms>(std::vector<std::string_view>(FKeys.begin(), FKeys.end()),
                                                  language, dictionaryDir);
    }
    TLanguageForms& Forms() { return *FForms; }

    // The words a query finds, as case keys in ascending order of the keys.
    std::vector<std::string> Find(const std::string& query, const TMatchOptions& options) const {
        std::vector<std::string> out;
        for (std::uint32_t id : FForms->Matching(query, options))
            out.push_back(FKeys.at(id));
        std::sort(out.begin(), out.end());
        return out;
    }
    // The case keys of words, in the same order.
    std::vector<std::string> Keys(const std::vector<std::string>& words) const {
        std::vector<std::string> out;
        for (const std::string& word : words)
            out.push_back(FForms->Folder().Fold(word));
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::vector<std::string> FKeys;
    std::unique_ptr<TLanguageForms> FForms;
};

constexpr TMatchOptions kBare{true, false, false};
constexpr TMatchOptions kExact{false, false, false};
constexpr TMatchOptions kBareForms{true, true, false};
constexpr TMatchOptions kExactForms{false, true, false};
constexpr TMatchOptions kBarePrefix{true, true, true};

struct TMatchCase {
    const char* language;
    std::vector<std::string> text;
    const char* query;
    TMatchOptions options;
    std::vector<std::string> found;
};

TEST(LanguageForms, AQueryWordFindsItsWordsAndTheirFormsByTheTextsLanguage) {
    const std::vector<std::string> spanish = {"corazón",  "Corazones",  "creó", "crear",
                                              "creación", "creaciones", "año"};
    const std::vector<std::string> greek = {"Λόγος", "λόγου", "λόγῳ", "λόγοι", "ἀρχῇ", "θεός", "θεοῦ"};
    // bara (twice, with other cantillation), vayivra.
    const std::vector<std::string> hebrew = {"\u05D1\u05BC\u05B8\u05E8\u05B8\u05A3\u05D0",
                                             "\u05D1\u05BC\u05B8\u05E8\u05B8\u05D0",
                                             "\u05D5\u05B7\u05D9\u05BC\u05B4\u05D1\u05B0\u05E8\u05B8\u05D0"};
    const TMatchCase cases[] = {
        // Without diacritics, and with them.
        {"es", spanish, "corazon", kBare, {"corazón"}},
        {"es", spanish, "corazon", kExact, {}},
        {"es", spanish, "Corazón", kExact, {"corazón"}},
        {"es", spanish, "ano", kBare, {}}, // "ñ" is a letter of its own
        {"grc", greek, "λογος", kBare, {"λόγος"}},
        {"grc", greek, "ΛΌΓΟΣ", kExact, {"λόγος"}},
        {"grc", greek, "λογος", kExact, {}},
        {"he", hebrew, "\u05D1\u05E8\u05D0", kBare, {hebrew[0], hebrew[1]}},
        {"he", hebrew, "\u05D1\u05E8\u05D0", kExact, {}},
        {"cu", {"мі́ръ", "ми́ра", "Ѳѡма̀"}, "мир", kBare, {"мі́ръ"}},
        {"cu", {"мі́ръ", "ми́ра", "Ѳѡма̀"}, "фома", kBare, {"Ѳѡма̀"}},
        // Word forms by the language's stemmer, with or without marks; a
        // query word typed without accents finds the forms of the word it
        // stands for.
        {"es", spanish, "corazon", kBareForms, {"corazón", "corazones"}},
        {"es", spanish, "corazón", kExactForms, {"corazón", "corazones"}},
        {"es", spanish, "creacion", kBareForms, {"creación", "creaciones"}},
        {"es", spanish, "crear", kBareForms, {"creó", "crear"}},
        {"grc", greek, "λογος", kBareForms, {"λόγος", "λόγου", "λόγῳ", "λόγοι"}},
        {"grc", greek, "θεος", kBareForms, {"θεός", "θεοῦ"}},
        {"el", greek, "λόγων", kBareForms, {"λόγος", "λόγου", "λόγῳ", "λόγοι"}}, // not in the text
        {"de", {"Herz", "Herzen", "Herzens", "Hirten"}, "herz", kBareForms, {"herz", "herzen", "herzens"}},
        {"fr", {"parole", "paroles", "parler"}, "parole", kBareForms, {"parole", "paroles"}},
        {"it", {"parola", "parole"}, "parola", kBareForms, {"parola", "parole"}},
        {"pt", {"palavra", "palavras"}, "palavra", kBareForms, {"palavra", "palavras"}},
        {"ro",
         {"cuvânt", "cuvântul", "cuvântului"},
         "cuvânt",
         kBareForms,
         {"cuvânt", "cuvântul", "cuvântului"}},
        {"en",
         {"create", "created", "creates", "creation"},
         "created",
         kBareForms,
         {"create", "created", "creates"}},
        // No stemmer: the words themselves.
        {"he", hebrew, "\u05D1\u05E8\u05D0", kBareForms, {hebrew[0], hebrew[1]}},
        {"cu", {"мі́ръ", "ми́ра"}, "мир", kBareForms, {"мі́ръ"}},
        {"", {"Zeus", "Zeun"}, "zeus", kBareForms, {"zeus"}},
        // Prefixes.
        {"grc", greek, "λογ", kBarePrefix, {"λόγος", "λόγου", "λόγῳ", "λόγοι"}},
        {"he", hebrew, "\u05D5\u05D9\u05D1", kBarePrefix, {hebrew[2]}},
        {"es",
         spanish,
         "cre",
         TMatchOptions{false, false, true},
         {"creó", "crear", "creación", "creaciones"}},
        {"es", spanish, "creo", TMatchOptions{false, false, true}, {}},
        {"es", spanish, "", kBareForms, {}},
        {"es", spanish, "", kBarePrefix, {}},
    };
    const TempDir noDictionaries;
    for (const TMatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.query);
        const TTextForms text(c.text, c.language, noDictionaries.Str());
        EXPECT_EQ(text.Find(c.query, c.options), text.Keys(c.found));
    }
}

TEST(LanguageForms, TheLanguagesSourcesOfForms) {
    const TempDir noDictionaries;
    const struct {
        const char* language;
        bool forms;
    } cases[] = {{"es", true},  {"grc", true}, {"el-GR", true}, {"de", true},   {"en", true},
                 {"he", false}, {"cu", false}, {"", false},     {"../x", false}};
    for (const auto& c : cases) {
        TTextForms text({"word"}, c.language, noDictionaries.Str());
        EXPECT_EQ(text.Forms().HasForms(), c.forms) << c.language;
        EXPECT_EQ(TLanguageForms::HasFormsFor(c.language, noDictionaries.Str()), c.forms) << c.language;
    }
}

// Hunspell's dictionaries join forms the stemmer leaves apart, in the
// dictionary's own encoding, under any country's name for the language.
TEST(LanguageForms, ThePreparedDictionaryJoinsFormsOfItsWords) {
    const TempDir dir;
    // Spanish in ISO 8859-1: "año" with its plural, which the stemmer does
    // not join with it.
    dir.Write("es_ES.aff", "SET ISO8859-1\nSFX S Y 1\nSFX S 0 s .\n");
    dir.Write("es_ES.dic", "1\na\xF1o/S\n");
    // Hebrew in UTF-8, unpointed, under Israel's name: "and" before a word.
    dir.Write("he_IL.aff", "SET UTF-8\nPFX W Y 1\nPFX W 0 \u05D5 .\n");
    dir.Write("he_IL.dic", "1\n\u05D1\u05E8\u05D0/W\n");
    const std::string bara = "\u05D1\u05BC\u05B8\u05E8\u05B8\u05D0",
                      uvara = "\u05D5\u05BC\u05D1\u05B8\u05E8\u05B8\u05D0";
    const struct {
        const char* language;
        std::vector<std::string> text;
        const char* query;
        std::vector<std::string> before; // and exact words
        std::vector<std::string> found;
    } cases[] = {
        {"es", {"año", "años", "ano"}, "año", {"año"}, {"año", "años"}},
        {"es", {"año", "años", "ano"}, "AÑOS", {"años"}, {"año", "años"}},
        {"he", {bara, uvara}, "\u05D1\u05E8\u05D0", {bara}, {bara, uvara}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.query);
        TTextForms text(c.text, c.language, dir.Str());
        // Until then, the stemmer's forms alone.
        EXPECT_EQ(text.Find(c.query, kBareForms), text.Keys(c.before));
        bool asked = false;
        text.Forms().Prepare([&] { return std::exchange(asked, true); }); // cancelled at once
        EXPECT_FALSE(text.Forms().IsPrepared());
        text.Forms().Prepare();
        ASSERT_TRUE(text.Forms().IsPrepared());
        EXPECT_EQ(text.Find(c.query, kBareForms), text.Keys(c.found));
        EXPECT_EQ(text.Find(c.query, kBare), text.Keys(c.before));
    }
}

// The keys and stems are worked out by whichever caller first needs them,
// the dictionary's words by Prepare on a worker, while others ask.
TEST(LanguageForms, QueriesFromSeveralThreadsWhileTheDictionaryIsRead) {
    const TempDir dir;
    dir.Write("es_ES.aff", "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n");
    dir.Write("es_ES.dic", "1\naño/S\n");
    TTextForms text({"año", "años", "corazón", "corazones"}, "es", dir.Str());
    std::vector<std::vector<std::string>> found(4);
    std::vector<std::thread> threads;
    threads.emplace_back([&] { text.Forms().Prepare(); });
    for (std::size_t k = 0; k < found.size(); ++k)
        threads.emplace_back([&, k] { found[k] = text.Find(k % 2 ? "corazon" : "ano", kBareForms); });
    for (std::thread& t : threads)
        t.join();
    for (std::size_t k = 0; k < found.size(); k += 2)
        EXPECT_EQ(found[k], std::vector<std::string>{}) << k; // "ñ" is a letter of its own
    for (std::size_t k = 1; k < found.size(); k += 2)
        EXPECT_EQ(found[k], text.Keys({"corazón", "corazones"})) << k;
    EXPECT_EQ(text.Find("año", kBareForms), text.Keys({"año", "años"}));
}

} // namespace
