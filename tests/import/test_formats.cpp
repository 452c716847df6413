// The USFM, OSIS and SWORD readers: small texts written here at test time,
// and the real text converted at run time into each format, which must give
// the same book files as the per-book text import.
#include "core/bible.h"
#include "core/book_names.h"
#include "core/cp1251.h"
#include "english_book_names.h"
#include "format_writer.h"
#include "import/importer.h"
#include "import/library.h"
#include "import/sword.h"
#include "qt_path.h"
#include "script_verses.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace imp = lumeria::import;
using lumeria::Cp1251;
using lumeria::TBible;
using lumeria::test::Q;
using lumeria::test::ReadBytes;
using lumeria::test::TempDir;
using lumeria::test::TSourceBook;
using lumeria::test::WriteZip;

namespace {

// 66 books of two chapters (three and two verses), Cyrillic text.
std::vector<TSourceBook> SmallText() {
    // Each verse spells out its own chapter, verse and book, so a verse that lands in the wrong
    // place changes the result. The first verse of Genesis 2 reads "Стих 2:1 книги Gen — «ещё»",
    // which the OSIS test expects word for word.
    std::vector<TSourceBook> books;
    for (int w = 1; w <= 66; ++w) {
        TSourceBook book;
        book.western = w;
        // Western numbers start at 1 and the name table at 0, so book 1 takes entry 0 and book 66
        // takes entry 65.
        book.abbr = lumeria::test::kEnglishBookNames[static_cast<std::size_t>(w - 1)];
        for (int c = 1; c <= 2; ++c) {
            book.chapters.emplace_back();
            for (int v = 1; v <= (c == 1 ? 3 : 2); ++v)
                book.chapters.back().push_back("Стих " + std::to_string(c) + ":" + std::to_string(v) +
                                               " книги " + book.abbr + " — «ещё»");
        }
        books.push_back(std::move(book));
    }
    return books;
}

// Changes the first occurrence only. ASSERT_NE needs a void function, and on a miss it leaves this
// helper alone: the failure is recorded, but the calling test runs on with the text unchanged.
void Replace(std::string& text, const std::string& find, const std::string& replace) {
    const std::size_t at = text.find(find);
    ASSERT_NE(at, std::string::npos) << find;
    text.replace(at, find.size(), replace);
}

// Fixture for tests that import into a temporary folder and read the book files back. GoogleTest
// builds a new object for each test, so the folder, the collected warnings and the `utf8` flag
// never pass from one test to another.
class Formats : public ::testing::Test {
protected:
    std::filesystem::path Out() const { return dir.Path() / "Books"; }

    // The import's error message; empty when it succeeded.
    std::string Import(const std::filesystem::path& input) { return Import(Q(input)); }
    // Starts afresh at each call, so a test can import many inputs in a row and look at `warnings`
    // and the output of the last one only. Just EImportError becomes a message; an exception of an
    // unrelated type goes on to GoogleTest and fails the test.
    std::string Import(const QString& input) {
        warnings.clear();
        // Without this, books of an earlier import could pass for the result of this one, and the
        // checks that a failed import leaves no output folder would prove nothing.
        std::filesystem::remove_all(Out());
        imp::TImportLog log;
        log.warning = [this](const QString& text) { warnings.push_back(text.toStdString()); };
        // The flag is read here and again in Chapter(), so it must be set before the import and
        // stay as it is until the chapters are read.
        log.libraryText = utf8;
        try {
            imp::ImportBible(input, Q(Out()), log);
            return {};
        } catch (const imp::EImportError& e) {
            return e.what();
        }
    }

    // Chapter c of catalogue book n as written, verses in UTF-8.
    // Whether the import may write UTF-8, as into a text of the library (the
    // text read, the books are in UTF-8 where one of its letters is not in
    // Windows-1251).
    bool utf8 = false;

    // Reads the book file from the output folder again, so it sees what the import really wrote.
    // Verses are decoded from Windows-1251 unless `utf8` is set, in which case the bytes are taken
    // as they stand; the flag therefore suits only a text whose books did come out in UTF-8.
    std::vector<std::string> Chapter(int n, int c) const {
        TBible bible((Out() / "Book%d.boo").string());
        bible.LoadBook(n);
        std::string text;
        EXPECT_TRUE(bible.GetChapterText(n, c, text));
        std::vector<std::string> verses;
        // Each verse ends in "\r\n", the last one too. "a\r\nb\r\n" is six bytes: the first turn
        // takes "a" and moves to 3, the second takes "b" and moves to 6, which is the size, so no
        // empty verse follows.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            const std::string_view verse = std::string_view(text).substr(at, end - at);
            verses.push_back(utf8 ? std::string(verse) : lumeria::Cp1251ToUtf8(verse));
            at = end + 2;
        }
        return verses;
    }

    // The raw bytes of the 66 book files by name, so that comparing two of these maps compares two
    // whole imports. Import() deletes the files, so a result needed later must be copied out
    // before the next call.
    std::map<std::string, std::string> Books() const {
        std::map<std::string, std::string> files;
        for (int n = 1; n <= 66; ++n)
            files["Book" + std::to_string(n)] = ReadBytes(Out() / ("Book" + std::to_string(n) + ".boo"));
        return files;
    }

    // Looks for a part of a warning, not the whole, so tests pin down only the words that matter
    // to them.
    bool Warned(const std::string& part) const {
        for (const auto& w : warnings) {
            if (w.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    // The small text as USFM files in `folder`; `genesis` replaces the
    // file of Genesis when given.
    void WriteUsfm(const std::filesystem::path& folder, const std::string& genesis = {}) const {
        // Clears what an earlier case left, such as an added 67-TOB.usfm, and brings back a book a
        // test has removed.
        std::filesystem::remove_all(folder);
        lumeria::test::WriteUsfmFolder(SmallText(), folder);
        if (!genesis.empty()) {
            // The name has to be the one WriteUsfmFolder gives Genesis, so that the file is
            // replaced and not joined by a second Genesis. Binary mode keeps "\n" as one byte on
            // every platform.
            std::ofstream out(folder / "01-GEN.usfm", std::ios::binary | std::ios::trunc);
            out << genesis;
        }
    }

    // Warnings of the latest Import() call, in the order they came.
    std::vector<std::string> warnings;
    // Holds the inputs a test writes as well as the "Books" folder the import fills.
    TempDir dir;
};

const std::string kGenesisHead = "\\id GEN test\n\\h Бытие\n\\toc1 Бытие\n\\mt1 Бытие\n";
// A complete second chapter with the two verses Genesis has in the small text, so a case can vary
// chapter 1 alone.
const std::string kGenesisChapter2 = "\\c 2\n\\p\n\\v 1 два один\n\\v 2 два два\n";

// The text folder is imported first and its book files serve as the reference; the USFM folder and
// the zip must then give the same bytes in all 66 files.
TEST_F(Formats, UsfmFolderAndZipGiveTheBooksOfTheTextFolder) {
    const auto books = SmallText();
    // The same text as per-book text files.
    for (const auto& book : books) {
        // One line for each verse, in the form "Gen 1:1 text", with the zero-based indexes raised
        // by one.
        std::string lines;
        for (std::size_t c = 0; c < book.chapters.size(); ++c)
            for (std::size_t v = 0; v < book.chapters[c].size(); ++v)
                lines += book.abbr + " " + std::to_string(c + 1) + ":" + std::to_string(v + 1) + " " +
                         book.chapters[c][v] + "\n";
        // Adding 100 gives names from 101.txt to 166.txt, all of three digits, so sorting by name
        // keeps the order of the books.
        dir.Write("text/" + std::to_string(100 + book.western) + ".txt", lines);
    }
    // Stops the test here on an error, since there would be no reference to compare with.
    ASSERT_EQ(Import(dir.Path() / "text"), "");
    // Taken now because the next Import() removes the output folder.
    const auto expected = Books();

    WriteUsfm(dir.Path() / "usfm");
    ASSERT_EQ(Import(dir.Path() / "usfm"), "");
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(Books(), expected) << "USFM folder";

    // A zip with its files in one folder, beside junk a packer leaves.
    std::map<std::string, std::string> entries;
    for (const auto& book : books)
        entries["Synodal/" + lumeria::test::UsfmFileName(book)] = lumeria::test::UsfmBook(book);
    entries["__MACOSX/Synodal/._01-GEN.usfm"] = "\x00\x05\x16\x07";
    entries["Synodal/readme.txt"] = "about";
    WriteZip(dir.Path() / "text.zip", entries);
    ASSERT_EQ(Import(dir.Path() / "text.zip"), "");
    EXPECT_EQ(Books(), expected) << "USFM zip";

    // A second folder with a USFM file is refused, even though its Genesis equals the first one.
    // The __MACOSX entry, which also ends in .usfm, was in the zip accepted just before, so it
    // does not count as a folder of text.
    entries["Other/01-GEN.usfm"] = lumeria::test::UsfmBook(books[0]);
    WriteZip(dir.Path() / "two.zip", entries);
    const std::string error = Import(dir.Path() / "two.zip");
    EXPECT_NE(error.find("more than one folder"), std::string::npos) << error;
}

// Each case puts its own chapter 1 between the fixed head and the fixed chapter 2 of Genesis,
// imports all 66 books and compares the verses as written.
TEST_F(Formats, UsfmMarkupIsDroppedOrKeepsItsText) {
    struct Case {
        const char* name;
        std::string chapter1;              // \c 1 and its verses
        std::vector<std::string> verses;   // chapter 1 as written
        std::vector<std::string> warnings; // parts of the warnings, in any order
    };
    // The expected verses also fix the blanks. A note cut out between "Сперва" and " было" leaves
    // one blank, and line ends, tabs and runs of blanks shrink to one. In the bridge case "\v 2-3"
    // puts its text in verse 2 and a single blank in verse 3, so the chapter still has three
    // verses; a missing verse gets the same blank.
    const std::vector<Case> cases = {
        {"notes, cross references and headings are dropped",
         "\\c 1\n\\ms Раздел\n\\s1 Заголовок\n\\r (Ин 1:1)\n\\p\n\\v 1 Сперва\\f + \\fr 1:1 \\ft сноска "
         "\\fq слово\\f* было\\x - \\xo 1:1 \\xt Ин 1:1\\x* дело.\n\\rem заметка\n\\sp Он\n\\v 2 два\n\\v 3 "
         "три\n",
         {"Сперва было дело.", "два", "три"},
         {}},
        {"character markers keep their text",
         "\\c 1\n\\p\n\\v 1 \\add И\\add* сказал \\nd Господь\\nd*: \\wj иди \\+nd Господи\\+nd*\\wj*.\n"
         "\\v 2 \\w слово|strong=\"H1697\"\\w* \\bd жирно\\bd* \\it косо\\it*\n\\v 3 три\n",
         {"И сказал Господь: иди Господи.", "слово жирно косо", "три"},
         {}},
        {"a verse runs over lines and paragraphs with single blanks",
         "\\c 1\n\\q1\n\\v 1 Первая   строка,\n\\q2 вторая строка;\n\\b\n\\m и третья.\n\\v 2 два\t два\n"
         "\\li1 три\n\\v 3 три\n",
         {"Первая строка, вторая строка; и третья.", "два два три", "три"},
         {}},
        {"a bridge gives its text to the first verse",
         "\\c 1\n\\p\n\\v 1 один\n\\v 2-3 два и три\n",
         {"один", "два и три", " "},
         {"1:2-3", "bridged"}},
        {"a Psalm title before verse 1 starts verse 1",
         "\\c 1\n\\d Песнь тестовая.\n\\q1\n\\v 1 Текст стиха первый;\n\\v 2 два\n\\v 3 три\n",
         {"Песнь тестовая. Текст стиха первый;", "два", "три"},
         {}},
        {"an unknown marker is dropped with one warning, its text kept",
         "\\c 1\n\\p\n\\v 1 \\zz один\n\\v 2 \\zz два\n\\v 3 три\n",
         {"один", "два", "три"},
         {"unknown marker \\zz"}},
        {"a missing verse stays blank",
         "\\c 1\n\\p\n\\v 1 один\n\\v 3 три\n",
         {"один", " ", "три"},
         {"verse 2 missing"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        WriteUsfm(dir.Path() / "usfm", kGenesisHead + tc.chapter1 + kGenesisChapter2);
        ASSERT_EQ(Import(dir.Path() / "usfm"), "");
        EXPECT_EQ(Chapter(1, 1), tc.verses);
        // Chapter 2 must come out untouched, which shows that the markup of chapter 1 did not run
        // on into it.
        EXPECT_EQ(Chapter(1, 2), (std::vector<std::string>{"два один", "два два"}));
        // One warning at most, however many parts are listed: "1:2-3" and "bridged" must stand in
        // the same message, and the two \zz markers of their case are reported once.
        EXPECT_EQ(warnings.size(), tc.warnings.empty() ? 0u : 1u);
        for (const auto& part : tc.warnings)
            EXPECT_TRUE(Warned(part)) << part;
    }
}

// Each case has a single broken Genesis among 65 sound books. The error must give the file and
// line, and the output folder must not exist afterwards.
TEST_F(Formats, UsfmFaultsNameFileAndLine) {
    struct Case {
        const char* name;
        std::string genesis; // the whole file of Genesis
        std::vector<std::string> message;
    };
    const std::string chapter1 = "\\c 1\n\\p\n\\v 1 один\n\\v 2 два\n\\v 3 три\n";
    const std::vector<Case> cases = {
        {"a file cut off inside a note",
         kGenesisHead + chapter1 + "\\c 2\n\\p\n\\v 1 два\\f + \\ft сно",
         {"01-GEN.usfm:12", "\\f", "not closed"}},
        {"a file cut off inside a character span",
         kGenesisHead + chapter1 + "\\c 2\n\\p\n\\v 1 \\nd Госп",
         {"01-GEN.usfm:12", "\\nd", "not closed"}},
        {"a note left open over the next verse",
         kGenesisHead + "\\c 1\n\\p\n\\v 1 один\\f + \\ft сноска\n\\v 2 два\n\\v 3 три\n" + kGenesisChapter2,
         {"01-GEN.usfm:8", "\\f", "line 7"}},
        {"a note left open when the next book begins",
         kGenesisHead + chapter1 + "\\c 2\n\\v 1 x\\x - \\xt Ин 1:1\n\\id EXO\n\\c 1\n\\v 1 z\n",
         {"01-GEN.usfm:11", "\\x", "not closed before the next \\id"}},
        {"a milestone left open",
         kGenesisHead + chapter1 + "\\c 2\n\\v 1 \\qt-s |who=\"x\"\n",
         {"01-GEN.usfm:11", "\\qt-s", "not closed"}},
        {"a verse before the first chapter",
         kGenesisHead + "\\v 1 один\n" + chapter1,
         {"01-GEN.usfm:5", "before the first \\c"}},
        {"a verse number that is none",
         kGenesisHead + "\\c 1\n\\v x один\n",
         {"01-GEN.usfm:6", "Бытие (GEN) 1", "\"x\""}},
        {"no \\id line", "\\c 1\n\\v 1 один\n", {"01-GEN.usfm:1", "\\id"}},
        {"text that is not UTF-8", kGenesisHead + "\\c 1\n\\v 1 \xff\xfe\n", {"01-GEN.usfm:6", "UTF-8"}},
        {"a verse out of order",
         kGenesisHead + "\\c 1\n\\v 2 два\n\\v 1 один\n",
         {"01-GEN.usfm:7", "1:1", "comes after"}},
        {"a footnote longer than a verse may be",
         kGenesisHead + "\\c 1\n\\v 1 один\\f + \\ft " + std::string(70000, 'x') + "\\f*\n",
         {"01-GEN.usfm:6", "note", "65536"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        WriteUsfm(dir.Path() / "usfm", tc.genesis);
        const std::string error = Import(dir.Path() / "usfm");
        // An empty message would mean the broken file was accepted, and then the parts below have
        // nothing to be found in.
        ASSERT_FALSE(error.empty());
        for (const auto& part : tc.message)
            EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' not in: " << error;
        // Import() removed the folder beforehand, so its absence means the failed import created
        // nothing.
        EXPECT_FALSE(std::filesystem::exists(Out()));
    }

    // A missing book is named; a book outside the 66 is skipped with a warning.
    WriteUsfm(dir.Path() / "usfm");
    // The folder is otherwise complete, so the missing Revelation is the only possible cause of
    // the error.
    std::filesystem::remove(dir.Path() / "usfm" / "66-REV.usfm");
    std::string error = Import(dir.Path() / "usfm");
    EXPECT_NE(error.find("66 Откровение (Rev)"), std::string::npos) << error;
    // Puts Revelation back, so that the extra book is the only thing out of the ordinary.
    WriteUsfm(dir.Path() / "usfm");
    // The unclosed note would stop the import in one of the 66 books. Here the import succeeds, so
    // the contents of a skipped book are not held to the same rules.
    dir.Write("usfm/67-TOB.usfm", "\\id TOB\n\\c 1\n\\v 1 \\f + unclosed\n");
    EXPECT_EQ(Import(dir.Path() / "usfm"), "");
    EXPECT_TRUE(Warned("\"TOB\" is not one of the 66 books")) << warnings.size();
}

// The small text as OSIS, Genesis 1 replaced by `genesis1`.
std::string OsisText(const std::string& genesis1) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\"><osisText>\n";
    for (const auto& book : SmallText()) {
        xml += "<div type=\"book\" osisID=\"" + book.abbr + "\">\n";
        for (std::size_t c = 0; c < book.chapters.size(); ++c) {
            const std::string chapter = book.abbr + "." + std::to_string(c + 1);
            xml += "<chapter osisID=\"" + chapter + "\">\n";
            // `genesis1` goes in as raw XML, not escaped, because the cases supply their own tags.
            // No line end is added after it, and the second chapter of Genesis keeps its ordinary
            // verses.
            if (book.western == 1 && c == 0) {
                xml += genesis1 + "</chapter>\n";
                continue;
            }
            for (std::size_t v = 0; v < book.chapters[c].size(); ++v)
                xml += "<verse osisID=\"" + chapter + "." + std::to_string(v + 1) + "\">" +
                       book.chapters[c][v] + "</verse>\n";
            xml += "</chapter>\n";
        }
        xml += "</div>\n";
    }
    return xml + "</osisText></osis>\n";
}

// Covers verses written as containers and verses marked by a start and an end milestone. As in the
// USFM test, only Genesis 1 varies and chapter 2 shows that nothing leaked out of it.
TEST_F(Formats, OsisVersesInBothFormsWithMarkupDroppedOrKept) {
    struct Case {
        const char* name;
        std::string genesis1;
        std::vector<std::string> verses;
        std::vector<std::string> warnings;
    };
    // Titles go two ways: a plain one is dropped, while one of type "psalm" becomes the start of
    // verse 1. In the milestone case the bounds of l and p and the line end turn into single
    // blanks, giving "один строка дальше", and in the inline case "&amp;" is read back as "&".
    const std::vector<Case> cases = {
        {"container verses; notes, titles and references dropped",
         "<title>Глава</title><verse osisID=\"Gen.1.1\">Сперва<note type=\"study\"><reference "
         "osisRef=\"John.1.1\">Ин 1:1</reference> сноска</note> потом</verse>\n<verse "
         "osisID=\"Gen.1.2\">два"
         "</verse><verse osisID=\"Gen.1.3\">три</verse>",
         {"Сперва потом", "два", "три"},
         {}},
        {"milestone verses across paragraphs and lines",
         "<p><verse sID=\"a\" osisID=\"Gen.1.1\"/>один <l>строка</l></p><p>дальше<verse eID=\"a\"/>\n"
         "<verse sID=\"b\" osisID=\"Gen.1.2\"/>два<verse eID=\"b\"/><verse sID=\"c\" osisID=\"Gen.1.3\"/>"
         "три<verse eID=\"c\"/></p>",
         {"один строка дальше", "два", "три"},
         {}},
        {"inline elements keep their text",
         "<verse osisID=\"Gen.1.1\"><w lemma=\"strong:H430\">Бог</w> <transChange "
         "type=\"added\">и</transChange> "
         "<hi type=\"italic\">свет</hi>, <q who=\"God\">да будет</q> <divineName>Господь</divineName>&amp;"
         "</verse><verse osisID=\"Gen.1.2\">два</verse><verse osisID=\"Gen.1.3\">три</verse>",
         {"Бог и свет, да будет Господь&", "два", "три"},
         {}},
        {"a bridge gives its text to the first verse",
         "<verse osisID=\"Gen.1.1\">один</verse><verse osisID=\"Gen.1.2 Gen.1.3\">два и три</verse>",
         {"один", "два и три", " "},
         {"1:2-3", "bridged"}},
        {"a Psalm title starts verse 1",
         "<title type=\"psalm\">Песнь тестовая.</title><verse osisID=\"Gen.1.1\">Господь</verse>"
         "<verse osisID=\"Gen.1.2\">два</verse><verse osisID=\"Gen.1.3\">три</verse>",
         {"Песнь тестовая. Господь", "два", "три"},
         {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        dir.Write("bible.osis.xml", OsisText(tc.genesis1));
        ASSERT_EQ(Import(dir.Path() / "bible.osis.xml"), "");
        EXPECT_EQ(Chapter(1, 1), tc.verses);
        EXPECT_EQ(Chapter(1, 2),
                  (std::vector<std::string>{"Стих 2:1 книги Gen — «ещё»", "Стих 2:2 книги Gen — «ещё»"}));
        EXPECT_EQ(warnings.size(), tc.warnings.size() ? 1u : 0u);
        for (const auto& part : tc.warnings)
            EXPECT_TRUE(Warned(part)) << part;
    }
}

TEST_F(Formats, OsisFaultsNameFileAndLine) {
    struct Case {
        const char* name;
        std::string find;
        std::string replace;
        std::vector<std::string> message;
    };
    const std::string gen12 = "<verse osisID=\"Gen.1.2\">два</verse>";
    const std::vector<Case> cases = {
        {"a milestone verse left open",
         gen12,
         "<verse sID=\"x\" osisID=\"Gen.1.2\"/>два",
         {"bible.xml:7", "Gen.1.3", "begins inside Gen.1.2", "bible.xml:6"}},
        {"an end that matches no start", gen12, "<verse eID=\"y\"/>", {"bible.xml:6", "eID=\"y\""}},
        {"an osisID without numbers",
         gen12,
         "<verse osisID=\"Gen.1\">два</verse>",
         {"bible.xml:6", "\"Gen.1\""}},
        {"a file cut short",
         "</chapter>\n</div>\n<div type=\"book\" osisID=\"Exod\">",
         "<verse",
         {"XML error"}},
        {"a missing book", "osisID=\"Rev.", "osisID=\"Tob.", {"book missing", "66 Откровение (Rev)"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::string xml = OsisText("<verse osisID=\"Gen.1.1\">один</verse>\n" + gen12 +
                                   "\n<verse osisID=\"Gen.1.3\">три</verse>\n");
        if (std::string(tc.name) == "a file cut short") {
            // Cuts the file just before the closing tags of Genesis 2, so the document ends with
            // its elements still open.
            xml.resize(xml.find(tc.find));
        } else if (std::string(tc.name) == "a missing book") {
            // The search text ends in a dot, so it hits the two chapters and five verses of
            // Revelation but not the div, whose osisID is plain "Rev". The loop ends because the
            // replacement does not contain the search text.
            for (std::size_t at; (at = xml.find(tc.find)) != std::string::npos;)
                xml.replace(at, tc.find.size(), tc.replace);
        } else {
            Replace(xml, tc.find, tc.replace);
        }
        dir.Write("bible.xml", xml);
        const std::string error = Import(dir.Path() / "bible.xml");
        ASSERT_FALSE(error.empty());
        for (const auto& part : tc.message)
            EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' not in: " << error;
        EXPECT_FALSE(std::filesystem::exists(Out()));
        if (std::string(tc.name) == "a missing book") {
            // The skipped book is warned about even though the import then fails, so the warnings
            // gathered before an error are kept.
            EXPECT_TRUE(Warned("\"Tob\" is not one of the 66 books"));
        }
    }
}

// The installed public-domain modules of the system's SWORD library.
bool ModuleInstalled(const char* name) {
    // Looks for the module's configuration file only, at the place where system packages put it.
    return std::filesystem::exists(std::string("/usr/share/sword/mods.d/") + name + ".conf");
}

// Whether the SWORD tests can run; the reason to skip when not.
std::string SwordMissing() {
    // The library is asked about first, so a build without it gives that reason whatever modules
    // are installed. An empty result means the tests can run.
    if (!imp::SwordAvailable())
        return "built without libsword";
    if (!ModuleInstalled("engKJV2006eb") || !ModuleInstalled("engWEB2015eb"))
        return "the SWORD modules sword-text-kjv and sword-text-web are not installed";
    return {};
}

// Each module is read whole once (the library is slow, the more so under
// the sanitizers): the tests run apart, so they can run side by side.
TEST_F(Formats, SwordModuleReadThroughTheLibrary) {
    // Even a build without the library has something to check: asking for a module must end in an
    // error that says why. GTEST_SKIP then leaves the test.
    if (!imp::SwordAvailable()) {
        EXPECT_NE(Import(QStringLiteral("sword:KJV")).find("without libsword"), std::string::npos);
        GTEST_SKIP() << "built without libsword: only the message is checked";
    }
    if (const std::string why = SwordMissing(); !why.empty())
        GTEST_SKIP() << why;

    // As a text of the library: "æ" is kept, and the text is in UTF-8.
    utf8 = true;
    // The prefix "sword:" followed by a module name takes the place of a file path, which is why
    // Import() also has a form for QString.
    ASSERT_EQ(Import(QStringLiteral("sword:engKJV2006eb")), "");
    EXPECT_EQ(Chapter(1, 1)[0], "In the beginning God created the heaven and the earth.");
    // The Psalms keep the module's numbering, noted in a warning.
    EXPECT_EQ(Chapter(19, 23)[0], "The LORD is my shepherd; I shall not want.");
    EXPECT_TRUE(Warned("Psalms keep the module's numbering (KJV versification)"));
    // Book 45 of the catalogue is James, because the Synodal order puts the general letters before
    // those of Paul; in the Western order 45 is Romans.
    EXPECT_EQ(Chapter(45, 1)[0].substr(0, 18), "James, a servant o") << "letters in the Synodal order";
    EXPECT_NE(Chapter(40, 22)[20].find("unto Cæsar the things"), std::string::npos) << "Matt 22:21";
    // U+00E6 is "æ". No warning may name it, since a text written in UTF-8 has no need to replace
    // it.
    EXPECT_FALSE(Warned("U+00E6"));
    // Searching the raw bytes is enough: in UTF-8 the byte of "<" never occurs inside a longer
    // character.
    for (const auto& [name, bytes] : Books())
        EXPECT_EQ(bytes.find('<'), std::string::npos) << name << ": markup left in the text";
}

// A module named by the path of its .conf file, and modules found through
// SWORD_PATH. The first book is enough to tell the module: the import is
// stopped once it is read.
TEST_F(Formats, SwordModuleFoundByConfPathAndSwordPath) {
    if (const std::string why = SwordMissing(); !why.empty())
        GTEST_SKIP() << why;
    // Returns the first progress message. The cancel callback turns true as soon as that message
    // has arrived, so ReadInput gives up with EImportCancelled, which is expected and swallowed
    // here. An empty result means no progress was reported.
    auto firstBook = [](const QString& input) {
        QStringList progress;
        imp::TImportLog log;
        log.progress = [&progress](const imp::TImportProgress& step) { progress << step.text; };
        log.cancelled = [&progress] { return !progress.isEmpty(); };
        try {
            imp::ReadInput(input, log);
        } catch (const imp::EImportCancelled&) {
        }
        return progress.isEmpty() ? std::string() : progress.first().toStdString();
    };
    const std::string byName = firstBook(QStringLiteral("sword:engKJV2006eb"));
    // These are the counts of Genesis, so they show that the module's data was read and not just
    // its name found.
    EXPECT_NE(byName.find("50 chapters, 1533 verses"), std::string::npos) << byName;
    EXPECT_EQ(firstBook(QStringLiteral("/usr/share/sword/mods.d/engKJV2006eb.conf")).substr(0, 40),
              byName.substr(0, 40));

    const std::string error = Import(QStringLiteral("sword:NoSuchModule"));
    EXPECT_NE(error.find("no SWORD module \"NoSuchModule\""), std::string::npos) << error;
    EXPECT_NE(error.find("engKJV2006eb"), std::string::npos) << "the installed modules are named: " << error;

    // Modules in a library named by SWORD_PATH are found too: here the KJV
    // module's data under another name.
    std::string conf = ReadBytes("/usr/share/sword/mods.d/engKJV2006eb.conf");
    // The name in brackets is the one a module is asked for by, so changing it gives the same data
    // a name that no installed module has.
    Replace(conf, "[engKJV2006eb]", "[LumeriaPathTest]");
    dir.Write("library/mods.d/lumeriapathtest.conf", conf);
    // The new library has its own mods.d folder and borrows the installed data through a link, so
    // nothing large is copied.
    std::filesystem::create_directory_symlink("/usr/share/sword/modules", dir.Path() / "library" / "modules");
    const QByteArray saved = qgetenv("SWORD_PATH");
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so this
    // is asked separately to restore the right state.
    const bool wasSet = qEnvironmentVariableIsSet("SWORD_PATH");
    // The variable belongs to the whole process. Both calls that need it only store their results,
    // and the checks wait until it is restored, so a failed check cannot leave it changed for
    // later tests.
    qputenv("SWORD_PATH", QByteArray::fromStdString((dir.Path() / "library").string()));
    const std::string listed = Import(QStringLiteral("sword:NoSuchModule"));
    const std::string viaPath = firstBook(QStringLiteral("sword:LumeriaPathTest"));
    if (wasSet)
        qputenv("SWORD_PATH", saved);
    else
        qunsetenv("SWORD_PATH");
    EXPECT_NE(listed.find("LumeriaPathTest"), std::string::npos) << listed;
    EXPECT_NE(viaPath.find("50 chapters, 1533 verses"), std::string::npos) << viaPath;
}

// A module with the deuterocanonical books: they are skipped by name.
TEST_F(Formats, SwordModuleSkipsBooksOutsideTheSixtySix) {
    if (const std::string why = SwordMissing(); !why.empty())
        GTEST_SKIP() << why;
    // `utf8` stays false here, so the books are written in Windows-1251 and Chapter() converts
    // them back.
    ASSERT_EQ(Import(QStringLiteral("sword:engWEB2015eb")), "");
    EXPECT_TRUE(Warned("\"Tob\" is not one of the 66 books"));
    EXPECT_TRUE(Warned("\"1Macc\" is not one of the 66 books"));
    // Revelation 22 has 21 verses, so the last chapter of the last book is whole and the skipped
    // books added nothing to it.
    EXPECT_EQ(Chapter(66, 22).size(), 21u);
    // Notes between two words are dropped with a blank left between them.
    EXPECT_EQ(Chapter(1, 1)[0], "In the beginning, God created the heavens and the earth.");
    EXPECT_EQ(Chapter(1, 4)[0].substr(0, 26), "The man knew Eve his wife.");
}

// The Greek, Hebrew and Church Slavonic texts, each written in every format
// the import reads (SWORD modules are not written here), import into the
// library as they are: in UTF-8, every verse the source's in NFC, every
// book and chapter in place, no warning; the books the text lacks hold no
// chapter.
TEST(ScriptFormats, EachScriptImportsExactlyFromEveryFormat) {
    namespace fs = std::filesystem;
    // The import stores verses in NFC, so the source has to be brought to the same form first;
    // otherwise an accent written as a separate mark would count as a difference.
    const auto nfc = [](const std::string& text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
            .normalized(QString::NormalizationForm_C)
            .toStdString();
    };
    for (const lumeria::test::TScriptText& text : lumeria::test::ScriptTexts()) {
        std::vector<TSourceBook> books;
        for (const auto& book : text.books)
            books.push_back({book.western, book.osis, book.chapters});
        // The loop variable is a std::string, so the == tests below compare the letters and not
        // the addresses of the literals.
        for (const std::string format : {"text", "usfm", "zip", "osis", "zefania"}) {
            SCOPED_TRACE(std::string(text.name) + " as " + format);
            // A new folder for each format, so no input or imported text of the format before it
            // is in reach.
            TempDir dir;
            fs::path input = dir.Path() / "in";
            if (format == "text") {
                for (const auto& book : books) {
                    std::string lines;
                    for (std::size_t c = 0; c < book.chapters.size(); ++c)
                        for (std::size_t v = 0; v < book.chapters[c].size(); ++v)
                            lines += book.abbr + " " + std::to_string(c + 1) + ":" + std::to_string(v + 1) +
                                     " " + book.chapters[c][v] + "\n";
                    // The names run from 11 to 76 at most, all of two digits, so sorting by name
                    // keeps the order of the books.
                    dir.Write("in/" + std::to_string(10 + book.western) + "-" + book.abbr + ".txt", lines);
                }
            } else if (format == "usfm") {
                lumeria::test::WriteUsfmFolder(books, input);
            } else if (format == "zip") {
                input = dir.Path() / "in.zip";
                lumeria::test::WriteUsfmZip(books, input);
            } else if (format == "osis") {
                input = dir.Path() / "in.xml";
                lumeria::test::WriteOsis(books, input);
            } else {
                // What remains is "zefania", built by hand. Books, chapters and verses are given
                // by number alone, and the verse text is escaped so that a special character
                // cannot break the XML.
                std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XMLBIBLE>\n";
                for (const auto& book : books) {
                    xml += "<BIBLEBOOK bnumber=\"" + std::to_string(book.western) + "\">\n";
                    for (std::size_t c = 0; c < book.chapters.size(); ++c) {
                        xml += "<CHAPTER cnumber=\"" + std::to_string(c + 1) + "\">\n";
                        for (std::size_t v = 0; v < book.chapters[c].size(); ++v)
                            xml += "<VERS vnumber=\"" + std::to_string(v + 1) + "\">" +
                                   lumeria::test::XmlEscaped(book.chapters[c][v]) + "</VERS>\n";
                        xml += "</CHAPTER>\n";
                    }
                    xml += "</BIBLEBOOK>\n";
                }
                input = dir.Path() / "in.xml";
                dir.Write("in.xml", xml + "</XMLBIBLE>\n");
            }
            const QString booksFolder = Q(dir.Path() / "data" / "Books");
            std::vector<std::string> warnings;
            imp::TImportLog log;
            log.warning = [&warnings](const QString& w) { warnings.push_back(w.toStdString()); };
            imp::TTextOptions options;
            options.versification = QStringLiteral("KJV");
            try {
                imp::ImportText(Q(input), booksFolder, QStringLiteral("script"), options, log);
            } catch (const imp::EImportError& e) {
                // Records the failure and goes on to the next format, so one bad reader does not
                // hide the results of the others.
                ADD_FAILURE() << e.what();
                continue;
            }
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            const auto found = imp::FindText(booksFolder, QStringLiteral("script"));
            // `found` is dereferenced below, so the test must end here when the text is not in the
            // library.
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->manifest.encoding, QStringLiteral("UTF-8"));
            TBible bible((found->folder + QStringLiteral("/Book%d.boo")).toStdString(),
                         lumeria::ETextEncoding::Utf8);
            // Keyed by catalogue number, while the sources carry Western numbers. The pointers
            // lead into `books`, which is not changed after this.
            std::map<int, const TSourceBook*> byBook;
            for (const auto& book : books)
                byBook[lumeria::BookFromWesternNumber(book.western)] = &book;
            // Goes through the whole catalogue and not just the books of the source, so a book
            // that turned up by mistake is noticed as well.
            for (int n = 1; n <= lumeria::kBookCount; ++n) {
                const lumeria::TLines& lines = bible.LoadBook(n);
                const auto it = byBook.find(n);
                if (it == byBook.end()) {
                    EXPECT_EQ(bible.GetChapterCount(n), 0) << "book " << n;
                    continue;
                }
                const auto& chapters = it->second->chapters;
                // A wrong count ends the test before the chapter starts and lines are looked up by
                // index.
                ASSERT_EQ(bible.GetChapterCount(n), static_cast<int>(chapters.size())) << "book " << n;
                for (std::size_t c = 0; c < chapters.size(); ++c) {
                    // The line index of the chapter's first verse; verse v, counted from 0, is
                    // then expected at start + v.
                    const int start = bible.GetChapterStart(n, static_cast<int>(c + 1));
                    for (std::size_t v = 0; v < chapters[c].size(); ++v)
                        EXPECT_EQ(std::string(lines[static_cast<std::size_t>(start) + v]),
                                  nfc(chapters[c][v]))
                            << n << " " << c + 1 << ":" << v + 1;
                    // One line that is not a verse lies between two chapters: a chapter of 3
                    // verses starting at line s puts the next start at s + 4. A surplus verse
                    // would widen the gap. The last chapter has no next start to measure against.
                    if (c + 1 < chapters.size()) {
                        EXPECT_EQ(bible.GetChapterStart(n, static_cast<int>(c + 2)) - start,
                                  static_cast<int>(chapters[c].size()) + 1)
                            << "no verse more in chapter " << c + 1;
                    }
                }
            }
        }
    }
}

// The real text converted into each format gives, byte for byte, the book
// files of its per-book text import.
TEST_F(Formats, RealTextInEveryFormatGivesTheSameBooks) {
    // The folder is given by the build through a macro. A checkout without the real text skips the
    // test and does not fail it.
    const std::filesystem::path source = std::filesystem::path(LUMERIA_TEST_DATA_DIR) / "synodal";
    if (!std::filesystem::is_directory(source))
        GTEST_SKIP() << "The real text is not there (" << source.string() << "): skipped";
    ASSERT_EQ(Import(source), "");
    const auto expected = Books();
    // The converters work from the source files and not from the imported books, so the import is
    // not compared with its own output.
    const auto sourceBooks = lumeria::test::ReadSourceBooks(source);

    lumeria::test::WriteUsfmFolder(sourceBooks, dir.Path() / "usfm");
    lumeria::test::WriteUsfmZip(sourceBooks, dir.Path() / "synodal.zip");
    lumeria::test::WriteOsis(sourceBooks, dir.Path() / "synodal.xml");
    lumeria::test::WriteZefania(sourceBooks, dir.Path() / "zefania.xml");
    for (const char* input : {"usfm", "synodal.zip", "synodal.xml", "zefania.xml"}) {
        SCOPED_TRACE(input);
        ASSERT_EQ(Import(dir.Path() / input), "");
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        const auto books = Books();
        // Compared inside EXPECT_TRUE, so a mismatch prints the name of the book; EXPECT_EQ would
        // print the bytes of both files.
        for (const auto& [name, bytes] : expected)
            EXPECT_TRUE(books.at(name) == bytes) << name << " differs";
    }
}

} // namespace
