/*
 * Checks the full-text search over book files: what TSearchIndex reads, which verses a query
 * finds, and which bytes of a verse it marks. Tests write small books into a TempDir, build an
 * index from a file mask with "%d" for the book number, and compare Search results, turned into
 * places by Place, with hand-written tables. Later tests group word forms with PrepareWordForms or
 * TWordForms, with or without a cache file, and repeat the same queries. One large random text is
 * checked against a plain scan instead of a table. The last tests use UTF-8 books, where
 * diacritics and word forms can be switched on and off separately.
 */
#include "book_bytes.h"
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/search.h"
#include "core/word_forms.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace lumeria;
using lumeria::test::BookBytes;
using lumeria::test::TempDir;

namespace {

// Genesis, the Psalter and John; every other book is missing.
class SearchIndex : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of a suite, so the tests of that suite share
    // one index and must not change it. The books have to be on disk before the index is built,
    // because the constructor reads them.
    static void SetUpTestSuite() {
        dir = new TempDir;
        // Two chapters, of four and two verses. The verses repeat words such as "свет" and "Бог"
        // in different forms and places, and the expected references below depend on that, so
        // changing a verse means going through the query table again.
        dir->Write("Book1.boo", BookBytes({{
                                               "В начале сотворил Бог небо и землю.",
                                               "И сказал Бог: да будет свет. И стал свет.",
                                               "И увидел Бог свет, что он хорош, и отделил Бог свет от тьмы.",
                                               "Ещё ЗЕМЛЯ была пуста — и тьма над бездною.",
                                           },
                                           {
                                               "И благословил Бог седьмой день, и освятил его.",
                                               "Вот благословение и светильник.",
                                           }}));
        dir->Write("Book19.boo", BookBytes({{"Блажен муж, который не ходит на совет нечестивых."}}));
        dir->Write("Book43.boo", BookBytes({{
                                     "В начале было Слово, и Слово было у Бога, и Слово было Бог.",
                                     "Оно было в начале у Бога.",
                                     "Свет во тьме светит, и тьма не объяла его.",
                                     "Всё через Него начало быть.",
                                 }}));
        index = new TSearchIndex((dir->Path() / "Book%d.boo").string());
    }
    // Runs after the last test of the suite and deletes in the reverse order of creation.
    static void TearDownTestSuite() {
        delete index;
        delete dir;
    }

    // Turns verse ids into strings such as "43 1:3" (book, chapter, verse). The order of the
    // result is kept, so comparing with a vector also checks the order and shows a verse that
    // comes twice. The ids have meaning only in the shared index, so pass results of that index
    // alone.
    static std::vector<std::string> Refs(const TSearchResult& r) {
        std::vector<std::string> out;
        for (std::uint32_t id : r.Verses()) {
            const TVersePlace p = index->Place(id);
            out.push_back(std::to_string(p.book) + " " + std::to_string(p.chapter) + ":" +
                          std::to_string(p.verse));
        }
        return out;
    }

    // Pointers rather than objects, since they are filled in SetUpTestSuite and not during static
    // initialisation. They are null until then, so nothing outside the tests' run may use them.
    static TempDir* dir;
    static TSearchIndex* index;
};

TempDir* SearchIndex::dir = nullptr;
TSearchIndex* SearchIndex::index = nullptr;

TEST_F(SearchIndex, ReadsTheBooksThereAndNamesTheOthers) {
    // The terms are the verses of Genesis 1, Genesis 2, the one psalm and John 1, in that order.
    EXPECT_EQ(index->VerseCount(), 4 + 2 + 1 + 4);
    EXPECT_EQ(index->ChapterCount(1), 2);
    // A book that was not read answers -1, which sets it apart from a book with no chapters.
    EXPECT_EQ(index->ChapterCount(2), -1);
    EXPECT_EQ(index->VerseCountOf(1, 2), 2);
    // 66 books are looked for and three are there, which leaves 63 failures.
    EXPECT_EQ(index->Failures().size(), 63u);
    bool deuteronomy = false;
    for (const std::string& f : index->Failures()) {
        EXPECT_EQ(f.find("Бытие"), std::string::npos) << f;
        // rfind with position 0 matches at the start alone, so this asks whether the message
        // begins with the book's name and a colon.
        deuteronomy = deuteronomy || f.rfind("Второзаконие: ", 0) == 0;
    }
    EXPECT_TRUE(deuteronomy);
    // Text gives back the bytes of the verse in Windows-1251, with capitals, "ё" and punctuation
    // untouched, so the expected UTF-8 literal is converted before comparing.
    EXPECT_EQ(index->Text(static_cast<std::uint32_t>(index->VerseId(43, 1, 4))),
              Cp1251("Всё через Него начало быть."));
}

// One row of the query table. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits. The book counts for the scope Book; the rows with other scopes put 0
// there.
struct QueryCase {
    const char* name;
    const char* query;
    bool wordForms;
    TSearchScope scope;
    int book;
    std::vector<std::string> found;
};

// Inherits the books, the index and Refs. The suite setup is inherited too, so this suite builds
// its own index before its first row and deletes it after the last.
class SearchQueries : public SearchIndex, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(SearchQueries, FindTheVersesInCanonicalOrder) {
    const QueryCase& c = GetParam();
    // The options are filled in the order scope, book, word forms. What follows them keeps its
    // default.
    const TSearchResult r = index->Search(c.query, {c.scope, c.book, c.wordForms});
    // A query of words must not be taken for a reference such as "Ин 1:2", which would go another
    // way and ignore the scope.
    EXPECT_FALSE(r.IsReference());
    EXPECT_EQ(Refs(r), c.found);
    EXPECT_EQ(r.Count(), static_cast<int>(c.found.size()));
}

constexpr auto kAll = TSearchScope::Bible;

// Separate words must all be in one verse, in whatever order; quoted words must also stand next to
// each other in the order given. So "начале бог" in quotes finds nothing, though Genesis 1:1 has
// both words, because "сотворил" stands between them. Exact "свет" leaves out "светильник" in 1
// 2:2, while the prefix "свет*" takes it in. Queries without a word give an empty result, not
// every verse.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchQueries,
    ::testing::Values(
        QueryCase{"OtherFormsOfAVerb", "сотворила", true, kAll, 0, {"1 1:1"}},
        QueryCase{"ExactWordsOnly", "сотворила", false, kAll, 0, {}},
        QueryCase{"FormsOfANoun", "света", true, kAll, 0, {"1 1:2", "1 1:3", "43 1:3"}},
        QueryCase{"ExactNoun", "свет", false, kAll, 0, {"1 1:2", "1 1:3", "43 1:3"}},
        QueryCase{"FormsLeaveOtherWords", "светильник", true, kAll, 0, {"1 2:2"}},
        QueryCase{"CaseDoesNotMatter", "БОГ", false, kAll, 0, {"1 1:1", "1 1:2", "1 1:3", "1 2:1", "43 1:1"}},
        QueryCase{"YoInTheText", "еще земля", false, kAll, 0, {"1 1:4"}},
        QueryCase{"YoInTheQuery", "всё", false, kAll, 0, {"43 1:4"}},
        QueryCase{"YoInBoth", "Ещё", false, kAll, 0, {"1 1:4"}},
        QueryCase{"AllWordsAnyOrder", "свет бог сказал", true, kAll, 0, {"1 1:2"}},
        QueryCase{"PunctuationIgnored", "бог: да, будет!", false, kAll, 0, {"1 1:2"}},
        QueryCase{"Phrase", "\"в начале\"", true, kAll, 0, {"1 1:1", "43 1:1", "43 1:2"}},
        QueryCase{"PhraseAcrossPunctuation", "\"сказал бог да\"", false, kAll, 0, {"1 1:2"}},
        QueryCase{"PhraseAcrossADash", "\"пуста и тьма\"", false, kAll, 0, {"1 1:4"}},
        QueryCase{"PhraseWantsItsOrder", "\"бог сказал\"", false, kAll, 0, {}},
        QueryCase{"PhraseWantsNeighbours", "\"начале бог\"", false, kAll, 0, {}},
        QueryCase{"PhraseInGuillemets", "«было у бога»", false, kAll, 0, {"43 1:1"}},
        QueryCase{"PhraseWithForms", "\"было в начале\"", true, kAll, 0, {"43 1:2"}},
        QueryCase{"PhraseAndWord", "\"в начале\" слово", false, kAll, 0, {"43 1:1"}},
        QueryCase{"Prefix", "благослов*", true, kAll, 0, {"1 2:1", "1 2:2"}},
        QueryCase{"PrefixTakesLongerWords", "свет*", false, kAll, 0, {"1 1:2", "1 1:3", "1 2:2", "43 1:3"}},
        QueryCase{"OldTestament", "в начале", true, TSearchScope::OldTestament, 0, {"1 1:1"}},
        QueryCase{"NewTestament", "в начале", true, TSearchScope::NewTestament, 0, {"43 1:1", "43 1:2"}},
        QueryCase{"OneBook", "не", false, TSearchScope::Book, 19, {"19 1:1"}},
        QueryCase{"BookNotRead", "бог", false, TSearchScope::Book, 2, {}},
        QueryCase{"NoSuchWord", "ангел", true, kAll, 0, {}},
        QueryCase{"OneWordMissing", "свет ангел", true, kAll, 0, {}},
        QueryCase{"WordsInDifferentVerses", "небо светильник", true, kAll, 0, {}},
        QueryCase{"NothingToSearch", " — , ", true, kAll, 0, {}},
        QueryCase{"EmptyQuery", "", true, kAll, 0, {}}),
    [](const ::testing::TestParamInfo<QueryCase>& testCase) { return std::string(testCase.param.name); });

// Offsets and lengths count bytes of the verse's text, one to a letter in Windows-1251. In "И
// сказал Бог" the word "сказал" starts at 2 and has 6 letters, and "Бог" starts at 9 with 3. The
// query says "бога", so the span covers the form in the verse, not the one typed.
TEST_F(SearchIndex, SpansMarkTheMatchedWordsOfAVerse) {
    const TSearchResult r = index->Search("сказал бога", {});
    ASSERT_EQ(r.Count(), 1);
    // "И сказал Бог: да будет свет. И стал свет."
    const std::vector<TWordSpan> spans = index->Spans(r, r.Verses()[0]);
    EXPECT_EQ(spans, (std::vector<TWordSpan>{{2, 6}, {9, 3}}));

    // The verse holds "свет" twice, and the phrase begins at the second. Both are marked, because
    // spans cover each word of the verse that matches a word of the query, even outside the
    // phrase.
    const TSearchResult phrase = index->Search("\"свет от тьмы\"", {});
    ASSERT_EQ(phrase.Count(), 1);
    // The spans are cut from this text, so it must be the text of the same verse the spans were
    // asked for.
    const std::string_view text = index->Text(phrase.Verses()[0]);
    std::vector<std::string> words;
    for (const TWordSpan& s : index->Spans(phrase, phrase.Verses()[0]))
        words.emplace_back(text.substr(s.start, s.length));
    EXPECT_EQ(words,
              (std::vector<std::string>{Cp1251("свет"), Cp1251("свет"), Cp1251("от"), Cp1251("тьмы")}));
}

// The first query asks for John within the Old Testament and still gets its verses: a reference
// says itself where to look, so the scope does not narrow it.
TEST_F(SearchIndex, ReferencesFindTheirVersesWhateverTheScope) {
    const TSearchResult verse = index->Search("Ин 1:2-3", {TSearchScope::OldTestament, 0, true});
    EXPECT_TRUE(verse.IsReference());
    EXPECT_TRUE(verse.Problem().empty());
    EXPECT_EQ(Refs(verse), (std::vector<std::string>{"43 1:2", "43 1:3"}));

    // A chapter without verse numbers stands for all its verses.
    const TSearchResult chapter = index->Search("Бытие 2", {});
    EXPECT_EQ(Refs(chapter), (std::vector<std::string>{"1 2:1", "1 2:2"}));

    // The query is still recognised as a reference when the verse does not exist. The result is
    // then empty and Problem explains why, so a caller can tell this from words that were not
    // found.
    const TSearchResult outside = index->Search("Быт 1:5", {});
    EXPECT_TRUE(outside.IsReference());
    EXPECT_EQ(outside.Count(), 0);
    EXPECT_EQ(outside.Problem(), "В главе Бытие 1 нет стиха 5 (стихов в ней: 4).");

    // A book that was not read gets its own message, since nothing is known about its chapters.
    const TSearchResult missing = index->Search("Исх 1:1", {});
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_EQ(missing.Problem(), "Книга «Исход» не загружена.");
}

TEST_F(SearchIndex, ReferenceListsFindEachVerseOnceInTheOrderNamed) {
    // The parts "2:2" and "1:4" name no book and take Genesis from the part before them, after a
    // comma as after a semicolon. The scope, book 19, has no effect.
    const TSearchResult list = index->Search("Ин 1:3; Быт 1:1, 2:2; 1:4", {TSearchScope::Book, 19, true});
    EXPECT_TRUE(list.IsReference());
    EXPECT_TRUE(list.Problem().empty());
    EXPECT_EQ(list.References().size(), 4u);
    // John comes first because it was named first. Word queries give canonical order instead.
    EXPECT_EQ(Refs(list), (std::vector<std::string>{"43 1:3", "1 1:1", "1 2:2", "1 1:4"}));

    // The range 2-3 gives verses 2 and 3; the repeated 2 and 3 add nothing. The closing "1" has no
    // colon and means the whole of chapter 1 of John, which adds the verses still lacking, 1 and
    // 4.
    EXPECT_EQ(Refs(index->Search("Ин 1:2-3,2; Ин 1:3; 1", {})),
              (std::vector<std::string>{"43 1:2", "43 1:3", "43 1:1", "43 1:4"}));

    // A part outside its book is named; the rest is found all the same.
    const TSearchResult partly = index->Search("Быт 1:5; Ин 1:1; Исх 1", {});
    // Two parts fail here, Genesis 1:5 and Exodus 1, and Problem tells of the first.
    EXPECT_EQ(Refs(partly), (std::vector<std::string>{"43 1:1"}));
    EXPECT_EQ(partly.Problem(), "В главе Бытие 1 нет стиха 5 (стихов в ней: 4).");
}

// Word forms grouped by the dictionary: a small book of verses that each
// hold one word, so a query's verses name the words it found.
class PreparedWordForms : public ::testing::Test {
protected:
    // Entry i becomes verse i + 1 of a single chapter, and Words goes back from verse to entry by
    // that rule. New entries may be added, but each has to stay one verse.
    static constexpr const char* kWords[] = {
        "свет",    "света",  "светом",  "светила", "светить", "тьма",   "от тьмы", "Он",      "его",
        "Ему",     "она",    "они",     "человек", "люди",    "людей",  "Авраам",  "Авраама", "Аврааму",
        "сказать", "скажу",  "скажи",   "святой",  "святаго", "любовь", "любви",   "Иисусе",  "Иисус",
        "Христос", "Христа", "Господи", "Господь", "имя",     "им",     "аморрей", "аморреев"};
    // Runs before each test, so every test has a directory of its own and no cache file passes
    // from one test to another.
    void SetUp() override {
        std::vector<std::string> verses(std::begin(kWords), std::end(kWords));
        dir.Write("Book1.boo", BookBytes({verses}));
        mask = (dir.Path() / "Book%d.boo").string();
    }
    // The words (as written) of the verses a query finds.
    static std::set<std::string> Words(const TSearchIndex& index, const char* query) {
        std::set<std::string> out;
        // Kept in a variable so that it lives through the loop. Before C++23 a temporary inside
        // the range expression would be destroyed before the first pass.
        const TSearchResult result = index.Search(query, {});
        for (std::uint32_t id : result.Verses())
            out.insert(kWords[index.Place(id).verse - 1]);
        return out;
    }
    // The directory lives as long as the test object, so one test can build several indexes from
    // the same mask.
    TempDir dir;
    std::string mask;
};

TEST_F(PreparedWordForms, AWordFindsItsOwnFormsAndNoOtherWords) {
    TSearchIndex index(mask);
    // Before the forms are grouped, the stemmer's guess: "светом" finds
    // "свет", "светила" and "светить" alike.
    const std::set<std::string> guess{"свет", "света", "светом", "светила", "светить"};
    // "светила" and "светить" come with the noun because the stemmer cuts them all to one stem.
    // This state has to be checked first, since the grouping below changes what the same index
    // answers.
    EXPECT_EQ(Words(index, "светом"), guess);
    index.PrepareWordForms();
    // The table below holds for grouped forms alone, so the test stops here if the grouping did
    // not take place.
    ASSERT_TRUE(index.WordFormsPrepared());
    using W = std::set<std::string>;
    // Each row gives the full set of entries found, so an extra word fails as surely as a lacking
    // one. Forms with different stems belong together ("люди" finds "человек"), and words that
    // look alike stay apart: "имя" does not bring in "им". A query word that is in several groups
    // gets the union of them.
    const struct {
        const char* query;
        W words;
    } cases[] = {
        {"свет", W{"свет", "света", "светом"}},
        {"светом", W{"свет", "света", "светом"}},
        {"светить", W{"светить", "светила"}},
        {"светила", W{"светить", "светила"}},
        {"светит", W{"свет", "света", "светом", "светила", "светить"}}, // not in the text: by its stem
        {"тьма", W{"тьма", "от тьмы"}},
        {"он", W{"Он", "его", "Ему", "им"}},
        {"им", W{"Он", "его", "Ему", "им", "они"}}, // a form of "он" and of "они"
        {"люди", W{"человек", "люди", "людей"}},
        {"Авраам", W{"Авраам", "Авраама", "Аврааму"}},
        {"аврааму", W{"Авраам", "Авраама", "Аврааму"}},
        {"аморрей", W{"аморрей", "аморреев"}},
        {"сказать", W{"сказать", "скажу", "скажи"}},
        {"скажи", W{"сказать", "скажу", "скажи"}},
        {"святой", W{"святой", "святаго"}},
        {"любви", W{"любовь", "любви"}},
        {"Иисус", W{"Иисус", "Иисусе"}},
        {"Христос", W{"Христос", "Христа"}},
        {"господь", W{"Господи", "Господь"}},
        {"имя", W{"имя"}},
        {"ангел", W{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Words(index, c.query), c.words) << c.query;
    // The exact-words option still finds the word as typed.
    EXPECT_EQ(index.Search("света", {TSearchScope::Bible, 0, false}).Count(), 1);
}

TEST_F(PreparedWordForms, TheCacheFileGivesTheSameGroupsAndIsRebuiltWhenItDoesNotFit) {
    // The test does not create the "cache" directory itself, so PrepareWordForms has to make it
    // before writing the file.
    const std::string cache = (dir.Path() / "cache" / "forms").string();
    TSearchIndex first(mask);
    // The empty first argument means there is no question about cancelling.
    first.PrepareWordForms({}, cache);
    ASSERT_TRUE(std::filesystem::exists(cache));
    // The answer of the index that made the cache; the indexes after it are compared with this.
    const auto expected = Words(first, "Авраам");

    TSearchIndex second(mask);
    second.PrepareWordForms({}, cache);
    EXPECT_EQ(Words(second, "Авраам"), expected);
    EXPECT_EQ(Words(second, "сказать"), Words(first, "сказать"));

    // Cut short, or made for another text: not used, and written anew.
    const auto size = std::filesystem::file_size(cache);
    // Half of the file remains, so its beginning is still good and the damage shows only further
    // on.
    std::filesystem::resize_file(cache, size / 2);
    TSearchIndex third(mask);
    third.PrepareWordForms({}, cache);
    EXPECT_EQ(Words(third, "Авраам"), expected);
    // The file is back at its former size, which shows that it was written again and not merely
    // passed over.
    EXPECT_EQ(std::filesystem::file_size(cache), size);

    // The path of the cache is the same but the text is another one. Groups made for the larger
    // word list would point at words this text does not have; finding both verses shows that they
    // were made from its own words.
    TempDir other;
    other.Write("Book1.boo", BookBytes({{"Авраам", "Авраама"}}));
    TSearchIndex fourth((other.Path() / "Book%d.boo").string());
    fourth.PrepareWordForms({}, cache);
    EXPECT_EQ(fourth.Search("авраам", {}).Count(), 2);
}

TEST_F(PreparedWordForms, CancelledPreparationLeavesTheStemmerGuess) {
    TSearchIndex index(mask);
    // The callback asks to stop at the first question. The index must stay usable and answer as if
    // the preparation had not been called.
    index.PrepareWordForms([] { return true; });
    EXPECT_FALSE(index.WordFormsPrepared());
    EXPECT_EQ(Words(index, "светом"),
              (std::set<std::string>{"свет", "света", "светом", "светила", "светить"}));
}

TEST(WordFormsCache, IsReadWhenItFitsTheTextAndTheDictionaryAndMadeAnewOtherwise) {
    TempDir dir;
    const std::string cache = (dir.Path() / "forms.bin").string();
    // These strings own the bytes the views below point to, so they have to outlive the views.
    const std::string a = Cp1251("авраам"), b = Cp1251("авраама"), c = Cp1251("тьмы");
    const std::vector<std::string_view> forms = {a, b, c};
    // Each call works on the same cache file and leaves it fitting the text it was given. The
    // checks below therefore depend on their order: each one meets the file left by the one
    // before.
    const auto prepared = [&](const std::vector<std::string_view>& text) {
        auto words = std::make_unique<TWordForms>(text, TWordFormsLanguage::For("ru"));
        words->Prepare(cache);
        return words;
    };
    const auto first = prepared(forms);
    // There is no file yet, so the groups have to be made, and they are then stored for the next
    // call.
    EXPECT_FALSE(first->FromCache());
    const auto second = prepared(forms);
    EXPECT_TRUE(second->FromCache());
    for (std::uint32_t f = 0; f < forms.size(); ++f)
        EXPECT_EQ(second->FormsOf(forms[f], f), first->FormsOf(forms[f], f));
    // A form is known by its position in the list. "авраам" at 0 and "авраама" at 1 are one group;
    // "тьмы" at 2 is not in it.
    EXPECT_EQ(second->FormsOf(a, 0), (std::vector<std::uint32_t>{0, 1}));

    // Another text, a file cut short, a file of nonsense: made anew.
    EXPECT_FALSE(prepared({a, c})->FromCache());
    // The call just before found a cache for another text and replaced it, so the same text is now
    // read from the file.
    EXPECT_TRUE(prepared({a, c})->FromCache());
    // A single missing byte must be enough to reject the file.
    std::filesystem::resize_file(cache, std::filesystem::file_size(cache) - 1);
    EXPECT_FALSE(prepared({a, c})->FromCache());
    // Enough bytes to be read as a file with contents, but with nothing in them that fits.
    dir.Write("forms.bin", std::string(64, '\x7F'));
    const auto anew = prepared({a, c});
    EXPECT_FALSE(anew->FromCache());
    // The list is now "авраам" and "тьмы". The form "авраама" is not in it, so the group holds the
    // word alone.
    EXPECT_EQ(anew->FormsOf(a, 0), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(prepared({a, c})->FromCache());
}

TEST(WordFormsLanguage, ALanguageWithoutADictionaryUsesItsStemmerOrExactWords) {
    // The directory does not exist, so the result does not depend on dictionaries installed on the
    // machine.
    const TWordFormsLanguage english = TWordFormsLanguage::For("en", "/nonexistent");
    EXPECT_EQ(english.stemmer, "en");
    EXPECT_TRUE(english.dictionary.empty());
    const std::vector<std::string_view> forms = {"light", "lights", "lighten", "dark"};
    TWordForms words(forms, english);
    words.Prepare();
    // "lights" is at position 1 and shares its stem with "light" at 0. "lighten" has a stem of its
    // own.
    EXPECT_EQ(words.FormsOf("lights", 1), (std::vector<std::uint32_t>{0, 1}));
    // No stemmer and no dictionary is known for this code, so each word is a group by itself.
    const TWordFormsLanguage none = TWordFormsLanguage::For("zz", "/nonexistent");
    EXPECT_TRUE(none.stemmer.empty());
    TWordForms exact(forms, none);
    exact.Prepare();
    EXPECT_EQ(exact.FormsOf("light", 0), (std::vector<std::uint32_t>{0}));
    // Position -1 says that the word is not in the text. With a stemmer its stem could still lead
    // to forms; without one there is nothing to go by.
    EXPECT_TRUE(exact.FormsOf("night", -1).empty());
}

// The part before "-" or "_" counts, outer spaces are dropped and letters are made small. Two or
// three Latin letters are accepted: "rus" is turned into "ru", while "eng" stays as it is.
// Everything else gives an empty code, since the code goes on to choose a dictionary's path and
// must not carry dots, slashes or digits into it.
TEST(WordFormsLanguage, ATagGivesItsLanguageCodeAndNothingElse) {
    const struct {
        const char* tag;
        const char* code;
    } cases[] = {
        {"en", "en"},  {"EN", "en"},   {"en-US", "en"},   {"en_GB", "en"}, {" uk ", "uk"}, {"rus", "ru"},
        {"RUS", "ru"}, {"eng", "eng"}, {"zh-Hant", "zh"}, {"", ""},        {"e", ""},      {"engl", ""},
        {"../ru", ""}, {"ru/..", ""},  {"r1", ""},        {"ру", ""},      {"-en", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TWordFormsLanguage::Code(c.tag), c.code) << '"' << c.tag << '"';

    // A tag naming no language gets no sources, whatever it holds.
    const TWordFormsLanguage none = TWordFormsLanguage::For("../../etc/passwd");
    EXPECT_TRUE(none.stemmer.empty());
    EXPECT_TRUE(none.dictionary.empty());
    EXPECT_FALSE(none.HasForms());
    // The dictionary is named by a path without an extension, put together from the directory
    // given and the language, with "rus" already turned into "ru". The test creates no such
    // directory.
    const TWordFormsLanguage russian = TWordFormsLanguage::For("rus", "/dicts");
    EXPECT_EQ(russian.stemmer, "russian");
    EXPECT_EQ(russian.dictionary, "/dicts/ru_RU");
    EXPECT_EQ(TWordFormsLanguage::For("en-US", "/nonexistent").stemmer, "en");
    // libstemmer holds no Ukrainian stemmer.
    EXPECT_FALSE(TWordFormsLanguage::For("uk", "/nonexistent").HasForms());
}

// A text searched in its own language: a stemmer's forms for English, the
// words as they stand (and prefixes) for a language without a stemmer, whose
// letters outside Russian's are letters all the same.
TEST(SearchIndexLanguage, AWordFindsTheFormsItsLanguageGives) {
    // Numbers in the table are verses of chapter 1, counted from 1. In English "loved" finds
    // "love" and "Loving" by their stem but not "lover", which has another. The prefix "love*"
    // goes by letters instead: it takes "lover" and leaves "Loving". "glove" is not found by
    // either, because a prefix has to stand at the beginning of a word.
    const struct {
        const char* language;
        std::vector<std::string> verses;
        std::vector<std::pair<const char*, std::vector<int>>> queries; // query, verses found
    } texts[] = {
        {"en",
         {"I love the LORD.", "Thou hast loved righteousness.", "Loving kindness and truth.",
          "A lover of hospitality.", "The glove was lost."},
         {{"loved", {1, 2, 3}},
          {"LOVING", {1, 2, 3}},
          {"love*", {1, 2, 4}},
          {"lov*", {1, 2, 3, 4}},
          {"lover", {4}},
          {"loves", {1, 2, 3}}, // not in the text: its stem's forms
          {"\"loved righteousness\"", {2}},
          {"love truth", {3}}}},
        {"uk",
         {"Світло світить у темряві.", "І світла не прийняла темрява.", "Їхні діла є добрі.",
          "Ґанок і ґрунт."},
         {{"світло", {1}},
          {"Світла", {2}},
          {"світл*", {1, 2}},
          {"і", {2, 4}},
          {"ЇХНІ", {3}},
          {"є", {3}},
          {"ґанок", {4}},
          {"темряв*", {1, 2}},
          {"свт", {}}}},
    };
    for (const auto& text : texts) {
        // Adds the language to each failure message in this pass, since the query alone may not
        // show which text it belongs to.
        SCOPED_TRACE(text.language);
        TempDir dir;
        dir.Write("Book1.boo", BookBytes({text.verses}));
        TSearchIndex index((dir.Path() / "Book%d.boo").string(), {}, TWordFormsLanguage::For(text.language));
        const auto found = [&](const char* query) {
            std::vector<int> verses;
            const TSearchResult result = index.Search(query, {});
            for (std::uint32_t id : result.Verses())
                verses.push_back(index.Place(id).verse);
            return verses;
        };
        // Before the forms are grouped (the stemmer alone) and after.
        for (const bool prepared : {false, true}) {
            // The same index serves both passes, so the ungrouped one has to come first: nothing
            // here takes the grouping back.
            if (prepared)
                index.PrepareWordForms();
            for (const auto& [query, verses] : text.queries)
                EXPECT_EQ(found(query), verses) << query << (prepared ? " (grouped)" : "");
        }
    }
    // The exact-words option still takes the word as typed.
    TempDir dir;
    dir.Write("Book1.boo", BookBytes({{"I love the LORD.", "Thou hast loved righteousness."}}));
    const TSearchIndex english((dir.Path() / "Book%d.boo").string(), {}, TWordFormsLanguage::For("en"));
    // "love" in the first verse has the same stem, so a count of 2 would mean that forms were used
    // after all.
    EXPECT_EQ(english.Search("loved", {TSearchScope::Bible, 0, false}).Count(), 1);
}

// An index without books can be built and asked like others. A reference in it is still
// understood: the short "Ин" comes back in the message as the full name of the book.
TEST(SearchIndexEmpty, NoBooksGiveNoResultsAndEveryBookNamed) {
    TempDir dir;
    const TSearchIndex index((dir.Path() / "Book%d.boo").string());
    EXPECT_EQ(index.VerseCount(), 0);
    EXPECT_EQ(index.Failures().size(), 66u);
    EXPECT_EQ(index.Search("свет", {}).Count(), 0);
    EXPECT_EQ(index.Search("Ин 3:16", {}).Problem(), "Книга «От Иоанна» не загружена.");
}

TEST(SearchIndexCancel, StopsBetweenBooks) {
    TempDir dir;
    dir.Write("Book1.boo", BookBytes({{"свет"}}));
    dir.Write("Book2.boo", BookBytes({{"свет"}}));
    int asked = 0;
    // The question comes before each book. The first answer is false and book 1 is read; the
    // second is true, so book 2 is left out although its file is there. What was read up to then
    // can be searched.
    const TSearchIndex index((dir.Path() / "Book%d.boo").string(), [&] { return ++asked > 1; });
    EXPECT_EQ(index.VerseCount(), 1);
    EXPECT_EQ(index.Search("свет", {}).Count(), 1);
}

// The reading thread hands whatever went wrong over with its book, and builds
// no message there: a book whose reading throws a standard exception is left
// out and named with its reason; anything else ends the build with it, on the
// calling thread, once the reading thread has stopped. `cancelled` is asked
// on the reading thread before each book, so it throws there.
TEST(SearchIndexThreads, WhatGoesWrongOnTheReadingThreadComesBackWithItsBook) {
    TempDir dir;
    for (int n = 1; n <= 3; ++n)
        dir.Write("Book" + std::to_string(n) + ".boo", BookBytes({{"свет"}}));
    const std::string mask = (dir.Path() / "Book%d.boo").string();

    // A plain int is enough: the reading thread counts while the constructor runs, and the calling
    // thread sets it only before that.
    int asked = 0;
    const TSearchIndex index(mask, [&] {
        // The second question comes before book 2, so Exodus fails while books 1 and 3 are read.
        // That gives the two verses expected below.
        if (++asked == 2)
            throw std::runtime_error("no room");
        return false;
    });
    EXPECT_EQ(index.VerseCount(), 2);
    ASSERT_FALSE(index.Failures().empty());
    // Exodus is the first book to fail, ahead of the many without a file, so failures are listed
    // in the order of the books.
    EXPECT_EQ(index.Failures()[0], "Исход: no room");
    EXPECT_EQ(index.Search("свет", {}).Count(), 2);

    // The first book, one in the middle and the last of the 66. Only three files exist, but the
    // question is asked for missing books as well, so the count does reach 66. An int is not a
    // standard exception, so it must come out of the constructor with its type unchanged.
    for (int failing : {1, 2, 66}) {
        // Without starting from zero again the count would already be past the number to fail at,
        // and nothing would be thrown.
        asked = 0;
        EXPECT_THROW(TSearchIndex(mask,
                                  [&] {
                                      if (++asked == failing)
                                          throw 42;
                                      return false;
                                  }),
                     int)
            << failing;
    }
}

// Words of every length around 8 and 16 bytes and past the longest kept
// (255), most of them alike in their first bytes, and more of them than the
// table of forms first has room for, in four books. Every word and every
// phrase of two words is found where a plain scan of the text finds it, and
// every prefix finds the verses holding a word it begins.
TEST(SearchIndexForms, AlikeAndLongWordsAreFoundWhereAScanFindsThem) {
    // The seed is fixed, so a failure can be repeated. The numbers mt19937 gives are set by the
    // standard, and the remainder keeps them the same everywhere, which a library distribution
    // would not. Adding or dropping a call to pick changes everything drawn after it.
    std::mt19937 random(20261216);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // Lengths just below, at and just above multiples of 8, along with the shortest words. Nothing
    // here is longer than 33 bytes, and the stem of 40 bytes further down relies on that.
    const std::size_t lengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33};
    // Draws each letter from three, so there are 3^8 = 6561 beginnings of 8 bytes for some 70,000
    // words, and many words part only after them. The length must be at least 1, because the first
    // byte may be changed afterwards.
    const auto word = [&](std::size_t length) {
        std::string w;
        for (std::size_t i = 0; i < length; ++i)
            w += static_cast<char>(0xE0 + pick(3)); // а, б, в
        // In Windows-1251 a capital stands 0x20 below its small letter: 0xE0 becomes 0xC0. Such
        // words check that letter case is folded before words are compared.
        if (pick(40) == 0)
            w[0] = static_cast<char>(static_cast<unsigned char>(w[0]) - 0x20); // a capital
        return w;
    };
    std::vector<std::vector<std::string>> chapters(4); // Windows-1251 verses
    for (auto& chapter : chapters)
        for (int v = 0; v < 1750; ++v) {
            std::string verse;
            for (int k = 0; k < 10; ++k) {
                verse += k == 0 ? "" : pick(5) == 0 ? ", " : " ";
                // Seven words in ten have 12 to 20 bytes and so lie on both sides of 16; the
                // others take a length from the list.
                verse += word(pick(10) < 7 ? 12 + pick(9) : lengths[pick(std::size(lengths))]);
            }
            chapter.push_back(verse + ".");
        }
    // Two words cut to the same 255 bytes, and one cut to its first 255.
    const std::string longWord = word(255);
    // These two are 300 bytes long and differ only after byte 255. Cut there, they equal longWord,
    // so three written words become one form in two verses.
    chapters[3][0] = longWord + std::string(45, '\xE0');
    chapters[3][1] = longWord + std::string(45, '\xE1') + " " + longWord;
    // Two words of one beginning no other word has, in two verses, the later
    // verse holding both: the verses of their beginning come once each, in
    // order, though the first word's verse comes after the second's.
    const std::string rareStem(40, '\xE2');
    // Sorted by form, the word ending in "а" comes first with verse 6, then the one ending in "б"
    // with verses 1 and 6. Joining the lists as they are would give 6, 1, 6; the right answer is
    // 1, 6.
    chapters[2][0] += " " + rareStem + "\xE1";
    chapters[2][5] += " " + rareStem + "\xE0 " + rareStem + "\xE1";

    // BookBytes takes its verses in UTF-8, while the words were made as Windows-1251 bytes, so
    // they are converted first.
    TempDir dir;
    std::vector<std::vector<std::string>> utf8(chapters.size());
    for (std::size_t c = 0; c < chapters.size(); ++c)
        for (const std::string& verse : chapters[c])
            utf8[c].push_back(Cp1251ToUtf8(verse));
    for (std::size_t c = 0; c < chapters.size(); ++c)
        dir.Write("Book" + std::to_string(c + 1) + ".boo", BookBytes({utf8[c]}));
    const TSearchIndex index((dir.Path() / "Book%d.boo").string());

    // The scan: each word folded and cut as the search does, with the verses
    // holding it, and each two words in a row.
    std::map<std::string, std::set<std::uint32_t>> forms;
    // The words of each verse in the order they stand, needed to look for phrases.
    std::map<std::uint32_t, std::vector<std::string>> verseForms;
    std::vector<std::pair<std::string, std::string>> somePairs;
    for (std::size_t c = 0; c < chapters.size(); ++c)
        for (std::size_t v = 0; v < chapters[c].size(); ++v) {
            // The scan takes its ids from the index, so its verses can be compared with the
            // results directly.
            const auto id = static_cast<std::uint32_t>(
                index.VerseId(static_cast<int>(c + 1), 1, static_cast<int>(v + 1)));
            std::string folded;
            // The added space ends the last word. Without it a verse that closes with a letter,
            // such as the long ones above, would lose that word.
            for (const char ch : chapters[c][v] + " ") {
                // FoldWordByte gives 0 for a byte that is not part of a word, and the small letter
                // otherwise, so one call both separates words and folds them.
                const unsigned char f = FoldWordByte(static_cast<unsigned char>(ch));
                if (f != 0) {
                    folded += static_cast<char>(f);
                } else if (!folded.empty()) {
                    const std::string form = folded.substr(0, 255);
                    forms[form].insert(id);
                    std::vector<std::string>& inVerse = verseForms[id];
                    // Both words come from the same verse, because the list starts empty for each.
                    // There are about 7,000 × 9 = 63,000 pairs, and one in a thousand leaves
                    // around 63, well above the 20 asked for below.
                    if (!inVerse.empty() && pick(1000) == 0)
                        somePairs.push_back({inVerse.back(), form});
                    inVerse.push_back(form);
                    folded.clear();
                }
            }
        }
    // Capitals and whatever follows byte 255 must not make forms of their own, or the index would
    // count more than the scan does.
    EXPECT_EQ(index.FormCount(), static_cast<int>(forms.size()));
    // The keys are folded words, so this also checks that longWord was drawn without a capital.
    // One word in 40 has one, so another seed could fail here.
    ASSERT_EQ(forms.count(longWord), 1u);
    EXPECT_EQ(forms[longWord].size(), 2u);

    const TSearchOptions exact{TSearchScope::Bible, 0, false};
    std::size_t n = 0;
    for (const auto& [form, verses] : forms) {
        // The long word is named apart because 255 leaves 7 when divided by 8 and would otherwise
        // be tested only by chance of the count.
        if (n++ % 7 != 0 && form.size() % 8 > 1 && form != longWord)
            continue; // every 7th word, and each of 8, 9, 16, 17... bytes
        const TSearchResult r = index.Search(Cp1251ToUtf8(form), exact);
        ASSERT_FALSE(r.IsReference()) << Cp1251ToUtf8(form);
        EXPECT_EQ(std::vector<std::uint32_t>(verses.begin(), verses.end()), r.Verses()) << Cp1251ToUtf8(form);
    }
    // Gathers the expected verses from the sorted map. Words with the same beginning stand side by
    // side, so the loop starts at the first one not less than the prefix and ends at the first
    // that does not begin with it. The set puts the verses in order and drops repeats.
    const auto checkPrefix = [&](const std::string& prefix) {
        std::set<std::uint32_t> expected;
        for (auto f = forms.lower_bound(prefix); f != forms.end() && f->first.rfind(prefix, 0) == 0; ++f)
            expected.insert(f->second.begin(), f->second.end());
        const TSearchResult r = index.Search(Cp1251ToUtf8(prefix) + "*", exact);
        EXPECT_EQ(std::vector<std::uint32_t>(expected.begin(), expected.end()), r.Verses())
            << Cp1251ToUtf8(prefix);
    };
    for (int k = 0; k < 120; ++k) {
        auto it = forms.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(pick(forms.size())));
        // Between 1 and 20 bytes and not longer than the word, so the prefix is neither empty nor
        // past the word's end.
        checkPrefix(it->first.substr(0, 1 + pick(std::min<std::size_t>(it->first.size(), 20))));
    }
    checkPrefix(rareStem);
    // Says the number outright, so that the index and the scan cannot agree on a wrong answer such
    // as three verses or none.
    EXPECT_EQ(index.Search(Cp1251ToUtf8(rareStem) + "*", exact).Count(), 2);
    // Guards against a change in the random draws that would leave hardly any phrases to check.
    ASSERT_GT(somePairs.size(), 20u);
    for (const auto& words : somePairs) {
        // A pair was picked in one place but may stand in other verses too, so all verses are gone
        // through for each pair.
        std::set<std::uint32_t> verses;
        for (const auto& [id, inVerse] : verseForms)
            for (std::size_t k = 1; k < inVerse.size(); ++k)
                if (inVerse[k - 1] == words.first && inVerse[k] == words.second)
                    verses.insert(id);
        const std::string phrase = "\"" + Cp1251ToUtf8(words.first) + " " + Cp1251ToUtf8(words.second) + "\"";
        EXPECT_EQ(std::vector<std::uint32_t>(verses.begin(), verses.end()),
                  index.Search(phrase, exact).Verses())
            << phrase;
    }
}

} // namespace

namespace {

// A UTF-8 book file (a text of the library in a script Windows-1251 lacks).
std::string Utf8BookBytes(const std::vector<std::vector<std::string>>& chapters) {
    // A title line comes first, then for each chapter an empty line and its verses, one to a line
    // with CR LF endings. The text closes with a line that is not a verse.
    std::string s = "Βίβλος\r\n";
    for (const auto& chapter : chapters) {
        s += "\r\n";
        for (const auto& verse : chapter)
            s += verse + "\r\n";
    }
    return s + "end\r\n";
}

// The index of a UTF-8 text asked for words as they are written (no word
// forms, diacritics kept): found letter case aside in every script (Greek
// final sigma too), by their beginnings, and in phrases; the spans are byte
// offsets of the UTF-8 text.
TEST(Utf8SearchIndex, FindsWordsLetterCaseAsideInEveryScript) {
    TempDir dir;
    dir.Write("Book43.boo", Utf8BookBytes({{
                                "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν.",
                                "ΚΑΙ ΘΕΟΣ ἮΝ Ὁ ΛΟΓΟΣ.",
                                "¿Quién creó el corazón? CORAZÓN y Cæsar.",
                                "בְּרֵאשִׁית בָּרָא אֱלֹהִים",
                                "Въ нача́лѣ бѣ̀ сло́во",
                            }}));
    // The language does not matter for the table below, because its searches are made with word
    // forms off.
    const TSearchIndex index((dir.Path() / "Book%d.boo").string(), {}, TWordFormsLanguage::For("ru"),
                             ETextEncoding::Utf8);
    EXPECT_EQ(index.Encoding(), ETextEncoding::Utf8);
    // Five verses: neither the title nor the closing line is counted.
    ASSERT_EQ(index.VerseCount(), 5);
    TSearchOptions asWritten;
    // Both are on by default. With both off a word has to agree in every letter and mark, and only
    // letter case is overlooked.
    asWritten.wordForms = false;
    asWritten.ignoreMarks = false;
    const auto verses = [&](const char* query) {
        const TSearchResult result = index.Search(query, asWritten);
        std::vector<int> out;
        for (std::uint32_t id : result.Verses())
            out.push_back(index.Place(id).verse);
        return out;
    };
    struct Case {
        const char* query;
        std::vector<int> verses;
    };
    // Verse 2 is all capitals and shows what folding keeps: "ἮΝ" still has its marks and is found
    // by "ἦν", while "ΛΟΓΟΣ" was written without an accent and is not found by "λόγος". The phrase
    // «λόγος ὁ» finds nothing, because "καὶ" or "ἦν" follows the word in verse 1.
    const std::vector<Case> cases = {
        {"λογος", {2}},                       // ΛΟΓΟΣ folds to λογοσ, and so does the final sigma
        {"λόγος", {1}},       {"ΛΌΓΟΣ", {1}}, // the accent stays: ΛΟΓΟΣ has none
        {"θεόν", {1}},        {"θεον", {}},   // words as they are written
        {"ἦν", {1, 2}},       {"corazón", {3}},  {"Corazon", {}},      {"cora*", {3}},
        {"cæsar", {3}},       {"quién", {3}}, // "¿" separates words
        {"בָּרָא", {4}},         {"ברא", {}},       {"сло́во", {5}},       {"нача́лѣ", {5}},
        {"\"ὁ λόγος\"", {1}}, {"«λόγος ὁ»", {}}, {"\"Ὁ ΛΟΓΟΣ\"", {2}}, {"λόγος θεόν", {1}},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(verses(tc.query), tc.verses) << tc.query;

    // The matched words, as bytes of the verse's text.
    const TSearchResult found = index.Search("corazón", {});
    ASSERT_EQ(found.Count(), 1);
    const std::string_view text = index.Text(found.Verses()[0]);
    std::vector<std::string> words;
    for (const TWordSpan& span : index.Spans(found, found.Verses()[0]))
        words.emplace_back(text.substr(span.start, span.length));
    EXPECT_EQ(words, (std::vector<std::string>{"corazón", "CORAZÓN"}));
}

// The index of a UTF-8 text in its language, asked as a reader asks by
// default: without diacritics and with the word's forms; and each of the two
// off.
TEST(Utf8SearchIndex, FindsWordsWithoutDiacriticsAndByTheirFormsInTheTextsLanguage) {
    TSearchOptions exact; // diacritics ignored
    exact.wordForms = false;
    TSearchOptions marks; // word forms, diacritics kept
    marks.ignoreMarks = false;
    const TSearchOptions byDefault;
    // Each query brings its own options, so the same word can be asked in several ways against one
    // text.
    struct Query {
        const char* query;
        TSearchOptions options;
        std::vector<int> verses;
    };
    // Take "λογος" in the Greek text. Ignoring marks but without forms it finds "λόγος" in 1 and
    // 3; with forms also "λόγου" in 4; with marks kept nothing, because no verse has it
    // unaccented. Ignoring marks does not merge all similar letters: Spanish "ano" does not find
    // "año". In the Church Slavonic text old letters count as well: "мир" finds "мі́ръ", with "і"
    // read as "и" and the final "ъ" left out.
    const struct {
        const char* language;
        std::vector<std::string> verses;
        std::vector<Query> queries;
    } texts[] = {
        {"grc",
         {
             "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος.",
             "οὗτος ἦν ἐν ἀρχῇ πρὸς τὸν θεόν.",
             "Καὶ ὁ λόγος σὰρξ ἐγένετο",
             "ἡμεῖς δὲ τῇ προσευχῇ καὶ τῇ διακονίᾳ τοῦ λόγου προσκαρτερήσομεν.",
         },
         {
             {"λογος", exact, {1, 3}},
             {"ΛΟΓΟΣ", exact, {1, 3}},
             {"λογος", marks, {}},
             {"λογος", byDefault, {1, 3, 4}},
             {"λόγου", marks, {1, 3, 4}},
             {"τη", exact, {4}}, // the iota subscript is a mark
             {"αρχη", exact, {1, 2}},
             {"\"ο λογος\"", byDefault, {1, 3}},
             {"λογ*", exact, {1, 3, 4}},
             {"ουτος θεον", exact, {2}},
         }},
        {"he",
         {
             // Genesis 1:1 and the beginning of 1:27, pointed, with cantillation.
             "\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u0596\u05D9\u05EA "
             "\u05D1\u05BC\u05B8\u05E8\u05B8\u05A3\u05D0 "
             "\u05D0\u05B1\u05DC\u05B9\u05D4\u05B4\u0591\u05D9\u05DD "
             "\u05D0\u05B5\u05A5\u05EA "
             "\u05D4\u05B7\u05E9\u05BC\u05B8\u05C1\u05DE\u05B7\u0596\u05D9\u05B4\u05DD "
             "\u05D5\u05B0\u05D0\u05B5\u05A5\u05EA \u05D4\u05B8\u05D0\u05B8\u05BD\u05E8\u05B6\u05E5\u05C3",
             "\u05D5\u05B7\u05D9\u05BC\u05B4\u05D1\u05B0\u05E8\u05B8\u05A8\u05D0 "
             "\u05D0\u05B1\u05DC\u05B9\u05D4\u05B4\u05A4\u05D9\u05DD "
             "\u05D0\u05B6\u05EA\u05BE\u05D4\u05B8\u05BD\u05D0\u05B8\u05D3\u05B8\u05DD\u0599",
         },
         {
             {"\u05D1\u05E8\u05D0", byDefault, {1}},                     // bara
             {"\u05D0\u05DC\u05D4\u05D9\u05DD", byDefault, {1, 2}},      // elohim
             {"\u05D0\u05EA", byDefault, {1, 2}},                        // et, before a maqaf too
             {"\u05D1\u05E8\u05D0", marks, {}},                          //
             {"\u05D1\u05BC\u05B8\u05E8\u05B8\u05A3\u05D0", marks, {1}}, // as written
             {"\u05D5\u05D9\u05D1*", byDefault, {2}},                    // vayiv...
             {"\u05D4\u05D0\u05E8\u05E5 \u05D4\u05E9\u05DE\u05D9\u05DD", exact, {1}},
         }},
        {"es",
         {
             "Y creó Dios al hombre á su imagen",
             "¿Quién conoce el corazón de ellos?",
             "y les daré CORAZONES de carne",
             "en el año de la paz",
         },
         {
             {"corazon", exact, {2}},
             {"corazon", byDefault, {2, 3}},
             {"corazón", marks, {2, 3}},
             {"corazon", marks, {}},
             {"creo dios", exact, {1}},
             {"ano", byDefault, {}}, // "ñ" is a letter of its own
             {"año", byDefault, {4}},
             {"a", exact, {1}}, // "á", the old spelling
         }},
        {"cu",
         {
             "Въ нача́лѣ бѣ̀ сло́во, и҆ сло́во бѣ̀ къ бг҃у",
             "мі́ръ ѡ҆ставлѧ́ю ва́мъ",
         },
         {
             {"в начале", byDefault, {1}},
             {"слово бгу", byDefault, {1}},
             {"мир", byDefault, {2}},
             {"оставляю вам", byDefault, {2}},
             {"слово", marks, {}},
             {"сло́во", marks, {1}},
         }},
    };
    for (const auto& text : texts) {
        TempDir dir;
        dir.Write("Book43.boo", Utf8BookBytes({text.verses}));
        // The empty second argument means that nobody asks to stop the reading.
        const TSearchIndex index((dir.Path() / "Book%d.boo").string(), {},
                                 TWordFormsLanguage::For(text.language), ETextEncoding::Utf8);
        for (const Query& q : text.queries) {
            // The index was built once for the text, so the options act at search time and need no
            // new index.
            const TSearchResult result = index.Search(q.query, q.options);
            std::vector<int> found;
            for (std::uint32_t id : result.Verses())
                found.push_back(index.Place(id).verse);
            EXPECT_EQ(found, q.verses)
                << text.language << ": " << q.query << " (forms " << q.options.wordForms
                << ", diacritics ignored " << q.options.ignoreMarks << ")";
        }
    }

    // The words matched without their diacritics and by their forms, as
    // bytes of the verse.
    TempDir dir;
    // "corazón" and "CORAZÓN" match without the accent and in either case, and "corazones" by its
    // form. "coraje" begins alike but is another word and must stay unmarked.
    dir.Write("Book43.boo", Utf8BookBytes({{"El corazón, CORAZÓN y los corazones; no el coraje."}}));
    const TSearchIndex index((dir.Path() / "Book%d.boo").string(), {}, TWordFormsLanguage::For("es"),
                             ETextEncoding::Utf8);
    const TSearchResult found = index.Search("corazon", {});
    ASSERT_EQ(found.Count(), 1);
    const std::string_view verse = index.Text(found.Verses()[0]);
    std::vector<std::string> words;
    for (const TWordSpan& span : index.Spans(found, found.Verses()[0]))
        words.emplace_back(verse.substr(span.start, span.length));
    // The spans come in the order of the text, and each gives the word as written there, with its
    // accents and capitals.
    EXPECT_EQ(words, (std::vector<std::string>{"corazón", "CORAZÓN", "corazones"}));
}

} // namespace
