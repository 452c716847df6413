// The search on the real text: the Synodal translation in the shared test
// data, imported with the import library into a private folder.
#include "core/bible.h"
#include "core/search.h"
#include "import/importer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

using namespace lumeria;

namespace {

// Imports the real text once for the whole suite and puts questions to the index built on it. The
// static folder and index are shared by the tests, which search them and compare the answers with
// known verses, with a plain scan of the text, or with the union of other searches. When the text
// is absent the index stays null and SetUp skips each test, so the test bodies use it without a
// check.
class RealTextSearch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto source = std::filesystem::path(LUMERIA_TEST_DATA_DIR) / "synodal";
        // Returning here leaves `index` null, which SetUp reads as the sign to skip.
        if (!std::filesystem::is_directory(source))
            return;
        dir = std::make_unique<test::TempDir>();
        const auto books = dir->Path() / "Books";
        import::ImportBible(QString::fromStdString(source.string()), QString::fromStdString(books.string()));
        // The index is opened on the files the import has just written, so the import must come
        // first; %d stands for the book number.
        index = std::make_unique<TSearchIndex>((books / "Book%d.boo").string());
    }
    static void TearDownTestSuite() {
        // The index goes before the folder that holds the book files it was built on.
        index.reset();
        dir.reset();
    }
    void SetUp() override {
        if (!index)
            GTEST_SKIP() << "the real text is not in " LUMERIA_TEST_DATA_DIR "/synodal";
    }

    // A negative id means there is no such verse and counts as not found, so an EXPECT_FALSE
    // proves something only for a verse that exists. The binary search needs the verses in
    // ascending order of id.
    static bool Finds(const char* query, int book, int chapter, int verse, TSearchOptions options = {}) {
        const std::int64_t id = index->VerseId(book, chapter, verse);
        const TSearchResult result = index->Search(query, options);
        const auto& found = result.Verses();
        return id >= 0 && std::binary_search(found.begin(), found.end(), static_cast<std::uint32_t>(id));
    }

    static std::unique_ptr<test::TempDir> dir;
    static std::unique_ptr<TSearchIndex> index;
};

std::unique_ptr<test::TempDir> RealTextSearch::dir;
std::unique_ptr<TSearchIndex> RealTextSearch::index;

TEST_F(RealTextSearch, FindsTheFirstVersesOfGenesisAndJohn) {
    EXPECT_TRUE(index->Failures().empty());
    EXPECT_TRUE(Finds("в начале сотворил Бог", 1, 1, 1));
    EXPECT_TRUE(Finds("в начале было слово", 43, 1, 1));
    EXPECT_TRUE(Finds("\"в начале было Слово\"", 43, 1, 1));
    // Other forms: "сотворила" is nowhere in Genesis 1:1, "сотворил" is.
    EXPECT_TRUE(Finds("сотворила небо", 1, 1, 1));
    // The third option, false here, turns other forms off: the query that has just found the verse
    // by "сотворил" must now miss it.
    EXPECT_FALSE(Finds("сотворила небо", 1, 1, 1, {TSearchScope::Bible, 0, false}));
    // The same words found this verse above; only the scope shuts it out.
    EXPECT_FALSE(Finds("в начале сотворил Бог", 1, 1, 1, {TSearchScope::NewTestament, 0, true}));
    // A query that reads as a reference gives that one verse instead of a search for words.
    const TSearchResult john = index->Search("Ин 3:16", {});
    ASSERT_EQ(john.Count(), 1);
    EXPECT_EQ(john.Verses()[0], static_cast<std::uint32_t>(index->VerseId(43, 3, 16)));
    EXPECT_EQ(index->Search("Ин 22:1", {}).Problem(), "В книге «От Иоанна» нет главы 22 (глав в ней: 21).");
}

TEST_F(RealTextSearch, EveryVerseHoldingTheCommonestWordIsFound) {
    // "и" stands in most verses; the count is that of a direct scan.
    int direct = 0;
    for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(index->VerseCount()); ++id) {
        const std::string_view text = index->Text(id);
        bool has = false;
        for (std::size_t i = 0; i < text.size() && !has; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            // The letter is a word of its own when each neighbour is either the edge of the text
            // or a byte that folds to 0, that is, no part of a word.
            const bool alone =
                (i == 0 || FoldWordByte(static_cast<unsigned char>(text[i - 1])) == 0) &&
                (i + 1 == text.size() || FoldWordByte(static_cast<unsigned char>(text[i + 1])) == 0);
            has = alone && FoldWordByte(c) == 0xE8; // "и"
        }
        // A verse counts once however many times it holds the word, as Count() counts verses.
        direct += has ? 1 : 0;
    }
    // Without this floor, a scan and a search that both found nothing would agree at 0.
    EXPECT_GT(direct, 10000);
    EXPECT_EQ(index->Search("и", {TSearchScope::Bible, 0, false}).Count(), direct);
}

// Rows of the table of words and their forms that bench/word_forms_quality
// measures: a word finds exactly the verses holding one of its forms.
TEST_F(RealTextSearch, AWordFindsTheVersesHoldingItsFormsAndNoOthers) {
    index->PrepareWordForms();
    ASSERT_TRUE(index->WordFormsPrepared());
    const struct {
        const char* word;
        std::vector<const char*> forms;
    } rows[] = {
        {"Христос", {"христос", "христа", "христу", "христом", "христе"}},
        {"свет", {"свет", "света", "свете", "светов", "светом", "свету"}},
        {"любовь", {"любовь", "любви", "любовью"}},
        {"человек",
         {"человек", "человека", "человекам", "человеками", "человеках", "человеке", "человеки", "человеков",
          "человеком", "человеку", "люди", "людей", "людям", "людьми", "людях"}},
        {"Иерусалим", {"иерусалим", "иерусалима", "иерусалиму", "иерусалимом", "иерусалиме"}},
        {"Он", {"он", "его", "него", "ему", "нему", "им", "ним", "нем"}},
        {"святой",
         {"святой", "святая", "святое", "святые", "святого", "святому", "святую", "святою", "святым",
          "святом", "святых", "святыми", "свят", "свята", "свято", "святы", "святый", "святаго"}},
        {"идти",
         {"идти", "иду", "идешь", "идет", "идем", "идете", "идут", "иди", "идите", "идя", "шел", "шла", "шло",
          "шли"}},
        {"аморрей", {"аморрей", "аморрея", "аморреи", "аморреев", "аморреям", "аморреями", "аморреем"}},
    };
    // With forms off, a search for one form brings in the verses of that form alone, so the union
    // below does not depend on the table of forms under test.
    const TSearchOptions exact{TSearchScope::Bible, 0, false};
    for (const auto& row : rows) {
        std::vector<std::uint32_t> holding;
        for (const char* form : row.forms) {
            const TSearchResult r = index->Search(form, exact);
            holding.insert(holding.end(), r.Verses().begin(), r.Verses().end());
        }
        // A verse holding both "он" and "его" was added twice. Sorting and dropping repeats gives
        // the shape of Verses(), and comparing whole vectors then catches a missing verse as well
        // as one too many.
        std::sort(holding.begin(), holding.end());
        holding.erase(std::unique(holding.begin(), holding.end()), holding.end());
        EXPECT_EQ(index->Search(row.word, {}).Verses(), holding) << row.word;
    }
    // Guards against a row passing because both sides are empty.
    EXPECT_GE(index->Search("Христос", {}).Count(), 480);
    // "от тьмы" in Genesis 1:4; "светила" (Genesis 1:14) is no form of "свет".
    EXPECT_TRUE(Finds("тьма", 1, 1, 4));
    EXPECT_FALSE(Finds("свет", 1, 1, 14));
    // The same verse is found by the word whose form it does hold, so the miss above is not a
    // fault of the verse or its id.
    EXPECT_TRUE(Finds("светило", 1, 1, 14));
}

} // namespace
