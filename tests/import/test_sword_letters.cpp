// A text whose letters Windows-1251 lacks, read from a real SWORD module into
// the library: every verse is stored as libsword gives it.
#include "core/bible.h"
#include "import/importer.h"
#include "import/library.h"
#include "import/sword.h"
#include "qt_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <filesystem>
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

// A verse as a reader of the module expects to see it: libsword's plain
// text, its blanks and line ends made single blanks, composed to NFC; a
// verse with no text is a blank line. Where a word carries two Strong's
// numbers under one prefix, libsword's text writes the second out as a word
// ("hay vida <H2416>"), though Strong's numbers are switched off: no reader
// expects that, so it is no part of the verse.
std::string Expected(const sword::SWBuf& rendered) {
    QString text = QString::fromUtf8(rendered.c_str(), static_cast<qsizetype>(rendered.length()));
    text.remove(QRegularExpression(QStringLiteral(" *<[HG][0-9]+>")));
    QStringList words;
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("[ \\t\\n\\r\\f\\v]+")), Qt::SkipEmptyParts))
        words << word;
    const QString verse = words.join(u' ').normalized(QString::NormalizationForm_C);
    return verse.isEmpty() ? std::string(" ") : verse.toUtf8().toStdString();
}

#endif

// The Reina-Valera 1909 (sword-text-sparv) holds "¿", "ñ" and accented
// vowels, which Windows-1251 lacks: it is imported whole, with no warning
// about a letter, in UTF-8, each of its verses equal to libsword's text.
TEST(SwordLetters, TheSpanishModuleIsStoredAsLibswordGivesEachVerse) {
#ifndef LUMERIA_WITH_SWORD
    GTEST_SKIP() << "built without libsword";
#else
    if (!std::filesystem::exists("/usr/share/sword/mods.d/spaRV1909eb.conf"))
        GTEST_SKIP() << "the SWORD module spaRV1909eb is not installed (sword-text-sparv)";
    TempDir dir;
    const QString books = Q(dir.Path() / "Books");
    QStringList warnings;
    imp::TImportLog log;
    log.warning = [&warnings](const QString& text) { warnings << text; };
    const imp::TImportSummary summary =
        imp::ImportText(QStringLiteral("sword:spaRV1909eb"), books, QStringLiteral("rv"), {}, log);
    EXPECT_EQ(summary.books, 66);
    for (const QString& warning : warnings) {
        EXPECT_FALSE(warning.contains(QLatin1String("U+")) || warning.contains(QLatin1String("1251")))
            << warning.toStdString();
    }
    const auto text = imp::FindText(books, QStringLiteral("rv"));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->manifest.encoding, QStringLiteral("UTF-8"));
    lumeria::TBible bible((std::filesystem::path(text->folder.toStdString()) / "Book%d.boo").string());

    // The module read again the way a reader of it would, verse by verse.
    sword::SWMgr manager(new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8));
    for (const char* option : {"Footnotes", "Cross-references", "Headings", "Strong's Numbers",
                               "Morphological Tags", "Lemmas", "Words of Christ in Red"})
        manager.setGlobalOption(option, "Off");
    sword::SWModule* module = manager.getModule("spaRV1909eb");
    ASSERT_NE(module, nullptr);
    std::unique_ptr<sword::SWKey> created(module->createKey());
    auto* key = dynamic_cast<sword::VerseKey*>(created.get());
    ASSERT_NE(key, nullptr);
    key->setIntros(false);
    module->setKey(*key);
    module->setSkipConsecutiveLinks(true);
    int verses = 0, different = 0, accented = 0;
    for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
        const auto* at = dynamic_cast<const sword::VerseKey*>(module->getKey());
        ASSERT_NE(at, nullptr);
        const int n = imp::BookFromAbbreviation(QString::fromUtf8(at->getOSISBookName()));
        const int c = at->getChapter();
        const int v = at->getVerse();
        if (n == 0 || c < 1 || v < 1)
            continue;
        const std::string expected = Expected(module->renderText());
        const lumeria::TLines& lines = bible.LoadBook(n);
        ASSERT_LE(v, bible.GetVerseCount(n, c)) << at->getText();
        const std::string_view stored = lines[bible.GetChapterStart(n, c) + v - 1];
        ++verses;
        accented += expected.find("\xC3") != std::string::npos; // á é í ó ú ñ ü and their capitals
        if (stored != expected && ++different <= 5)
            ADD_FAILURE() << at->getText() << ":\n stored:  " << stored << "\n libsword: " << expected;
    }
    EXPECT_EQ(different, 0) << "of " << verses << " verses";
    EXPECT_GT(verses, 31000);
    EXPECT_GT(accented, 10000) << "the accents are kept";
    // The verse the old import stopped at, for its "¿".
    const lumeria::TLines& genesis = bible.LoadBook(1);
    EXPECT_NE(std::string(genesis[bible.GetChapterStart(1, 3)]).find("¿"), std::string::npos);
    // A word of two Strong's numbers ("hay vida", H5315 H2416) reads as its
    // words alone.
    EXPECT_NE(std::string(genesis[bible.GetChapterStart(1, 1) + 29]).find("en que hay vida, toda hierba"),
              std::string::npos)
        << genesis[bible.GetChapterStart(1, 1) + 29];
#endif
}

} // namespace
