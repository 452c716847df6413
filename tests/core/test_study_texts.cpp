// The commentary and dictionary stores: entries found by verse (an entry on
// a passage from any verse of it), by key, by prefix without diacritics and
// by Strong's number, and damaged files refused with the file named.
#include "core/study_texts.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using lumeria::EStudyStoreError;
using lumeria::ETextKind;
using lumeria::TCommentary;
using lumeria::TCommentaryEntry;
using lumeria::TDictionary;
using lumeria::TDictionaryEntry;
using lumeria::TDictionaryKey;
using lumeria::test::TempDir;

constexpr int kJohn = 43;

// John in a commentary: the book's introduction, a passage, a verse, and a
// passage over two chapters.
std::vector<TCommentaryEntry> JohnEntries() {
    // An entry gives the book, the first chapter and verse, the last chapter and verse, and the
    // markup; zeros for the whole range mark the book's introduction. The ranges run in order
    // without overlap, as CommentaryBookBytes demands, and leave gaps at 1:7 to 1:13 and after 2:3
    // for the lookups that must find nothing.
    return {
        {kJohn, 0, 0, 0, 0, "Of the Gospel."},
        {kJohn, 1, 1, 1, 5, "<i>The Word</i> in the beginning."},
        {kJohn, 1, 6, 1, 6, "John the Baptist; <ref to=\"Matt.3.1\">Mt 3:1</ref>."},
        {kJohn, 1, 14, 2, 3, "Grace and truth.\n\nThe wedding at Cana."},
    };
}

// Writes a manifest and one book file, so John is the only book this commentary has. The damage
// test calls this first and then overwrites the book file, which keeps the manifest valid.
void WriteCommentary(const TempDir& dir) {
    dir.Write("Text.ini", "[Text]\nKind=Commentary\nName=Notes\nShortName=N\nVersification=KJV\n");
    dir.Write(lumeria::CommentaryFileName(kJohn), lumeria::CommentaryBookBytes(kJohn, JohnEntries()));
}

TEST(StudyCommentary, AnEntryIsFoundFromEveryVerseOfItsRange) {
    TempDir dir;
    WriteCommentary(dir);
    const TCommentary commentary(dir.Str());
    EXPECT_EQ(commentary.Manifest().kind, ETextKind::Commentary);
    EXPECT_EQ(commentary.Manifest().versification, "KJV");
    const std::vector<TCommentaryEntry> entries = JohnEntries();
    // `entry` is an index into JohnEntries, or nullopt where no range covers the verse. Places
    // compare by chapter and then by verse: 1:51 lies after 1:14 and before 2:3, so it belongs to
    // entry 3. 1:0 falls between the introduction at 0:0 and the passage from 1:1, and neither
    // answers for it.
    const struct {
        int chapter, verse;
        std::optional<std::size_t> entry;
    } cases[] = {
        {0, 0, 0},
        {1, 0, std::nullopt},
        {1, 1, 1},
        {1, 3, 1},
        {1, 5, 1},
        {1, 6, 2},
        {1, 7, std::nullopt},
        {1, 14, 3},
        {1, 51, 3},
        {2, 1, 3},
        {2, 3, 3},
        {2, 4, std::nullopt},
        {21, 25, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<TCommentaryEntry> found = commentary.EntryFor(kJohn, c.chapter, c.verse);
        // Asserted because the comparison below dereferences `found`: a wrong miss has to end the
        // test before that.
        ASSERT_EQ(found.has_value(), c.entry.has_value()) << c.chapter << ":" << c.verse;
        if (c.entry) {
            EXPECT_EQ(*found, entries[*c.entry]) << c.chapter << ":" << c.verse;
        }
    }
    EXPECT_TRUE(commentary.HasBook(kJohn));
    EXPECT_FALSE(commentary.HasBook(1));
    // A book without a file, and a number outside the 66 books, give an empty result instead of an
    // error.
    EXPECT_FALSE(commentary.EntryFor(1, 1, 1));
    EXPECT_FALSE(commentary.EntryFor(0, 1, 1));
    EXPECT_FALSE(commentary.EntryFor(67, 1, 1));
    ASSERT_EQ(commentary.Ranges(kJohn).size(), entries.size());
    EXPECT_EQ(commentary.Ranges(kJohn)[3].lastChapter, 2);
}

TEST(StudyCommentary, EntriesOutOfOrderOrOverlappingAreNotWritten) {
    // The first list puts 1:5 before 1:1, the second shares just verse 1:5 between two ranges, and
    // the third gives one range twice. The fourth ends in an earlier chapter than it starts,
    // though its last verse, 9, is greater than its first, 1, so comparing verses alone would miss
    // it. The last has a negative chapter.
    const std::vector<std::vector<TCommentaryEntry>> faults = {
        {{kJohn, 1, 5, 1, 5, "b"}, {kJohn, 1, 1, 1, 2, "a"}},
        {{kJohn, 1, 1, 1, 5, "a"}, {kJohn, 1, 5, 1, 6, "b"}},
        {{kJohn, 1, 1, 1, 5, "a"}, {kJohn, 1, 1, 1, 5, "b"}},
        {{kJohn, 2, 1, 1, 9, "backwards"}},
        {{kJohn, -1, 1, 1, 1, "negative"}},
    };
    for (const auto& entries : faults)
        EXPECT_THROW(lumeria::CommentaryBookBytes(kJohn, entries), EStudyStoreError) << entries[0].markup;
    EXPECT_THROW(lumeria::CommentaryBookBytes(0, {}), EStudyStoreError);
}

// Each way a store file may be damaged, with where the fault shows: on
// opening the book (its table) or on reading the entry.
TEST(StudyCommentary, ADamagedBookFileIsRefusedNamingIt) {
    const std::string good = lumeria::CommentaryBookBytes(kJohn, JohnEntries());
    // Each lambda takes the bytes by value, so `good` stays whole for the next case. The
    // replacements keep the file's length, so a check of the size alone cannot find them. At byte
    // 8, 0x2C is 44, where John is 43.
    const struct {
        const char* name;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 3); }},
        {"cut inside the header", [](std::string b) { return b.substr(0, 10); }},
        {"longer", [](std::string b) { return b + "x"; }},
        {"another magic", [](std::string b) { return b.replace(0, 3, "XYZ"); }},
        {"another book", [](std::string b) { return b.replace(8, 1, "\x2C"); }},
        {"a changed table", [](std::string b) { return b.replace(24, 1, "\x07"); }},
        {"a changed entry", [](std::string b) { return b.replace(b.size() - 2, 1, "X"); }},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.damage(good);
        TempDir dir;
        WriteCommentary(dir);
        dir.Write(lumeria::CommentaryFileName(kJohn), bytes);
        // Built outside the try block: opening the folder has to succeed even with a damaged book
        // in it, and the fault is to show on the lookups. An exception from here would end the
        // test as a failure.
        const TCommentary commentary(dir.Str());
        try {
            // Three chapters of 21 verses make 63 lookups, which reach the introduction at 0:0 and
            // the starts of the other entries at 1:1, 1:6 and 1:14. A fault in an entry's text may
            // show only when that entry is read, so one lookup would not do.
            for (int chapter = 0; chapter <= 2; ++chapter) {
                for (int verse = 0; verse <= 20; ++verse)
                    commentary.EntryFor(kJohn, chapter, verse);
            }
            ADD_FAILURE() << c.name << ": read without a fault";
        } catch (const EStudyStoreError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(lumeria::CommentaryFileName(kJohn)), std::string::npos) << message;
            EXPECT_NE(message.find("damaged"), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(StudyCommentary, AFolderOfAnotherKindIsNoCommentary) {
    // The second manifest names no kind, and the empty string stands for a folder without a
    // Text.ini, since the `if` below then skips the write.
    for (const char* manifest : {"[Text]\nKind=Dictionary\n", "[Text]\nName=A Bible\n", ""}) {
        TempDir dir;
        if (*manifest)
            dir.Write("Text.ini", manifest);
        EXPECT_THROW(TCommentary{dir.Str()}, EStudyStoreError) << manifest;
    }
    TempDir dir;
    dir.Write("Text.ini", "[Text]\nKind=Glossary\n");
    // An unknown kind already fails while the manifest is read, before a store of any kind is
    // built on it.
    EXPECT_THROW(lumeria::ReadStudyManifest(dir.Str()), EStudyStoreError);
}

TEST(StudyTexts, KindsAreNamedAsTheManifestWritesThem) {
    // An empty word means a Bible, case and surrounding blanks do not matter, and an unknown word
    // gives nullopt instead of falling back to Bible.
    const struct {
        const char* word;
        std::optional<ETextKind> kind;
    } cases[] = {
        {"", ETextKind::Bible},
        {"Bible", ETextKind::Bible},
        {"commentary", ETextKind::Commentary},
        {" Dictionary ", ETextKind::Dictionary},
        {"Lexicon", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumeria::TextKindFromName(c.word), c.kind) << c.word;
    for (ETextKind kind : {ETextKind::Bible, ETextKind::Commentary, ETextKind::Dictionary})
        EXPECT_EQ(lumeria::TextKindFromName(lumeria::TextKindName(kind)), kind);
}

TEST(StudyTexts, StrongNumbersAreNormalised) {
    // `lexicon` is the letter to assume when the text has none; 0 means that nothing may be
    // assumed. A letter in the text wins, so "H430" stays H430 under 'G', while a bare "00026"
    // becomes G26 under 'G' and an empty string under 0. Number zero, a trailing letter and the
    // six digits of "G123456" are refused.
    const struct {
        const char* text;
        char lexicon;
        const char* normal;
    } cases[] = {
        {"G26", 0, "G26"},
        {"g0026", 0, "G26"},
        {"H430", 'G', "H430"},
        {"00026", 'G', "G26"},
        {"00430", 'H', "H430"},
        {"00026", 0, ""},
        {"StrongsGreek:25", 0, "G25"},
        {"StrongsHebrew:0433", 0, "H433"},
        {"G 26", 0, "G26"},
        {"G0", 0, ""},
        {"G26a", 0, ""},
        {"", 'G', ""},
        {"G123456", 0, ""},
        {"Love", 'G', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumeria::NormalStrongNumber(c.text, c.lexicon), c.normal) << c.text;
}

std::vector<TDictionaryEntry> GreekEntries() {
    // The fields are key, headword, transliteration, pronunciation and markup. The keys are not
    // sorted, G26 before G25 and G3056 before G2316: DictionaryBytes accepts that, unlike
    // CommentaryBookBytes with its ranges. The tests below refer to entries by their place in this
    // list, so reordering it changes their expected indexes.
    return {
        {"G26", "ἀγάπη", "agápē", "ag-ah'-pay",
         "love, i.e. affection; from <ref to=\"strong:G25\">G25</ref>"},
        {"G25", "ἀγαπάω", "agapáō", "ag-ap-ah'-o", "to love"},
        {"G3056", "λόγος", "lógos", "log'-os", "something said"},
        {"G2316", "θεός", "theós", "theh'-os", "a deity"},
    };
}

void WriteDictionary(const TempDir& dir, const std::vector<TDictionaryEntry>& entries,
                     const char* strongs = "G") {
    dir.Write("Text.ini", std::string("[Text]\nKind=Dictionary\nName=Lexicon\nStrongs=") + strongs + "\n");
    dir.Write(lumeria::kDictionaryFileName, lumeria::DictionaryBytes(entries));
}

TEST(StudyDictionary, EntriesAreFoundByKeyHeadwordAndStrongNumber) {
    TempDir dir;
    const std::vector<TDictionaryEntry> entries = GreekEntries();
    WriteDictionary(dir, entries);
    const TDictionary dictionary(dir.Str());
    EXPECT_EQ(dictionary.Size(), entries.size());
    EXPECT_EQ(dictionary.Manifest().strongs, 'G');
    // "G2" finds nothing although G25, G26 and G2316 begin with it, as Entry matches whole words
    // and not prefixes. "AGAPE" reaches entry 0 through its transliteration once case and marks
    // are ignored. "love" stands in the markup alone, which is not searched.
    const struct {
        const char* asked;
        std::optional<std::size_t> entry;
    } cases[] = {
        {"G26", 0},   {"g26", 0},   {"ἀγάπη", 0},         {"αγαπη", 0},           {"AGAPE", 0},
        {"agápē", 0}, {"λογος", 2}, {"G2", std::nullopt}, {"love", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<TDictionaryEntry> found = dictionary.Entry(c.asked);
        ASSERT_EQ(found.has_value(), c.entry.has_value()) << c.asked;
        if (c.entry) {
            EXPECT_EQ(*found, entries[*c.entry]) << c.asked;
        }
    }
    EXPECT_EQ(dictionary.StrongEntry("G0026"), entries[0]);
    EXPECT_EQ(dictionary.StrongEntry("G2316"), entries[3]);
    // H26 has the digits of an entry but the letter of the other lexicon, and "agape", which Entry
    // does find in any case, is no number.
    EXPECT_FALSE(dictionary.StrongEntry("H26"));
    EXPECT_FALSE(dictionary.StrongEntry("agape"));
    EXPECT_FALSE(dictionary.StrongEntry("G27"));
}

TEST(StudyDictionary, KeysFromAPrefixIgnoreCaseAndDiacritics) {
    TempDir dir;
    // With headword and transliteration left empty, the key itself is matched and shown, so both
    // halves of the pairs expected below are the key.
    WriteDictionary(dir,
                    {{"ÉLISABETH", "", "", "", "a"},
                     {"ELIJAH", "", "", "", "b"},
                     {"Elim", "", "", "", "c"},
                     {"ABEL", "", "", "", "d"},
                     {"ABEL-MEHOLAH", "", "", "", "e"},
                     {"Zoar", "", "", "", "f"}},
                    "");
    const TDictionary dictionary(dir.Str());
    EXPECT_EQ(dictionary.Manifest().strongs, 0);
    using Keys = std::vector<TDictionaryKey>;
    // Keys come in the order of their folded spelling, elijah, elim, elisabeth, though the
    // accented one was written first. The limit cuts after that ordering, so "Éli" with 2 drops
    // the only key that has the accent. The hyphen counts, so "abel-" leaves out ABEL, and "b"
    // gives an empty list, not the keys that would follow it.
    const struct {
        const char* prefix;
        std::size_t limit;
        Keys keys;
    } cases[] = {
        {"eli", 10, Keys{{"ELIJAH", "ELIJAH"}, {"Elim", "Elim"}, {"ÉLISABETH", "ÉLISABETH"}}},
        {"Éli", 2, Keys{{"ELIJAH", "ELIJAH"}, {"Elim", "Elim"}}},
        {"elis", 10, Keys{{"ÉLISABETH", "ÉLISABETH"}}},
        {"abel", 10, Keys{{"ABEL", "ABEL"}, {"ABEL-MEHOLAH", "ABEL-MEHOLAH"}}},
        {"abel-", 10, Keys{{"ABEL-MEHOLAH", "ABEL-MEHOLAH"}}},
        {"b", 10, Keys{}},
        {"zz", 10, Keys{}},
        {"", 1, Keys{{"ABEL", "ABEL"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dictionary.KeysFrom(c.prefix, c.limit), c.keys) << c.prefix;
    EXPECT_FALSE(dictionary.StrongEntry("G26"));
}

TEST(StudyDictionary, KeysFromAHeadwordPrefixNameEachEntryOnce) {
    TempDir dir;
    WriteDictionary(dir, GreekEntries());
    const TDictionary dictionary(dir.Str());
    // "agap" folds like both the transliteration and, in Greek, nothing else.
    const std::vector<TDictionaryKey> latin = dictionary.KeysFrom("agap", 10);
    // The second half of a pair is the spelling that matched: the transliteration for a Latin
    // prefix, the headword for a Greek one. G25 comes first in both lists, as agapao sorts before
    // agape.
    EXPECT_EQ(latin, (std::vector<TDictionaryKey>{{"G25", "agapáō"}, {"G26", "agápē"}}));
    const std::vector<TDictionaryKey> greek = dictionary.KeysFrom("ἀγα", 10);
    EXPECT_EQ(greek, (std::vector<TDictionaryKey>{{"G25", "ἀγαπάω"}, {"G26", "ἀγάπη"}}));
}

TEST(StudyDictionary, RepeatedOrEmptyKeysAreNotWritten) {
    // The bodies differ, so it is the repeated key alone that is refused.
    EXPECT_THROW(lumeria::DictionaryBytes({{"A", "", "", "", "x"}, {"A", "", "", "", "y"}}),
                 EStudyStoreError);
    EXPECT_THROW(lumeria::DictionaryBytes({{" ", "", "", "", "x"}}), EStudyStoreError);
}

TEST(StudyDictionary, ADamagedFileIsRefusedNamingIt) {
    const std::string good = lumeria::DictionaryBytes(GreekEntries());
    // "A changed count" puts 9 into a file of four entries. The empty file does exist, so it must
    // be reported as damaged and by name, while for the absent file at the end of the test only
    // the type of the error is checked.
    const struct {
        const char* name;
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"empty", [](std::string) { return std::string(); }},
        {"another magic", [](std::string b) { return b.replace(0, 1, "X"); }},
        {"a changed count", [](std::string b) { return b.replace(8, 1, "\x09"); }},
        {"a changed entry", [](std::string b) { return b.replace(b.size() - 3, 1, "#"); }},
    };
    // Read entry by entry.
    const std::function<void(const TDictionary&)> reads[] = {
        [](const TDictionary& d) {
            for (const TDictionaryEntry& e : GreekEntries())
                d.Entry(e.key);
        },
    };
    for (const auto& c : cases) {
        for (const auto& read : reads) {
            TempDir dir;
            WriteDictionary(dir, GreekEntries());
            dir.Write(lumeria::kDictionaryFileName, c.damage(good));
            try {
                // Opening stands inside the try block here, unlike in the commentary's damage
                // test, so a fault may show either now or in the lookups that follow.
                const TDictionary dictionary(dir.Str());
                read(dictionary);
                ADD_FAILURE() << c.name << ": read without a fault";
            } catch (const EStudyStoreError& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find(lumeria::kDictionaryFileName), std::string::npos) << message;
                EXPECT_NE(message.find("damaged"), std::string::npos) << c.name << ": " << message;
            }
        }
    }
    TempDir missing;
    missing.Write("Text.ini", "[Text]\nKind=Dictionary\n");
    EXPECT_THROW(TDictionary{missing.Str()}, EStudyStoreError);
}

} // namespace
