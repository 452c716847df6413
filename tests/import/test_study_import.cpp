// SWORD commentaries and dictionaries read into the library from Debian's
// public-domain modules: Matthew Henry's commentary read by its files
// despite its .conf, Spurgeon on the Psalms, Strong's Greek and Hebrew and
// Nave's topics, found by verse, by number and by prefix.
#include "core/study_texts.h"
#include "import/library.h"
#include "import/study_markup.h"
#include "import/sword_manager.h"
#include "import/sword_study.h"
#include "qt_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#ifdef LUMERIA_WITH_SWORD
#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#endif

namespace imp = lumeria::import;
using lumeria::test::Q;
using lumeria::test::TempDir;

namespace {

#ifdef LUMERIA_WITH_SWORD

constexpr int kJohn = 43;
constexpr int kPsalms = 19;

bool Installed(const char* conf) {
    return std::filesystem::exists(std::string("/usr/share/sword/mods.d/") + conf);
}

// A module imported as text `id` of a library in `dir`, its warnings kept.
struct TImported {
    std::string folder;
    QStringList warnings;
    imp::TImportSummary summary;
};

TImported Import(const TempDir& dir, const QString& module) {
    TImported imported;
    imp::TImportLog log;
    log.warning = [&imported](const QString& text) { imported.warnings << text; };
    const QString books = Q(dir.Path() / "Books");
    imported.summary = imp::ImportText(QStringLiteral("sword:") + module, books, module, {}, log);
    imported.folder = imp::TextFolder(books, module).toStdString();
    return imported;
}

// The markup of the entry libsword gives at `place` once the module is made
// from its config section with `driver`.
std::string LibswordEntry(const char* module, const char* driver, const char* place) {
    imp::TSwordManager manager(new sword::MarkupFilterMgr(sword::FMT_OSIS, sword::ENC_UTF8));
    sword::SWModule* installed = manager.getModule(module);
    if (!installed)
        return {};
    sword::ConfigEntMap section = installed->getConfig();
    section.erase("ModDrv");
    section.insert(sword::ConfigEntMap::value_type("ModDrv", driver));
    std::unique_ptr<sword::SWModule> made(manager.createModule(module, driver, section));
    made->setKey(place);
    const std::optional<imp::TStudyMarkup> markup =
        imp::StudyMarkupOfXml(QString::fromUtf8(made->getRawEntry()), {{}, QString::fromLatin1(module)});
    return markup ? markup->markup.toStdString() : std::string();
}

#endif

// Debian's MHCC names the driver zCom4 for data files written by zCom: it
// is read by its files, with a warning naming both, and John 1:1 gets the
// comment on John 1:1-5, as libsword gives it once told the right driver.
TEST(StudyImport, MatthewHenryIsReadByItsFilesNotItsConf) {
#ifndef LUMERIA_WITH_SWORD
    GTEST_SKIP() << "built without libsword";
#else
    if (!Installed("mhcc.conf"))
        GTEST_SKIP() << "the SWORD module MHCC is not installed (sword-comm-mhcc)";
    TempDir dir;
    const TImported mhcc = Import(dir, QStringLiteral("MHCC"));
    EXPECT_EQ(mhcc.summary.kind, lumeria::ETextKind::Commentary);
    ASSERT_EQ(mhcc.warnings.filter(QStringLiteral("zCom4")).size(), 1)
        << mhcc.warnings.join(u'\n').toStdString();
    EXPECT_TRUE(mhcc.warnings.filter(QStringLiteral("zCom4"))[0].contains(QLatin1String("read as zCom")));

    const lumeria::TCommentary commentary(mhcc.folder);
    EXPECT_EQ(commentary.Manifest().versification, "KJV");
    const std::string expected = LibswordEntry("MHCC", "zCom", "John 1:1");
    ASSERT_FALSE(expected.empty());
    // The conf's own driver reads another entry there (John 12:44-50's).
    EXPECT_NE(LibswordEntry("MHCC", "zCom4", "John 1:1"), expected);
    for (const int verse : {1, 3, 5}) {
        const auto entry = commentary.EntryFor(kJohn, 1, verse);
        ASSERT_TRUE(entry) << verse;
        EXPECT_EQ(entry->markup, expected) << verse;
        EXPECT_EQ(std::make_tuple(entry->chapter, entry->verse, entry->lastChapter, entry->lastVerse),
                  std::make_tuple(1, 1, 1, 5));
    }
    const auto next = commentary.EntryFor(kJohn, 1, 6);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->verse, 6);
    EXPECT_EQ(next->markup, LibswordEntry("MHCC", "zCom", "John 1:6"));

    // A store file cut short is refused, naming the file.
    const std::filesystem::path john =
        std::filesystem::path(mhcc.folder) / lumeria::CommentaryFileName(kJohn);
    std::filesystem::resize_file(john, std::filesystem::file_size(john) - 100);
    const lumeria::TCommentary damaged(mhcc.folder);
    try {
        damaged.EntryFor(kJohn, 1, 1);
        ADD_FAILURE() << "a damaged file read";
    } catch (const lumeria::EStudyStoreError& e) {
        EXPECT_NE(std::string(e.what()).find(john.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
#endif
}

// Spurgeon's Treasury of David keeps the Psalms in the KJV's numbering:
// Psalm 23 is the shepherd's psalm.
TEST(StudyImport, SpurgeonOnPsalm23) {
#ifndef LUMERIA_WITH_SWORD
    GTEST_SKIP() << "built without libsword";
#else
    if (!Installed("tdavid.conf"))
        GTEST_SKIP() << "the SWORD module TDavid is not installed (sword-comm-tdavid)";
    TempDir dir;
    const TImported tdavid = Import(dir, QStringLiteral("TDavid"));
    EXPECT_TRUE(tdavid.warnings.isEmpty()) << tdavid.warnings.join(u'\n').toStdString();
    const lumeria::TCommentary commentary(tdavid.folder);
    const auto entry = commentary.EntryFor(kPsalms, 23, 1);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->markup.rfind("<b>Psalm 23 OVERVIEW</b>\n\n", 0), 0u) << entry->markup.substr(0, 200);
    EXPECT_NE(entry->markup.find("Heavenly Pastoral"), std::string::npos);
    EXPECT_EQ(entry->markup.find("<div"), std::string::npos);
    EXPECT_EQ(entry->markup, LibswordEntry("TDavid", "zCom4", "Psalm 23:1"));
    EXPECT_FALSE(commentary.HasBook(kJohn));
    // Its one entry on each Psalm is on the whole Psalm: found from any of
    // its verses, and only from its own.
    struct Case {
        int chapter, verse, first, last;
    };
    for (const Case& c :
         {Case{23, 4, 23, 6}, Case{23, 6, 23, 6}, Case{119, 176, 119, 176}, Case{117, 2, 117, 2}}) {
        const auto found = commentary.EntryFor(kPsalms, c.chapter, c.verse);
        ASSERT_TRUE(found) << c.chapter << ":" << c.verse;
        EXPECT_EQ(found->chapter, c.first);
        EXPECT_EQ(found->verse, 1);
        EXPECT_EQ(found->lastChapter, c.first);
        EXPECT_EQ(found->lastVerse, c.last) << c.chapter << ":" << c.verse;
    }
#endif
}

// Strong's lexicons keyed by our numbers: the headword in its own script,
// its transliteration and the definition, with its links to other entries.
// Debian's Hebrew one names no encoding for its UTF-8 entries.
TEST(StudyImport, StrongsGreekAndHebrewEntriesByNumber) {
#ifndef LUMERIA_WITH_SWORD
    GTEST_SKIP() << "built without libsword";
#else
    if (!Installed("strongsgreek.conf") || !Installed("strongshebrew.conf"))
        GTEST_SKIP() << "Strong's SWORD dictionaries are not installed (sword-dict-strongs-greek, -hebrew)";
    TempDir dir;
    const TImported greek = Import(dir, QStringLiteral("StrongsGreek"));
    const TImported hebrew = Import(dir, QStringLiteral("StrongsHebrew"));
    EXPECT_EQ(hebrew.warnings.filter(QStringLiteral("UTF-8")).size(), 1)
        << hebrew.warnings.join(u'\n').toStdString();
    const struct {
        const TImported* module;
        const char* number;
        const char* headword;
        const char* transliteration;
        const char* definition;
        const char* link;
    } cases[] = {
        {&greek, "G26", "ἀγάπη", "agápē", "love, i.e. affection or benevolence",
         "<ref to=\"strong:G25\">G25</ref>"},
        {&hebrew, "H430", "אלהים", "'ĕlôhîym", "<i>gods</i> in the ordinary sense",
         "<ref to=\"strong:H433\">H433</ref>"},
    };
    for (const auto& c : cases) {
        const lumeria::TDictionary dictionary(c.module->folder);
        const auto entry = dictionary.StrongEntry(c.number);
        ASSERT_TRUE(entry) << c.number;
        EXPECT_EQ(entry->key, c.number);
        EXPECT_EQ(entry->headword, c.headword);
        EXPECT_EQ(entry->transliteration, c.transliteration);
        EXPECT_NE(entry->markup.find(c.definition), std::string::npos) << entry->markup;
        EXPECT_NE(entry->markup.find(c.link), std::string::npos) << entry->markup;
        // Neither the headword nor the Greek's Beta code stays in the text.
        EXPECT_EQ(entry->markup.find(c.headword), std::string::npos) << entry->markup;
        EXPECT_EQ(entry->markup.find("A)GA/PH"), std::string::npos) << entry->markup;
    }
    const lumeria::TDictionary greekDictionary(greek.folder);
    EXPECT_EQ(greekDictionary.Manifest().strongs, 'G');
    EXPECT_FALSE(greekDictionary.StrongEntry("H430"));
    // A headword typed without its accents, in either script.
    using Keys = std::vector<lumeria::TDictionaryKey>;
    EXPECT_EQ(greekDictionary.KeysFrom("agape", 2), (Keys{{"G26", "agápē"}, {"G27", "agapētós"}}));
    EXPECT_EQ(greekDictionary.KeysFrom("ΑΓΑΠΗ", 1), (Keys{{"G26", "ἀγάπη"}}));
    EXPECT_EQ(lumeria::TDictionary(hebrew.folder).KeysFrom("elohiym", 1), (Keys{{"H430", "'ĕlôhîym"}}));
#endif
}

// A topic of Nave's lists its verses, each a link in OSIS.
TEST(StudyImport, NavesTopicLinksItsVerses) {
#ifndef LUMERIA_WITH_SWORD
    GTEST_SKIP() << "built without libsword";
#else
    if (!Installed("nave.conf"))
        GTEST_SKIP() << "the SWORD module Nave is not installed (sword-dict-naves)";
    TempDir dir;
    const TImported nave = Import(dir, QStringLiteral("Nave"));
    const lumeria::TDictionary dictionary(nave.folder);
    EXPECT_EQ(dictionary.Manifest().strongs, 0);
    const auto abel = dictionary.Entry("abel");
    ASSERT_TRUE(abel);
    EXPECT_EQ(abel->key, "ABEL");
    for (const char* link : {"<ref to=\"Gen.4.1-Gen.4.15\">Ge 4:1-15</ref>",
                             "<ref to=\"Matt.23.35\">Mt 23:35</ref>", "<ref to=\"1Sam.6.18\">1Sa 6:18</ref>"})
        EXPECT_NE(abel->markup.find(link), std::string::npos) << link << "\n" << abel->markup;
    // Its two senses are paragraphs of their own.
    EXPECT_NE(abel->markup.find("\n\n2. A stone"), std::string::npos) << abel->markup;
    const auto keys = dictionary.KeysFrom("abel", 3);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys[0].key, "ABEL");

    // The library lists it as a dictionary; a commentary or dictionary is
    // never the main text.
    const auto listed = imp::FindText(Q(dir.Path() / "Books"), QStringLiteral("Nave"));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->Kind(), lumeria::ETextKind::Dictionary);
    EXPECT_FALSE(listed->IsBible());
    EXPECT_THROW(imp::ImportText(QStringLiteral("sword:Nave"), Q(dir.Path() / "Books"),
                                 QString::fromLatin1(imp::kMainTextId), {}),
                 imp::EImportError);
#endif
}

} // namespace

namespace {

#ifdef LUMERIA_WITH_SWORD

// A copy of an installed module in a library of its own, for damaging.
std::filesystem::path CopyModule(const TempDir& dir, const char* conf, const char* data) {
    namespace fs = std::filesystem;
    const fs::path root = dir.Path() / "sword";
    fs::create_directories(root / "mods.d");
    fs::copy_file(fs::path("/usr/share/sword/mods.d") / conf, root / "mods.d" / conf);
    fs::create_directories(root / data);
    fs::copy(fs::path("/usr/share/sword") / data, root / data);
    return root;
}

void Patch(const std::filesystem::path& file, std::size_t at, const std::string& bytes) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#endif

// References written as text, as ThML and Scofield's notes write them, are
// read by libsword's parser into the first passage they name.
TEST(HostileStudyModule, PassagesWrittenAsTextNameTheirFirstPlace) {
#ifndef LUMERIA_WITH_SWORD
    GTEST_SKIP() << "built without libsword";
#else
    const struct {
        const char* passage;
        const char* context;
        const char* osis;
    } cases[] = {
        {"joh 21:24", "", "John.21.24"},
        {"Joh 3:16; Ro 5:8", "", "John.3.16"},
        {"lu 17:26-29 lu 17:32", "", "Luke.17.26-Luke.17.29"},
        {"1 John 3:16", "", "1John.3.16"},
        {"Song of Solomon 2:1", "", "Song.2.1"},
        {"ver. 5", "John.1.1", "John.1.5"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imp::OsisOfPassage(QString::fromUtf8(c.passage), QString::fromUtf8(c.context),
                                     QStringLiteral("KJV"))
                      .toStdString(),
                  c.osis)
            << c.passage;
#endif
}

// A module whose index files point outside its data is refused before
// libsword reads it, and nothing is written.
TEST(HostileStudyModule, ADamagedIndexIsRefusedBeforeLibswordReadsIt) {
#ifndef LUMERIA_WITH_SWORD
    GTEST_SKIP() << "built without libsword";
#else
    if (!Installed("mhcc.conf") || !Installed("strongsgreek.conf"))
        GTEST_SKIP() << "the SWORD modules MHCC and StrongsGreek are not installed";
    namespace fs = std::filesystem;
    const char* mhcc = "modules/comments/zcom/mhcc";
    const char* greek = "modules/lexdict/zld/strongsgreek";
    const struct {
        const char* name;
        const char* conf;
        const char* data;
        std::function<void(const fs::path&)> damage;
        const char* why;
    } cases[] = {
        {"a verse index cut short", "mhcc.conf", mhcc,
         [](const fs::path& d) { fs::resize_file(d / "nt.bzv", fs::file_size(d / "nt.bzv") - 3); },
         "no whole number"},
        {"a block beyond the data", "mhcc.conf", mhcc,
         [](const fs::path& d) { Patch(d / "ot.bzs", 0, "\xFF\xFF\xFF\x7F"); }, "block 0"},
        {"an entry beyond its block", "mhcc.conf", mhcc,
         // Matthew 1:1's record (zCom: block, offset, 2-byte size) names a
         // block the module lacks.
         [](const fs::path& d) {
             Patch(d / "nt.bzv", 10 * 3, "\xFF\xFF\xFF\x7F");
             Patch(d / "nt.bzv", 10 * 3 + 8, std::string("\x01\x00", 2));
         },
         "outside its block"},
        {"a dictionary's text cut short", "strongsgreek.conf", greek,
         [](const fs::path& d) { fs::resize_file(d / "dict.zdt", 1000); }, "past the end"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path root = CopyModule(dir, c.conf, c.data);
        c.damage(root / c.data);
        const QString books = Q(dir.Path() / "Books");
        try {
            imp::ImportText(Q(root / "mods.d" / c.conf), books, QStringLiteral("t"), {});
            ADD_FAILURE() << c.name << ": imported";
        } catch (const imp::EImportError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("damaged"), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << c.name << ": " << message;
        }
        EXPECT_FALSE(imp::FindText(books, QStringLiteral("t"))) << c.name;
    }
#endif
}

} // namespace
