// The library of texts: manifests, the import of a text beside the main one,
// the list, and removal, all or nothing.
#include "core/cp1251.h"
#include "core/versification.h"
#include "english_book_names.h"
#include "fifo_watch.h"
#include "format_writer.h"
#include "import/folder_lock.h"
#include "import/library.h"
#include "import/locations.h"
#include "import/manifest.h"
#include "qt_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace imp = lumeria::import;
using lumeria::test::Q;
using lumeria::test::ReadBytes;
using lumeria::test::TempDir;

namespace {

TEST(Manifest, IsWrittenAndReadBack) {
    const imp::TTextManifest m{QStringLiteral("Синодальный перевод"),
                               QStringLiteral("СП"),
                               QStringLiteral("ru"),
                               QStringLiteral("Synodal"),
                               QStringLiteral("/home/a/b = c"),
                               QStringLiteral("2026-12-16T10:00:00Z"),
                               QStringLiteral("UTF-8"),
                               QStringLiteral("Dictionary"),
                               QStringLiteral("G")};
    const std::string bytes = imp::ManifestBytes(m);
    EXPECT_EQ(bytes.rfind("[Text]\n", 0), 0u) << bytes;
    EXPECT_EQ(imp::ParseManifest(bytes), m);

    // A value never spills onto a line of its own.
    imp::TTextManifest broken = m;
    broken.name = QStringLiteral("two\nlines\rShortName=X");
    const imp::TTextManifest read = imp::ParseManifest(imp::ManifestBytes(broken));
    EXPECT_EQ(read.name, QStringLiteral("two lines ShortName=X"));
    EXPECT_EQ(read.shortName, QStringLiteral("СП"));

    // Hand-edited files: CR LF, blanks, comments and unknown keys.
    const imp::TTextManifest edited = imp::ParseManifest(
        "; a note\r\n[Text]\r\n  Name = King James Version \r\nFoo=bar\r\nLanguage=en\r\nnot a line\r\n");
    EXPECT_EQ(edited.name, QStringLiteral("King James Version"));
    EXPECT_EQ(edited.language, QStringLiteral("en"));
    EXPECT_TRUE(edited.shortName.isEmpty());

    EXPECT_EQ(imp::ShortNameOf(QStringLiteral(" Новый русский перевод ")), QStringLiteral("Новый ру"));
    EXPECT_EQ(imp::ShortNameOf(QStringLiteral("KJV")), QStringLiteral("KJV"));
}

TEST(TextIds, AreSafeFolderNames) {
    for (const char* good : {"kjv", "KJV-2006", "ukr_ogienko", "1", "main"})
        EXPECT_TRUE(imp::IsTextId(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", ".", "..", ".kjv", "-kjv", "a/b", "a\\b", "кжв", "a b",
                            "abcdefghijabcdefghijabcdefghijabc", "kjv\n", "kjv\r\n", "\nkjv", "k\njv"})
        EXPECT_FALSE(imp::IsTextId(QString::fromUtf8(bad))) << bad;
    EXPECT_THROW(imp::TextFolder(QStringLiteral("/x/Books"), QStringLiteral("../etc")), imp::EImportError);
    EXPECT_EQ(imp::TextFolder(QStringLiteral("/x/Books"), QStringLiteral("kjv")),
              QStringLiteral("/x/Texts/kjv"));
    EXPECT_EQ(imp::TextFolder(QStringLiteral("/x/Books"), QStringLiteral("main")),
              QStringLiteral("/x/Books"));
}

TEST(PrintableText, EscapesWhatWouldBreakAColumnOrDriveATerminal) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"Синодальный перевод 😀", "Синодальный перевод 😀"},
        {"a\tb", "a\\x09b"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"x\r\ny\b", "x\\x0D\\x0Ay\\x08"},
        {"\u009b31m \u007f", "\\x9B31m \\x7F"},                // the one-character CSI, DEL
        {"\u202eabc\u200b\u2028", "\\u202Eabc\\u200B\\u2028"}, // a turn of direction, hidden marks
        {"C:\\Texts\\kjv", "C:\\Texts\\kjv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imp::PrintableText(QString::fromUtf8(c.text)).toStdString(), c.shown) << c.text;
    EXPECT_EQ(imp::PrintableText(QStringLiteral("a\nb\x1b"), true), QStringLiteral("a\nb\\x1B"));
}

// A text whose chapters have the verse counts of `system` in the Psalter
// (one verse a chapter elsewhere).
imp::TImportedBible BibleCounted(const char* system) {
    imp::TImportedBible bible;
    for (int b = 1; b <= lumeria::kBookCount; ++b) {
        imp::TImportedBook& book = bible.books[static_cast<std::size_t>(b - 1)];
        book.number = b;
        const int chapters = b == lumeria::kPsalterBook ? 150 : 1;
        for (int c = 1; c <= chapters; ++c) {
            const int verses =
                b == lumeria::kPsalterBook ? lumeria::VersificationVerseCount(system, b, c) : 1;
            book.chapters.emplace_back(static_cast<std::size_t>(verses), std::string("x"));
        }
    }
    return bible;
}

TEST(MakeManifest, TakesTheSourceTheUserAndTheVerseCounts) {
    imp::TImportedBible kjv = BibleCounted("KJV");
    kjv.metadata = {QStringLiteral("King James Version"),
                    QStringLiteral("KJV"),
                    QStringLiteral("en"),
                    QStringLiteral("KJV"),
                    {},
                    {},
                    {},
                    {},
                    {}};
    const QString input = QStringLiteral("sword:engKJV2006eb");

    imp::TTextManifest m = imp::MakeManifest(kjv, QStringLiteral("kjv"), input, {});
    EXPECT_EQ(m.name, QStringLiteral("King James Version"));
    EXPECT_EQ(m.shortName, QStringLiteral("KJV"));
    EXPECT_EQ(m.language, QStringLiteral("en"));
    EXPECT_EQ(m.versification, QStringLiteral("KJV"));
    EXPECT_EQ(m.source, input);
    EXPECT_FALSE(m.date.isEmpty());

    // The user's word over the source's; a short name cut to 8 characters;
    // a numbering in any letter case.
    m = imp::MakeManifest(kjv, QStringLiteral("kjv"), input,
                          {QStringLiteral("Библия короля Якова"), QStringLiteral("Король Яков"),
                           QStringLiteral("en-GB"), QStringLiteral("kjva")});
    EXPECT_EQ(m.name, QStringLiteral("Библия короля Якова"));
    EXPECT_EQ(m.shortName, QStringLiteral("Король Я"));
    EXPECT_EQ(m.language, QStringLiteral("en-GB"));
    if (lumeria::VersificationMappingAvailable()) {
        EXPECT_EQ(m.versification, QStringLiteral("KJVA"));
        // A numbering the user names wrongly is refused; one the source names
        // wrongly gives way to the verse counts.
        EXPECT_THROW(
            imp::MakeManifest(kjv, QStringLiteral("kjv"), input, {{}, {}, {}, QStringLiteral("Klingon")}),
            imp::EImportError);
        kjv.metadata.versification = QStringLiteral("Klingon");
        EXPECT_EQ(imp::MakeManifest(kjv, QStringLiteral("kjv"), input, {}).versification,
                  QStringLiteral("KJV"));
    }

    // A text that says nothing of itself: its numbering from its Psalter,
    // its names from its id; the main text is taken for the Synodal.
    const imp::TImportedBible plain = BibleCounted("Synodal");
    m = imp::MakeManifest(plain, QStringLiteral("rst2"), QStringLiteral("/in"), {});
    EXPECT_EQ(m.name, QStringLiteral("rst2"));
    EXPECT_EQ(m.shortName, QStringLiteral("rst2"));
    if (lumeria::VersificationMappingAvailable()) {
        EXPECT_EQ(m.versification, QStringLiteral("Synodal"));
    }
    m = imp::MakeManifest(plain, QStringLiteral("main"), QStringLiteral("/in"), {});
    EXPECT_EQ(m.name, QStringLiteral("Синодальный перевод"));
    EXPECT_EQ(m.shortName, QStringLiteral("СП"));
    EXPECT_EQ(m.language, QStringLiteral("ru"));
}

// File system calls that fail on a chosen one.
class TFailingOps : public imp::TFileOps {
public:
    int failRename = 0; // errno for Rename, 0: none
    int failRemove = 0;
    int Rename(const std::string& from, const std::string& to) override {
        return failRename ? failRename : TFileOps::Rename(from, to);
    }
    int Remove(const std::string& path) override { return failRemove ? failRemove : TFileOps::Remove(path); }
};

class Library : public ::testing::Test {
protected:
    std::filesystem::path Books() const { return dir.Path() / "data" / "Books"; }
    std::filesystem::path Texts() const { return dir.Path() / "data" / "Texts"; }

    // A small complete text folder, one chapter of two verses a book; `tag`
    // marks its verses, and Genesis 1:1 carries a pilcrow.
    std::filesystem::path WriteInput(const std::string& name, const std::string& tag) const {
        for (std::size_t i = 0; i < lumeria::test::kEnglishBookNames.size(); ++i) {
            const std::string abbr = lumeria::test::kEnglishBookNames[i];
            std::string text = abbr + " 1:1 " + (abbr == "Gen" ? "¶ " : "") + tag + " one\n" + abbr +
                               " 1:2 " + tag + " two\n";
            dir.Write(name + "/" + std::to_string(10 + i) + "-" + abbr + ".txt", text);
        }
        return dir.Path() / name;
    }

    std::string Import(const std::filesystem::path& input, const QString& id,
                       const imp::TTextOptions& options = {}) {
        try {
            imp::ImportText(Q(input), Q(Books()), id, options, Log());
            return {};
        } catch (const imp::EImportError& e) {
            return e.what();
        }
    }

    imp::TImportLog Log() {
        imp::TImportLog log;
        log.warning = [this](const QString& text) { warnings.push_back(text.toStdString()); };
        return log;
    }

    std::string Remove(const char* id, imp::TFileOps& ops = imp::SystemFileOps()) {
        try {
            imp::RemoveText(Q(Books()), QString::fromUtf8(id), Log(), ops);
            return {};
        } catch (const imp::EImportError& e) {
            return e.what();
        }
    }

    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& text : imp::ListTexts(Q(Books())))
            ids.push_back(text.id.toStdString());
        return ids;
    }

    TempDir dir;
    std::vector<std::string> warnings;
};

TEST_F(Library, TextsAreImportedBesideTheMainOneAndListed) {
    EXPECT_TRUE(Ids().empty());
    EXPECT_FALSE(imp::FindText(Q(Books()), QStringLiteral("main")));
    ASSERT_EQ(Import(WriteInput("main-in", "Стих"), QStringLiteral("main")), "");
    ASSERT_EQ(Import(WriteInput("b-in", "Verse"), QStringLiteral("b"),
                     {QStringLiteral("Text B"), {}, QStringLiteral("en"), {}}),
              "");
    ASSERT_EQ(Import(WriteInput("a-in", "Vers"), QStringLiteral("a")), "");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"main", "a", "b"}));

    const auto texts = imp::ListTexts(Q(Books()));
    EXPECT_EQ(texts[0].folder, Q(Books()));
    EXPECT_EQ(texts[0].manifest.shortName, QStringLiteral("СП"));
    EXPECT_EQ(texts[2].folder, Q(Texts() / "b"));
    EXPECT_EQ(texts[2].manifest.name, QStringLiteral("Text B"));
    EXPECT_EQ(texts[2].manifest.language, QStringLiteral("en"));
    EXPECT_EQ(texts[2].manifest.source, Q(dir.Path() / "b-in"));

    // The books and the manifest are in the text's folder; the pilcrow,
    // a mark of the layout, is left out.
    const std::string genesis = ReadBytes(Texts() / "b" / "Book1.boo");
    EXPECT_NE(genesis.find("\r\nVerse one\r\n"), std::string::npos) << genesis;
    EXPECT_EQ(genesis.find('\xB6'), std::string::npos);
    EXPECT_NE(ReadBytes(Texts() / "b" / "Text.ini").find("Name=Text B\n"), std::string::npos);
    EXPECT_NE(lumeria::Cp1251ToUtf8(ReadBytes(Books() / "Book1.boo")).find("Стих one"), std::string::npos)
        << "the main text stays its own";

    // A folder that is no text (no books, a bad id, a leftover) is not listed.
    std::filesystem::create_directories(Texts() / "empty");
    std::filesystem::create_directories(Texts() / ".c.removed");
    std::filesystem::copy(Texts() / "a", Texts() / "bad id");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"main", "a", "b"}));

    // A text read alone is the one listed; one not listed is not found.
    for (const auto& text : imp::ListTexts(Q(Books()))) {
        SCOPED_TRACE(text.id.toStdString());
        const auto found = imp::FindText(Q(Books()), text.id);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->folder, text.folder);
        EXPECT_TRUE(found->manifest == text.manifest);
    }
    for (const char* id : {"empty", ".c.removed", "bad id", "gone", "", "../Books"})
        EXPECT_FALSE(imp::FindText(Q(Books()), QString::fromUtf8(id))) << id;
}

// The libraries of several data folders read as one: each text once, the
// first folder's where two hold the same id, the other named; the main text
// first wherever it was found.
TEST_F(Library, FoldersAreReadAsOneLibraryFirstFolderFirst) {
    const auto text = [this](const std::string& folder, const std::string& name) {
        dir.Write(folder + "/Book1.boo", "x\r\n");
        dir.Write(folder + "/Text.ini",
                  imp::ManifestBytes({QString::fromStdString(name), {}, {}, {}, {}, {}, {}, {}, {}}));
    };
    text("bin/Books", "Beside");
    text("bin/Texts/kjv", "KJV beside");
    text("user/Books", "User's main");
    text("user/Texts/kjv", "KJV of the user");
    text("user/Texts/web", "WEB");
    text("system/Texts/asv", "ASV");
    const QString bin = Q(dir.Path() / "bin/Books");
    const QString user = Q(dir.Path() / "user/Books");
    const QString system = Q(dir.Path() / "system/Books");

    struct Case {
        const char* name;
        QStringList folders;
        std::vector<std::string> listed; // "id name", in order
        std::map<std::string, QStringList> hidden;
    };
    const std::vector<Case> cases = {
        {"beside the program first",
         {bin, user, system},
         {"main Beside", "kjv KJV beside", "web WEB", "asv ASV"},
         {{"main", {user}}, {"kjv", {Q(dir.Path() / "user/Texts/kjv")}}}},
        {"the user's first",
         {user, bin},
         {"main User's main", "kjv KJV of the user", "web WEB"},
         {{"main", {bin}}, {"kjv", {Q(dir.Path() / "bin/Texts/kjv")}}}},
        {"no main text in the first folder",
         {system, user},
         {"main User's main", "asv ASV", "kjv KJV of the user", "web WEB"},
         {}},
        {"one folder", {system}, {"asv ASV"}, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<std::string> listed;
        for (const imp::TLibraryText& t : imp::ListTexts(tc.folders)) {
            listed.push_back(t.id.toStdString() + " " + t.manifest.name.toStdString());
            const auto hidden = tc.hidden.find(t.id.toStdString());
            EXPECT_EQ(t.hidden, hidden == tc.hidden.end() ? QStringList() : hidden->second) << listed.back();
            // Read alone, a text is the one listed, from the library it is in.
            const auto found = imp::FindText(tc.folders, t.id);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->folder, t.folder);
            EXPECT_EQ(imp::TextFolder(found->booksFolder, t.id), t.folder);
        }
        EXPECT_EQ(listed, tc.listed);
    }
    EXPECT_FALSE(imp::FindText(QStringList{bin, user}, QStringLiteral("asv")));

    // The reader's folders: the one in use first, each once.
    const imp::TBooksFolders standard{system, user, {bin, user}};
    EXPECT_EQ(imp::LibraryFolders(standard), (QStringList{user, system, bin}));

    // A library goes where it can be written, else into the user's.
    dir.Write("file", "x");
    const QString unwritable = Q(dir.Path() / "file/Books");
    EXPECT_TRUE(imp::CanWriteLibrary(Q(dir.Path() / "new/deeper/Books")));
    EXPECT_FALSE(imp::CanWriteLibrary(unwritable));
    EXPECT_EQ(imp::LibraryImportFolder(bin, user), bin);
    EXPECT_EQ(imp::LibraryImportFolder(unwritable, user), user);
}

TEST_F(Library, ReplacingATextIsAllOrNothing) {
    ASSERT_EQ(Import(WriteInput("v1", "First"), QStringLiteral("t"), {QStringLiteral("One"), {}, {}, {}}),
              "");
    const std::string books = ReadBytes(Texts() / "t" / "Book19.boo");
    const std::string manifest = ReadBytes(Texts() / "t" / "Text.ini");

    // A fault in the new input: the old text and its manifest stay.
    const auto bad = WriteInput("v2", "Second");
    dir.Write("v2/27-Mal.txt", "Mal 1:1 x\nMall 1:2 y\n");
    EXPECT_NE(Import(bad, QStringLiteral("t"), {QStringLiteral("Two"), {}, {}, {}}).find("Mall"),
              std::string::npos);
    EXPECT_EQ(ReadBytes(Texts() / "t" / "Book19.boo"), books);
    EXPECT_EQ(ReadBytes(Texts() / "t" / "Text.ini"), manifest);

    // A good one replaces both, and nothing else is left beside it.
    ASSERT_EQ(Import(WriteInput("v3", "Third"), QStringLiteral("t"), {QStringLiteral("Three"), {}, {}, {}}),
              "");
    EXPECT_NE(ReadBytes(Texts() / "t" / "Book19.boo").find("Third one"), std::string::npos);
    EXPECT_EQ(imp::ReadManifest(Q(Texts() / "t")).name, QStringLiteral("Three"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Texts()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"t"});
}

TEST_F(Library, RemovalIsAllOrNothing) {
    ASSERT_EQ(Import(WriteInput("in", "Verse"), QStringLiteral("main")), "");
    ASSERT_EQ(Import(dir.Path() / "in", QStringLiteral("x")), "");
    ASSERT_EQ(Import(dir.Path() / "in", QStringLiteral("y")), "");

    TFailingOps ops;
    // The folder cannot be moved out of the library: all of it stays.
    ops.failRename = EACCES;
    EXPECT_NE(Remove("x", ops).find("cannot remove the text"), std::string::npos);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"main", "x", "y"}));
    EXPECT_TRUE(std::filesystem::exists(Texts() / "x" / "Book66.boo"));
    ops.failRename = 0;

    // Moved out, but not deleted: the text is gone from the library with a
    // warning, and what is left goes at the next removal.
    ops.failRemove = EIO;
    EXPECT_EQ(Remove("x", ops), "");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"main", "y"}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("next removal"), std::string::npos) << warnings[0];
    EXPECT_TRUE(std::filesystem::exists(Texts() / ".x.removed"));
    ops.failRemove = 0;
    EXPECT_EQ(Remove("y", ops), "");
    EXPECT_EQ(Ids(), std::vector<std::string>{"main"});
    EXPECT_TRUE(std::filesystem::is_empty(Texts()));

    EXPECT_NE(Remove("y", ops).find("no text \"y\""), std::string::npos);
    EXPECT_NE(Remove("main", ops).find("main text"), std::string::npos);
    EXPECT_NE(Remove("../data", ops).find("not a text id"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Books() / "Book1.boo"));
}

// A folder of the library that cannot be made says why: what stands in its
// way, named, and left as it is.
TEST_F(Library, AFileInPlaceOfAFolderOfTheLibraryIsNamed) {
    WriteInput("in", "Verse");
    struct Case {
        const char* name;
        const char* id;
        const char* blocker; // under the test's folder
        bool link;           // a link to nothing, else a file
        const char* made;    // the folder that cannot be made
        const char* why;
    };
    const std::vector<Case> cases = {
        {"Texts a file", "kjv", "data/Texts", false, "data/Texts", "is a file"},
        {"Texts a link to nothing", "kjv", "data/Texts", true, "data/Texts", "is not a folder"},
        {"the data folder a file", "main", "data", false, "data", "is a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.Path() / "data");
        const auto blocker = dir.Path() / c.blocker;
        std::filesystem::create_directories(blocker.parent_path());
        if (c.link)
            std::filesystem::create_symlink(dir.Path() / "nowhere", blocker);
        else
            dir.Write(c.blocker, "mine");
        const std::string error = Import(dir.Path() / "in", QString::fromLatin1(c.id));
        EXPECT_NE(error.find((dir.Path() / c.made).string() +
                             ": cannot create the folder: " + blocker.string() + " " + c.why),
                  std::string::npos)
            << error;
        if (c.link)
            EXPECT_TRUE(std::filesystem::is_symlink(blocker));
        else
            EXPECT_EQ(ReadBytes(blocker), "mine");
    }
}

// Only a text is removed: a folder of Texts with neither its first book nor
// a manifest, which the listing does not list either, is someone's own and
// stays as it is, whatever else it holds.
TEST_F(Library, AFolderThatIsNoTextIsNotRemoved) {
    struct Case {
        const char* id;
        std::vector<const char*> files; // in Texts/<id>
        bool text;
    };
    const std::vector<Case> cases = {
        {"empty", {}, false},
        {"notes", {"notes.txt", "sub/Book1.boo"}, false},
        {"later", {"Book2.boo", "Book66.boo"}, false},
        {"books", {"Book1.boo"}, true},
        {"manifest", {"Text.ini"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto folder = Texts() / c.id;
        std::filesystem::create_directories(folder);
        for (const char* file : c.files)
            dir.Write("data/Texts/" + std::string(c.id) + "/" + file, "x\r\n");
        const std::string error = Remove(c.id);
        if (c.text) {
            EXPECT_EQ(error, "");
            EXPECT_FALSE(std::filesystem::exists(folder));
        } else {
            EXPECT_NE(error.find(folder.string() + ": not a text"), std::string::npos) << error;
            EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
            for (const char* file : c.files)
                EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
            EXPECT_TRUE(std::filesystem::is_directory(folder));
        }
    }
    // Nothing of the refused removals is left beside them.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Texts()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"empty", "later", "notes"}));
}

// A finder gives what FindText gives, read again only when the text's files
// changed: replaced, removed, imported again, its books gone.
TEST_F(Library, AFinderReadsATextAgainWhenItsFilesChange) {
    imp::TTextFinder finder;
    const auto name = [&](const char* id) {
        const auto text = finder.Find(Q(Books()), QString::fromUtf8(id));
        return text ? text->manifest.name.toStdString() : std::string("(none)");
    };
    EXPECT_EQ(name("main"), "(none)");
    EXPECT_EQ(name("t"), "(none)");
    ASSERT_EQ(Import(WriteInput("in", "Verse"), QStringLiteral("main"), {QStringLiteral("Mine"), {}, {}, {}}),
              "");
    ASSERT_EQ(Import(dir.Path() / "in", QStringLiteral("t"), {QStringLiteral("One"), {}, {}, {}}), "");
    EXPECT_EQ(name("main"), "Mine");
    EXPECT_EQ(name("t"), "One");
    const auto found = finder.Find(Q(Books()), QStringLiteral("t"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder, Q(Texts() / "t"));
    EXPECT_TRUE(found->manifest == imp::FindText(Q(Books()), QStringLiteral("t"))->manifest);

    // Replaced by a manifest of the same size.
    ASSERT_EQ(Import(dir.Path() / "in", QStringLiteral("t"), {QStringLiteral("Two"), {}, {}, {}}), "");
    EXPECT_EQ(name("t"), "Two");
    // An unchanged text is not read again: an edit that puts the manifest's
    // time and size back is not seen.
    const auto manifest = Texts() / "t" / "Text.ini";
    const auto written = std::filesystem::last_write_time(manifest);
    std::string text = ReadBytes(manifest);
    text.replace(text.find("Name=Two"), 8, "Name=Six");
    dir.Write("data/Texts/t/Text.ini", text);
    std::filesystem::last_write_time(manifest, written);
    EXPECT_EQ(name("t"), "Two");
    std::filesystem::last_write_time(manifest, written + std::chrono::seconds(1));
    EXPECT_EQ(name("t"), "Six");

    // Its first book gone, it is no text any more; removed, neither.
    std::filesystem::rename(Texts() / "t" / "Book1.boo", dir.Path() / "Book1.boo");
    EXPECT_EQ(name("t"), "(none)");
    std::filesystem::rename(dir.Path() / "Book1.boo", Texts() / "t" / "Book1.boo");
    EXPECT_EQ(name("t"), "Six");
    EXPECT_EQ(Remove("t"), "");
    EXPECT_EQ(name("t"), "(none)");
    ASSERT_EQ(Import(dir.Path() / "in", QStringLiteral("t"), {QStringLiteral("Ten"), {}, {}, {}}), "");
    EXPECT_EQ(name("t"), "Ten");

    // A manifest that goes leaves the defaults; a name that is no id is none.
    std::filesystem::remove(Books() / "Text.ini");
    EXPECT_EQ(name("main"), "Синодальный перевод");
    for (const char* id : {"bad id", "", "../Books"})
        EXPECT_EQ(name(id), "(none)") << id;
}

// A removal and an import of the same text never run at once: the removal
// is refused while the import holds the text, and takes with the text what
// an import of it killed half-way left beside it.
TEST_F(Library, RemovalAndAnImportOfTheTextExcludeEachOther) {
    ASSERT_EQ(Import(WriteInput("in", "Verse"), QStringLiteral("main")), "");
    ASSERT_EQ(Import(dir.Path() / "in", QStringLiteral("x")), "");
    {
        const imp::TImportLock running(Texts() / "x");
        ASSERT_TRUE(running.Held());
        EXPECT_NE(Remove("x").find("another import is writing"), std::string::npos);
        EXPECT_EQ(Ids(), (std::vector<std::string>{"main", "x"}));
    }
    {
        // Killed half-way: its mark stays, and the new set it was building.
        const imp::TImportLock killed(Texts() / "x");
        ASSERT_TRUE(killed.Held());
        dir.Write("data/Texts/.x.new/Book1.boo", "half");
    }
    ASSERT_TRUE(std::filesystem::exists(Texts() / ".x.import"));
    EXPECT_EQ(Remove("x"), "");
    EXPECT_EQ(Ids(), std::vector<std::string>{"main"});
    EXPECT_TRUE(std::filesystem::is_empty(Texts()));
    EXPECT_EQ(Import(dir.Path() / "in", QStringLiteral("x")), "");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"main", "x"}));
}

// Anything but a regular file where an import keeps its mark is neither
// opened for the lock nor taken for a mark: an import or a removal of the
// text stops at once with the mark's name, and leaves both as they are.
TEST_F(Library, AnythingButAFileInPlaceOfTheMarkStopsTheImport) {
    ASSERT_EQ(Import(WriteInput("in", "Verse"), QStringLiteral("x"), {QStringLiteral("X"), {}, {}, {}}), "");
    const auto mark = Texts() / ".x.import";
    lumeria::test::TFifoWatch pipes;
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a named pipe", [&] { pipes.Make(mark); }},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/null", mark); }},
        {"a link to a pipe",
         [&] {
             pipes.Make(dir.Path() / "pipe");
             std::filesystem::create_symlink(dir.Path() / "pipe", mark);
         }},
        {"a link to nothing", [&] { std::filesystem::create_symlink(dir.Path() / "nowhere", mark); }},
        {"a folder", [&] { std::filesystem::create_directories(mark); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.Path() / "pipe");
        c.make();
        const auto kind = std::filesystem::symlink_status(mark).type();
        for (const std::string& error :
             {Import(dir.Path() / "in", QStringLiteral("x"), {QStringLiteral("Y"), {}, {}, {}}), Remove("x")})
            EXPECT_NE(error.find(mark.string() + ": not a regular file"), std::string::npos) << error;
        EXPECT_EQ(std::filesystem::symlink_status(mark).type(), kind);
        EXPECT_EQ(imp::ReadManifest(Q(Texts() / "x")).name, QStringLiteral("X"));
        EXPECT_EQ(Ids(), std::vector<std::string>{"x"});
        std::filesystem::remove(mark);
    }
    EXPECT_FALSE(pipes.Waited());
    EXPECT_EQ(Remove("x"), "");
}

// A named pipe in any place of the library, or among the files of an input
// folder, is passed over or refused at once: a read of it would wait until
// someone wrote to it.
TEST_F(Library, NamedPipesAreNeverWaitedOn) {
    ASSERT_EQ(Import(WriteInput("in", "Verse"), QStringLiteral("main")), "");
    std::filesystem::create_directories(Texts());
    for (const char* id : {"a", "b", "c"})
        std::filesystem::copy(Books(), Texts() / id);
    lumeria::test::TFifoWatch pipes;
    for (const auto& file : {Books() / "Text.ini", Texts() / "a" / "Text.ini", Texts() / "b" / "Book1.boo"}) {
        std::filesystem::remove(file);
        pipes.Make(file);
    }
    pipes.Make(Texts() / "d");
    pipes.Make(Texts() / ".c.import");

    // A text with a pipe for its manifest is listed with the defaults; one
    // with a pipe for its first book, or a pipe for a folder, is no text.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"main", "a", "c"}));
    imp::TTextFinder finder;
    for (const char* id : {"main", "a", "b", "d"}) {
        SCOPED_TRACE(id);
        const auto found = imp::FindText(Q(Books()), QString::fromLatin1(id));
        EXPECT_EQ(found.has_value(), finder.Find(Q(Books()), QString::fromLatin1(id)).has_value());
        if (found) {
            EXPECT_TRUE(found->manifest == finder.Find(Q(Books()), QString::fromLatin1(id))->manifest);
        }
    }
    EXPECT_EQ(imp::FindText(Q(Books()), QStringLiteral("main"))->manifest.name,
              QStringLiteral("Синодальный перевод"));
    EXPECT_EQ(imp::FindText(Q(Books()), QStringLiteral("a"))->manifest.name, QStringLiteral("a"));

    // A text is imported over one with a pipe in it, and removed; a pipe for
    // an import's mark is no mark, and the text stays.
    EXPECT_EQ(Import(dir.Path() / "in", QStringLiteral("a"), {QStringLiteral("A"), {}, {}, {}}), "");
    EXPECT_EQ(imp::FindText(Q(Books()), QStringLiteral("a"))->manifest.name, QStringLiteral("A"));
    EXPECT_EQ(Remove("b"), "");
    EXPECT_NE(Remove("c").find(".c.import: not a regular file"), std::string::npos);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"main", "a", "c"}));

    // An input folder with a pipe among its files, by a link or not.
    pipes.Make(dir.Path() / "in" / "pipe");
    std::filesystem::create_symlink("pipe", dir.Path() / "in" / "99-Zz.txt");
    const std::string refused = Import(dir.Path() / "in", QStringLiteral("e"));
    EXPECT_NE(refused.find("99-Zz.txt: not a regular file"), std::string::npos) << refused;
    std::filesystem::create_directories(dir.Path() / "usfm");
    std::filesystem::create_symlink(dir.Path() / "in" / "pipe", dir.Path() / "usfm" / "01-GEN.usfm");
    const std::string usfm = Import(dir.Path() / "usfm", QStringLiteral("e"));
    EXPECT_NE(usfm.find("01-GEN.usfm: not a regular file"), std::string::npos) << usfm;

    // The whole folder of texts a pipe.
    const auto other = dir.Path() / "other";
    dir.Write("other/Books/Book1.boo", "Бытие\r\n");
    pipes.Make(other / "Texts");
    EXPECT_EQ(imp::ListTexts(Q(other / "Books")).size(), 1u);
    EXPECT_FALSE(imp::FindText(Q(other / "Books"), QStringLiteral("a")));

    // A pipe for a books folder is no folder; one for the mark an import
    // stopped half-way leaves is no mark either: the books are read where
    // they wait, and not moved back.
    pipes.Make(dir.Path() / "bin" / "Books");
    pipes.Make(dir.Path() / "usr" / ".Books.import");
    std::filesystem::create_directories(dir.Path() / "usr" / ".Books.old");
    const imp::TBooksFolders folders{
        Q(dir.Path() / "bin" / "Books"), Q(dir.Path() / "home" / "Books"), {Q(dir.Path() / "usr" / "Books")}};
    EXPECT_EQ(imp::FindBooksFolder(folders), Q(dir.Path() / "usr" / ".Books.old"));
    EXPECT_FALSE(pipes.Waited());
}

// What each format says of the text reaches the manifest, and its book names
// the book files.
TEST_F(Library, EachFormatsMetadataReachesTheManifest) {
    const auto& abbrs = lumeria::test::kEnglishBookNames;
    const auto& codes = lumeria::test::kUsfmCodes;
    std::string osis =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osis><osisText osisIDWork=\"T\" xml:lang=\"uk\">"
        "<header><work osisWork=\"Other\"><title>Wrong</title></work><work osisWork=\"T\">"
        "<title>Test OSIS</title><refSystem>Bible.KJV</refSystem></work></header>\n";
    std::string zefania =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XMLBIBLE><INFORMATION><title>Test "
        "Zefania</title><identifier>TZEF</identifier><language>de</language></INFORMATION>\n";
    for (std::size_t i = 0; i < abbrs.size(); ++i) {
        const std::string abbr = abbrs[i];
        const std::string code = codes[i];
        // Genesis has only a long name in the table of contents.
        dir.Write("usfm/" + std::to_string(10 + i) + "-" + code + ".usfm",
                  "\\id " + code + " Test USFM Bible\n" + (i == 0 ? "" : "\\h Head " + code + "\n") +
                      "\\toc1 Long " + code + "\n\\c 1\n\\p\n\\v 1 Text\n");
        osis += "<div type=\"book\" osisID=\"" + abbr + "\"><title" +
                (i == 0 ? " short=\"Genesis\">The First Book of Moses" : ">Title " + abbr) +
                "</title><chapter osisID=\"" + abbr + ".1\"><verse osisID=\"" + abbr + ".1.1\">Text</verse>" +
                "</chapter></div>\n";
        zefania += "<BIBLEBOOK bnumber=\"" + std::to_string(i + 1) + "\" bname=\"Name " + abbr +
                   "\"><CHAPTER cnumber=\"1\"><VERS vnumber=\"1\">Text</VERS></CHAPTER></BIBLEBOOK>\n";
    }
    dir.Write("bible.osis.xml", osis + "</osisText></osis>\n");
    dir.Write("zefania.xml", zefania + "</XMLBIBLE>\n");

    struct Case {
        const char* input;
        const char* name;
        const char* shortName;
        const char* language;
        const char* versification;
        const char* genesis; // the name lines of Genesis and Exodus
        const char* exodus;
    };
    const std::vector<Case> cases = {
        {"usfm", "Test USFM Bible", "Test USF", "", nullptr, "Long GEN", "Head EXO"},
        {"bible.osis.xml", "Test OSIS", "Test OSI", "uk", "KJV", "Genesis", "Title Exod"},
        {"zefania.xml", "Test Zefania", "TZEF", "de", nullptr, "Name Gen", "Name Exod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ASSERT_EQ(Import(dir.Path() / c.input, QStringLiteral("t")), "");
        const imp::TTextManifest m = imp::ReadManifest(Q(Texts() / "t"));
        EXPECT_EQ(m.name, QString::fromUtf8(c.name));
        EXPECT_EQ(m.shortName, QString::fromUtf8(c.shortName));
        EXPECT_EQ(m.language, QString::fromUtf8(c.language));
        if (c.versification && lumeria::VersificationMappingAvailable()) {
            EXPECT_EQ(m.versification, QString::fromUtf8(c.versification));
        }
        EXPECT_EQ(ReadBytes(Texts() / "t" / "Book1.boo").rfind(std::string(c.genesis) + "\r\n", 0), 0u);
        EXPECT_EQ(ReadBytes(Texts() / "t" / "Book2.boo").rfind(std::string(c.exodus) + "\r\n", 0), 0u);
        // The main text keeps the catalogue's names whatever its source says.
        ASSERT_EQ(Import(dir.Path() / c.input, QStringLiteral("main")), "");
        EXPECT_EQ(lumeria::Cp1251ToUtf8(ReadBytes(Books() / "Book2.boo")).rfind("Исход\r\n", 0), 0u);
        EXPECT_EQ(imp::ReadManifest(Q(Books())).name, QString::fromUtf8(c.name));
    }
}

} // namespace
