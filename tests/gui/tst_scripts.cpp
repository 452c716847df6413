// The verse list with texts in other scripts, offscreen: each script's font,
// a Hebrew column drawn right to left with its numbers at its right edge,
// and a parallel view of four scripts whose rows stay aligned.
#include "core/verse_layout.h"
#include "reader_fixture.h"
#include "script_verses.h"
#include "session/TextFonts.h"
#include "support/Guard.h"
#include "temp_dir.h"
#include "widgets/VerseList.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;

namespace {

std::vector<std::string_view> Views(const std::vector<std::string>& verses) {
    return {verses.begin(), verses.end()};
}

std::vector<std::string> Hebrew() {
    return {std::begin(kHebrewGenesis1), std::end(kHebrewGenesis1)};
}

bool IsNumberRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}
bool IsInk(QRgb c) {
    return qGray(c) < 128;
}

// The columns of the pixels in `area` of `image` that `is` picks: the
// leftmost and the rightmost; -1 when none is.
std::pair<int, int> Span(const QImage& image, const QRect& area, bool (*is)(QRgb)) {
    int left = -1, right = -1;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (is(image.pixel(x, y))) {
                if (left < 0 || x < left)
                    left = x;
                right = std::max(right, x);
            }
    return {left, right};
}

} // namespace

class TestScripts : public QObject {
    Q_OBJECT

    QStringList shown;
    TempDir dir;

    static std::unique_ptr<TVerseList> Open(QSize size) {
        auto list = std::make_unique<TVerseList>();
        list->resize(size);
        list->show();
        if (!QTest::qWaitForWindowExposed(list.get()))
            qWarning("list not exposed");
        return list;
    }
    static QRect Rect(const TVerseList& list, int row) {
        return list.visualRect(list.model()->index(row, 0));
    }
    static QImage Painted(TVerseList& list) {
        list.clearSelection();
        list.setCurrentIndex(QModelIndex());
        return list.viewport()->grab().toImage();
    }

private slots:
    void initTestCase() { RedirectSettings(QString::fromStdString((dir.Path() / "config").string())); }
    void init() {
        shown.clear();
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    void cleanup() {
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
        app::SetErrorPresenter({});
    }

    // The family each script is drawn in, as fontconfig resolves it.
    void eachScriptHasItsFont_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("family"); // empty: the list's own
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("Hebrew") << "hbo" << QString::fromUtf8(kHebrewGenesis1[0]) << "Ezra SIL" << true;
        QTest::newRow("Greek") << "grc" << QString::fromUtf8(kGreekJohn1[0]) << "Gentium Plus" << false;
        QTest::newRow("Church Slavonic")
            << "cu" << QString::fromUtf8(kSlavonicGenesis1) << "TriodPostnaja" << false;
        QTest::newRow("Hebrew letters under no tag")
            << "" << QString::fromUtf8(kHebrewGenesis1[2]) << "Ezra SIL" << true;
        QTest::newRow("Russian") << "ru" << QStringLiteral("В начале сотворил Бог небо и землю.") << ""
                                 << false;
        QTest::newRow("English") << "en" << QStringLiteral("In the beginning God created") << "" << false;
    }
    void eachScriptHasItsFont() {
        QFETCH(QString, language);
        QFETCH(QString, sample);
        QFETCH(QString, family);
        QFETCH(bool, rightToLeft);
        if (!family.isEmpty() && !QFontDatabase::hasFamily(family))
            QSKIP(qPrintable(family + QStringLiteral(" is not installed (scripts/deps.sh run)")));
        const TColumnLook look = TextLook(QStringLiteral("t"), language.toStdString(), sample.toStdString());
        QCOMPARE(look.Family, family);
        QCOMPARE(look.RightToLeft, rightToLeft);
        auto list = Open(QSize(400, 200));
        const std::string verse = sample.toStdString();
        list->Fill({verse}, QString(), {}, ETextEncoding::Utf8, look);
        QCOMPARE(QFontInfo(list->ColumnFont(0)).family(),
                 family.isEmpty() ? QFontInfo(list->font()).family() : family);
    }

    // A Hebrew main text: each line runs right to left and ends at the right
    // edge, the number stands at the right edge, and each verse is as tall
    // as its text wrapped in its font.
    void aHebrewColumnRunsRightToLeft() {
        const TColumnLook look = TextLook(QStringLiteral("wlc"), "hbo", kHebrewGenesis1[0]);
        QVERIFY(look.RightToLeft);
        auto list = Open(QSize(360, 400));
        const std::vector<std::string> verses = Hebrew();
        list->Fill(Views(verses), QString(), {}, ETextEncoding::Utf8, look);
        QCOMPARE(list->ColumnTextOption(0).textDirection(), Qt::RightToLeft);
        QCOMPARE(list->ColumnTextOption(0).alignment() & (Qt::AlignLeft | Qt::AlignRight), Qt::AlignRight);
        const QImage image = Painted(*list);
        int wrapped = 0;
        for (int row = 0; row < list->Count(); ++row) {
            const QRect item = Rect(*list, row);
            const TVerseList::TVersePlace place = list->MainVersePlace(item);
            QCOMPARE(place.Number.right(), item.right() - kNumberIndent);
            QVERIFY(place.Text.right() < place.Number.left());
            QCOMPARE(place.Text.left(), item.left());
            // The red number is drawn in its rectangle, against the text's side.
            const auto [numberLeft, numberRight] = Span(image, item, IsNumberRed);
            QVERIFY2(
                numberLeft >= place.Number.left() - 1 && numberRight <= place.Number.right() + 1,
                qPrintable(
                    QStringLiteral("row %1: number at %2..%3").arg(row).arg(numberLeft).arg(numberRight)));
            // The text's ink reaches the right edge of its rectangle and
            // stays within it.
            const auto [inkLeft, inkRight] = Span(image, place.Text, IsInk);
            QVERIFY(inkLeft >= place.Text.left());
            QVERIFY2(inkRight >= place.Text.right() - 6,
                     qPrintable(QStringLiteral("row %1: ink ends at %2 of %3")
                                    .arg(row)
                                    .arg(inkRight)
                                    .arg(place.Text.right())));
            QCOMPARE(item.height(), list->WrappedHeight(list->Text(row), place.Text.width(), 0));
            if (item.height() > QFontMetrics(list->ColumnFont(0)).lineSpacing() * 3 / 2)
                ++wrapped;
        }
        // A bookmark's corner is folded beside the number, at the top right.
        list->SetMarks({{0, QStringLiteral("закладка")}});
        const QImage marked = Painted(*list);
        const QRect first = Rect(*list, 0);
        const auto isMark = [](QRgb c) {
            return qRed(c) > 200 && qGreen(c) > 110 && qGreen(c) < 170 && qBlue(c) < 60;
        };
        const auto [markLeft, markRight] = Span(marked, first, isMark);
        QVERIFY(markLeft > list->MainVersePlace(first).Text.right());
        QVERIFY(markRight >= first.right() - 1);
        // Verse 2 is long enough to wrap at this width.
        QVERIFY(wrapped >= 1);
        QVERIFY2(list->MeasuredHeight(1) > list->MeasuredHeight(2), "the wrapped verse is taller");
    }

    // The Synodal text with Hebrew, Greek and English beside it: each cell in
    // its own font and direction, the Hebrew numbers at its right edge, and
    // every row as tall as its tallest cell, the rows one under another.
    void aParallelViewOfFourScriptsKeepsItsRowsAligned() {
        const std::vector<std::string> synodal = {
            Cp1251("В начале сотворил Бог небо и землю."),
            Cp1251("Земля же была безвидна и пуста, и тьма над бездною, и Дух Божий носился над водою."),
            Cp1251("И сказал Бог: да будет свет. И стал свет."),
        };
        const char* english[] = {
            "In the beginning God created the heaven and the earth.",
            "And the earth was without form, and void; and darkness was upon the face of "
            "the deep. And the Spirit of God moved upon the face of the waters.",
            "And God said, Let there be light: and there was light."};
        std::vector<TListColumn> columns(3);
        columns[0].Header = QStringLiteral("WLC");
        columns[0].Look = TextLook(QStringLiteral("wlc"), "hbo", kHebrewGenesis1[0]);
        columns[1].Header = QStringLiteral("NA");
        columns[1].Look = TextLook(QStringLiteral("na"), "grc", kGreekJohn1[0]);
        columns[2].Header = QStringLiteral("KJV");
        columns[2].Look = TextLook(QStringLiteral("kjv"), "en", english[0]);
        for (int row = 0; row < 3; ++row) {
            const auto cell = [&](const char* text) {
                TCellVerse verse;
                verse.Item = text;
                verse.Text = QString::fromUtf8(text);
                verse.Label = QString::number(row + 1);
                return std::vector<TCellVerse>{verse};
            };
            columns[0].Rows.push_back(cell(kHebrewGenesis1[row]));
            columns[1].Rows.push_back(cell(kGreekJohn1[row]));
            columns[2].Rows.push_back(cell(english[row]));
        }
        auto list = Open(QSize(900, 500));
        list->Fill(Views(synodal), QStringLiteral("СП"), columns, ETextEncoding::Cp1251);
        QCOMPARE(list->ColumnCount(), 4);
        QCOMPARE(list->ColumnTextOption(1).textDirection(), Qt::RightToLeft);
        for (int c : {0, 2, 3})
            QCOMPARE(list->ColumnTextOption(c).textDirection(), Qt::LeftToRight);
        const QImage image = Painted(*list);
        if (qEnvironmentVariableIsSet("LUMERIA_SAVE_IMAGE"))
            image.save(qEnvironmentVariable("LUMERIA_SAVE_IMAGE"));
        for (int row = 0; row < 3; ++row) {
            const QRect item = Rect(*list, row);
            if (row > 0)
                QCOMPARE(item.top(), Rect(*list, row - 1).bottom() + 1);
            const std::vector<QRect> cells = list->CellRects(item);
            int tallest = list->WrappedHeight(list->Text(row), cells[0].width(), 0);
            for (int c = 1; c < 4; ++c) {
                const TCellVerse& verse = list->Cell(row, c).front();
                const TVerseList::TVersePlace place =
                    list->CellVersePlace(cells[std::size_t(c)], c, 0, verse.Height);
                QCOMPARE(verse.Height, list->WrappedHeight(verse.Text, place.Text.width(), c));
                tallest = std::max(tallest, verse.Height);
                // The number on the side the text starts from.
                const auto [numberLeft, numberRight] = Span(image, cells[std::size_t(c)], IsNumberRed);
                QVERIFY(numberLeft >= 0);
                if (c == 1) {
                    QCOMPARE(place.Number.right(), cells[1].right());
                    QVERIFY(numberLeft > place.Text.right());
                    // Its lines end at the right of their rectangle.
                    const auto [inkLeft, inkRight] = Span(image, place.Text, IsInk);
                    QVERIFY(inkLeft >= place.Text.left());
                    QVERIFY(inkRight >= place.Text.right() - 6);
                } else {
                    QCOMPARE(place.Number.left(), cells[std::size_t(c)].left());
                    QVERIFY(numberRight < place.Text.left());
                }
            }
            QCOMPARE(item.height(), tallest);
        }
        // Pointed Hebrew in its larger face sets the height of a row.
        QVERIFY(QFontMetrics(list->ColumnFont(1)).height() > QFontMetrics(list->ColumnFont(3)).height());
    }
};

QTEST_MAIN(TestScripts)
#include "tst_scripts.moc"
