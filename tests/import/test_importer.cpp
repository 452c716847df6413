/*
 * Calls the import library in-process and compares the book files it writes, byte by byte or read
 * back through TBible, with a small generated Bible. TextFixture and ZefaniaFixture build the same
 * 66 books in two input formats; a test changes one spot, writes the result to the temp dir and
 * runs Import(), which returns the error text and collects warnings on the side. Expected text is
 * kept in UTF-8 and passed through Cp1251 for comparison, since the book files are in
 * Windows-1251. Messages are checked down to file and line, so the line layout of both fixtures is
 * part of what the tests rely on.
 */
#include "core/bible.h"
#include "core/cp1251.h"
#include "core/limits.h"
#include "import/importer.h"
#include "qt_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace imp = lumeria::import;
using lumeria::Cp1251;
using lumeria::TBible;
using lumeria::test::Q;
using lumeria::test::ReadBytes;
using lumeria::test::TempDir;

namespace {

// The books as the inputs name them, in the Western order, with the number
// each must get in the catalogue.
struct SourceBook {
    const char* abbr;
    int catalogue;
};
// The position in this list matters as much as the number beside it: index + 1 is the Western
// number, used for the file names and for bnumber in the XML. The two numberings part after Acts.
// Romans is 45th here and 52 in the catalogue, James is 59th here and 45 there, and they meet
// again at Revelation, 66 in both.
const std::vector<SourceBook> kSourceBooks = {
    {"Gen", 1},    {"Exod", 2},  {"Lev", 3},     {"Num", 4},     {"Deut", 5},  {"Josh", 6},   {"Judg", 7},
    {"Ruth", 8},   {"1Sam", 9},  {"2Sam", 10},   {"1Kgs", 11},   {"2Kgs", 12}, {"1Chr", 13},  {"2Chr", 14},
    {"Ezra", 15},  {"Neh", 16},  {"Esth", 17},   {"Job", 18},    {"Ps", 19},   {"Prov", 20},  {"Eccl", 21},
    {"Song", 22},  {"Isa", 23},  {"Jer", 24},    {"Lam", 25},    {"Ezek", 26}, {"Dan", 27},   {"Hos", 28},
    {"Joel", 29},  {"Amos", 30}, {"Obad", 31},   {"Jonah", 32},  {"Mic", 33},  {"Nah", 34},   {"Hab", 35},
    {"Zeph", 36},  {"Hag", 37},  {"Zech", 38},   {"Mal", 39},    {"Matt", 40}, {"Mark", 41},  {"Luke", 42},
    {"John", 43},  {"Acts", 44}, {"Rom", 52},    {"1Cor", 53},   {"2Cor", 54}, {"Gal", 55},   {"Eph", 56},
    {"Phil", 57},  {"Col", 58},  {"1Thess", 59}, {"2Thess", 60}, {"1Tim", 61}, {"2Tim", 62},  {"Titus", 63},
    {"Phlm", 64},  {"Heb", 65},  {"Jas", 45},    {"1Pet", 46},   {"2Pet", 47}, {"1John", 48}, {"2John", 49},
    {"3John", 50}, {"Jude", 51}, {"Rev", 66},
};

// Every fixture book has two chapters of three and two verses, in Cyrillic
// with characters from the upper half of Windows-1251.
const std::vector<int> kVersesPerChapter = {3, 2};

// Book, chapter and verse are part of the text, so a verse that lands in the wrong place shows up
// in a comparison. The dash, the quotes and the letter ё take two or three bytes in UTF-8 but one
// in Windows-1251, so text that was not converted shows up too.
std::string VerseText(const std::string& abbr, int c, int v) {
    return "Стих " + std::to_string(c) + ":" + std::to_string(v) + " книги " + abbr + " — «ещё»";
}

// Pads to two digits so that names sort in Western order: 1 gives 01-Gen.txt and 59 gives
// 59-Jas.txt.
std::string FileName(std::size_t western, const std::string& abbr) {
    return (western < 10 ? "0" : "") + std::to_string(western) + "-" + abbr + ".txt";
}

std::map<std::string, std::string> TextFixture() {
    std::map<std::string, std::string> files;
    for (std::size_t i = 0; i < kSourceBooks.size(); ++i) {
        const std::string abbr = kSourceBooks[i].abbr;
        std::string text;
        for (int c = 1; c <= static_cast<int>(kVersesPerChapter.size()); ++c) {
            for (int v = 1; v <= kVersesPerChapter[static_cast<std::size_t>(c - 1)]; ++v)
                text += abbr + " " + std::to_string(c) + ":" + std::to_string(v) + " " +
                        VerseText(abbr, c, v) + "\n";
        }
        files[FileName(i + 1, abbr)] = text;
    }
    return files;
}

// The same text as one Zefania file, one element a line.
std::string ZefaniaFixture() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XMLBIBLE biblename=\"Test\">\n"
                      "<INFORMATION><title>Test</title></INFORMATION>\n";
    for (std::size_t i = 0; i < kSourceBooks.size(); ++i) {
        const std::string abbr = kSourceBooks[i].abbr;
        xml += "<BIBLEBOOK bnumber=\"" + std::to_string(i + 1) + "\" bsname=\"" + abbr + "\">\n";
        for (int c = 1; c <= static_cast<int>(kVersesPerChapter.size()); ++c) {
            xml += "<CHAPTER cnumber=\"" + std::to_string(c) + "\">\n";
            for (int v = 1; v <= kVersesPerChapter[static_cast<std::size_t>(c - 1)]; ++v)
                xml += "<VERS vnumber=\"" + std::to_string(v) + "\">" + VerseText(abbr, c, v) + "</VERS>\n";
            xml += "</CHAPTER>\n";
        }
        xml += "</BIBLEBOOK>\n";
    }
    return xml + "</XMLBIBLE>\n";
}

// One change to a fixture: `find` replaced by `replace` in `file`; an empty
// `find` sets the whole file, no `replace` deletes it.
struct Edit {
    std::string file;
    std::string find;
    std::optional<std::string> replace;
};

// A change that hits nothing fails the test, so a case cannot pass on an unchanged fixture. ASSERT
// only leaves this function, however: the calling test goes on with its next line.
void Apply(std::map<std::string, std::string>& files, const Edit& edit) {
    if (!edit.replace) {
        ASSERT_EQ(files.erase(edit.file), 1u) << edit.file;
        return;
    }
    // Creates the entry when there is none, which is how a case adds a file such as 67-Extra.txt.
    std::string& content = files[edit.file];
    if (edit.find.empty()) {
        content = *edit.replace;
        return;
    }
    // Only the first match is replaced. Edits of one case are applied in order, each to the result
    // of the one before.
    const std::size_t at = content.find(edit.find);
    ASSERT_NE(at, std::string::npos) << edit.find;
    content.replace(at, edit.find.size(), *edit.replace);
}

// Must give the same bytes as a line of TextFixture, as the cases use it to find one. The newline
// is included, so replacing it with nothing removes the whole line and moves the following ones up
// by one.
std::string Line(const std::string& abbr, int c, int v) {
    return abbr + " " + std::to_string(c) + ":" + std::to_string(v) + " " + VerseText(abbr, c, v) + "\n";
}

// Gives each test its own temp dir, with the input in "in" or bible.xml and the target in "Books".
// The target is not created here, so a test can tell from its absence that a failed import wrote
// nothing.
class Importer : public ::testing::Test {
protected:
    std::filesystem::path In() const { return dir.Path() / "in"; }
    std::filesystem::path Out() const { return dir.Path() / "Books"; }
    std::filesystem::path XmlFile() const { return dir.Path() / "bible.xml"; }

    void WriteText(const std::map<std::string, std::string>& files) const {
        // Empties the folder first; otherwise a book that one case leaves out would still be there
        // from the case before.
        std::filesystem::remove_all(In());
        std::filesystem::create_directories(In());
        for (const auto& [name, content] : files)
            dir.Write("in/" + name, content);
    }

    imp::TImportLog Log() {
        imp::TImportLog log;
        // The callback stores into this fixture, so the log must not be used after the test object
        // is gone. The cancelled callback is left unset; only the test of cancelling sets it.
        log.warning = [this](const QString& text) { warnings.push_back(text.toStdString()); };
        return log;
    }

    // The import's error message; empty when it succeeded.
    std::string Import(const std::filesystem::path& input) {
        // After a call the list holds the warnings of that import alone, so a test may count them.
        warnings.clear();
        // Only EImportError becomes a returned string. An exception of an unrelated type passes
        // through and GoogleTest reports it as a failure of the test.
        try {
            imp::ImportBible(Q(input), Q(Out()), Log());
            return {};
        } catch (const imp::EImportError& e) {
            return e.what();
        }
    }

    std::vector<std::string> warnings;
    TempDir dir;
};

TEST_F(Importer, TextFolderBecomesBookFilesInCatalogueOrder) {
    WriteText(TextFixture());
    const auto summary = imp::ImportBible(Q(In()), Q(Out()), Log());
    EXPECT_EQ(summary.books, 66);
    EXPECT_EQ(summary.chapters, 66 * 2);
    EXPECT_EQ(summary.verses, 66 * 5);
    EXPECT_TRUE(warnings.empty());

    TBible bible((Out() / "Book%d.boo").string());
    // One counter for each catalogue number, with index 0 unused. The check at the end shows that
    // the list above names every number from 1 to 66 exactly once; a wrong number there could
    // otherwise check one book twice and another not at all.
    std::vector<int> seen(67, 0);
    for (const SourceBook& book : kSourceBooks) {
        SCOPED_TRACE(book.abbr);
        const int n = book.catalogue;
        ++seen[static_cast<std::size_t>(n)];
        // Loaded by catalogue number while the expected verses come from the abbreviation, so a
        // book written under another book's number fails on its text.
        const auto& lines = bible.LoadBook(n);
        EXPECT_EQ(lines[0], lumeria::GetBookName(n)) << "the first line is the catalogue name";
        // In a book file an empty line opens a chapter, so the last line has to hold something.
        EXPECT_FALSE(lines[lines.Count() - 1].empty()) << "a closing line ends the book";
        ASSERT_EQ(bible.GetChapterCount(n), 2);
        for (int c = 1; c <= 2; ++c) {
            std::string expected;
            // The chapter comes back as its verses, each ended by CR LF, without the empty line
            // that opens it.
            for (int v = 1; v <= kVersesPerChapter[static_cast<std::size_t>(c - 1)]; ++v)
                expected += Cp1251(VerseText(book.abbr, c, v)) + "\r\n";
            std::string text;
            ASSERT_TRUE(bible.GetChapterText(n, c, text));
            EXPECT_EQ(text, expected) << "chapter " << c;
        }
    }
    for (int n = 1; n <= 66; ++n)
        EXPECT_EQ(seen[static_cast<std::size_t>(n)], 1) << "book " << n;
}

TEST_F(Importer, BookFileHasNameChaptersAndClosingLineWithCrLf) {
    WriteText(TextFixture());
    ASSERT_EQ(Import(In()), "");
    // The whole layout of a book file: the name, then for each chapter an empty line and its
    // verses, then the name again as the closing line. The input is 59-Jas.txt and the output is
    // Book45.boo.
    const std::string expected = Cp1251("Иакова\r\n"
                                        "\r\n" +
                                        VerseText("Jas", 1, 1) + "\r\n" + VerseText("Jas", 1, 2) + "\r\n" +
                                        VerseText("Jas", 1, 3) + "\r\n" + "\r\n" + VerseText("Jas", 2, 1) +
                                        "\r\n" + VerseText("Jas", 2, 2) + "\r\n" + "Иакова\r\n");
    EXPECT_EQ(ReadBytes(Out() / "Book45.boo"), expected);
}

TEST_F(Importer, ZefaniaGivesTheSameBookFilesAsTheTextFolder) {
    WriteText(TextFixture());
    ASSERT_EQ(Import(In()), "");
    std::vector<std::string> fromText;
    for (int n = 1; n <= 66; ++n)
        fromText.push_back(ReadBytes(Out() / ("Book" + std::to_string(n) + ".boo")));
    // The second import starts without a target folder, so the comparison cannot succeed on files
    // the first one left.
    std::filesystem::remove_all(Out());

    dir.Write("bible.xml", ZefaniaFixture());
    ASSERT_EQ(Import(XmlFile()), "");
    EXPECT_TRUE(warnings.empty());
    for (int n = 1; n <= 66; ++n)
        EXPECT_EQ(ReadBytes(Out() / ("Book" + std::to_string(n) + ".boo")),
                  fromText[static_cast<std::size_t>(n - 1)])
            << "book " << n;
}

TEST_F(Importer, ZefaniaVerseTextLeavesOutNotesAndLayout) {
    struct Case {
        const char* name;
        std::string vers; // replaces the whole VERS element of Gen 1:1
        std::string text; // the verse as it must be written
    };
    // Blanks at either end of a verse are dropped, line breaks included, while a line break
    // between words is refused, as the Zefania fault cases show. Elements inside a verse are
    // unwrapped to their text, except notes, whose text goes with them.
    const std::vector<Case> cases = {
        {"child elements keep their text",
         "<VERS vnumber=\"1\">В <STYLE fs=\"italic\">начале</STYLE> было</VERS>", "В начале было"},
        {"notes are left out",
         "<VERS vnumber=\"1\">Слово<NOTE type=\"x-studynote\">примечание</NOTE>.</VERS>", "Слово."},
        {"entities are decoded", "<VERS vnumber=\"1\">Альфа &amp; Омега &#x2014; &lt;да&gt;</VERS>",
         "Альфа & Омега — <да>"},
        {"blanks around the text are XML layout", "<VERS vnumber=\"1\">\n    Свет\n</VERS>", "Свет"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::string xml = ZefaniaFixture();
        // The verse text contains the book's abbreviation, so this string occurs once in the file
        // although every chapter has a verse numbered 1.
        const std::string old = "<VERS vnumber=\"1\">" + VerseText("Gen", 1, 1) + "</VERS>";
        xml.replace(xml.find(old), old.size(), tc.vers);
        dir.Write("bible.xml", xml);
        ASSERT_EQ(Import(XmlFile()), "");
        TBible bible((Out() / "Book%d.boo").string());
        bible.LoadBook(1);
        std::string text;
        ASSERT_TRUE(bible.GetChapterText(1, 1, text));
        // Verse 1 is everything before the first CR LF of the chapter.
        EXPECT_EQ(text.substr(0, text.find("\r\n")), Cp1251(tc.text));
    }
}

TEST_F(Importer, ZefaniaBookWithoutNumberIsKnownByItsName) {
    std::string xml = ZefaniaFixture();
    const std::string old = "<BIBLEBOOK bnumber=\"59\" bsname=\"Jas\">";
    // Takes away both the number and the short name, so only "James" is left to identify the book.
    // It must still be written as catalogue book 45.
    xml.replace(xml.find(old), old.size(), "<BIBLEBOOK bname=\"James\">");
    dir.Write("bible.xml", xml);
    ASSERT_EQ(Import(XmlFile()), "");
    TBible bible((Out() / "Book%d.boo").string());
    bible.LoadBook(45);
    std::string text;
    ASSERT_TRUE(bible.GetChapterText(45, 2, text));
    EXPECT_EQ(text, Cp1251(VerseText("Jas", 2, 1) + "\r\n" + VerseText("Jas", 2, 2) + "\r\n"));
}

struct FaultCase {
    const char* name;
    std::vector<Edit> edits;
    std::vector<std::string> message; // each must appear in the error
};

TEST_F(Importer, TextFaultsAreRefusedWithFileBookChapterAndVerse) {
    const std::string gen12 = Line("Gen", 1, 2);
    // The case with a NUL passes the length 12 to std::string, because the literal would otherwise
    // end at the NUL. When the text of that verse changes, the length has to change with it.
    const std::vector<FaultCase> cases = {
        {"character outside Windows-1251",
         {{"01-Gen.txt", gen12, "Gen 1:2 Слово λόγος\n"}},
         {"01-Gen.txt:2", "Бытие (Gen) 1:2", "U+03BB", "Windows-1251"}},
        {"combining accent",
         {{"01-Gen.txt", gen12, "Gen 1:2 Бо\xcc\x81г\n"}},
         {"01-Gen.txt:2", "1:2", "U+0301"}},
        {"invalid UTF-8", {{"01-Gen.txt", gen12, "Gen 1:2 \xff\xfe\n"}}, {"01-Gen.txt:2", "not valid UTF-8"}},
        {"lone CR inside a verse",
         {{"01-Gen.txt", gen12, "Gen 1:2 a\rb\n"}},
         {"01-Gen.txt:2", "1:2", "line break"}},
        {"NUL inside a verse",
         {{"01-Gen.txt", gen12, std::string("Gen 1:2 a\0b\n", 12)}},
         {"01-Gen.txt:2", "1:2", "NUL"}},
        {"verse out of order",
         {{"01-Gen.txt", Line("Gen", 1, 3), ""}, {"01-Gen.txt", gen12, Line("Gen", 1, 3) + gen12}},
         {"01-Gen.txt:3", "Бытие (Gen) 1:2", "verse 2 comes after verse 3"}},
        {"verse repeated",
         {{"08-Ruth.txt", Line("Ruth", 2, 2), Line("Ruth", 2, 2) + Line("Ruth", 2, 2)}},
         {"08-Ruth.txt:6", "Руфь (Ruth) 2:2", "verse 2 repeats"}},
        {"chapter out of order",
         {{"40-Matt.txt", "", Line("Matt", 2, 1) + Line("Matt", 1, 1)}},
         {"40-Matt.txt:2", "От Матфея (Matt) 1", "chapter 1 comes after chapter 2"}},
        {"chapter comes back after another",
         {{"19-Ps.txt", "", Line("Ps", 1, 1) + Line("Ps", 2, 1) + Line("Ps", 1, 2)}},
         {"19-Ps.txt:3", "Псалтирь (Ps) 1", "chapter 1 comes after chapter 2"}},
        {"unknown book",
         {{"01-Gen.txt", gen12, "Gn2 1:2 текст\n"}},
         {"01-Gen.txt:2", "unknown book \"Gn2\""}},
        {"missing book", {{"66-Rev.txt", "", std::nullopt}}, {"book missing", "66 Откровение (Rev)"}},
        {"missing books are all named",
         {{"59-Jas.txt", "", std::nullopt}, {"65-Jude.txt", "", std::nullopt}},
         {"books missing", "45 Иакова (Jas)", "51 Иуды (Jude)"}},
        {"book in two files",
         {{"67-Extra.txt", "", "Genesis 3:1 ещё\n"}},
         {"67-Extra.txt:1", "Бытие (Genesis)", "second time", "01-Gen.txt as \"Gen\""}},
        {"line without reference", {{"01-Gen.txt", gen12, "Gen текст\n"}}, {"01-Gen.txt:2", "Abbr C:V text"}},
        {"verse number 0", {{"01-Gen.txt", gen12, "Gen 1:0 текст\n"}}, {"01-Gen.txt:2", "Abbr C:V text"}},
        {"verse number far too large",
         {{"01-Gen.txt", gen12, "Gen 1:100000 текст\n"}},
         {"01-Gen.txt:2", "1:100000", "out of range"}},
        {"more than 150 chapters",
         {{"19-Ps.txt", "",
           [] {
               std::string s;
               for (int c = 1; c <= 151; ++c)
                   s += "Ps " + std::to_string(c) + ":1 стих\n";
               return s;
           }()}},
         {"19-Ps.txt:151", "Псалтирь (Ps) 151", "at most 150 chapters"}},
        // The reader's limits: what it would refuse is refused here first.
        {"verse over the length limit",
         {{"01-Gen.txt", gen12, "Gen 1:2 " + std::string(lumeria::kMaxVerseBytes + 1, 'a') + "\n"}},
         {"01-Gen.txt:2", "Бытие (Gen) 1:2", "65537 bytes long, over the limit of 65536 bytes"}},
        {"book over the size limit",
         {{"19-Ps.txt", "",
           [] {
               // 300 verses of 15,000 bytes: 4.5 MB.
               const std::string verse(15000, 'a');
               std::string s;
               // The error comes at the verse that passes the limit and not at the end of the
               // file: 279 verses make 4,185,000 bytes, the 280th brings it to 4,200,000, over
               // 4,194,304. At 15,000 bytes each verse stays far below its own limit of 65,536, so
               // the book's limit is the one that is hit.
               for (int v = 1; v <= 300; ++v)
                   s += "Ps 1:" + std::to_string(v) + " " + verse + "\n";
               return s;
           }()}},
         {"19-Ps.txt:280", "Псалтирь (Ps)", "larger than 4194304 bytes"}},
    };
    for (const FaultCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Rebuilt for every case, as the edits change the map in place.
        auto files = TextFixture();
        for (const Edit& edit : tc.edits)
            Apply(files, edit);
        WriteText(files);
        const std::string error = Import(In());
        ASSERT_FALSE(error.empty()) << "the import must fail";
        for (const std::string& part : tc.message)
            EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' not in: " << error;
        // No case here succeeds, so the folder must be absent after each one, including those
        // where the fault is in the last book and 65 sound ones came before it.
        EXPECT_FALSE(std::filesystem::exists(Out())) << "nothing is written";
    }
}

TEST_F(Importer, ZefaniaFaultsAreRefusedWithFileBookChapterAndVerse) {
    const std::string gen12 = "<VERS vnumber=\"2\">" + VerseText("Gen", 1, 2) + "</VERS>";
    struct XmlCase {
        const char* name;
        std::string find;
        std::string replace;
        std::vector<std::string> message;
    };
    const std::vector<XmlCase> cases = {
        {"line break inside a verse",
         gen12,
         "<VERS vnumber=\"2\">первая строка\nвторая</VERS>",
         {"bible.xml:7", "Бытие (Gen) 1:2", "line break"}},
        {"BR element inside a verse",
         gen12,
         "<VERS vnumber=\"2\">первая<BR/>вторая</VERS>",
         {"bible.xml:7", "1:2", "line break"}},
        {"character outside Windows-1251",
         gen12,
         "<VERS vnumber=\"2\">&#x3bb;</VERS>",
         {"bible.xml:7", "1:2", "U+03BB"}},
        {"unknown book number", "bnumber=\"66\"", "bnumber=\"67\"", {"bible.xml:", "unknown book \"67\""}},
        {"duplicate book", "bnumber=\"66\" bsname=\"Rev\"", "bnumber=\"1\" bsname=\"Gen\"", {"second time"}},
        {"verse out of order",
         gen12,
         "<VERS vnumber=\"4\">x</VERS>",
         {"bible.xml:8", "1:3", "comes after verse 4"}},
        {"chapter repeated",
         "<CHAPTER cnumber=\"2\">",
         "<CHAPTER cnumber=\"1\">",
         {"bible.xml:10", "Бытие (Gen) 1", "chapter 1 repeats"}},
        {"chapter without number",
         "<CHAPTER cnumber=\"2\">",
         "<CHAPTER>",
         {"bible.xml:10", "Бытие (Gen)", "cnumber"}},
        {"verse without number", gen12, "<VERS n=\"2\">x</VERS>", {"bible.xml:7", "vnumber"}},
        {"not well-formed", gen12, "<VERS vnumber=\"2\">x</VRS>", {"bible.xml:7", "XML error"}},
        {"cut short", "</XMLBIBLE>\n", "", {"XML error"}},
        {"not a Zefania file", "<XMLBIBLE biblename=\"Test\">", "<OSIS>", {"not a Zefania XML file"}},
    };
    for (const XmlCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::string xml = ZefaniaFixture();
        const std::size_t at = xml.find(tc.find);
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, tc.find.size(), tc.replace);
        // This case renames the opening root tag, so the closing one has to change as well, or the
        // parser would stop at mismatched tags before the kind of file matters. It is recognised
        // by its name, so renaming the case means changing the string here; 11 is the length of
        // the closing tag.
        if (std::string(tc.name) == "not a Zefania file")
            xml.replace(xml.rfind("</XMLBIBLE>"), 11, "</OSIS>");
        dir.Write("bible.xml", xml);
        const std::string error = Import(XmlFile());
        ASSERT_FALSE(error.empty()) << "the import must fail";
        for (const std::string& part : tc.message)
            EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' not in: " << error;
        EXPECT_FALSE(std::filesystem::exists(Out())) << "nothing is written";
    }
}

// A gap in the numbering is kept: the missing verse or chapter is written
// empty, with a warning, and the verses after it keep their numbers.
TEST_F(Importer, GapsAndEmptyVersesKeepTheNumberingWithAWarning) {
    struct GapCase {
        const char* name;
        // A single change, applied to the text fixture.
        Edit edit;
        int book;                       // catalogue number to check
        // A verse with no text is expected as one space and not as an empty line, because an empty
        // line would open a new chapter when the book is read.
        std::vector<std::string> ch1;   // chapter 1 as written (UTF-8)
        int chapters;                   // chapter count of the book
        std::vector<std::string> warns; // parts of the one warning
    };
    const std::vector<GapCase> cases = {
        {"missing verse",
         {"01-Gen.txt", Line("Gen", 1, 2), ""},
         1,
         {VerseText("Gen", 1, 1), " ", VerseText("Gen", 1, 3)},
         2,
         {"01-Gen.txt:2", "Бытие (Gen) 1:3", "verse 2 missing"}},
        {"verses missing at the start",
         {"45-Rom.txt", Line("Rom", 1, 1) + Line("Rom", 1, 2), ""},
         52,
         {" ", " ", VerseText("Rom", 1, 3)},
         2,
         {"45-Rom.txt:1", "К Римлянам (Rom) 1:3", "verses 1-2 missing"}},
        {"empty verse",
         {"01-Gen.txt", Line("Gen", 1, 2), "Gen 1:2\n"},
         1,
         {VerseText("Gen", 1, 1), " ", VerseText("Gen", 1, 3)},
         2,
         {"01-Gen.txt:2", "Бытие (Gen) 1:2", "empty verse"}},
        {"empty verse with trailing blank and CR LF",
         {"01-Gen.txt", Line("Gen", 1, 2), "Gen 1:2 \r\n"},
         1,
         {VerseText("Gen", 1, 1), " ", VerseText("Gen", 1, 3)},
         2,
         {"01-Gen.txt:2", "1:2", "empty verse"}},
        {"missing chapter",
         {"66-Rev.txt", "", Line("Rev", 1, 1) + "Rev 3:1 текст\n"},
         66,
         {VerseText("Rev", 1, 1)},
         3,
         {"66-Rev.txt:2", "Откровение (Rev) 2", "chapter missing"}},
    };
    for (const GapCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto files = TextFixture();
        Apply(files, tc.edit);
        WriteText(files);
        ASSERT_EQ(Import(In()), "");
        // Exactly one, so a gap is not reported once per missing verse. It also guards the access
        // to warnings[0] below.
        ASSERT_EQ(warnings.size(), 1u);
        for (const std::string& part : tc.warns)
            EXPECT_NE(warnings[0].find(part), std::string::npos)
                << "'" << part << "' not in: " << warnings[0];

        TBible bible((Out() / "Book%d.boo").string());
        bible.LoadBook(tc.book);
        EXPECT_EQ(bible.GetChapterCount(tc.book), tc.chapters);
        std::string expected;
        for (const std::string& verse : tc.ch1)
            expected += Cp1251(verse) + "\r\n";
        std::string text;
        ASSERT_TRUE(bible.GetChapterText(tc.book, 1, text));
        EXPECT_EQ(text, expected);
        // A missing chapter still counts as a chapter but has no verses. Revelation goes from 1:1
        // to 3:1 and so has three chapters with the second one empty; in the other cases chapter 2
        // is the fixture's own, with two verses.
        EXPECT_EQ(bible.GetVerseCount(tc.book, 2), tc.chapters == 3 ? 0 : 2);
    }
}

TEST_F(Importer, ZefaniaEmptyVerseIsWrittenAsABlankWithAWarning) {
    std::string xml = ZefaniaFixture();
    const std::string old = "<VERS vnumber=\"2\">" + VerseText("Exod", 2, 2) + "</VERS>";
    // A verse holding only a blank becomes empty once the text is trimmed, so it gets the same
    // treatment as an empty verse in a text file.
    xml.replace(xml.find(old), old.size(), "<VERS vnumber=\"2\"> </VERS>");
    dir.Write("bible.xml", xml);
    ASSERT_EQ(Import(XmlFile()), "");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Исход (Exod) 2:2"), std::string::npos) << warnings[0];
    TBible bible((Out() / "Book%d.boo").string());
    bible.LoadBook(2);
    // The blank verse is counted: its line holds a space, which keeps it apart from the empty line
    // that opens a chapter.
    EXPECT_EQ(bible.GetVerseCount(2, 2), 2);
    std::string text;
    bible.GetChapterText(2, 2, text);
    EXPECT_EQ(text, Cp1251(VerseText("Exod", 2, 1)) + "\r\n \r\n");
}

// A failed import leaves the books folder as it was: no file replaced, no
// temporary file left behind.
TEST_F(Importer, FailureLeavesExistingBooksUntouched) {
    // Unlike anything the import would write, so a single replaced file is noticed.
    const std::string oldBook = "old\r\n\r\nverse\r\nend\r\n";
    auto prepareOld = [&] {
        std::filesystem::remove_all(Out());
        for (int n = 1; n <= 66; ++n)
            dir.Write("Books/Book" + std::to_string(n) + ".boo", oldBook);
    };
    // Names at every depth below the target, so a temporary file or folder left there shows up as
    // an extra entry. Sorted, because directory order is unspecified and the lists are compared
    // whole.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Out()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // Bad input in the last book read.
    prepareOld();
    const auto before = listing();
    auto files = TextFixture();
    // The last verse of the last book, so the rest of the text has been read without complaint by
    // the time the error is raised. The cross is not in Windows-1251.
    Apply(files, {"66-Rev.txt", Line("Rev", 2, 2), "Rev 2:2 ✝\n"});
    WriteText(files);
    EXPECT_NE(Import(In()), "");
    EXPECT_EQ(listing(), before);
    for (int n : {1, 40, 65, 66})
        EXPECT_EQ(ReadBytes(Out() / ("Book" + std::to_string(n) + ".boo")), oldBook) << n;

    // A write that fails halfway: Book30.boo cannot be replaced (a folder
    // stands in its place). The books before it must not have been replaced.
    prepareOld();
    std::filesystem::remove(Out() / "Book30.boo");
    // A file cannot be renamed over a folder, and the entry inside means the folder cannot simply
    // be removed as an empty one either. This makes the import fail at book 30 with valid input.
    std::filesystem::create_directories(Out() / "Book30.boo" / "inside");
    const auto before2 = listing();
    WriteText(TextFixture());
    const std::string error = Import(In());
    EXPECT_NE(error.find("Book30.boo"), std::string::npos) << error;
    // The folder standing in for Book30.boo and the entry inside it are in the list too, so the
    // import must leave these alone as well.
    EXPECT_EQ(listing(), before2);
    // Books 29 and 31 are the neighbours of the one that fails: 29 would show a replacement that
    // was not undone, 31 one that went on after the failure.
    for (int n : {1, 29, 31, 66})
        EXPECT_EQ(ReadBytes(Out() / ("Book" + std::to_string(n) + ".boo")), oldBook) << n;

    // With good input every book is replaced.
    prepareOld();
    ASSERT_EQ(Import(In()), "");
    // prepareOld has made Book30.boo a file again, and a count of exactly 66 also rules out
    // temporary files after a success.
    EXPECT_EQ(listing().size(), 66u);
    EXPECT_NE(ReadBytes(Out() / "Book1.boo"), oldBook);
}

TEST(BookAbbreviations, MapToTheCatalogue) {
    struct Case {
        const char* spelling;
        // Catalogue number, or 0 when the spelling names no book.
        int book;
    };
    // Letter case does not matter, and Russian names count the books of Samuel as the first two of
    // Kings, so "3Цар" is 1 Kings, 11. A bare number is taken as a Western one: "45" is Romans,
    // 52, and "59" is James, 45. A leading zero is refused, as in "045", and so is "Jud", with
    // which both Judges and Jude begin.
    const std::vector<Case> cases = {
        {"Gen", 1},
        {"gen", 1},
        {"Genesis", 1},
        {"Быт", 1},
        {"Бытие", 1},
        {"Exod", 2},
        {"Ex", 2},
        {"1Sam", 9},
        {"1 Samuel", 9},
        {"1Цар", 9},
        {"1Kgs", 11},
        {"1 Kings", 11},
        {"3Цар", 11},
        {"3-я Царств", 11},
        {"2Kgs", 12},
        {"4Цар", 12},
        {"Ps", 19},
        {"Psalms", 19},
        {"Пс", 19},
        {"Song", 22},
        {"Song of Songs", 22},
        {"Isa", 23},
        {"1Sa", 9},
        {"Mal", 39},
        {"Matt", 40},
        {"Mt", 40},
        {"Мф", 40},
        {"Acts", 44},
        {"Jas", 45},
        {"James", 45},
        {"Иак", 45},
        {"1Pet", 46},
        {"1John", 48},
        {"1 John", 48},
        {"1Jn", 48},
        {"3John", 50},
        {"Jude", 51},
        {"Rom", 52},
        {"Romans", 52},
        {"Рим", 52},
        {"1Cor", 53},
        {"Phil", 57},
        {"1Thess", 59},
        {"Titus", 63},
        {"Phlm", 64},
        {"Philemon", 64},
        {"Heb", 65},
        {"Rev", 66},
        {"Revelation", 66},
        {"Откр", 66},
        {"1", 1},
        {"45", 52},
        {"58", 65},
        {"59", 45},
        {"65", 51},
        {"66", 66},
        {"0", 0},
        {"67", 0},
        {"045", 0},
        {"Xyz", 0},
        {"", 0},
        {"Jud", 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.spelling);
        EXPECT_EQ(imp::BookFromAbbreviation(QString::fromUtf8(tc.spelling)), tc.book);
    }
    for (const SourceBook& book : kSourceBooks) {
        SCOPED_TRACE(book.abbr);
        EXPECT_EQ(imp::BookFromAbbreviation(QString::fromUtf8(book.abbr)), book.catalogue);
        // The way back: each catalogue number must give the very spelling the fixtures use, which
        // is also the one shown in brackets in the messages.
        EXPECT_EQ(imp::StandardAbbreviation(book.catalogue), QString::fromUtf8(book.abbr));
    }
}

// A stop asked for at any of the import's checks, the first book, one in
// the middle or the last check before the files are put in place, throws
// EImportCancelled and leaves the folder exactly as it was.
TEST_F(Importer, CancelledImportLeavesTheFolderAsItWas) {
    WriteText(TextFixture());
    // How often an import that runs to the end asks.
    int checks = 0;
    {
        imp::TImportLog log;
        // Never asks to stop, only counts, which gives the highest number at which the import can
        // be stopped.
        log.cancelled = [&] {
            ++checks;
            return false;
        };
        // Goes to a folder of its own, so the target of the runs below is not touched.
        imp::ImportBible(Q(In()), Q(dir.Path() / "counted"), log);
    }
    // Makes sure checks / 2 is at least 1. A stopAt of 0 would never be reached, as asked is
    // raised before it is compared.
    ASSERT_GT(checks, 2);

    const std::string oldBook = "old\r\n\r\nverse\r\nend\r\n";
    // The last value depends on these runs asking as often as the counted one did, although they
    // write over existing books. Were there fewer checks, the import would finish and EXPECT_THROW
    // would fail.
    for (const int stopAt : {1, checks / 2, checks}) {
        SCOPED_TRACE(stopAt);
        std::filesystem::remove_all(Out());
        for (int n = 1; n <= 66; ++n)
            dir.Write("Books/Book" + std::to_string(n) + ".boo", oldBook);
        int asked = 0;
        imp::TImportLog log;
        // True for one call only, the one numbered stopAt.
        log.cancelled = [&] { return ++asked == stopAt; };
        EXPECT_THROW(imp::ImportBible(Q(In()), Q(Out()), log), imp::EImportCancelled);
        // The import must stop at the first yes: asking once more would raise the count above
        // stopAt.
        EXPECT_EQ(asked, stopAt);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Out()))
            names.push_back(entry.path().filename().string());
        // Together with the byte comparison below this shows that the folder holds the 66 old
        // books and nothing else.
        EXPECT_EQ(names.size(), 66u);
        for (int n = 1; n <= 66; ++n)
            EXPECT_EQ(ReadBytes(Out() / ("Book" + std::to_string(n) + ".boo")), oldBook) << n;
    }
}

// An input is taken for what it is: one file of a folder of per-book text
// files stands for its folder, and a file that is no input the import reads
// is refused as such, never with an XML parser's message about it.
TEST_F(Importer, AFileIsTakenForWhatItIs) {
    WriteText(TextFixture());
    // The file named is Genesis, but the check reads Book45.boo, which comes from 59-Jas.txt, so
    // it can exist only if the rest of the folder was read.
    ASSERT_EQ(Import(In() / FileName(1, "Gen")), "");
    const std::string fromFile = ReadBytes(Out() / "Book45.boo");
    std::filesystem::remove_all(Out());
    ASSERT_EQ(Import(In()), "");
    EXPECT_EQ(ReadBytes(Out() / "Book45.boo"), fromFile);
    EXPECT_FALSE(fromFile.empty());
    std::filesystem::remove_all(Out());

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a verse a line", "Gen 1:1 " + VerseText("Gen", 1, 1) + "\n"},
        {"empty", ""},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Written to the temp dir itself and not into "in", so the row with a sound verse line is
        // a single file outside the folder of book files.
        dir.Write("bible.dat", tc.bytes);
        const std::string error = Import(dir.Path() / "bible.dat");
        EXPECT_NE(error.find("bible.dat: not an XML file, nor any other input the import reads"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find("a folder of per-book text files"), std::string::npos) << error;
        // None of these inputs is XML, so a parser's complaint would mislead. The message must say
        // what the import can read instead.
        EXPECT_EQ(error.find("XML error"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(Out()));
    }
}

} // namespace
