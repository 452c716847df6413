// An entry's markup as its module writes it (OSIS, ThML, TEI) turned into
// layer markup: what is kept, how paragraphs and lines part, where links go.
#include "import/study_markup.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>

namespace imp = lumeria::import;

namespace {

// Passages as a module's text writes them, and where libsword's parser
// puts them.
QString Passage(const QString& passage) {
    // The comparison is exact and case-sensitive, so both spellings are listed: a scripRef case
    // passes "Joh 3:16", an osisRef case "joh 3:16".
    if (passage == QLatin1String("Joh 3:16") || passage == QLatin1String("joh 3:16"))
        return QStringLiteral("John.3.16");
    if (passage == QLatin1String("Ro 5:8"))
        return QStringLiteral("Rom.5.8");
    // An empty result means the passage could not be parsed. The reference then loses its link but
    // keeps its text, as with osisRef "nowhere", which leaves just "there".
    return {};
}

TEST(StudyMarkup, EachMarkupBecomesLayerMarkup) {
    // The second value names the dictionary the entry belongs to. With "Nave", the target
    // "Nave:ABEL" becomes "entry:ABEL", while "Other:CAIN" keeps only its text. A Strong's target
    // links from here too: "StrongsHebrew:0433" gives "strong:H433", without the leading zero.
    const imp::TStudyLinks links{Passage, QStringLiteral("Nave")};
    const struct {
        const char* name;
        // A fragment needs no single root element, and text may stand outside any tag.
        const char* xml;
        // Compared byte for byte with UTF-8 output, so blanks and line breaks count: one newline
        // parts lines, two part paragraphs.
        const char* markup;
    } cases[] = {
        {"OSIS styles and a reference",
         "<hi type=\"italic\">a</hi> <hi type=\"bold\">b</hi> <reference osisRef=\"John.3.16\">Joh "
         "3:16</reference>",
         "<i>a</i> <b>b</b> <ref to=\"John.3.16\">Joh 3:16</ref>"},
        {"OSIS title and paragraph milestones",
         "<title type=\"x-s\">Psalm 23</title> <div sID=\"1\" type=\"x-p\"/>one <div eID=\"1\" type=\"x-p\"/>"
         "<div sID=\"2\" type=\"x-p\"/>two<div eID=\"2\" type=\"x-p\"/>",
         "<b>Psalm 23</b>\n\none\n\ntwo"},
        {"OSIS reference with its work", "<reference osisRef=\"KJV:Gen.1.1\">Ge 1:1</reference>",
         "<ref to=\"Gen.1.1\">Ge 1:1</ref>"},
        {"a passage written as text where OSIS belongs",
         "<reference osisRef=\"joh 3:16\">John 3:16</reference>", "<ref to=\"John.3.16\">John 3:16</ref>"},
        {"a reference nothing parses", "<reference osisRef=\"nowhere\">there</reference>", "there"},
        {"ThML paragraphs, a scripRef and entities",
         "<p>See <scripRef passage=\"Joh 3:16\">here</scripRef> &amp; <i>there</i>&nbsp;now</p><p>Next</p>",
         "See <ref to=\"John.3.16\">here</ref> &amp; <i>there</i>\u00A0now\n\nNext"},
        {"an empty scripRef shows its passage", "read <scripRef passage=\"Ro 5:8\"/>.",
         "read <ref to=\"Rom.5.8\">Ro 5:8</ref>."},
        {"an entity HTML lacks is kept as written", "a &foo; b", "a &amp;foo; b"},
        {"text that looks like markup stays text", "a &lt;b&gt; c", "a &lt;b&gt; c"},
        {"line breaks, list items and blanks",
         "one<lb/>two  \n\t three<list><item>x</item><item>y</item></list>", "one\ntwo three\n\nx\ny"},
        {"links to entries of the same dictionary only",
         "<ref target=\"Nave:ABEL\">Abel</ref>, <ref target=\"Other:CAIN\">Cain</ref>",
         "<ref to=\"entry:ABEL\">Abel</ref>, Cain"},
        {"a Strong's link", "<ref target=\"StrongsHebrew:0433\">H433</ref>",
         "<ref to=\"strong:H433\">H433</ref>"},
        {"a target that would break the markup", "<reference osisRef='Gen.1.1\"x'>G</reference>", "G"},
        {"elements without text leave none",
         "<hi type=\"italic\"> </hi>word<sync type=\"Strongs\" value=\"G1\"/>", "word"},
    };
    for (const auto& c : cases) {
        const std::optional<imp::TStudyMarkup> got = imp::StudyMarkupOfXml(QString::fromUtf8(c.xml), links);
        // Stops the test before an empty optional is dereferenced; the cases after it are then not
        // run. A mismatch in the markup below lets them go on.
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->markup.toStdString(), c.markup) << c.name;
    }
}

// Headword, transliteration and pronunciation leave the markup for fields of their own, and the
// "writing" spelling appears in none of them. The line breaks before the definition leave no blank
// lines at its start.
TEST(StudyMarkup, ADictionaryEntryGivesItsHeadwordApart) {
    // The dictionary is StrongsGreek itself, yet its target "StrongsGreek:25" becomes "strong:G25"
    // and not an "entry:" link: the Strong's form wins.
    const std::optional<imp::TStudyMarkup> got = imp::StudyMarkupOfXml(
        QStringLiteral(
            "<entryFree n=\"00026\"> <orth>ἀγάπη</orth> <orth type=\"writing\">A)GA/PH</orth> "
            "<orth rend=\"bold\" type=\"trans\">agápē</orth> <pron rend=\"italic\">ag-ah'-pay</pron>"
            "<lb/> <lb/> <def><orig>from <ref target=\"StrongsGreek:25\">G25</ref>;</orig><lb/> love, "
            "i.e. affection</def> </entryFree>"),
        {Passage, QStringLiteral("StrongsGreek")});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->headword, QStringLiteral("ἀγάπη"));
    EXPECT_EQ(got->transliteration, QStringLiteral("agápē"));
    EXPECT_EQ(got->pronunciation, QStringLiteral("ag-ah'-pay"));
    EXPECT_EQ(got->markup.toStdString(), "from <ref to=\"strong:G25\">G25</ref>;\nlove, i.e. affection");
}

TEST(StudyMarkup, WhatIsNoXmlIsRefusedAndPlainTextEscaped) {
    // An element left open, an end tag without a start, and an attribute value without quotes each
    // give no result at all, not partial markup.
    for (const char* xml : {"<p>open", "a </b> b", "<a href=x>y</a>"})
        EXPECT_FALSE(imp::StudyMarkupOfXml(QString::fromUtf8(xml), {})) << xml;
    // Plain text keeps a single newline but drops the blanks that follow it, and three newlines
    // shrink to one paragraph break.
    EXPECT_EQ(imp::StudyMarkupOfText(QStringLiteral("a <b> & c\n  next\n\n\npara")).toStdString(),
              "a &lt;b&gt; &amp; c\nnext\n\npara");
}

} // namespace
