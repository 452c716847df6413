// The interlinear view in the reading window, on a small English text with
// Strong's numbers and a small Hebrew lexicon written here: the original
// word and its transliteration under each tagged word, the row taller for
// them, the columns wrapping with the line, the numbers standing in for
// words the library has no entry for, and the view switched off again.
#include "commands/CommandTable.h"
#include "core/book_names.h"
#include "core/cp1251.h"
#include "core/reader.h"
#include "core/study_texts.h"
#include "core/text_layer_file.h"
#include "core/versification.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "widgets/VerseLayer.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <memory>
#include <set>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

namespace {

const int kGenesis = BookFromSpelling("Gen");

const char* const kGenesis1[] = {
    "In the beginning God created the heaven and the earth.",
    "And the earth was without form, and void; and darkness was upon the face of the deep.",
};

// The tagged words of Genesis 1 and their numbers: one stretch over two
// words, one word of two numbers, one number the lexicon lacks.
struct TTagged {
    int verse;
    const char* words;
    const char* numbers;
};
const TTagged kTagged[] = {
    {1, "the beginning", "H7225"}, {1, "God", "H430"},   {1, "created", "H1254 H853"}, {1, "heaven", "H8064"},
    {1, "earth", "H776"},          {2, "earth", "H776"}, {2, "darkness", "H2822"},
};

// The lexicon: the Hebrew words as Strong's gives them.
const TDictionaryEntry kLexicon[] = {
    {"H7225", "רֵאשִׁית", "rêʼshîyth", "ray-sheeth'", "the first"},
    {"H430", "אֱלֹהִים", "ʼĕlôhîym", "el-o-heem'", "gods"},
    {"H1254", "בָּרָא", "bârâʼ", "baw-raw'", "to create"},
    {"H853", "אֵת", "ʼêth", "ayth", "self"},
    {"H8064", "שָׁמַיִם", "shâmayim", "shaw-mah'-yim", "the sky"},
    {"H776", "אֶרֶץ", "ʼerets", "eh'-rets", "the earth"},
};

// What verse 1 shows under its tagged cells, in order.
struct TUnder {
    const char* word;
    const char* lemma;
    const char* transliteration;
};
const TUnder kVerse1[] = {
    {"the beginning", "רֵאשִׁית", "rêʼshîyth"},
    {"God", "אֱלֹהִים", "ʼĕlôhîym"},
    {"created", "בָּרָא אֵת", "bârâʼ ʼêth"},
    {"heaven", "שָׁמַיִם", "shâmayim"},
    {"earth.", "אֶרֶץ", "ʼerets"},
};

TLayerMark StrongMark(int verse, const std::string& words, const std::string& numbers) {
    const std::string line = kGenesis1[verse - 1];
    const std::size_t at = line.find(words);
    if (at == std::string::npos)
        qFatal("no \"%s\" in the verse", words.c_str());
    TLayerMark mark;
    mark.kind = ELayerKind::Strong;
    mark.verse = verse;
    mark.begin = static_cast<std::uint32_t>(at);
    mark.end = static_cast<std::uint32_t>(at + words.size());
    mark.text = numbers;
    return mark;
}

// The pixels of `rect` in `image` dark enough to be text on a light page.
int Ink(const QImage& image, const QRect& rect) {
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y).lightness() < 128;
    return n;
}

} // namespace

class TestInterlinear : public QObject {
    Q_OBJECT

    // Two libraries of the same text: with the lexicon, and without one.
    std::unique_ptr<TempDir> withLexicon, without;

    static void WriteText(TempDir& dir, bool lexicon) {
        std::vector<std::vector<std::string>> chapters{{std::begin(kGenesis1), std::end(kGenesis1)}};
        const std::string book = BookBytes(chapters);
        dir.Write("Books/" + BookFileName(kGenesis), book);
        TBookLayer layer(1);
        for (const TTagged& t : kTagged)
            layer[0].push_back(StrongMark(t.verse, t.words, t.numbers));
        // A footnote after "earth" of verse 1: its marker stays with the word.
        TLayerMark note;
        note.kind = ELayerKind::Footnote;
        note.verse = 1;
        note.begin = note.end = static_cast<std::uint32_t>(std::string(kGenesis1[0]).find("earth") + 5);
        note.text = "Or, land";
        layer[0].push_back(note);
        std::stable_sort(layer[0].begin(), layer[0].end(), [](const TLayerMark& a, const TLayerMark& b) {
            return a.verse != b.verse ? a.verse < b.verse : a.begin < b.begin;
        });
        const std::string layerName =
            BookFileName(kGenesis).replace(BookFileName(kGenesis).size() - 3, 3, "layer");
        dir.Write("Books/" + layerName, LayerFileText(layer));
        if (!lexicon)
            return;
        // The same text in the library, to be read beside the main one;
        // verse 2 without its marks there.
        dir.Write("Texts/kjv/Text.ini",
                  "[Text]\r\nName=KJV text\r\nShortName=KJV\r\nLanguage=en\r\nVersification=KJV\r\n");
        for (int n = 1; n <= kBookCount; ++n)
            dir.Write("Texts/kjv/" + BookFileName(n),
                      n == kGenesis ? book : Cp1251("Book") + "\r\n" + Cp1251("Book") + "\r\n");
        TBookLayer beside = layer;
        beside[0].erase(std::remove_if(beside[0].begin(), beside[0].end(),
                                       [](const TLayerMark& mark) { return mark.verse == 2; }),
                        beside[0].end());
        dir.Write("Texts/kjv/" + layerName, LayerFileText(beside));
        dir.Write("Texts/hebrew/Text.ini",
                  "[Text]\nKind=Dictionary\nName=Hebrew\nShortName=Hebrew\nLanguage=en\nStrongs=H\n");
        dir.Write("Texts/hebrew/" + std::string(kDictionaryFileName),
                  DictionaryBytes({std::begin(kLexicon), std::end(kLexicon)}));
    }

    static std::unique_ptr<TfLumeria> Open(TempDir& dir, bool interlinear, QSize size = QSize(900, 600),
                                           const QByteArray& more = {}) {
        RedirectSettings(QString::fromStdString((dir.Path() / "settings").string()));
        WriteSettingsFile(QStringLiteral("[General]\nBook=%1\nChapter=1\n[View]\nInterlinear=%2\n")
                              .arg(kGenesis)
                              .arg(interlinear ? 1 : 0)
                              .toUtf8() +
                          more);
        return ShowReader(QString::fromStdString((dir.Path() / "Books").string()), size);
    }
    static TVerseList& List(const TfLumeria& w) { return *Parts(w).ListBox(); }

    // What is wrong with the places of a verse's tagged words (empty when
    // nothing is): each line under its word and centred on it, inside the
    // row, no two columns of a line overlapping. `lines` gets how many lines
    // the words stand on.
    static QString Misplaced(const TVerseList& list, int row, int& lines, int column = 0) {
        const std::vector<TVerseList::TGlossPlace> places = list.GlossPlaces(row, column);
        const QRect item = list.visualRect(list.model()->index(row, 0));
        QStringList wrong;
        std::set<int> tops;
        const auto span = [](const TVerseList::TGlossPlace& p) {
            return p.Word.united(p.Lemma).united(p.Transliteration.isNull() ? p.Lemma : p.Transliteration);
        };
        for (std::size_t i = 0; i < places.size(); ++i) {
            const TVerseList::TGlossPlace& p = places[i];
            const auto under = [&](const QRect& line, const QRect& above, const char* what) {
                // Within the row's height (a column wider than the list runs
                // past its side, as a word too long for it would).
                if (line.top() < above.bottom() || qAbs(line.center().x() - p.Word.center().x()) > 1 ||
                    line.top() < item.top() || line.bottom() > item.bottom())
                    wrong << QStringLiteral("word %1: its %2 at %3,%4, the word at %5,%6, the row %7-%8")
                                 .arg(i)
                                 .arg(QLatin1String(what))
                                 .arg(line.center().x())
                                 .arg(line.top())
                                 .arg(p.Word.center().x())
                                 .arg(p.Word.top())
                                 .arg(item.top())
                                 .arg(item.bottom());
            };
            under(p.Lemma, p.Word, "lemma");
            if (!p.Transliteration.isNull())
                under(p.Transliteration, p.Lemma, "transliteration");
            tops.insert(p.Word.top());
            for (std::size_t j = 0; j < i; ++j)
                if (places[j].Word.top() == p.Word.top() && span(places[j]).intersects(span(p)))
                    wrong << QStringLiteral("words %1 and %2 overlap").arg(j).arg(i);
        }
        lines = static_cast<int>(tops.size());
        return wrong.join(u'\n');
    }

private slots:
    void initTestCase() {
        withLexicon = std::make_unique<TempDir>();
        without = std::make_unique<TempDir>();
        WriteText(*withLexicon, true);
        WriteText(*without, false);
    }
    void cleanupTestCase() {
        withLexicon.reset();
        without.reset();
    }

    // Under each tagged word its lemma and transliteration, at a width that
    // holds the verse on one line and at one that wraps it; the row taller
    // than without them, and plain again once the view is off.
    void lemmasStandUnderTheirWords_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("one line") << 1000 << false;
        QTest::newRow("wrapped at a narrow width") << 330 << true;
        // "the beginning" wider than the text: its column alone on a line,
        // its two words kept together (laid out otherwise than the rest).
        QTest::newRow("narrower than a column") << 110 << true;
    }
    void lemmasStandUnderTheirWords() {
        QFETCH(int, width);
        QFETCH(bool, wraps);
        auto w = Open(*withLexicon, true, QSize(width, 600));
        TVerseList& list = List(*w);
        QAction* view = w->Commands()->Action(cmShowInterlinear);
        QVERIFY(view && view->isCheckable() && view->isChecked());
        const TVerseDecor* decor = list.Decor(0);
        QVERIFY(decor);
        QCOMPARE(decor->Interlinear.size(), std::size(kVerse1));
        for (std::size_t i = 0; i < std::size(kVerse1); ++i) {
            const TInterlinearWord& cell = decor->Interlinear[i];
            // The footnote's marker is part of the word it follows.
            QString word = decor->Shown.mid(cell.From, cell.To - cell.From);
            if (i + 1 == std::size(kVerse1))
                word.remove(word.size() - 2, 1);
            QCOMPARE(word, QString::fromUtf8(kVerse1[i].word));
            QCOMPARE(cell.Under.Lemma, QString::fromUtf8(kVerse1[i].lemma));
            QCOMPARE(cell.Under.Transliteration, QString::fromUtf8(kVerse1[i].transliteration));
        }
        int lines = 0;
        const QString wrong = Misplaced(list, 0, lines);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(lines > 1, wraps);
        // Drawn where they are placed.
        list.clearSelection();
        const QImage page = list.viewport()->grab().toImage();
        const QRect item = list.visualRect(list.model()->index(0, 0));
        const std::vector<TVerseList::TGlossPlace> places = list.GlossPlaces(0, 0);
        for (const TVerseList::TGlossPlace& p : places) {
            QVERIFY(Ink(page, p.Lemma) > 0);
            QVERIFY(Ink(page, p.Transliteration) > 0);
        }
        // Under the untagged "In": blank.
        const QRect belowIn(VerseTextLeft(list), places.front().Lemma.top(),
                            places.front().Word.left() - VerseTextLeft(list) - 8,
                            places.front().Lemma.height());
        if (!wraps)
            QCOMPARE(Ink(page, belowIn), 0);
        QVERIFY(item.height() >= places.back().Transliteration.bottom() - item.top());
        const int tall = list.MeasuredHeight(0);

        view->trigger();
        QVERIFY(!view->isChecked());
        QVERIFY(list.GlossPlaces(0, 0).empty());
        QVERIFY(list.Decor(0) && list.Decor(0)->Interlinear.empty());
        const int plain = list.MeasuredHeight(0);
        QCOMPARE(plain, list.WrappedHeight(list.Text(0), list.TextWidth(), 0));
        // Each line of the verse with two lines under it.
        QVERIFY2(tall >= 2 * plain, qPrintable(QStringLiteral("%1 against %2").arg(tall).arg(plain)));
        QVERIFY(ReadSettingsFile().contains("Interlinear=0"));
        view->trigger();
        QCOMPARE(list.MeasuredHeight(0), tall);
        QVERIFY(ReadSettingsFile().contains("Interlinear=1"));
    }

    // Texts side by side: each column with Strong's numbers shows its own
    // words under its words, within its cell; a verse without them there
    // is plain beside one with them.
    void eachColumnShowsItsOwn() {
        if (!VersificationMappingAvailable())
            QSKIP("built without libsword: no numbering is mapped");
        auto w = Open(*withLexicon, true, QSize(1200, 600), "[Texts]\nMain=main\nParallel=kjv\n");
        TVerseList& list = List(*w);
        QCOMPARE(list.ColumnCount(), 2);
        const std::vector<QRect> cells = list.CellRects(list.visualRect(list.model()->index(0, 0)));
        for (int column = 0; column < 2; ++column) {
            const std::vector<TVerseList::TGlossPlace> places = list.GlossPlaces(0, column);
            QCOMPARE(places.size(), std::size(kVerse1));
            int lines = 0;
            const QString wrong = Misplaced(list, 0, lines, column);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            for (const TVerseList::TGlossPlace& p : places)
                QVERIFY(cells[std::size_t(column)].contains(p.Lemma));
        }
        QCOMPARE(list.GlossPlaces(1, 0).size(), std::size_t(2));
        QVERIFY(list.GlossPlaces(1, 1).empty());
        // The row as tall as its taller cell.
        QVERIFY(list.MeasuredHeight(1) >= list.GlossPlaces(1, 0).front().Transliteration.bottom() -
                                              list.visualRect(list.model()->index(1, 0)).top());
    }

    // The words laid out in cells still show their numbers and notes when
    // pointed at, and copying takes the verse's text alone.
    void cellsKeepWhatTheWordsShow() {
        auto w = Open(*withLexicon, true);
        TVerseList& list = List(*w);
        const TVerseDecor* decor = list.Decor(0);
        QVERIFY(decor && !decor->Interlinear.empty());
        int god = -1, note = -1;
        for (std::size_t i = 0; i < decor->Spots.size(); ++i) {
            const TLayerSpot& spot = decor->Spots[i];
            if (spot.Kind == ELayerKind::Strong && decor->Shown.mid(spot.From, spot.To - spot.From) == "God")
                god = static_cast<int>(i);
            if (spot.Kind == ELayerKind::Footnote)
                note = static_cast<int>(i);
        }
        QVERIFY(god >= 0 && note >= 0);
        const auto tip = [&](int spot) {
            const QPoint at = list.SpotCenter(0, 0, spot);
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QVERIFY2(tip(god).startsWith(QStringLiteral("H430 אֱלֹהִים")), qPrintable(tip(god)));
        QVERIFY2(tip(note).contains(QStringLiteral("Or, land")), qPrintable(tip(note)));
        // The word's centre is on the word itself, in its cell; the lines
        // under it stand for it, those under an untagged word for nothing.
        const QPoint godAt = list.SpotCenter(0, 0, god);
        const std::vector<TVerseList::TGlossPlace> places = list.GlossPlaces(0, 0);
        QVERIFY(places.at(1).Word.contains(godAt));
        for (const QRect& under : {places[1].Lemma, places[1].Transliteration}) {
            const TVerseList::TLayerHit hit = list.HitAt(under.center());
            QVERIFY(hit.Spot && hit.Spot == &decor->Spots[std::size_t(god)]);
        }
        QVERIFY(!list.HitAt(QPoint(places[0].Word.left() - 8, places[0].Lemma.center().y())).Spot);

        list.selectionModel()->select(list.model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        QGuiApplication::clipboard()->clear();
        Parts(*w).Copy().Copy(true);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.contains(QString::fromUtf8(kGenesis1[0])), qPrintable(copied));
        QVERIFY2(!copied.contains(QStringLiteral("ʼĕlôhîym")) && !copied.contains(QChar::LineSeparator),
                 qPrintable(copied));
    }

    // Where the library has no entry for a number, the number stands under
    // its word; with no lexicon at all, every one, and the reader is told.
    void numbersStandForMissingWords_data() {
        QTest::addColumn<bool>("lexicon");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("under");
        QTest::newRow("an entry the lexicon lacks") << true << 1 << "darkness"
                                                    << "H2822";
        QTest::newRow("no lexicon: a word of one number") << false << 0 << "God"
                                                          << "H430";
        QTest::newRow("no lexicon: a word of two") << false << 0 << "created"
                                                   << "H1254 H853";
    }
    void numbersStandForMissingWords() {
        QFETCH(bool, lexicon);
        QFETCH(int, row);
        QFETCH(QString, word);
        QFETCH(QString, under);
        auto w = Open(lexicon ? *withLexicon : *without, false);
        w->Commands()->Action(cmShowInterlinear)->trigger();
        const bool told = w->statusBar()->currentMessage().contains(QStringLiteral("нет словаря Стронга"));
        QCOMPARE(told, !lexicon);
        TVerseList& list = List(*w);
        const TVerseDecor* decor = list.Decor(row);
        QVERIFY(decor);
        const auto cell =
            std::find_if(decor->Interlinear.begin(), decor->Interlinear.end(),
                         [&](const auto& c) { return decor->Shown.mid(c.From, c.To - c.From) == word; });
        QVERIFY(cell != decor->Interlinear.end());
        QCOMPARE(cell->Under.Lemma, under);
        QVERIFY(cell->Under.Transliteration.isEmpty());
        int lines = 0;
        const QString wrong = Misplaced(list, row, lines);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

QTEST_MAIN(TestInterlinear)
#include "tst_interlinear.moc"
