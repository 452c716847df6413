// The layer file: what is written reads back mark for mark, one chapter
// reads alone, a damaged file is refused naming the file; and the layer
// markup's runs.
#include "core/bible.h"
#include "core/errors.h"
#include "core/text_layer_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

using lumeria::ELayerKind;
using lumeria::TBookLayer;
using lumeria::TChapterLayer;
using lumeria::TLayerMark;
using lumeria::TMarkupRun;
using lumeria::test::TempDir;

namespace {

// `begin` and `end` are places within the verse, the end not included: in "verse two", 6 to 9
// covers "two". Equal values mark a point, as footnotes and headings do.
TLayerMark Mark(ELayerKind kind, int verse, std::uint32_t begin, std::uint32_t end, std::string text = {},
                std::string extra = {}) {
    TLayerMark m;
    m.kind = kind;
    m.verse = verse;
    m.begin = begin;
    m.end = end;
    m.text = std::move(text);
    m.extra = std::move(extra);
    return m;
}

// Three chapters, the second without marks.
TBookLayer SmallLayer() {
    // Index 0 is chapter 1, and a chapter's marks stand in order of verse and then of place. The
    // damage test finds what it edits by searching for these very words and numbers, so a change
    // here has to be followed in its table of cases.
    return {{Mark(ELayerKind::Title, 1, 0, 0, "A Psalm of <i>David</i>."),
             Mark(ELayerKind::Strong, 1, 0, 3, "H3068"),
             Mark(ELayerKind::Footnote, 1, 3, 3, "Or, <i>Jah</i>")},
            {},
            {Mark(ELayerKind::Heading, 2, 0, 0, "The Beatitudes"), Mark(ELayerKind::JesusWords, 2, 0, 12),
             Mark(ELayerKind::Strong, 2, 4, 9, "G26", "N-NSF"),
             Mark(ELayerKind::CrossReference, 2, 12, 12, "<ref to=\"Ps.23.1\">Ps 23:1</ref>"),
             Mark(ELayerKind::Heading, 4, 0, 0, "After the last verse")}};
}

// Gives the message of a format error, or an empty string when `read` throws nothing, which then
// fails the callers' searches for a message. An exception of another type passes through and fails
// the test.
std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const lumeria::EBookFormatError& e) {
        return e.what();
    }
    return {};
}

TEST(LayerFile, PathBesideTheBookFile) {
    // Only a ".boo" at the end of the path is replaced. Other names get ".layer" appended, and the
    // ".boo" within the third case's folder name stays.
    const std::pair<const char*, const char*> cases[] = {
        {"/b/Books/Book12.boo", "/b/Books/Book12.layer"},
        {"Book1.boo", "Book1.layer"},
        {"/b/x.boo.d/Book3.txt", "/b/x.boo.d/Book3.txt.layer"},
    };
    for (const auto& [book, layer] : cases)
        EXPECT_EQ(lumeria::LayerPathFor(book), layer);
    const lumeria::TBible bible("/t/Book%d.boo");
    EXPECT_EQ(bible.LayerPath(19), "/t/Book19.layer");
}

// The files written stay readable by later versions: the bytes of a small
// layer are those the format's description shows.
TEST(LayerFile, TheBytesAreTheDocumentedFormat) {
    // A table row holds a block's offset and length in ten digits each. The header takes 21 + 11
    // bytes and the three rows 22 each, so the first block starts at 32 + 66 = 98. A chapter
    // without marks is just its 3-byte number line, so chapter 2 starts at 101; its mark line adds
    // 18 bytes, 21 in all, and chapter 3 starts at 122. A mark's fields are verse, kind, begin,
    // end, text and extra.
    EXPECT_EQ(lumeria::LayerFileText({{}, {Mark(ELayerKind::Strong, 3, 0, 5, "G26", "N-NSF")}, {}}),
              "Lumeria text layer 1\nchapters 3\n"
              "0000000098 0000000003\n0000000101 0000000021\n0000000122 0000000003\n"
              "#1\n#2\n3\t6\t0\t5\tG26\tN-NSF\n#3\n");
    EXPECT_EQ(lumeria::LayerFileText({}), "Lumeria text layer 1\nchapters 0\n");
}

TEST(LayerFile, AnyTextRoundTrips) {
    // Tabs part the fields and newlines part the marks, so both, and the backslash that escapes
    // them, must survive inside a text. The NUL case states its length, 12, because a string made
    // from the bare literal would stop at the NUL.
    const std::string awkward[] = {
        "",
        "tab\there, line\nfeed, carriage\rreturn",
        "back\\slash \\t not a tab \\\\ two \\0 \\",
        std::string("a NUL\0inside", 12),
        "<b>&amp;</b> &lt; < > & \"quotes\" 'apostrophes'",
        "#2\n3\t6\t0\t5\tG26\t\n", // looks like a block of its own
        "\xCE\xB1\xCC\x93 \xD7\xA9\xD7\x81 \xF0\x9F\x98\x80 \xEF\xBB\xBF \xE2\x80\xAE",
        "\x80\xFF\xC3 bytes that are no UTF-8",
    };
    TBookLayer layer(2);
    int verse = 1;
    for (const std::string& text : awkward) {
        // The text goes into both free fields. `verse` rises once per text, after both marks are
        // made, which keeps the two chapters in order. The end of 65536 is the greatest a mark may
        // have: the damage test has 65537 refused.
        layer[0].push_back(Mark(ELayerKind::Footnote, verse, 1, 1, text, text));
        layer[1].push_back(Mark(ELayerKind::Strong, verse++, 0, 65536, "G1", text));
    }
    const TempDir dir;
    const std::string path = dir.Write("Book1.layer", lumeria::LayerFileText(layer)).string();
    EXPECT_EQ(lumeria::ReadBookLayer(path), layer);
    TChapterLayer chapter;
    ASSERT_TRUE(lumeria::ReadChapterLayer(path, 2, chapter));
    EXPECT_EQ(chapter, layer[1]);
}

TEST(LayerFile, OneChapterReadsWithoutTheRest) {
    const TBookLayer layer = SmallLayer();
    std::string bytes = lumeria::LayerFileText(layer);
    // The first chapter's block spoiled: the others still read alone.
    const std::size_t first = bytes.find("#1\n");
    // The byte after the number line is the first mark's verse, 1, and becomes an "x". The length
    // does not change, so the table still points at the right blocks.
    bytes[first + 3] = 'x';
    const TempDir dir;
    const std::string path = dir.Write("Book19.layer", bytes).string();
    TChapterLayer chapter;
    ASSERT_TRUE(lumeria::ReadChapterLayer(path, 3, chapter));
    EXPECT_EQ(chapter, layer[2]);
    ASSERT_TRUE(lumeria::ReadChapterLayer(path, 2, chapter));
    EXPECT_TRUE(chapter.empty());
    // Chapters the file does not cover have no marks.
    chapter = layer[0];
    // `chapter` was filled beforehand, so finding it empty shows that the reader clears it. The
    // result is still true, because it tells whether there is a file and not whether the chapter
    // has marks.
    ASSERT_TRUE(lumeria::ReadChapterLayer(path, 4, chapter));
    EXPECT_TRUE(chapter.empty());
    EXPECT_NE(ErrorOf([&] { lumeria::ReadChapterLayer(path, 1, chapter); }).find("chapter 1, mark 1"),
              std::string::npos);
}

TEST(LayerFile, NoFileIsABookWithoutMarks) {
    const TempDir dir;
    TChapterLayer chapter = SmallLayer()[0];
    EXPECT_FALSE(lumeria::ReadChapterLayer((dir.Path() / "Book1.layer").string(), 1, chapter));
    EXPECT_TRUE(chapter.empty());
    // A missing folder counts as a missing file, not as an error.
    EXPECT_FALSE(lumeria::ReadChapterLayer((dir.Path() / "none" / "Book1.layer").string(), 1, chapter));
    EXPECT_TRUE(lumeria::ReadBookLayer((dir.Path() / "Book1.layer").string()).empty());
    EXPECT_FALSE(lumeria::HasLayerMarks(TBookLayer(3)));
    EXPECT_TRUE(lumeria::HasLayerMarks(SmallLayer()));
}

TEST(LayerFile, ANonRegularFileIsRefused) {
    const TempDir dir;
    // A folder under the layer's name must not pass for a missing file, or the book would seem to
    // have no marks.
    std::filesystem::create_directories(dir.Path() / "Book1.layer");
    const std::string folder = (dir.Path() / "Book1.layer").string();
    TChapterLayer chapter;
    EXPECT_THROW(lumeria::ReadChapterLayer(folder, 1, chapter), lumeria::EFOpenError);
    const std::string fifo = (dir.Path() / "Book2.layer").string();
    // An ordinary open of a FIFO for reading waits for a writer, and none comes here, so a reader
    // that simply opened it would hang the test. The assertion matters too: without the FIFO the
    // path would count as a missing file, and ReadBookLayer would throw nothing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(lumeria::ReadBookLayer(fifo), lumeria::EFOpenError);
}

TEST(LayerFile, DamagedFilesAreRefusedNamingTheFile) {
    const std::string good = lumeria::LayerFileText(SmallLayer());
    // The third chapter's line of the table; its block is the file's last.
    const std::size_t row = good.find('\n', good.find("chapters")) + 1 + 2 * 22;
    // The table begins at byte 32 and two rows of 22 bytes precede this one, so it starts at 76.
    // It holds ten digits of offset, a blank, ten digits of length and a newline, which puts the
    // length at 11 within the row.
    const std::string third = good.substr(row, 22);
    // The file with `from` replaced; an edit of the third chapter's block
    // keeps the table right, so that what is found is the edit itself.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const std::size_t at = bytes.find(from);
        // When `from` is absent, the failure is noted here and the replace below throws
        // std::out_of_range, which ends the test.
        EXPECT_NE(at, std::string::npos) << from;
        bytes.replace(at, from.size(), to);
        // From byte 98 on the edit lies in a block. Only the third row is corrected, so the first
        // occurrence of `from` has to be in chapter 3's block. Dropping the field N-NSF with its
        // tab, for example, takes 6 from the length. Edits of the header or the table leave the
        // row as they made it.
        if (at >= row + 22) {
            const std::string length =
                std::to_string(std::stoul(third.substr(11, 10)) + to.size() - from.size());
            // Padding to ten digits keeps the row at 22 bytes, so the blocks and their offsets do
            // not shift.
            bytes.replace(row + 11, 10, std::string(10 - length.size(), '0') + length);
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // `message` is a part of the expected text. "cut" drops one byte, so the third row reaches one
    // past the end of the file. Kinds 0 and 7 are refused on either side of 1, a heading, and 6, a
    // Strong's number. "huge" does not fit the 32 bits of a mark's end and must be refused, not
    // wrapped round. "heading after a mark" moves the heading from verse 4 to verse 2, behind
    // marks that stand further on in that verse.
    const Case cases[] = {
        {"empty", "", "does not begin as a layer file"},
        {"other file", "Genesis\r\n\r\nIn the beginning\r\n", "does not begin as a layer file"},
        {"later version", replaced("layer 1\n", "layer 2\n"), "a version of the layer file"},
        {"no count", replaced("chapters 3", "chapters x"), "the number of chapters"},
        {"leading zero", replaced("chapters 3", "chapters 03"), "the number of chapters"},
        {"too many chapters", replaced("chapters 3", "chapters 151"), "the number of chapters"},
        {"table cut short", good.substr(0, row + 10), "cut short"},
        {"table line", replaced(third, "000000012x 0000000004\n"), "table's line for chapter 3"},
        {"past the end", replaced(third, third.substr(0, 11) + "0000099999\n"), "outside the file"},
        {"into the table", replaced(third, "0000000000" + third.substr(10)), "outside the file"},
        {"wrong block", replaced("#3\n", "#4\n"), "does not begin with its number"},
        {"cut", good.substr(0, good.size() - 1), "outside the file"},
        {"five fields", replaced("\tG26\tN-NSF", "\tG26"), "chapter 3, mark 3: not six fields"},
        {"seven fields", replaced("\tG26\tN-NSF", "\tG26\tN-NSF\tx"), "not six fields"},
        {"bad kind", replaced("\n2\t6\t4", "\n2\t7\t4"), "no kind of mark"},
        {"kind zero", replaced("\n2\t6\t4", "\n2\t0\t4"), "no kind of mark"},
        {"verse zero", replaced("\n2\t6\t4", "\n0\t6\t4"), "no verse number"},
        {"negative", replaced("\n2\t6\t4\t9", "\n2\t6\t-4\t9"), "past the verse"},
        {"end before begin", replaced("\n2\t6\t4\t9", "\n2\t6\t9\t4"), "past the verse"},
        {"past the verse limit", replaced("\n2\t6\t4\t9", "\n2\t6\t4\t65537"), "past the verse"},
        {"huge", replaced("\n2\t6\t4\t9", "\n2\t6\t4\t99999999999"), "past the verse"},
        {"spanning note", replaced("\t12\t12\t<ref", "\t12\t13\t<ref"), "spans text"},
        {"heading in a verse", replaced("\t0\t0\tThe Beatitudes", "\t5\t5\tThe Beatitudes"),
         "stands inside a verse"},
        {"bad escape", replaced("G26\tN-NSF", "G26\tN\\x"), "a backslash stands for no character"},
        {"escape at the end", replaced("G26\tN-NSF", "G26\tN\\"), "a backslash"},
        {"out of order", replaced("\n2\t6\t4", "\n1\t6\t4"), "out of order"},
        {"heading after a mark", replaced("\n4\t1\t0", "\n2\t1\t0"), "out of order"},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(std::string("Book1.layer"), c.bytes).string();
        const std::string book = ErrorOf([&] { lumeria::ReadBookLayer(path); });
        EXPECT_NE(book.find("File " + path + ": the layer file is damaged: "), std::string::npos) << book;
        EXPECT_NE(book.find(c.message), std::string::npos) << book;
        TChapterLayer chapter;
        // Chapter 3, or whatever is damaged before the reader comes to it.
        const std::string one = ErrorOf([&] { lumeria::ReadChapterLayer(path, 3, chapter); });
        EXPECT_NE(one.find(c.message), std::string::npos) << one;
    }
}

TEST(LayerFile, MarksAreCheckedAgainstTheVersesOfTheBook) {
    const TempDir dir;
    // Chapter 2, which the cases below mark, holds "verse one" and "verse two", nine characters
    // each.
    dir.Write("Book1.boo", "Name\r\n\r\nabc\r\n\r\nverse one\r\nverse two\r\n\r\none\r\nfour\r\nName\r\n");
    lumeria::TBible bible((dir.Path() / "Book%d.boo").string());
    bible.LoadBook(1);
    TChapterLayer chapter;
    EXPECT_FALSE(bible.ReadLayer(1, 1, chapter)); // a text imported before layers were kept

    struct Case {
        TChapterLayer marks;
        const char* message; // empty: fits
    };
    // A mark in verse 2 may end at 9, the verse's length, but a note at 10 is past it. With two
    // verses in the chapter, a heading at verse 3 fits, as it stands after the last verse; a
    // Strong's mark there does not, nor does a heading at verse 4.
    const Case cases[] = {
        {{Mark(ELayerKind::Strong, 2, 6, 9, "G1"), Mark(ELayerKind::Heading, 3, 0, 0, "after the last")}, ""},
        {{Mark(ELayerKind::Footnote, 2, 10, 10, "n")}, "chapter 2, mark 1: its place is past the verse"},
        {{Mark(ELayerKind::Strong, 3, 0, 1, "G1")}, "the chapter has no verse 3"},
        {{Mark(ELayerKind::Heading, 4, 0, 0, "two past")}, "the chapter has no verse 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dir.Write("Book1.layer", lumeria::LayerFileText({{}, c.marks}));
        // ReadLayer throws for marks that do not fit, so the inner expectation is judged only when
        // it returns.
        const std::string error = ErrorOf([&] { EXPECT_TRUE(bible.ReadLayer(1, 2, chapter)); });
        if (*c.message == 0)
            EXPECT_EQ(chapter, c.marks) << error;
        else
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A chapter the book lacks holds no mark.
    dir.Write("Book1.layer",
              lumeria::LayerFileText({{}, {}, {}, {Mark(ELayerKind::Footnote, 1, 0, 0, "n")}}));
    // The layer file is well formed in itself; the fault comes from comparing it with a book that
    // has no chapter 4.
    EXPECT_NE(ErrorOf([&] { bible.ReadLayer(1, 4, chapter); }).find("the chapter has no verse 1"),
              std::string::npos);
    // The check needs the book's verses in memory, so an unloaded book is refused although its
    // layer file is there.
    bible.UnloadBook(1);
    EXPECT_THROW(bible.ReadLayer(1, 2, chapter), lumeria::Exception);
}

TEST(LayerMarkup, Runs) {
    const auto run = [](std::string text, bool italic = false, bool bold = false, std::string to = {}) {
        return TMarkupRun{std::move(text), italic, bold, std::move(to)};
    };
    struct Case {
        const char* markup;
        std::vector<TMarkupRun> runs;
    };
    // Markup is taken or refused as a whole: one fault makes the entire text a single plain run,
    // so the bare ampersand in the Tom and Jerry case leaves even the valid entity after it as
    // written. In good markup, neighbours of the same style join, so two italic elements, a and b,
    // give one run "ab". Italics inside a link split it into runs that share its target. An empty
    // target, single quotes, a second attribute, a link within a link and capital tag names all
    // count as faults.
    const Case cases[] = {
        {"", {}},
        {"plain &amp; &lt;simple&gt;", {run("plain & <simple>")}},
        {"Or, <i>Jah</i>.", {run("Or, "), run("Jah", true), run(".")}},
        {"<b>a <i>b</i></b><i>c</i>", {run("a ", false, true), run("b", true, true), run("c", true)}},
        {"<i>a</i><i>b</i>", {run("ab", true)}},
        {"See <ref to=\"Ps.23.1\">Ps <i>23</i>:1</ref>; <ref to=\"John.3.16-John.3.18\">Jn 3:16-18</ref>",
         {run("See "), run("Ps ", false, false, "Ps.23.1"), run("23", true, false, "Ps.23.1"),
          run(":1", false, false, "Ps.23.1"), run("; "),
          run("Jn 3:16-18", false, false, "John.3.16-John.3.18")}},
        {"<ref to=\"A&amp;B\">x</ref>", {run("x", false, false, "A&B")}},
        {"\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 <i>\xD7\xA9</i>",
         {run("\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 "), run("\xD7\xA9", true)}},
        // Not markup: shown as written.
        {"<script>alert(1)</script>", {run("<script>alert(1)</script>")}},
        {"<i>open", {run("<i>open")}},
        {"<i>a<b>b</i></b>", {run("<i>a<b>b</i></b>")}},
        {"close</i>", {run("close</i>")}},
        {"a < b", {run("a < b")}},
        {"a > b", {run("a > b")}},
        {"Tom & Jerry &amp;", {run("Tom & Jerry &amp;")}},
        {"&quot;", {run("&quot;")}},
        {"<I>x</I>", {run("<I>x</I>")}},
        {"<ref>x</ref>", {run("<ref>x</ref>")}},
        {"<ref to=\"\">x</ref>", {run("<ref to=\"\">x</ref>")}},
        {"<ref to='Ps.1.1'>x</ref>", {run("<ref to='Ps.1.1'>x</ref>")}},
        {"<ref to=\"a\" onclick=\"b\">x</ref>", {run("<ref to=\"a\" onclick=\"b\">x</ref>")}},
        {"<ref to=\"a\"><ref to=\"b\">x</ref></ref>", {run("<ref to=\"a\"><ref to=\"b\">x</ref></ref>")}},
        {"<a href=\"x\">x</a>", {run("<a href=\"x\">x</a>")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lumeria::ParseLayerMarkup(c.markup), c.runs) << c.markup;
}

TEST(LayerMarkup, EscapedTextIsOnePlainRunOfItself) {
    for (const std::string text : {"a < b & c > d", "<i>not italic</i>", "&amp; as written", "plain"}) {
        const std::string markup = lumeria::EscapeLayerText(text);
        // One run equal to the source shows that parsing undoes the escaping, even for text that
        // already looks like an entity or a tag.
        const std::vector<TMarkupRun> plain = {TMarkupRun{text, false, false, {}}};
        EXPECT_EQ(lumeria::ParseLayerMarkup(markup), plain) << markup;
    }
    // The order of escaping matters: an ampersand replaced after the angle brackets would also
    // change the ampersands of the entities just written for them.
    EXPECT_EQ(lumeria::EscapeLayerText("<&>"), "&lt;&amp;&gt;");
}

} // namespace
