// A text's layer in the reading window, on small texts written here: the
// notes' markers and what they open, headings above their verses, the words
// of Jesus in red, Strong's numbers when a word is pointed at, the switches
// of each kind, and each text's own layer beside the main one.
#include "commands/CommandTable.h"
#include "core/bible.h"
#include "core/book_names.h"
#include "core/cp1251.h"
#include "core/text_layer_file.h"
#include "core/versification.h"
#include "reader_fixture.h"
#include "reader_window.h"
#include "session/ParallelColumns.h"
#include "support/Guard.h"
#include "widgets/VerseLayer.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <filesystem>
#include <memory>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

namespace {

const int kGenesis = BookFromSpelling("Gen");

// The main text's Psalm 22 (Synodal numbering), in UTF-8.
const char* const kPsalm22[] = {
    "Господь Пастырь мой; я ни в чем не буду нуждаться.",
    "Он покоит меня на злачных пажитях и водит меня к водам тихим.",
    "подкрепляет душу мою, направляет меня на стези правды ради имени Своего.",
};
// The KJV-numbered text's Psalm 23.
const char* const kPsalm23[] = {
    "The LORD is my shepherd; I shall not want.",
    "He maketh me to lie down in green pastures: he leadeth me beside the still waters.",
    "He restoreth my soul: he leadeth me in the paths of righteousness for his name's sake.",
};

// The notes on verse 2 of the main Psalm 22, in order: what each holds and
// what its popup reads.
struct TNoteCase {
    const char* name;
    const char* markup;
    const char* shown; // the popup's text as read
};
const TNoteCase kNotes[] = {
    {"italics", "<i>Или:</i> на зелёных пастбищах", "Или: на зелёных пастбищах"},
    // Broken layer markup is its text as written, entities and all.
    {"markup not of the layer shown as text", "<script>alert(1)</script> &amp; <img src=x>",
     "<script>alert(1)</script> &amp; <img src=x>"},
    {"entities of the text", "a &lt;b&gt; c", "a <b> c"},
    {"Greek and a reference", "<b>λόγος</b>, cf. <ref to=\"John.1.1\">Ин 1:1</ref>", "λόγος, cf. Ин 1:1"},
};

// The byte offset of `word` (UTF-8) in the Windows-1251 line of `verse`.
std::uint32_t At(const std::string& verse, const std::string& word, bool after = false) {
    const std::string line = Cp1251(verse);
    const std::size_t at = line.find(Cp1251(word));
    if (at == std::string::npos)
        qFatal("no \"%s\" in the verse", word.c_str());
    return static_cast<std::uint32_t>(at + (after ? Cp1251(word).size() : 0));
}

TLayerMark Mark(ELayerKind kind, int verse, std::uint32_t begin, std::uint32_t end, std::string text,
                std::string extra = {}) {
    TLayerMark mark;
    mark.kind = kind;
    mark.verse = verse;
    mark.begin = begin;
    mark.end = end;
    mark.text = std::move(text);
    mark.extra = std::move(extra);
    return mark;
}

// A book of `chapters` chapters numbered as `system` counts them, verses
// "<tag> c:v", chapter `custom` holding `verses` first.
std::string NumberedBook(const std::string& name, const std::string& tag, const char* system, int book,
                         int chapters, int custom = 0, const std::vector<std::string>& verses = {}) {
    std::string text = Cp1251(name) + "\r\n";
    for (int c = 1; c <= chapters; ++c) {
        text += "\r\n";
        for (int v = 1; v <= VersificationVerseCount(system, book, c); ++v) {
            const auto i = static_cast<std::size_t>(v - 1);
            text += Cp1251(c == custom && i < verses.size()
                               ? verses[i]
                               : tag + " " + std::to_string(c) + ":" + std::to_string(v)) +
                    "\r\n";
        }
    }
    return text + Cp1251(name) + "\r\n";
}

// The pixels of `rect` in `image` that are plainly red.
int RedPixels(const QImage& image, const QRect& rect) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > c.green() + 70 && c.red() > c.blue() + 70)
                ++n;
        }
    return n;
}

} // namespace

class TestLayer : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir;
    QString books;

    std::unique_ptr<TfLumeria> Open(int book, int chapter, const QByteArray& more = {}) {
        WriteSettingsFile(QStringLiteral("[General]\nBook=%1\nChapter=%2\n").arg(book).arg(chapter).toUtf8() +
                          more);
        return ShowReader(books, QSize(900, 600));
    }
    static TVerseList& List(const TfLumeria& w) { return *Parts(w).ListBox(); }
    // The tooltip shown when pointing at `pos` of the list's viewport.
    static QString ToolTipAt(TVerseList& list, const QPoint& pos) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, pos, list.viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(list.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Rich text as read.
    static QString Read(const QString& html) {
        QTextDocument doc;
        doc.setHtml(html);
        return doc.toPlainText();
    }
    // The index of the first spot of `kind` of the main verse `row`.
    static int SpotOf(const TVerseList& list, int row, ELayerKind kind, int nth = 0) {
        const TVerseDecor* decor = list.Decor(row);
        if (!decor)
            return -1;
        for (std::size_t i = 0; i < decor->Spots.size(); ++i)
            if (decor->Spots[i].Kind == kind && nth-- == 0)
                return static_cast<int>(i);
        return -1;
    }

private slots:
    void initTestCase() {
        dir = std::make_unique<TempDir>();
        RedirectSettings(QString::fromStdString((dir->Path() / "settings").string()));
        books = QString::fromStdString((dir->Path() / "Books").string());
        const std::vector<std::string> psalm22(std::begin(kPsalm22), std::end(kPsalm22));
        dir->Write("Books/Book1.boo", BookBytes(Chapters("Быт", 2, 3)));
        dir->Write("Books/Book19.boo",
                   NumberedBook("Псалтирь", "С", "Synodal", kPsalterBook, 60, 22, psalm22));

        // The main text's layer of the Psalms: chapter 22.
        TBookLayer layer(22);
        TChapterLayer& ch = layer[21];
        ch.push_back(Mark(ELayerKind::Heading, 1, 0, 0, "Псалом о <i>Пастыре</i>"));
        ch.push_back(Mark(ELayerKind::Strong, 1, At(kPsalm22[0], "Господь"), At(kPsalm22[0], "Господь", true),
                          "H3068", "N-PROPER"));
        ch.push_back(Mark(ELayerKind::Footnote, 1, At(kPsalm22[0], "Пастырь", true),
                          At(kPsalm22[0], "Пастырь", true), "<i>евр.</i> пасущий"));
        // One note after each of these words, in the verse's order.
        const char* const noted[] = {"покоит", "меня", "злачных", "пажитях"};
        static_assert(std::size(noted) == std::size(kNotes));
        for (std::size_t i = 0; i < std::size(kNotes); ++i) {
            const std::uint32_t at = At(kPsalm22[1], noted[i], true);
            ch.push_back(Mark(ELayerKind::Footnote, 2, at, at, kNotes[i].markup));
        }
        ch.push_back(Mark(ELayerKind::JesusWords, 3, At(kPsalm22[2], "направляет"),
                          At(kPsalm22[2], "правды", true), ""));
        dir->Write("Books/Book19.layer", LayerFileText(layer));

        // A KJV-numbered text beside it, with a layer of its own.
        dir->Write("Texts/kjv/Text.ini",
                   "[Text]\r\nName=KJV text\r\nShortName=KJV\r\nLanguage=en\r\nVersification=KJV\r\n");
        const std::vector<std::string> psalm23(std::begin(kPsalm23), std::end(kPsalm23));
        dir->Write("Texts/kjv/Book19.boo", NumberedBook("Psalms", "K", "KJV", kPsalterBook, 60, 23, psalm23));
        dir->Write("Texts/kjv/Book1.boo", NumberedBook("Genesis", "K", "KJV", kGenesis, 2));
        TBookLayer kjv(23);
        TChapterLayer& k23 = kjv[22];
        const std::uint32_t end2 = static_cast<std::uint32_t>(std::string(kPsalm23[1]).size());
        k23.push_back(Mark(ELayerKind::CrossReference, 2, end2, end2,
                           "<ref to=\"Ps.23.1\">Ps 23:1</ref>; <ref to=\"Ps.51.1\">Ps 51:1</ref>; "
                           "<ref to=\"Gen.1.2\">Gen 1:2</ref>"));
        k23.push_back(Mark(ELayerKind::Heading, 3, 0, 0, "The paths of righteousness"));
        dir->Write("Texts/kjv/Book19.layer", LayerFileText(kjv));
        for (int n = 1; n <= kBookCount; ++n) {
            const auto path = dir->Path() / "Texts" / "kjv" / BookFileName(n);
            if (!std::filesystem::exists(path))
                dir->Write("Texts/kjv/" + BookFileName(n), Cp1251("Book") + "\r\n" + Cp1251("Book") + "\r\n");
        }
    }
    void cleanupTestCase() { dir.reset(); }

    // A footnote's marker, pointed at and clicked, shows the note from its
    // runs; whatever else the note holds is shown as text.
    void footnoteShowsItsNote_data() {
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("shown");
        for (std::size_t i = 0; i < std::size(kNotes); ++i)
            QTest::newRow(kNotes[i].name) << static_cast<int>(i) << QString::fromUtf8(kNotes[i].shown);
    }
    void footnoteShowsItsNote() {
        QFETCH(int, nth);
        QFETCH(QString, shown);
        auto w = Open(kPsalterBook, 22);
        TVerseList& list = List(*w);
        const TVerseDecor* decor = list.Decor(1);
        QVERIFY(decor);
        const int spot = SpotOf(list, 1, ELayerKind::Footnote, nth);
        QVERIFY(spot >= 0);
        const TLayerSpot& s = decor->Spots[std::size_t(spot)];
        const QString marker = decor->Shown.mid(s.From, s.To - s.From);
        // Lettered in the verse's order; the verse's own text unchanged.
        QCOMPARE(marker, QString(QChar(u'a' + nth)));
        QCOMPARE(list.Text(1), QString::fromUtf8(kPsalm22[1]));
        QString withoutMarkers = decor->Shown;
        for (auto it = decor->Markers.rbegin(); it != decor->Markers.rend(); ++it)
            withoutMarkers.remove(it->first, it->second - it->first);
        QCOMPARE(withoutMarkers, list.Text(1));

        const QPoint at = list.SpotCenter(1, 0, spot);
        QVERIFY(list.viewport()->rect().contains(at));
        QCOMPARE(Read(ToolTipAt(list, at)), shown);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QVERIFY(list.NotePopup() && list.NotePopup()->isVisible());
        QCOMPARE(Read(list.NotePopupText()), shown);
        // Nothing of the note is taken for markup of its own: no image, no
        // script, no element but those its runs make.
        QVERIFY(!list.NotePopupText().contains(QStringLiteral("<img")));
        QVERIFY(!list.NotePopupText().contains(QStringLiteral("<script")));
        list.NotePopup()->hide();
    }

    // The runs' looks survive into the note: italics, bold, the Greek
    // family, a reference as a link to its place.
    void noteRunsKeepTheirLook() {
        const QString italics = NoteHtml(ParseLayerMarkup("<i>Или:</i> на"));
        QTextDocument doc;
        doc.setHtml(italics);
        QTextBlock::iterator it = doc.begin().begin();
        QVERIFY(it.fragment().charFormat().fontItalic());
        QCOMPARE(it.fragment().text(), QStringLiteral("Или:"));
        ++it;
        QVERIFY(!it.fragment().charFormat().fontItalic());

        const QString linked = NoteHtml(ParseLayerMarkup("cf. <ref to=\"John.1.1\"><b>Ин</b> 1:1</ref>"));
        doc.setHtml(linked);
        bool bold = false, anchor = false;
        for (QTextBlock::iterator f = doc.begin().begin(); !f.atEnd(); ++f) {
            bold |= f.fragment().charFormat().fontWeight() >= QFont::Bold && f.fragment().text() == "Ин";
            anchor |= f.fragment().charFormat().anchorHref() == QStringLiteral("John.1.1");
        }
        QVERIFY(bold);
        QVERIFY(anchor);
        // One link for the reference, not one a run.
        QCOMPARE(linked.count(QStringLiteral("<a ")), 1);
    }

    // A heading stands above its verse: no row of its own, not numbered,
    // not selected by a click, not copied with the verse.
    void headingIsNoVerse() {
        auto w = Open(kPsalterBook, 22);
        TVerseList& list = List(*w);
        QCOMPARE(list.Count(), VersificationVerseCount("Synodal", kPsalterBook, 22));
        QCOMPARE(list.Text(0), QString::fromUtf8(kPsalm22[0]));
        QCOMPARE(list.Decor(0)->Heading, QStringLiteral("Псалом о Пастыре"));
        QVERIFY(list.Band(0) > 0);
        QCOMPARE(list.Band(1), 0);
        const QRect heading = list.HeadingRect(0);
        const QRect item = list.visualRect(list.model()->index(0, 0));
        QCOMPARE(heading.top(), item.top());
        QVERIFY(list.MeasuredHeight(0) > list.Band(0));
        // The number stands beside the verse, below the heading.
        QVERIFY(list.MainVersePlace(item.adjusted(0, list.Band(0), 0, 0)).Number.top() > heading.bottom());

        list.clearSelection();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, heading.center());
        QVERIFY(list.SelectedRows().empty());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, heading.center());
        QVERIFY(list.SelectedRows().empty());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          QPoint(item.center().x(), heading.bottom() + 4));
        QCOMPARE(list.SelectedRows(), std::vector<int>{0});

        QGuiApplication::clipboard()->clear();
        Parts(*w).Copy().Copy(true);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.contains(QStringLiteral("Господь Пастырь мой")), qPrintable(copied));
        QVERIFY2(!copied.contains(QStringLiteral("Псалом о")), qPrintable(copied));
        // Nor the markers.
        QVERIFY2(!copied.contains(QStringLiteral("Пастырьa")), qPrintable(copied));
        // The keys move from verse to verse.
        list.setCurrentIndex(list.model()->index(1, 0));
        QTest::keyClick(&list, Qt::Key_Up);
        QCOMPARE(list.currentIndex().row(), 0);
    }

    // The words of Jesus are red, on the page and in the selection, and
    // only where they stand.
    void jesusWordsAreRed() {
        auto w = Open(kPsalterBook, 22);
        TVerseList& list = List(*w);
        const QRect red = list.visualRect(list.model()->index(2, 0));
        const QRect plain = list.visualRect(list.model()->index(1, 0));
        const TVerseDecor* decor = list.Decor(2);
        QVERIFY(decor);
        QCOMPARE(decor->Red.size(), std::size_t(1));
        QCOMPARE(decor->Shown.mid(decor->Red[0].first, decor->Red[0].second - decor->Red[0].first),
                 QStringLiteral("направляет меня на стези правды"));
        list.clearSelection();
        QImage page = list.viewport()->grab().toImage();
        // The number is red in every row: the text alone is looked at.
        const int left = VerseTextLeft(list);
        QVERIFY(RedPixels(page, red.adjusted(left, 0, 0, 0)) > 20);
        QCOMPARE(RedPixels(page, plain.adjusted(left, 0, 0, 0)), 0);
        const QColor pageRed = JesusWordsColor(list.palette().color(QPalette::Base));
        const QColor text = list.palette().color(QPalette::Text);
        QVERIFY(qAbs(pageRed.lightness() - list.palette().color(QPalette::Base).lightness()) >
                qAbs(text.lightness() - list.palette().color(QPalette::Base).lightness()) / 2);

        list.selectionModel()->select(list.model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
        page = list.viewport()->grab().toImage();
        const QColor selected =
            SelectedJesusWordsColor(list.palette().color(QPalette::Active, QPalette::Highlight),
                                    list.palette().color(QPalette::Active, QPalette::HighlightedText));
        int found = 0;
        const QRect area = red.adjusted(left, 0, 0, 0);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                found += page.pixelColor(x, y) == selected;
        QVERIFY(found > 5);
        // Readable on the highlight: as far from it as its own text is, at least half.
        const QColor highlight = list.palette().color(QPalette::Active, QPalette::Highlight);
        const QColor onIt = list.palette().color(QPalette::Active, QPalette::HighlightedText);
        QVERIFY(qAbs(selected.lightness() - highlight.lightness()) >
                qAbs(onIt.lightness() - highlight.lightness()) / 2);
    }

    // A Strong's-tagged word shows its number and morphology when pointed
    // at; a click says which, for the lexicon to open.
    void strongWordShowsItsNumber() {
        auto w = Open(kPsalterBook, 22);
        TVerseList& list = List(*w);
        const int spot = SpotOf(list, 0, ELayerKind::Strong);
        QVERIFY(spot >= 0);
        const QPoint at = list.SpotCenter(0, 0, spot);
        QCOMPARE(Read(ToolTipAt(list, at)), QStringLiteral("H3068 \u00b7 N-PROPER"));
        // Beside the word, and past the verse's end: nothing.
        QVERIFY(!list.HitAt(at + QPoint(list.fontMetrics().horizontalAdvance(QStringLiteral("Господь ")), 0))
                     .Spot);
        QVERIFY(!list.HitAt(QPoint(list.viewport()->width() - 30, at.y())).Spot);
        QSignalSpy strong(&list, &TVerseList::StrongActivated);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(strong.count(), 1);
        QCOMPARE(strong.at(0).at(0).toString(), QStringLiteral("H3068"));
        QCOMPARE(strong.at(0).at(1).toString(), QStringLiteral("N-PROPER"));
        QCOMPARE(Read(list.NotePopupText()), QStringLiteral("H3068 \u00b7 N-PROPER"));
        list.NotePopup()->hide();
    }

    // A cross-reference of the KJV-numbered text beside the main one opens
    // its places where the Synodal main text has them.
    void crossReferenceOpensTheMappedPlace_data() {
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::newRow("KJV Ps 23:1 is Synodal Psalm 22:1") << 0 << kPsalterBook << 22 << 1;
        QTest::newRow("KJV Ps 51:1 is Synodal Psalm 50:3, after its title") << 1 << kPsalterBook << 50 << 3;
        QTest::newRow("Gen 1:2, the same in both") << 2 << kGenesis << 1 << 2;
    }
    void crossReferenceOpensTheMappedPlace() {
        if (!VersificationMappingAvailable())
            QSKIP("built without libsword: no numbering is mapped");
        QFETCH(int, link);
        QFETCH(int, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        auto w = Open(kPsalterBook, 22, "[Texts]\nMain=main\nParallel=kjv\n");
        TVerseList& list = List(*w);
        QCOMPARE(list.ColumnCount(), 2);
        // KJV 23:2 beside Synodal 22:2: its note in the KJV column.
        const TCellVerse& beside = list.Cell(1, 1).front();
        QVERIFY(beside.Decor);
        QCOMPARE(beside.Decor->Spots.size(), std::size_t(1));
        const QPoint at = list.SpotCenter(1, 1, 0);
        QVERIFY(list.viewport()->rect().contains(at));
        QCOMPARE(Read(ToolTipAt(list, at)), QStringLiteral("Ps 23:1\nPs 51:1\nGen 1:2"));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QVERIFY(list.NotePopup() && list.NotePopup()->isVisible());
        auto* label = list.NotePopup()->findChild<QLabel*>(QStringLiteral("NoteText"));
        QVERIFY(label);
        const char* targets[] = {"Ps.23.1", "Ps.51.1", "Gen.1.2"};
        emit label->linkActivated(QString::fromLatin1(targets[link]));
        QVERIFY(!list.NotePopup()->isVisible());
        QCOMPARE(w->CurBook(), book);
        QCOMPARE(w->CurChapter(), chapter);
        QCOMPARE(list.SelectedRows(), std::vector<int>{verse - 1});
        // A jump: back returns to the psalm.
        w->GoBack();
        QCOMPARE(w->CurChapter(), 22);
    }

    // Texts side by side: a heading in one column opens a band across the
    // row, so the verses still start side by side.
    void headingBesideKeepsRowsAligned() {
        if (!VersificationMappingAvailable())
            QSKIP("built without libsword: no numbering is mapped");
        auto w = Open(kPsalterBook, 22, "[Texts]\nMain=main\nParallel=kjv\n");
        TVerseList& list = List(*w);
        // Row 3: KJV 23:3 has a heading, the main verse none.
        QVERIFY(list.Decor(2)->Heading.isEmpty());
        QCOMPARE(list.Cell(2, 1).front().Decor->Heading, QStringLiteral("The paths of righteousness"));
        QVERIFY(list.Band(2) > 0);
        QCOMPARE(list.Band(1), 0);
        const QRect item = list.visualRect(list.model()->index(2, 0));
        // The band over the main column too is no verse.
        QVERIFY(list.HitAt(QPoint(VerseTextLeft(list) + 5, item.top() + 2)).Heading);
        QVERIFY(!list.HitAt(QPoint(VerseTextLeft(list) + 5, item.top() + list.Band(2) + 2)).Heading);
        // The row holds the band and its tallest verse below it.
        const std::vector<QRect> cells = list.CellRects(item);
        const int mainText = list.WrappedHeight(list.Text(2), cells[0].width(), 0);
        QVERIFY(list.MeasuredHeight(2) >= list.Band(2) + mainText);
        QVERIFY(list.MeasuredHeight(2) >= list.Band(2) + list.Cell(2, 1).front().Height);
        // Row 1: the main text's heading, the KJV's verse beside the verse.
        QVERIFY(list.Band(0) > 0);
        QVERIFY(list.Cell(0, 1).front().Decor == nullptr || list.Cell(0, 1).front().Decor->Heading.isEmpty());
    }

    // Each kind switched off is gone from the page and stays off.
    void switchTurnsALayerOff_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("key");
        QTest::newRow("footnotes") << int(cmShowFootnotes) << "View/Footnotes";
        QTest::newRow("cross-references") << int(cmShowCrossReferences) << "View/CrossReferences";
        QTest::newRow("headings") << int(cmShowHeadings) << "View/Headings";
        QTest::newRow("words of Jesus") << int(cmShowJesusWords) << "View/WordsOfJesus";
        QTest::newRow("Strong's numbers") << int(cmShowStrongs) << "View/StrongsNumbers";
    }
    void switchTurnsALayerOff() {
        QFETCH(int, command);
        QFETCH(QString, key);
        const QByteArray texts = command == cmShowCrossReferences ? "[Texts]\nMain=main\nParallel=kjv\n" : "";
        if (!texts.isEmpty() && !VersificationMappingAvailable())
            QSKIP("built without libsword: no numbering is mapped");
        // What the kind shows in the fixture's Psalm 22.
        const auto shows = [&](const TVerseList& list) {
            switch (command) {
            case cmShowFootnotes:
                return SpotOf(list, 1, ELayerKind::Footnote) >= 0;
            case cmShowCrossReferences:
                return list.Cell(1, 1).front().Decor != nullptr;
            case cmShowHeadings:
                return list.Band(0) > 0;
            case cmShowJesusWords:
                return list.Decor(2) != nullptr && !list.Decor(2)->Red.empty();
            default:
                return SpotOf(list, 0, ELayerKind::Strong) >= 0;
            }
        };
        auto w = Open(kPsalterBook, 22, texts);
        QAction* action = w->Commands()->Action(command);
        QVERIFY(action && action->isCheckable());
        QVERIFY(action->isChecked());
        QVERIFY(shows(List(*w)));
        List(*w).scrollTo(List(*w).model()->index(2, 0), QAbstractItemView::PositionAtTop);
        const int top = List(*w).indexAt(QPoint(0, 0)).row();
        action->trigger();
        QVERIFY(!action->isChecked());
        QVERIFY(!shows(List(*w)));
        // The same place on show.
        QCOMPARE(w->CurChapter(), 22);
        QCOMPARE(List(*w).indexAt(QPoint(0, 0)).row(), top);
        QVERIFY2(ReadSettingsFile().contains(key.section('/', 1).toUtf8() + "=0"),
                 ReadSettingsFile().constData());
        // The others stay on.
        for (int other = cmShowFootnotes; other <= cmShowStrongs; ++other)
            if (other != command)
                QVERIFY(w->Commands()->Action(other)->isChecked());
        w.reset();

        // Kept: a new window starts with it off, and it comes back on.
        const QByteArray kept = ReadSettingsFile();
        const qsizetype view = kept.indexOf("[View]");
        QVERIFY(view >= 0);
        auto again = Open(kPsalterBook, 22, texts + kept.mid(view));
        QVERIFY(!again->Commands()->Action(command)->isChecked());
        QVERIFY(!shows(List(*again)));
        again->Commands()->Action(command)->trigger();
        QVERIFY(shows(List(*again)));
        QVERIFY(ReadSettingsFile().contains(key.section('/', 1).toUtf8() + "=1"));
    }

    // A text without a layer file shows its verses as before, and finds
    // that out with one look at the disk.
    void textWithoutLayerOpensAsBefore() {
        auto w = Open(kGenesis, 1);
        TVerseList& list = List(*w);
        QCOMPARE(list.Count(), 3);
        for (int row = 0; row < list.Count(); ++row) {
            QCOMPARE(list.Text(row), QStringLiteral("Быт 1:%1").arg(row + 1));
            QVERIFY(list.Decor(row) == nullptr);
            QCOMPARE(list.Band(row), 0);
        }
        const int opens = Parts(*w).Layers().Opens();
        QVERIFY(opens <= 1);
        w->ShowVerses(kGenesis, 2, 0, 0);
        w->ShowVerses(kGenesis, 1, 0, 0);
        QCOMPARE(Parts(*w).Layers().Opens(), opens);
        QVERIFY(list.Decor(0) == nullptr);
    }
};

QTEST_MAIN(TestLayer)
#include "tst_layer.moc"
