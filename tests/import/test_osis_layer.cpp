// What an OSIS file carries beside its verses, kept by the import: small
// texts written here, each mark told by the bytes of the verse it stands on.
#include "core/cp1251.h"
#include "core/text_layer.h"
#include "import/builder.h"
#include "import/osis.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

#include <string>
#include <vector>

namespace imp = lumeria::import;
using lumeria::ELayerKind;

namespace {

// The names match the enumerator names, since the expected marks below spell them out. The switch
// has no default, so a compiler with switch warnings on can point out a new kind that was not
// added here.
const char* KindName(ELayerKind kind) {
    switch (kind) {
    case ELayerKind::Heading:
        return "Heading";
    case ELayerKind::Title:
        return "Title";
    case ELayerKind::Footnote:
        return "Footnote";
    case ELayerKind::CrossReference:
        return "CrossReference";
    case ELayerKind::JesusWords:
        return "JesusWords";
    case ELayerKind::Strong:
        return "Strong";
    }
    // Reached only by a value outside the kinds above; the line then still prints and fails its
    // comparison with a readable text.
    return "?";
}

// The bytes of a verse as UTF-8, whatever the book's encoding.
std::string Utf8(const imp::TImportedBook& book, const std::string& bytes) {
    // Every encoding other than Utf8 is taken as CP1251 here, so a third encoding would need its
    // own branch.
    return book.encoding == lumeria::ETextEncoding::Utf8 ? bytes : lumeria::Cp1251ToUtf8(bytes);
}

// Each mark of a book, one line each: "C:V Kind ..." where a heading or a
// title shows its markup, a note the verse up to where it stands and its
// markup, a span the bytes it covers and its numbers and morphology.
std::vector<std::string> Marks(const imp::TImportedBook& book) {
    std::vector<std::string> out;
    // The layer and the chapters run in parallel: entry c of both belongs to chapter c + 1. The
    // layer must not be longer than the chapters, because chapters[c] is not checked.
    for (std::size_t c = 0; c < book.layer.size(); ++c) {
        for (const lumeria::TLayerMark& mark : book.layer[c]) {
            std::string line =
                std::to_string(c + 1) + ":" + std::to_string(mark.verse) + " " + KindName(mark.kind);
            const std::vector<std::string>& verses = book.chapters[c];
            // A mark may name a verse the chapter lacks. A heading after the last of three verses
            // is stored at verse 4 and prints as "1:4 Heading ...". The empty string stands in for
            // that verse, so nothing is read past the end of the list.
            const std::string verse = mark.verse >= 1 && static_cast<std::size_t>(mark.verse) <= verses.size()
                                          ? verses[static_cast<std::size_t>(mark.verse - 1)]
                                          : std::string();
            switch (mark.kind) {
            case ELayerKind::Heading:
            case ELayerKind::Title:
                line += " " + mark.text;
                break;
            case ELayerKind::Footnote:
            case ELayerKind::CrossReference:
                // The offset counts bytes in the book's own encoding, so the verse is cut first
                // and converted after. Converting first would shift the cut: a Cyrillic letter
                // takes one byte in CP1251 and two in UTF-8. A note at offset 0 prints as "||", as
                // the one inside the Psalm's title does.
                line += " |" + Utf8(book, verse.substr(0, mark.begin)) + "| " + mark.text;
                break;
            // Takes JesusWords and Strong. A kind added later would also land here and be printed
            // as a span.
            default:
                // The end is exclusive: in "For love the world ends." the word "love" runs from 4
                // to 8, and 8 - 4 gives the length to cut.
                line += " '" + Utf8(book, verse.substr(mark.begin, mark.end - mark.begin)) + "'";
                // Text and extra are printed only when present, so a span without numbers ends at
                // its closing quote, as in "1:2 JesusWords 'Follow me'".
                if (!mark.text.empty())
                    line += " " + mark.text;
                if (!mark.extra.empty())
                    line += " [" + mark.extra + "]";
                break;
            }
            out.push_back(line);
        }
    }
    return out;
}

std::string Header(const std::string& refSystem) {
    std::string header = "<header><work osisWork=\"t\"><title>T</title>";
    // An empty system leaves the whole element out, so such a case reads a file that names no
    // versification at all.
    if (!refSystem.empty())
        header += "<refSystem>" + refSystem + "</refSystem>";
    return header + "</work></header>";
}

// A text of the library holding one book, read from `osis`.
imp::TImportedBook ReadBook(int number, const std::string& refSystem, const std::string& body) {
    // The body is pasted in as it stands, so it must be well-formed XML with its entities already
    // escaped. The work "t" named here is the one the header describes.
    const QByteArray xml = QByteArray::fromStdString(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><osis><osisText osisIDWork=\"t\">" + Header(refSystem) +
        body + "</osisText></osis>");
    QBuffer device;
    // The data must be set before the buffer is opened, as QBuffer ignores setData while it is
    // open.
    device.setData(xml);
    device.open(QIODevice::ReadOnly);
    imp::TImportLog log;
    // Set before the builder is made from the log, so the builder and the reader work under the
    // same setting.
    log.libraryText = true;
    imp::TBibleBuilder builder(log);
    imp::ReadOsisDocument(device, QStringLiteral("test.osis"), builder, log);
    imp::TImportedBible bible = builder.Finish(QStringLiteral("test.osis"));
    // Catalogue numbers count from 1 and the list from 0: Genesis, 1, is at index 0. The number is
    // not checked against the size. The book is returned by value, as the Bible holding it ends
    // with this function.
    return bible.books[static_cast<std::size_t>(number - 1)];
}

struct TCase {
    const char* name;
    int book; // catalogue number
    const char* refSystem;
    const char* body;
    // Written in UTF-8 and without any note or heading text; only a title that became part of the
    // verse appears here.
    std::vector<std::string> verses; // of chapter 1, or of the only chapter read
    // In the form Marks prints, and in stored order. An empty list means the book must carry no
    // mark at all.
    std::vector<std::string> marks;
};

TEST(OsisLayer, EachKindOfMarkIsKeptWhereItStands) {
    // In the Strong's case "strong:G0026" becomes G26, "g3588" and "G3588" merge into one G3588,
    // and "G1234x5" gives no mark. In the case of Jesus' words the span covers bytes 13 to 33 and
    // the note stands at 20, inside it, so the span is listed first.
    const std::vector<TCase> cases = {
        {"a footnote with italics, a reference and an escaped ampersand; the verse's label left out",
         1,
         "Bible.KJV",
         "<div type=\"book\" osisID=\"Gen\"><chapter osisID=\"Gen.1\"><verse osisID=\"Gen.1.1\">In the "
         "beginning God<note type=\"x-study\"><reference type=\"annotateRef\">1:1</reference> Hebrew "
         "<hi type=\"italic\">Elohim</hi>; see <reference osisRef=\"John.1.1\">John 1:1</reference> &amp; "
         "<foreign>θεός</foreign>.</note> created.</verse></chapter></div>",
         {"In the beginning God created."},
         {"1:1 Footnote |In the beginning God| Hebrew <i>Elohim</i>; see <ref to=\"John.1.1\">John 1:1</ref> "
          "&amp; <i>θεός</i>."}},
        {"a cross-reference: its places as links, the work and the part of a verse left out",
         1,
         "Bible.KJV",
         "<div type=\"book\" osisID=\"Gen\"><chapter osisID=\"Gen.1\"><verse osisID=\"Gen.1.1\">The "
         "LORD<note type=\"crossReference\"><reference osisRef=\"Ps.23.1\">Ps 23:1</reference>; <reference "
         "osisRef=\"Bible.KJV:John.10.11-Bible.KJV:John.10.14!b\">John 10:11-14</reference>; <reference "
         "osisRef=\"x&quot;y\">bad</reference></note> is my shepherd.</verse></chapter></div>",
         {"The LORD is my shepherd."},
         {"1:1 CrossReference |The LORD| <ref to=\"Ps.23.1\">Ps 23:1</ref>; <ref "
          "to=\"John.10.11-John.10.14\">John 10:11-14</ref>; bad"}},
        {"section headings above their verses, a subscription after the last verse, a chapter's title left "
         "out",
         52,
         "Bible.KJV",
         "<div type=\"book\" osisID=\"Rom\"><chapter osisID=\"Rom.1\"><title type=\"chapter\">Chapter "
         "1</title><div type=\"section\"><title>Paul <hi type=\"bold\">greets</hi> Rome</title><verse "
         "osisID=\"Rom.1.1\">Paul, a servant,</verse></div><div type=\"section\"><title>The "
         "gospel</title><verse osisID=\"Rom.1.2\">Which he had promised</verse><verse "
         "osisID=\"Rom.1.3\">Amen."
         "<title>Written to the Romans</title></verse></div></chapter></div>",
         {"Paul, a servant,", "Which he had promised", "Amen."},
         {"1:1 Heading Paul <b>greets</b> Rome", "1:2 Heading The gospel",
          "1:4 Heading Written to the Romans"}},
        {"a Psalm's title in a Western numbering: a title above verse 1, its note where the verse begins",
         19,
         "Bible.KJV",
         "<div type=\"book\" osisID=\"Ps\"><chapter osisID=\"Ps.1\"><verse osisID=\"Ps.1.1\"><title "
         "type=\"psalm\" canonical=\"true\">A Psalm of <w lemma=\"strong:H1732\">David</w>.<note>Or, "
         "for David</note></title>LORD, how are they increased</verse><verse osisID=\"Ps.1.2\">Many "
         "there be</verse></chapter></div>",
         {"LORD, how are they increased", "Many there be"},
         {"1:1 Title A Psalm of David.", "1:1 Footnote || Or, for David"}},
        {"a Psalm's title in the Synodal numbering starts verse 1, as before",
         19,
         "Bible.Synodal",
         "<div type=\"book\" osisID=\"Ps\"><chapter osisID=\"Ps.1\"><title type=\"psalm\">Псалом "
         "Давида.</title><verse osisID=\"Ps.1.1\">Господи! как умножились</verse></chapter></div>",
         {"Псалом Давида. Господи! как умножились"},
         {}},
        {"the words of Jesus over a note and across a milestoned verse",
         40,
         "",
         "<div type=\"book\" osisID=\"Matt\"><chapter osisID=\"Matt.1\"><verse osisID=\"Matt.1.1\">And he "
         "said, <q who=\"Jesus\" marker=\"\">Blessed<note>Or, happy</note> are the poor</q>.</verse><verse "
         "sID=\"v2\" osisID=\"Matt.1.2\"/>He said, <q sID=\"q1\" who=\"Jesus\"/>Follow me<verse "
         "eID=\"v2\"/><verse sID=\"v3\" osisID=\"Matt.1.3\"/>and I will<q eID=\"q1\"/> go.<verse "
         "eID=\"v3\"/><verse osisID=\"Matt.1.4\"><q who=\"Peter\">Lord</q>, he said.</verse></chapter></div>",
         {"And he said, Blessed are the poor.", "He said, Follow me", "and I will go.", "Lord, he said."},
         {"1:1 JesusWords 'Blessed are the poor'", "1:1 Footnote |And he said, Blessed| Or, happy",
          "1:2 JesusWords 'Follow me'", "1:3 JesusWords 'and I will'"}},
        {"Strong's numbers normalised, their morphology without its scheme, other lemmas left out",
         43,
         "",
         "<div type=\"book\" osisID=\"John\"><chapter osisID=\"John.1\"><verse osisID=\"John.1.1\">For "
         "<w lemma=\"strong:G0026 lemma.TR:agaph\" morph=\"robinson:N-ASF\">love</w> <w lemma=\"strong:g3588 "
         "strong:G3588 H0430\" morph=\"robinson:T-ASF strongMorph:TH8804\">the</w> <w "
         "lemma=\"lemma.TR:x\">world</w> <w lemma=\"strong:G1234x5\">ends</w>.</verse></chapter></div>",
         {"For love the world ends."},
         {"1:1 Strong 'love' G26 [N-ASF]", "1:1 Strong 'the' G3588 H430 [T-ASF TH8804]"}},
        {"a Greek verse: each mark on the bytes of its letters",
         43,
         "",
         "<div type=\"book\" osisID=\"John\"><chapter osisID=\"John.1\"><verse osisID=\"John.1.1\"><w "
         "lemma=\"strong:G1722\">Ἐν</w> <w lemma=\"strong:G746\" morph=\"robinson:N-DSF\">ἀρχῇ</w> ἦν ὁ "
         "<q who=\"Jesus\">λόγος<note>Gk <foreign>λόγος</foreign>, “word”</note> καὶ</q> θεὸς</verse>"
         "</chapter></div>",
         {"Ἐν ἀρχῇ ἦν ὁ λόγος καὶ θεὸς"},
         {"1:1 Strong 'Ἐν' G1722", "1:1 Strong 'ἀρχῇ' G746 [N-DSF]", "1:1 JesusWords 'λόγος καὶ'",
          "1:1 Footnote |Ἐν ἀρχῇ ἦν ὁ λόγος| Gk <i>λόγος</i>, “word”"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const imp::TImportedBook book = ReadBook(c.book, c.refSystem, c.body);
        // Guards chapters[0] below. A failed ASSERT leaves the whole test, so the cases after it
        // do not run.
        ASSERT_FALSE(book.chapters.empty());
        std::vector<std::string> verses;
        // Converted to UTF-8 because the expected literals are UTF-8, whichever encoding the
        // builder chose for the book.
        for (const std::string& verse : book.chapters[0])
            verses.push_back(Utf8(book, verse));
        // EXPECT lets the marks be compared even when the verses differ, so one run shows both.
        EXPECT_EQ(verses, c.verses);
        // Whole lists are compared, so a surplus mark or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(Marks(book), c.marks);
    }
}

} // namespace
