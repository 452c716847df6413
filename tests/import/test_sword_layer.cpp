// What the real SWORD modules carry beside their verses, kept by the import:
// the layer of each book against what libsword itself reads in the module's
// markup, book by book.
#include "core/cp1251.h"
#include "core/text_layer.h"
#include "core/text_layer_file.h"
#include "import/osis_inline.h"
#include "import/sword.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#ifdef LUMERIA_WITH_SWORD
#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <utilxml.h>
#include <versekey.h>
#endif

namespace imp = lumeria::import;
using lumeria::ELayerKind;

namespace {

#ifdef LUMERIA_WITH_SWORD

// How many marks of each kind, by ELayerKind's value.
using TCounts = std::array<int, 7>;

// What libsword reads in a module: the counts of each book (by OSIS book
// name), and the words its Strong's filter finds in each verse ("Gen.1.1"),
// in lower case, with one blank between words.
struct TLibswordReading {
    std::map<std::string, TCounts> counts;
    std::map<std::string, std::vector<QString>> words;
};

std::string CountsText(const TCounts& counts) {
    static const char* const names[] = {
        "", "headings", "titles", "footnotes", "cross-references", "words of Jesus", "Strong's words"};
    std::string out;
    for (std::size_t kind = 1; kind < counts.size(); ++kind)
        out += std::string(out.empty() ? "" : ", ") + std::to_string(counts[kind]) + " " + names[kind];
    return out;
}

std::size_t Occurrences(const std::string& text, const char* what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// What libsword reads in each book of the module (by OSIS book name): its
// footnote and cross-reference filters' notes, its heading filter's headings
// (a title of the Psalms' type a title; another title or a speaker a
// heading), its Strong's filter's tagged words outside the headings, and the
// words of Jesus its parser finds among the entry's tags.
TLibswordReading ReadThroughLibsword(const char* name) {
    sword::SWMgr manager(new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8));
    for (const char* option : {"Footnotes", "Cross-references", "Headings", "Strong's Numbers"})
        manager.setGlobalOption(option, "On");
    sword::SWModule* module = manager.getModule(name);
    TLibswordReading reading;
    if (!module)
        return reading;
    module->setProcessEntryAttributes(true);
    for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
        const auto* key = dynamic_cast<const sword::VerseKey*>(module->getKey());
        if (!key || key->getChapter() < 1 || key->getVerse() < 1)
            continue;
        TCounts& book = reading.counts[key->getOSISBookName()];
        std::vector<QString>& verseWords = reading.words[key->getOSISRef()];
        const std::string raw = module->getRawEntry();
        module->renderText();
        sword::AttributeTypeList& attributes = module->getEntryAttributes();
        for (const auto& [n, note] : attributes["Footnote"]) {
            const auto type = note.find("type");
            const bool cross = type != note.end() && type->second == "crossReference";
            ++book[static_cast<std::size_t>(cross ? ELayerKind::CrossReference : ELayerKind::Footnote)];
        }
        std::size_t wordsInHeadings = 0;
        for (const auto& [place, headings] : attributes["Heading"]) {
            if (place != "Preverse" && place != "Interverse")
                continue;
            for (const auto& [n, heading] : headings) {
                const std::string text = heading.c_str();
                const std::size_t psalm = Occurrences(text, "type=\"psalm\"");
                book[static_cast<std::size_t>(ELayerKind::Title)] += static_cast<int>(psalm);
                book[static_cast<std::size_t>(ELayerKind::Heading)] +=
                    static_cast<int>(Occurrences(text, "<title") - psalm + Occurrences(text, "<speaker"));
                wordsInHeadings += Occurrences(text, "<w lemma=\"strong:");
            }
        }
        std::size_t words = 0;
        for (const auto& [n, word] : attributes["Word"]) {
            const auto lemma = word.find("LemmaClass");
            const auto text = word.find("Text");
            if (lemma != word.end() && lemma->second == "strong" && text != word.end() &&
                text->second.length() > 0) {
                ++words;
                verseWords.push_back(QString::fromUtf8(text->second.c_str()).simplified().toLower());
            }
        }
        book[static_cast<std::size_t>(ELayerKind::Strong)] += static_cast<int>(words - wordsInHeadings);
        for (std::size_t at = raw.find("<q "); at != std::string::npos; at = raw.find("<q ", at + 1)) {
            const std::size_t end = raw.find('>', at);
            if (end == std::string::npos)
                break;
            const sword::XMLTag tag(raw.substr(at, end - at + 1).c_str());
            const char* who = tag.getAttribute("who");
            if (who && std::strcmp(who, "Jesus") == 0 && !tag.getAttribute("eID"))
                ++book[static_cast<std::size_t>(ELayerKind::JesusWords)];
        }
    }
    return reading;
}

bool ModuleInstalled(const std::string& name) {
    return std::filesystem::exists("/usr/share/sword/mods.d/" + name + ".conf");
}

#endif

// A module and a few of its marks as it gives them.
struct TModuleCase {
    const char* name;
    struct TSpot {
        int book, chapter, verse;
        ELayerKind kind;
        std::string text; // a heading's or a note's markup; a span's bytes
    };
    std::vector<TSpot> spots;
};

class SwordLayer : public testing::TestWithParam<TModuleCase> {};

// Markup that breaks the layer's rules reads as one plain run of the whole
// text, tags and entities as written.
bool IsLayerMarkup(const std::string& markup) {
    if (markup.find_first_of("<&") == std::string::npos)
        return true;
    const std::vector<lumeria::TMarkupRun> runs = lumeria::ParseLayerMarkup(markup);
    return !(runs.size() == 1 && runs[0].text == markup && !runs[0].italic && !runs[0].bold &&
             runs[0].to.empty());
}

// The module imported once: each book's layer holds as many marks of each
// kind as libsword reads in the module, each Strong's word covers a word
// libsword's Strong's filter gives that verse, every note and heading is
// well-formed layer markup, and a few marks are as the module gives them.
TEST_P(SwordLayer, EachBookHoldsWhatLibswordReadsInTheModule) {
#ifndef LUMERIA_WITH_SWORD
    GTEST_SKIP() << "built without libsword";
#else
    const TModuleCase& module = GetParam();
    if (!ModuleInstalled(module.name))
        GTEST_SKIP() << "the SWORD module " << module.name << " is not installed";
    imp::TImportLog log;
    log.libraryText = true;
    const imp::TImportedBible bible = imp::ReadSword(QString::fromLatin1(module.name), log);
    TLibswordReading expected = ReadThroughLibsword(module.name);
    int books = 0;
    for (const imp::TImportedBook& book : bible.books) {
        if (book.number == 0)
            continue;
        const std::string name = book.inputName.toStdString();
        SCOPED_TRACE(name);
        TCounts counts{};
        int strayWords = 0, badMarkup = 0;
        std::string strays; // the first few, to name them
        for (std::size_t c = 0; c < book.layer.size(); ++c) {
            for (const lumeria::TLayerMark& mark : book.layer[c]) {
                ++counts[static_cast<std::size_t>(mark.kind)];
                if (mark.kind != ELayerKind::Strong) {
                    if (mark.kind != ELayerKind::JesusWords && !IsLayerMarkup(mark.text))
                        ++badMarkup;
                    continue;
                }
                const std::string& line = book.chapters[c][static_cast<std::size_t>(mark.verse - 1)];
                const std::string bytes = line.substr(mark.begin, mark.end - mark.begin);
                const QString word = (book.encoding == lumeria::ETextEncoding::Utf8
                                          ? QString::fromStdString(bytes)
                                          : QString::fromStdString(lumeria::Cp1251ToUtf8(bytes)))
                                         .toLower();
                std::vector<QString>& words =
                    expected.words[name + "." + std::to_string(c + 1) + "." + std::to_string(mark.verse)];
                const auto at = std::find(words.begin(), words.end(), word);
                if (at == words.end()) {
                    if (++strayWords <= 5)
                        strays += " " + std::to_string(c + 1) + ":" + std::to_string(mark.verse) + " \"" +
                                  word.toStdString() + "\"";
                } else {
                    words.erase(at);
                }
            }
        }
        const auto want = expected.counts.find(name);
        ASSERT_NE(want, expected.counts.end());
        EXPECT_EQ(CountsText(counts), CountsText(want->second));
        EXPECT_EQ(strayWords, 0) << "Strong's words covering no word libsword tags in the verse:" << strays;
        EXPECT_EQ(badMarkup, 0) << "notes and headings that are not well-formed layer markup";
        ++books;
    }
    EXPECT_EQ(books, 66);
    for (const TModuleCase::TSpot& spot : module.spots) {
        const imp::TImportedBook& spotBook = bible.books[static_cast<std::size_t>(spot.book - 1)];
        ASSERT_LE(static_cast<std::size_t>(spot.chapter), spotBook.layer.size());
        const std::string& verse = spotBook.chapters[static_cast<std::size_t>(spot.chapter - 1)]
                                                    [static_cast<std::size_t>(spot.verse - 1)];
        std::vector<std::string> found;
        for (const lumeria::TLayerMark& mark : spotBook.layer[static_cast<std::size_t>(spot.chapter - 1)]) {
            if (mark.verse != spot.verse || mark.kind != spot.kind)
                continue;
            found.push_back(mark.kind == ELayerKind::JesusWords || mark.kind == ELayerKind::Strong
                                ? verse.substr(mark.begin, mark.end - mark.begin)
                                : mark.text);
        }
        EXPECT_NE(std::find(found.begin(), found.end(), spot.text), found.end())
            << spot.book << " " << spot.chapter << ":" << spot.verse << " " << spot.text;
    }
#endif
}

// The King James (sword-text-kjv: about 7,000 footnotes, the Psalms'
// titles, the words of Jesus, Strong's numbers on some 349,000 words) and
// the World English Bible (sword-text-web: footnotes and cross-references
// whose places are written out, speakers' headings). Catalogue numbers:
// Genesis 1, Psalms 19, the Song of Songs 22, Matthew 40.
INSTANTIATE_TEST_SUITE_P(
    Modules, SwordLayer,
    testing::Values(
        TModuleCase{"engKJV2006eb",
                    {{1, 4, 1, ELayerKind::Footnote, "Cain: that is, Gotten, or, Acquired"},
                     {19, 3, 1, ELayerKind::Title, "A Psalm of David, when he fled from Absalom his son."},
                     {19, 119, 9, ELayerKind::Heading, "<i>ב BETH.</i>"},
                     {40, 5, 3, ELayerKind::JesusWords,
                      "Blessed are the poor in spirit: for theirs is the kingdom of heaven."},
                     {1, 1, 1, ELayerKind::Strong, "beginning"}}},
        TModuleCase{"engWEB2015eb",
                    {{40, 5, 3, ELayerKind::CrossReference,
                      "<ref to=\"Isa.57.15\">Isaiah 57:15</ref>; <ref to=\"Isa.66.2\">66:2</ref>"},
                     {22, 1, 2, ELayerKind::Heading, "Beloved"}}}),
    [](const testing::TestParamInfo<TModuleCase>& param) { return std::string(param.param.name); });

// A ThML or GBF module's entry is turned into OSIS by libsword's filters and
// read as an OSIS module's: each case an entry, the text the reader makes of
// it and its marks, a span by the text it covers, a note by the text before
// it.
TEST(SwordMarkup, ThmlAndGbfEntriesAreReadAsOsis) {
#ifndef LUMERIA_WITH_SWORD
    GTEST_SKIP() << "built without libsword";
#else
    using EMarkup = imp::TSwordEntryReader::EMarkup;
    const struct {
        EMarkup markup;
        const char* entry;
        const char* text;
        std::vector<std::string> marks;
    } cases[] = {
        {EMarkup::ThML,
         "Blessed<note>Or, happy</note> are the poor in spirit",
         "Blessed are the poor in spirit",
         {"Footnote |Blessed| Or, happy"}},
        // A Strong's number of ThML follows its word.
        {EMarkup::ThML,
         "<div class=\"sechead\">The Beatitudes</div>Blessed<sync type=\"Strongs\" value=\"G3107\"/> are",
         "Blessed are",
         {"Heading The Beatitudes", "Strong 'Blessed' G3107"}},
        {EMarkup::Gbf,
         "In the beginning<WH7225> God<WH0430> created<RF>Or, made<Rf> the heaven",
         "In the beginning God created the heaven",
         {"Strong 'In the beginning' H7225", "Strong 'God' H430",
          "Footnote |In the beginning God created| Or, made"}},
        // What an entry leaves open ends with it, and an element closed ends
        // those left open inside it.
        {EMarkup::Osis,
         "word<note>unclosed <hi type=\"italic\">note",
         "word",
         {"Footnote |word| unclosed <i>note</i>"}},
        {EMarkup::Osis,
         "<seg><q who=\"Jesus\">Follow <w lemma=\"strong:G3427\">me</seg> and go",
         "Follow me and go",
         {"JesusWords 'Follow me'", "Strong 'me' G3427"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const imp::TSwordEntryReader entries(c.markup);
        imp::TOsisInline reader({true, {}});
        const sword::VerseKey key("Matt 5:3");
        reader.BeginVerse(QStringLiteral("test"));
        entries.Read(QByteArrayView(c.entry), &key, reader);
        const imp::TOsisVerse verse = reader.EndVerse();
        EXPECT_EQ(verse.text.toStdString(), c.text);
        std::vector<std::string> marks;
        for (const imp::TInlineHeading& heading : verse.before)
            marks.push_back("Heading " + heading.markup.toStdString());
        for (const imp::TInlineMark& mark : verse.marks) {
            if (mark.kind == ELayerKind::Strong)
                marks.push_back("Strong '" + verse.text.mid(mark.begin, mark.end - mark.begin).toStdString() +
                                "' " + mark.text.toStdString());
            else if (mark.kind == ELayerKind::JesusWords)
                marks.push_back("JesusWords '" +
                                verse.text.mid(mark.begin, mark.end - mark.begin).toStdString() + "'");
            else
                marks.push_back("Footnote |" + verse.text.left(mark.begin).toStdString() + "| " +
                                mark.text.toStdString());
        }
        EXPECT_EQ(marks, c.marks);
    }
#endif
}

} // namespace
