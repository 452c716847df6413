// The verse list on its own, offscreen: chapters too large to measure at
// once, a change of its width, and its colours under dark themes.
#include "reader_fixture.h"
#include "support/Guard.h"
#include "widgets/VerseList.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using namespace lumeria;
using namespace lumeria::app;
using namespace lumeria::test;
using lumeria::app::TVerseList;

// The scroll hint travels through QTest::addColumn and QFETCH as a meta-type, so Qt's type system
// has to know the enum.
Q_DECLARE_METATYPE(QAbstractItemView::ScrollHint)

namespace {

// Verses of generated words (Windows-1251); verse i is 40 + (i * 37) % 260
// words long, so heights differ from verse to verse.
std::vector<std::string> LongVerses(int count) {
    // The remainder runs from 0 to 259, so a verse has 40 to 299 words. Verse 0 has 40, verse 7
    // has 40 + 259 = 299, and verse 8 drops back to 40 + 296 % 260 = 76.
    std::vector<std::string> verses;
    for (int i = 0; i < count; ++i)
        verses.push_back(Cp1251(LongVerse(40 + (i * 37) % 260, i)));
    return verses;
}

// The views borrow their characters from `verses`, which must outlive them; a temporary vector
// passed here would leave them dangling.
std::vector<std::string_view> Views(const std::vector<std::string>& verses) {
    return {verses.begin(), verses.end()};
}

// Counts bytes, which equals characters because Windows-1251 uses one byte for each.
int TotalChars(const std::vector<std::string>& verses) {
    int n = 0;
    for (const auto& v : verses)
        n += static_cast<int>(v.size());
    return n;
}

} // namespace

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each test and
// each row of a _data slot. The tests open a fresh list and hold its stored heights and rectangles
// against a new wrapping of the same text. The Check helpers are plain functions, so by default a
// failed check inside one returns only from the helper: the test is marked as failed, but its next
// line still runs.
class TestVerseList : public QObject {
    Q_OBJECT

    QStringList shown;
    // 400 verses, about 400 KB: far more than the list measures at once.
    const std::vector<std::string> big = LongVerses(400);
    const std::vector<std::string> small = LongVerses(12);

    // The list gets its size and is shown before it is filled, so that Fill meets the width the
    // test asked for. A list that is not exposed in time only causes a warning.
    std::unique_ptr<TVerseList> Open(const std::vector<std::string>& verses, QSize size = QSize(500, 400)) {
        auto list = std::make_unique<TVerseList>();
        list->resize(size);
        list->show();
        if (!QTest::qWaitForWindowExposed(list.get()))
            qWarning("list not exposed");
        // The vector of views dies with this statement. The strings behind it belong to the
        // caller, and in each test they outlive the list.
        list->Fill(Views(verses));
        return list;
    }
    // In viewport coordinates: 0 is the top edge of the view, and a verse that begins above it has
    // a negative top.
    static QRect Rect(const TVerseList& list, int row) {
        return list.visualRect(list.model()->index(row, 0));
    }
    // Wraps the row's text at the present text width, giving the expected value for the height the
    // list has stored.
    static int Wrapped(const TVerseList& list, int row) {
        return list.WrappedHeight(list.Text(row), list.TextWidth());
    }

    // Every verse that shows is measured at the present width, and its
    // rectangle is as tall as its text.
    static void CheckShown(const TVerseList& list) {
        const int bottom = list.viewport()->height();
        int rows = 0;
        // Starts at the verse under the top edge, which may be cut by it, and goes on until a
        // verse begins below the view, so the partly visible last verse is checked too.
        for (int row = list.indexAt(QPoint(5, 0)).row(); row < list.Count(); ++row) {
            const QRect r = Rect(list, row);
            if (r.top() >= bottom)
                break;
            QVERIFY2(list.IsMeasured(row), qPrintable(QString::number(row)));
            QCOMPARE(r.height(), Wrapped(list, row));
            // QRect's bottom() is the last pixel row inside the rectangle: a verse with top 0 and
            // height 60 has bottom 59, and the next must start at 60.
            if (rows > 0)
                QCOMPARE(r.top(), Rect(list, row - 1).bottom() + 1);
            ++rows;
        }
        // Without this, a loop that met no verse at all would pass as a success.
        QVERIFY(rows > 0);
    }
    // Every verse is measured and the rectangles follow one another.
    static void CheckAll(const TVerseList& list) {
        // Call this only once nothing is pending: after WaitMeasured, or right after filling with
        // a chapter small enough to be measured whole.
        QCOMPARE(list.PendingCount(), 0);
        for (int row = 0; row < list.Count(); ++row) {
            QCOMPARE(list.MeasuredHeight(row), Wrapped(list, row));
            QCOMPARE(Rect(list, row).height(), list.MeasuredHeight(row));
            if (row > 0)
                QCOMPARE(Rect(list, row).top(), Rect(list, row - 1).bottom() + 1);
        }
    }
    static void WaitMeasured(const TVerseList& list) {
        // The macro keeps running the event loop while it polls, which lets the idle measuring go
        // on; it gives up after 30 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(list.PendingCount(), 0, 30000);
    }

private slots:
    void initTestCase() {
        // Guards the fixture: the tests rely on `big` being too large to measure at once and
        // `small` being measured whole. The 12 small verses hold 1,882 words, so a longer average
        // word could break the second bound.
        QVERIFY(TotalChars(big) > 300'000);
        QVERIFY(TotalChars(small) < 16'000);
    }
    void init() {
        shown.clear();
        // Errors the application presents during a test are collected here, and cleanup fails the
        // test if there were any. The handler captures this object, hence its replacement by an
        // empty one afterwards.
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    void cleanup() {
        QVERIFY(shown.isEmpty());
        app::SetErrorPresenter({});
    }

    void aLargeChapterShowsAtOnceAndIsMeasuredWhileIdle() {
        auto list = Open(big);
        // Only part is measured before the chapter shows: what is on show,
        // exactly, and the rest guessed.
        QVERIFY(list->PendingCount() > 0);
        QVERIFY(list->PendingCount() < list->Count());
        QCOMPARE(list->indexAt(QPoint(5, 0)).row(), 0);
        CheckShown(*list);
        QVERIFY(!list->IsMeasured(60));
        // Some measuring while idle, of verses below the view.
        while (!list->IsMeasured(60))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Verse 60 has been measured while others still wait, so idle measuring comes in portions
        // between events, and it must not move the view.
        QVERIFY(list->PendingCount() > 0);
        QCOMPARE(list->indexAt(QPoint(5, 0)).row(), 0);
        CheckShown(*list);
        // Moving the scroll bar to verses measured that way, or not yet,
        // shows them laid out at their heights.
        for (int row : {40, 150}) {
            // The rectangle's top is relative to the view, so the current value is added: at value
            // 1000, a verse with top 2500 needs value 3500.
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + Rect(*list, row).top());
            CheckShown(*list);
        }
        // A place further down, taken before the rest is measured, stays on
        // screen while the verses above it change height.
        list->scrollTo(list->model()->index(300, 0), QAbstractItemView::PositionAtTop);
        // Checked before events run again, so the jump itself has to land exactly; the same check
        // after WaitMeasured shows that the place was held.
        QCOMPARE(Rect(*list, 300).top(), 0);
        CheckShown(*list);
        WaitMeasured(*list);
        CheckAll(*list);
        QCOMPARE(list->indexAt(QPoint(5, 0)).row(), 300);
        QCOMPARE(Rect(*list, 300).top(), 0);
        // The same chapter again keeps nothing of the place but its heights.
        list->Fill(Views(big));
        QCOMPARE(list->PendingCount(), 0);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        CheckAll(*list);
    }

    void aSmallChapterIsMeasuredWholeBeforeItShows() {
        auto list = Open(small);
        // No events are processed between Fill and this check, so idle measuring cannot have
        // helped.
        CheckAll(*list);
    }

    void scrollingToAVerseNotYetMeasuredLandsOnIt_data() {
        // The column names and types must match the QFETCH lines of the test. The rows lie far
        // below the first view, and 399 is the end of the chapter, where scrolling can go no
        // further.
        QTest::addColumn<int>("row");
        QTest::addColumn<QAbstractItemView::ScrollHint>("hint");
        QTest::newRow("ensure visible") << 250 << QAbstractItemView::EnsureVisible;
        QTest::newRow("at the top") << 250 << QAbstractItemView::PositionAtTop;
        QTest::newRow("at the bottom") << 251 << QAbstractItemView::PositionAtBottom;
        QTest::newRow("the last at the bottom") << 399 << QAbstractItemView::PositionAtBottom;
        QTest::newRow("in the centre") << 252 << QAbstractItemView::PositionAtCenter;
    }
    void scrollingToAVerseNotYetMeasuredLandsOnIt() {
        QFETCH(int, row);
        QFETCH(QAbstractItemView::ScrollHint, hint);
        auto list = Open(big, QSize(500, 700));
        QVERIFY(!list->IsMeasured(row));
        list->scrollTo(list->model()->index(row, 0), hint);
        CheckShown(*list);
        const QRect r = Rect(*list, row);
        const int height = list->viewport()->height();
        // A verse taller than the view could not satisfy the bottom, centre or fully visible cases
        // below, which is also why this list is 700 high instead of 400.
        QVERIFY2(r.height() < height, "the fixture's verse fits in the view");
        switch (hint) {
        case QAbstractItemView::PositionAtTop:
            QCOMPARE(r.top(), 0);
            break;
        case QAbstractItemView::PositionAtBottom:
            // The bottom is inclusive: in a view 700 high the last pixel row is 699.
            QCOMPARE(r.bottom(), height - 1);
            break;
        case QAbstractItemView::PositionAtCenter:
            // Integer halving can cost a pixel: a verse 301 high in a view of 700 may run from 199
            // to 499, with its centre at 349 instead of 350.
            QVERIFY(qAbs(r.center().y() - height / 2) <= 1);
            break;
        default:
            // EnsureVisible does not promise an edge, only that the whole verse is in view.
            QVERIFY(r.top() >= 0 && r.bottom() < height);
        }
    }

    void keysMoveThroughAChapterNotYetMeasured() {
        auto list = Open(big, QSize(500, 700));
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list.get(), Qt::Key_End);
        QCOMPARE(list->currentIndex().row(), 399);
        CheckShown(*list);
        QVERIFY2(Rect(*list, 399).height() < list->viewport()->height(),
                 "the fixture's verse fits in the view");
        QCOMPARE(Rect(*list, 399).bottom(), list->viewport()->height() - 1);
        // Shift extends the selection from the verse that End made current, so both 399 and 398
        // end up selected.
        QTest::keyClick(list.get(), Qt::Key_Up, Qt::ShiftModifier);
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(list->SelectedRows(), (std::vector<int>{398, 399}));
        QTest::keyClick(list.get(), Qt::Key_PageUp);
        const int page = list->currentIndex().row();
        // How far a page reaches depends on the verse heights, so only the direction is checked.
        QVERIFY(page < 398);
        CheckShown(*list);
        QTest::keyClick(list.get(), Qt::Key_Home);
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        CheckShown(*list);
    }

    void aNewWidthWrapsEveryVerseAgainKeepingSelectionAndPlace_data() {
        QTest::addColumn<bool>("large");
        QTest::addColumn<int>("width");
        QTest::newRow("small chapter, narrower") << false << 300;
        QTest::newRow("small chapter, wider") << false << 900;
        QTest::newRow("large chapter, narrower") << true << 300;
        QTest::newRow("large chapter, wider") << true << 900;
    }
    void aNewWidthWrapsEveryVerseAgainKeepingSelectionAndPlace() {
        QFETCH(bool, large);
        QFETCH(int, width);
        auto list = Open(large ? big : small);
        WaitMeasured(*list);
        // Enough text must follow the chosen verse for it to stay at the top. In the small
        // chapter, rows 6 to 11 still hold 1,087 words.
        const int row = large ? 200 : 6;
        const int before = list->MeasuredHeight(row);
        // The neighbours are selected, not the verse at the top, so selection and place are
        // checked independently.
        for (int r : {row - 1, row + 1})
            list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
        list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(list->indexAt(QPoint(5, 0)).row(), row);

        list->resize(width, list->height());
        // Read straight after the resize, without waiting: the verse at the top must already have
        // its height for the new width.
        QVERIFY(list->MeasuredHeight(row) != before);
        CheckShown(*list);
        QCOMPARE(list->indexAt(QPoint(5, 0)).row(), row);
        QCOMPARE(Rect(*list, row).top(), 0);
        QCOMPARE(list->SelectedRows(), (std::vector<int>{row - 1, row + 1}));
        WaitMeasured(*list);
        CheckAll(*list);
        QCOMPARE(Rect(*list, row).top(), 0);
    }

    void aVerseCutByTheTopKeepsItsShareAboveIt() {
        auto list = Open(small);
        const int row = 4;
        const QRect r = Rect(*list, row);
        // Puts the middle of the verse at the top edge. With value 0, top 1000 and height 200 the
        // bar goes to 1100, and the verse then starts at -100.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + r.top() + r.height() / 2);
        QCOMPARE(list->indexAt(QPoint(5, 0)).row(), row);
        list->resize(300, list->height());
        const QRect after = Rect(*list, row);
        QVERIFY(after.height() > r.height());
        // If the height grows from 200 to 320, the top should move from -100 to -160; one pixel is
        // allowed for rounding.
        QVERIFY2(qAbs(-after.top() - after.height() / 2) <= 1, "half of the verse is still above the top");
    }

    // Colours under a dark theme, given as a palette or as the style sheet of
    // Qt's -stylesheet option: the numbers red, the text in the theme's text
    // colours on its background colours.
    // Psalm 118 has 176 verses. Every number, of one to three figures, is
    // drawn whole, right-aligned in its column, and ends clear of its text.
    void numbersOfThreeFiguresKeepClearOfTheirText() {
        const std::vector<std::string> verses(176, Cp1251("Шум шагов ширится."));
        auto list = Open(verses, QSize(420, 300));
        // The starting values mean that no ink was found: redRight stays -1 and both left edges
        // stay at 10000.
        struct Ink {
            int redLeft = 10000, redRight = -1, textLeft = 10000;
        };
        auto inkOf = [&](int row) {
            list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtTop);
            const QImage image = list->viewport()->grab().toImage();
            // Taken after scrolling, since that moves the rectangle, and clipped to the image so
            // that no pixel outside it is read.
            const QRect r = Rect(*list, row) & image.rect();
            Ink ink;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Pale edge pixels of smoothed glyphs count as neither kind: red half blended
                    // with white is (255, 128, 128), too green for red and too light for text.
                    if (c.red() > 150 && c.green() < 110 && c.blue() < 110) {
                        ink.redLeft = std::min(ink.redLeft, x);
                        ink.redRight = std::max(ink.redRight, x);
                    } else if (c.lightness() < 128) {
                        ink.textLeft = std::min(ink.textLeft, x);
                    }
                }
            return ink;
        };
        const int figures = list->fontMetrics().horizontalAdvance(QStringLiteral("176"));
        // The text keeps about a figure's width from the number's ink.
        const int gap = list->fontMetrics().horizontalAdvance(QStringLiteral("999")) / 3 - 1;
        const Ink last = inkOf(175);
        QVERIFY(last.redRight >= 0);
        // Ink is narrower than the advance width, so three quarters is enough: for an advance of
        // 24, at least 18 pixels.
        QVERIFY2(last.redRight - last.redLeft + 1 >= figures * 3 / 4, "the whole of \"176\" is drawn");
        QVERIFY2(last.redLeft >= 1, "nothing of \"176\" is cut at the left");
        // Verses 1, 10, 100 and 176, which covers numbers of one, two and three figures.
        for (int row : {0, 9, 99, 175}) {
            const Ink ink = inkOf(row);
            const QString at = QStringLiteral("verse %1").arg(row + 1);
            QVERIFY2(ink.textLeft - ink.redRight > gap, qPrintable(at + ": the number touches the text"));
            QVERIFY2(qAbs(ink.redRight - last.redRight) <= 1, qPrintable(at + ": not right-aligned"));
            // All verses have the same text, so their first ink must fall on the same column
            // exactly; the last figures of the numbers differ in shape and get a pixel of
            // tolerance.
            QCOMPARE(ink.textLeft, last.textLeft);
        }
    }

    // A screen reader hears each verse with its number first.
    void eachVerseIsHeardWithItsNumber() {
        const std::vector<std::string> verses = {Cp1251("Первый стих."), Cp1251("Второй стих."),
                                                 Cp1251("Третий.")};
        auto list = Open(verses);
        // Qt's accessibility cache owns these interfaces, so the test does not delete them.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list.get());
        QVERIFY(view != nullptr);
        QAccessibleTableInterface* table = view->tableInterface();
        QVERIFY(table != nullptr);
        QCOMPARE(table->rowCount(), 3);
        const QStringList expected = {QStringLiteral("1 Первый стих."), QStringLiteral("2 Второй стих."),
                                      QStringLiteral("3 Третий.")};
        for (int row = 0; row < 3; ++row) {
            QAccessibleInterface* cell = table->cellAt(row, 0);
            QVERIFY(cell != nullptr);
            QCOMPARE(cell->text(QAccessible::Name), expected[row]);
        }
        // The list's own text is not changed by it.
        QCOMPARE(list->Text(1), QStringLiteral("Второй стих."));
    }

    void darkThemes_data() {
        QTest::addColumn<QString>("styleSheet");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        // An empty style sheet tells the test to set the colours through the application palette.
        QTest::newRow("dark palette") << QString() << QColor(0x20, 0x22, 0x28) << QColor(0xf0, 0xf0, 0xe8);
        QTest::newRow("dark style sheet")
            << QStringLiteral("QWidget { background: #1e1e1e; color: #e6e6e6; }") << QColor(0x1e, 0x1e, 0x1e)
            << QColor(0xe6, 0xe6, 0xe6);
    }
    void darkThemes() {
        QFETCH(QString, styleSheet);
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        const QPalette appPalette = QApplication::palette();
        if (styleSheet.isEmpty()) {
            QPalette dark = appPalette;
            dark.setColor(QPalette::Base, base);
            dark.setColor(QPalette::Window, base.lighter(120));
            dark.setColor(QPalette::Text, text);
            dark.setColor(QPalette::Highlight, QColor(0xe0, 0xc0, 0x40));
            dark.setColor(QPalette::HighlightedText, QColor(0x10, 0x10, 0x60));
            QApplication::setPalette(dark);
        } else {
            qApp->setStyleSheet(styleSheet);
        }
        // Colours are application-wide, so they must be put back even when a failed check returns
        // early. The guard is created before the list and therefore runs after the list is
        // destroyed.
        const auto restore = qScopeGuard([&] {
            qApp->setStyleSheet(QString());
            QApplication::setPalette(appPalette);
        });
        auto list = Open(small);
        list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
        const QPalette& p = list->palette();
        QCOMPARE(p.color(QPalette::Base), base);
        QCOMPARE(p.color(QPalette::Text), text);
        // Naming the Active group keeps the expected colours independent of the list's current
        // colour group.
        const QColor highlight = p.color(QPalette::Active, QPalette::Highlight);
        const QColor highlighted = p.color(QPalette::Active, QPalette::HighlightedText);

        const QImage image = list->viewport()->grab().toImage();
        const int numberEnd = VerseTextLeft(*list);
        // The pixel of a row's text area (or number column) nearest to `ink`,
        // as a distance, and how many pixels are red in the number column.
        auto nearest = [&](int row, QColor ink, bool numbers) {
            const QRect r = Rect(*list, row) & image.rect();
            // The distance adds the differences of the three channels and is at most 765, so 1000
            // means that no pixel was looked at.
            int best = 1000;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = numbers ? 0 : numberEnd; x < (numbers ? numberEnd : r.right()); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    best = std::min(best, qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) +
                                              qAbs(c.blue() - ink.blue()));
                }
            return best;
        };
        // The gap between the number column and the text holds no ink.
        auto background = [&](int row) {
            return image.pixelColor(numberEnd - 1, Rect(*list, row).center().y());
        };
        QCOMPARE(background(0), base);
        QCOMPARE(background(1), highlight);
        for (int row : {0, 1}) {
            // Smoothing may leave no pure red pixel, hence the margin: (240, 20, 20) is 15 + 20 +
            // 20 = 55 away and still passes.
            QVERIFY2(nearest(row, QColor(255, 0, 0), true) < 60, "the number is red");
            // The dark backgrounds do not count as black: #202228 is 32 + 34 + 40 = 106 away from
            // it and #1e1e1e is 90.
            QVERIFY2(nearest(row, QColor(0, 0, 0), false) > 40, "no black text");
        }
        QVERIFY2(nearest(0, text, false) < 40, "the text has the theme's text colour");
        QVERIFY2(nearest(1, highlighted, false) < 40, "a selected verse has the highlighted text colour");
    }
};

QTEST_MAIN(TestVerseList)
#include "tst_verselist.moc"
