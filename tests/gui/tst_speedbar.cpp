// The toolbar driven through its window, as a user would: presses, moves and
// releases with real timing.
#include "commands/CommandTable.h"
#include "commands/StandardBar.h"
#include "core/errors.h"
#include "core/reader.h"
#include "core/toolbar.h"
#include "support/Guard.h"
#include "widgets/DockPanel.h"
#include "widgets/SpeedBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace lumeria;
using namespace lumeria::app;

// Builds a command bar docked in a 640 by 480 panel with a list below it, sends mouse events to
// the panel's window and checks commands, availability, auto-repeat, looks, tooltips and docking.
// A click goes from the window to a TSpeedItem, through the command table to Reader::Navigation,
// which records it and may show another chapter; that sets availability in the same table and so
// enables or disables the buttons. init() builds the whole set anew for each test and each data
// row, and cleanup() takes it down. Many checks depend on real waiting times, so the pauses and
// limits in them belong together.
Q_DECLARE_METATYPE(lumeria::TDockEdge)

namespace {

// What the main window does with a click, reduced to the reading position:
// the dispatch by number, ShowChapter with its refusals and the availability
// it sets.
struct Reader {
    // Not owned. An accepted chapter dereferences it unchecked, so init() sets it before a test
    // can show one.
    TCommandTable* commands = nullptr;
    // 0 means no chapter yet. Chapters start at 1, so the first valid request never equals it and
    // is not refused as the current one.
    int cur = 0;
    // With 0 each chapter is refused, so tests that skip StartReading still record clicks while
    // the availability stays as the bar was built.
    int count = 0;
    std::vector<int> tags;  // every Navigation call, by the sender's number
    std::vector<int> shown; // chapters actually shown
    std::vector<qint64> at; // when each Navigation call came, ms from `clock`'s start
    QElapsedTimer clock;
    int failOnCall = 0; // throw on this call (1-based); 0 never

    // Notes the call before acting on it, so refused and failing calls count in `tags` while
    // `shown` holds only the chapters accepted. Numbers without a case are recorded and do nothing
    // else.
    void Navigation(int tag) {
        tags.push_back(tag);
        // The clock is invalid until a test starts it; -1 marks calls that came without one.
        at.push_back(clock.isValid() ? clock.elapsed() : -1);
        // The call is already in `tags`, so its size is the 1-based number of this call. Throwing
        // before the switch leaves the chapter and the availability as they were.
        if (failOnCall != 0 && static_cast<int>(tags.size()) == failOnCall)
            throw Exception("Cannot open file Books/Book2.boo");
        switch (tag) {
        case cmFirstChapter:
            ShowChapter(1);
            break;
        case cmPrevChapter:
            ShowChapter(cur - 1);
            break;
        case cmNextChapter:
            ShowChapter(cur + 1);
            break;
        case cmLastChapter:
            ShowChapter(count);
            break;
        default:
            break;
        }
    }
    // Refuses a chapter outside 1..count and the current one, without touching anything. At
    // chapter 1, for example, cmPrevChapter asks for 0 and only `tags` grows.
    void ShowChapter(int c) {
        if (c < 1 || c > count || c == cur)
            return;
        // Computed from the new chapter, not from `cur`, which still holds the old one. This can
        // disable the very button being held down: reaching 10 of 10 disables bNextChapter, and
        // the repeat tests rely on that to end the stepping.
        commands->SetChapterCommands(ChapterCommandsFor(c, count));
        cur = c;
        shown.push_back(c);
    }
};

// The visible buttons of the reading window's bar, in order: the one place
// the tests take the bar's names, numbers, places, repeat and hints from.
// A tooltip names the button's command and then its key.
struct ItemDef {
    const char* name;
    int tag;
    // Distance along the bar. Buttons are 37 pixels long and touch each other, so the second
    // stands at 3 + 37 = 40; on a vertical bar the same number becomes the y position.
    int left;
    // Whether holding the button down repeats its command; compared with AllowTimer().
    bool repeat;
    const char* hint; // the short hint, shown as the tooltip
};
// Names are plain ASCII and read as Latin-1, but the hints are UTF-8 and must go through fromUtf8.
// Number 6 is absent because bLinks is hidden; it is checked on its own.
const ItemDef kVisibleItems[] = {
    {"bSelectBook", 3, 3, false, "Выбрать книгу (Ctrl+K)"},
    {"bFirstChapter", 1, 40, false, "Первая глава (Ctrl+Home)"},
    {"bPrevChapter", 2, 77, true, "Предыдущая глава (Ctrl+PgUp)"},
    {"bGotoChapter", 7, 114, false, "Перейти на главу... (Ctrl+G)"},
    {"bNextChapter", 4, 151, true, "Следующая глава (Ctrl+PgDown)"},
    {"bLastChapter", 5, 188, false, "Последняя глава (Ctrl+End)"},
    {"bClipboard", 8, 225, false, "Поместить в буфер обмена (Ctrl+C)"},
    {"SpeedItem1", 9, 262, false, "О программе... (F1)"},
    {"bSearch", 10, 299, false, "Поиск (Ctrl+F)"},
    {"bTexts", 12, 336, false, "Тексты (Ctrl+T)"},
    {"bBookmarks", 11, 373, false, "Закладки (Ctrl+B)"},
};

} // namespace

class TestSpeedBar : public QObject {
    Q_OBJECT

private:
    // Declared before the panel so that members are destroyed in the right order too: the panel
    // with its bar goes first, then the table the bar was created from.
    std::unique_ptr<TCommandTable> commands;
    std::unique_ptr<TDockPanel> panel;
    // The list and the bar sit inside the panel, and Qt deletes them with it. Both pointers are
    // stale after cleanup() until init() sets them again.
    QListWidget* list = nullptr;
    TSpeedBar* bar = nullptr;
    Reader reader;
    QStringList shownErrors;

    // A tooltip window of the bar is on the screen.
    bool HintShowing() const {
        // Looks at the real windows instead of asking the bar, so a test can compare what the bar
        // believes (IsHintUp) with what is on the screen.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::ToolTip && w->isVisible())
                return true;
        return false;
    }
    // A widget has a native window handle only once it has been created for showing, so this is
    // usable after panel->show().
    QWindow* Window() const { return panel->windowHandle(); }
    TSpeedItem* Item(const QString& name) const {
        TSpeedItem* item = bar->FindItem(name);
        // The QTest checks leave a function with a plain return, which does not fit one that
        // returns a pointer. Aborting keeps a misspelt name from becoming a null dereference
        // later.
        if (item == nullptr)
            qFatal("no item %s", qPrintable(name));
        return item;
    }
    // In window coordinates. The middle of a 37 by 37 button is (18, 18), so bFirstChapter at (40,
    // 4) on the top bar gives (58, 22). It follows the current layout, so compute it anew after
    // the bar docks elsewhere.
    QPoint Centre(QWidget* w) const { return w->mapTo(panel.get(), w->rect().center()); }
    // A point of the verse list, well away from the bar.
    QPoint Elsewhere() const { return list->mapTo(panel.get(), list->rect().center()); }

    // The event goes to the window, not to a widget: Qt itself picks the receiver from the
    // position, as with a real mouse. This is what lets the tests see a press land on the wrong
    // widget.
    void Press(QPoint p) { QTest::mousePress(Window(), Qt::LeftButton, {}, p); }
    void Release(QPoint p) { QTest::mouseRelease(Window(), Qt::LeftButton, {}, p); }
    // Moves the pointer itself (not only a move event), so that what Qt
    // derives from its position (enter and leave, windows appearing under it)
    // agrees with the events.
    void Move(QPoint p) {
        QCursor::setPos(Window()->mapToGlobal(p));
        // Delivers the resulting move, enter and leave events before the caller checks anything.
        QCoreApplication::processEvents();
    }
    void Click(QPoint p) {
        // The pointer arrives first, so the button has been entered before it is pressed.
        Move(p);
        Press(p);
        Release(p);
    }
    // Moves in small steps, as a hand would.
    void MoveInSteps(QPoint from, QPoint to) {
        const int steps = 8;
        // Dividing a QPoint rounds to whole pixels, so short ways repeat some points; the last
        // step is exactly `to`, as i equals steps.
        for (int i = 1; i <= steps; ++i)
            Move(from + (to - from) * i / steps);
    }
    // Puts the reader at a chapter without a click. Resetting `cur` keeps the request from being
    // refused as the current chapter, and clearing `shown` leaves only the steps the test causes.
    // `tags` stays untouched because Navigation is not involved.
    void StartReading(int chapter, int count) {
        reader.count = count;
        reader.cur = 0;
        reader.ShowChapter(chapter);
        reader.shown.clear();
    }

private slots:
    void init() {
        // Also drops the pointer to the previous table, which cleanup() has destroyed; it is set
        // again below once the new table exists.
        reader = Reader{};
        shownErrors.clear();
        // Collects error texts so that a test can compare them.
        app::SetErrorPresenter([this](const QString& text) { shownErrors << text; });
        commands =
            std::make_unique<TCommandTable>([this](int tag, TCommandOrigin) { reader.Navigation(tag); });
        bar = app::CreateStandardSpeedBar(*commands);
        reader.commands = commands.get();
        panel = std::make_unique<TDockPanel>(bar);
        list = new QListWidget;
        list->addItems({QStringLiteral("Первая строка"), QStringLiteral("Вторая строка")});
        panel->SetClient(list);
        // The expected rectangles and drag targets in the tests are worked out for this size;
        // changing it means changing them all.
        panel->resize(640, 480);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // Parks the pointer off the bar, so no button starts out hovered with a tooltip already on
        // its way.
        Move(Elsewhere());
    }
    void cleanup() {
        // The panel takes the bar and its buttons with it, so it must go before the command table
        // they work with.
        panel.reset();
        commands.reset();
        // The presenter set in init() captures this object; it is replaced so that the lambda does
        // not outlive the test.
        app::SetErrorPresenter({});
    }

    // ---- Items and clicks ----

    void theItemsStandWhereTheyBelong() {
        for (const ItemDef& d : kVisibleItems) {
            TSpeedItem* item = Item(d.name);
            QCOMPARE(item->Tag(), d.tag);
            // 4 pixels above, 37 of button and 4 below make up the bar's height of 45 checked
            // further down.
            QCOMPARE(item->geometry(), QRect(d.left, 4, 37, 37));
            QCOMPARE(item->AllowTimer(), d.repeat);
            QCOMPARE(item->ShortHint(), QString::fromUtf8(d.hint));
            QVERIFY(item->isVisible());
            QVERIFY(item->isEnabled());
            QCOMPARE(item->focusPolicy(), Qt::NoFocus);
        }
        // This button exists but is hidden and has no handler, which is why the table of visible
        // buttons leaves it out.
        TSpeedItem* links = Item("bLinks");
        QCOMPARE(links->Tag(), 6);
        QVERIFY(links->isHidden());
        QVERIFY(!links->HasOnClick());
        QCOMPARE(bar->height(), 45);
        QCOMPARE(bar->width(), 640);
        QCOMPARE(Item("bSelectBook")->text(), QStringLiteral("?"));
    }

    void everyButtonReachesTheHandlerWithItsNumber_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tag");
        for (const ItemDef& d : kVisibleItems)
            QTest::newRow(d.name) << QString::fromLatin1(d.name) << d.tag;
    }
    // No book is open here, so ShowChapter refuses each request and the chapter buttons stay
    // enabled through all four clicks. The signal count is compared too, so that one press gives
    // one signal and one command.
    void everyButtonReachesTheHandlerWithItsNumber() {
        QFETCH(QString, name);
        QFETCH(int, tag);
        TSpeedItem* item = Item(name);
        QSignalSpy clicked(item, &QAbstractButton::clicked);
        Click(Centre(item));
        QCOMPARE(reader.tags, std::vector<int>{tag});
        QCOMPARE(clicked.count(), 1);
        // The corner pixels belong to the button too.
        Click(item->mapTo(panel.get(), QPoint(0, 0)));
        // The last pixel inside a button 37 pixels wide and high.
        Click(item->mapTo(panel.get(), QPoint(36, 36)));
        QCOMPARE(reader.tags, (std::vector<int>{tag, tag, tag}));
        // A click made by the program (accessibility, for one) runs it as well.
        item->click();
        QCOMPARE(reader.tags, (std::vector<int>{tag, tag, tag, tag}));
        QCOMPARE(clicked.count(), 4);
    }

    void disabledButtonsTakeNoClicks_data() {
        QTest::addColumn<QString>("name");
        for (const ItemDef& d : kVisibleItems)
            QTest::newRow(d.name) << QString::fromLatin1(d.name);
    }
    void disabledButtonsTakeNoClicks() {
        QFETCH(QString, name);
        TSpeedItem* item = Item(name);
        item->setEnabled(false);
        Click(Centre(item));
        QTest::mouseDClick(Window(), Qt::LeftButton, {}, Centre(item));
        QVERIFY(reader.tags.empty());
        QVERIFY(!item->IsDrawnDown());
        // A press that the disabled button does not take must not start dragging the bar beneath
        // it.
        QVERIFY(!bar->IsDragging());
        // The same click on the enabled button runs the command, which shows that the silence
        // before came from the disabled state and not from a missed position.
        item->setEnabled(true);
        Click(Centre(item));
        QCOMPARE(reader.tags.size(), std::size_t{1});
    }

    void releaseElsewhereRunsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain button") << "bClipboard";
        QTest::newRow("auto-repeat button, released before the first repeat") << "bNextChapter";
    }
    void releaseElsewhereRunsNothing() {
        QFETCH(QString, name);
        // Chapter 5 of 10 leaves both directions available, so the repeat button is enabled.
        StartReading(5, 10);
        TSpeedItem* item = Item(name);
        Move(Centre(item));
        Press(Centre(item));
        QVERIFY(item->IsDrawnDown());
        MoveInSteps(Centre(item), Elsewhere());
        QVERIFY(!item->IsDrawnDown());
        // Held and drawn down are two states: the button keeps the press while the pointer is
        // away, but looks raised until it returns.
        QVERIFY(item->IsHeld());
        Release(Elsewhere());
        QVERIFY(!item->IsHeld());
        QVERIFY(reader.tags.empty());
        // Sliding off and back before the release is still a click.
        Move(Centre(item));
        Press(Centre(item));
        // 60 pixels below the centre is y = 82, well past the bar's 45 pixels.
        Move(Centre(item) + QPoint(0, 60));
        Move(Centre(item));
        Release(Centre(item));
        QCOMPARE(reader.tags.size(), std::size_t{1});
    }

    void doubleClickRunsTheCommandOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expectedChapter");
        QTest::newRow("next chapter") << "bNextChapter" << 6;
        QTest::newRow("previous chapter") << "bPrevChapter" << 4;
        QTest::newRow("last chapter") << "bLastChapter" << 10;
        QTest::newRow("copy") << "bClipboard" << 5;
    }
    void doubleClickRunsTheCommandOnce() {
        QFETCH(QString, name);
        QFETCH(int, expectedChapter);
        StartReading(5, 10);
        Move(Centre(Item(name)));
        QTest::mouseDClick(Window(), Qt::LeftButton, {}, Centre(Item(name)));
        // A repeat timer left running by either press would have fired by now, since the first
        // repeat is due about 500 ms after a press.
        QTest::qWait(700); // no repeat either
        QCOMPARE(reader.tags.size(), std::size_t{1});
        QCOMPARE(reader.cur, expectedChapter);
        QVERIFY(!Item(name)->IsHeld());
    }

    void buttonsLeaveTheFocusWithTheList() {
        list->setFocus();
        // Focus arrives only once the window is active, which may take a few turns of the event
        // loop.
        QTRY_VERIFY(list->hasFocus());
        for (const ItemDef& d : kVisibleItems)
            if (QLatin1String(d.name) != QLatin1String("bSelectBook"))
                Click(Centre(Item(d.name)));
        QVERIFY(list->hasFocus());
        QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
    }

    // ---- Availability ----

    void availabilityFollowsTheShownChapter_data() {
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("before any chapter") << 0 << 0 << QStringList{};
        QTest::newRow("first chapter") << 1 << 28 << QStringList{"bFirstChapter", "bPrevChapter"};
        QTest::newRow("middle chapter") << 14 << 28 << QStringList{};
        QTest::newRow("last chapter") << 28 << 28 << QStringList{"bNextChapter", "bLastChapter"};
        QTest::newRow("book of one chapter")
            << 1 << 1
            << QStringList{"bFirstChapter", "bPrevChapter", "bGotoChapter", "bNextChapter", "bLastChapter"};
    }
    // The row with a count of 0 never calls StartReading and so checks the availability the bar is
    // created with.
    void availabilityFollowsTheShownChapter() {
        QFETCH(int, chapter);
        QFETCH(int, count);
        QFETCH(QStringList, disabled);
        if (count > 0)
            StartReading(chapter, count);
        for (const ItemDef& d : kVisibleItems) {
            const QString n = QString::fromLatin1(d.name);
            // Lets pending events run before the state is read.
            QTest::qWait(0);
            QCOMPARE(Item(n)->isEnabled(), !disabled.contains(n));
        }
        // A click on each enabled button runs its command; disabled ones stay silent.
        for (const ItemDef& d : kVisibleItems)
            if (const QString n = QString::fromLatin1(d.name); n != "bGotoChapter" && n != "bSelectBook") {
                // Keeps only the call made by the next click, so an empty vector means the button
                // stayed silent.
                reader.tags.clear();
                const int before = reader.cur;
                Click(Centre(Item(n)));
                QCOMPARE(reader.tags.empty(), disabled.contains(n));
                if (count > 0 && before != reader.cur) {
                    // Without this the next button would be judged in another state: from 14 of
                    // 28, bFirstChapter leads to chapter 1, where bPrevChapter is disabled
                    // although the row expects it to work.
                    reader.ShowChapter(before); // back where the row started
                }
            }
    }

    void refusedChapterLeavesTheButtonsAsTheyAre() {
        StartReading(1, 3);
        // Serves as a marker: had either request been accepted, or availability been set before
        // the refusal, the button's state for that chapter would have been applied over it.
        Item("bFirstChapter")->setEnabled(true); // as if something else changed it
        reader.ShowChapter(1);                   // refused: the current chapter
        reader.ShowChapter(4);                   // refused: past the end
        QVERIFY(Item("bFirstChapter")->isEnabled());
    }

    // ---- Auto-repeat ----

    void holdingStepsAndStopsAtTheEnd_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<std::vector<int>>("steps");
        QTest::newRow("back from 5 to 1") << "bPrevChapter" << 5 << 10 << std::vector<int>{4, 3, 2, 1};
        QTest::newRow("forward from 8 to the last") << "bNextChapter" << 8 << 10 << std::vector<int>{9, 10};
    }
    void holdingStepsAndStopsAtTheEnd() {
        QFETCH(QString, name);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(std::vector<int>, steps);
        StartReading(start, count);
        TSpeedItem* item = Item(name);
        Move(Centre(item));
        // Started before the press, so the measured time can only be longer than the pause itself,
        // never shorter.
        reader.clock.start();
        Press(Centre(item));
        QTest::qWait(400);
        QVERIFY2(reader.tags.empty(), "a step came before the initial pause");
        // Together with the 400 ms before, this makes 1600 ms. Four steps are due from about 500
        // ms at intervals of about 100 ms, so they end near 800 ms and the rest of the wait would
        // reveal a repeat too many.
        QTest::qWait(1200);
        QCOMPARE(reader.shown, steps);
        QVERIFY(!item->isEnabled());
        // Every step came from the timer, none was refused after the end.
        QCOMPARE(reader.tags.size(), steps.size());
        // The pause is 500 ms and the interval 100 ms; both checks allow 5 ms for timer rounding.
        // Only lower limits are checked, as a busy machine may delay a timer.
        QVERIFY2(reader.at.front() >= 495, qPrintable(QString::number(reader.at.front())));
        for (std::size_t i = 1; i < reader.at.size(); ++i)
            QVERIFY2(reader.at[i] - reader.at[i - 1] >= 95, "repeats closer than the interval");
        // The last step disabled the button, so this release adds no click, unlike in
        // releaseAddsOneMoreStep.
        Release(Centre(item));
        QTest::qWait(300);
        QCOMPARE(reader.tags.size(), steps.size());
        QCOMPARE(reader.cur, steps.back());
    }

    // Letting go over a button that is still enabled counts as an ordinary click on top of the
    // repeats. After two repeats from chapter 1 the release makes the third step, so the reader
    // ends at 1 + 2 + 1 = 4.
    void releaseAddsOneMoreStep() {
        StartReading(1, 50);
        TSpeedItem* item = Item("bNextChapter");
        Move(Centre(item));
        Press(Centre(item));
        QTRY_VERIFY_WITH_TIMEOUT(reader.tags.size() >= 2, 3000);
        const std::size_t held = reader.tags.size();
        Release(Centre(item));
        QCOMPARE(reader.tags.size(), held + 1);
        QTest::qWait(400);
        QCOMPARE(reader.tags.size(), held + 1);
        QCOMPARE(reader.cur, 1 + static_cast<int>(held) + 1);
    }

    void quickClickOnARepeatButtonStepsOnce() {
        StartReading(1, 50);
        Click(Centre(Item("bNextChapter")));
        // Longer than the initial pause and one interval, so a timer that survived the release
        // would show up as a second chapter.
        QTest::qWait(800);
        QCOMPARE(reader.shown, std::vector<int>{2});
    }

    void repeatsPauseWhileThePointerIsOff() {
        StartReading(1, 50);
        TSpeedItem* item = Item("bNextChapter");
        Move(Centre(item));
        reader.clock.start();
        Press(Centre(item));
        Move(Elsewhere());
        // The initial pause runs out during this wait while the button stays held, so only the
        // short interval is left when the pointer returns.
        QTest::qWait(900);
        QVERIFY(reader.tags.empty());
        QVERIFY(item->IsHeld());
        QVERIFY(!item->IsDrawnDown());
        // Back over it the repeats resume at the timer's pace, without a new
        // initial pause.
        const qint64 back = reader.clock.elapsed();
        Move(Centre(item));
        QVERIFY(item->IsDrawnDown());
        QTRY_VERIFY_WITH_TIMEOUT(!reader.tags.empty(), 2000);
        // 450 ms lies below the 500 ms pause, so passing means the timer was not started afresh.
        QVERIFY2(reader.at.front() - back < 450, "the repeats waited for a new initial pause");
        Move(Elsewhere());
        const std::size_t n = reader.tags.size();
        QTest::qWait(400);
        QCOMPARE(reader.tags.size(), n);
        // A release off the button is no click, so no extra step is added here.
        Release(Elsewhere());
        QCOMPARE(reader.tags.size(), n);
    }

    void aFailingRepeatStopsAndIsReported() {
        StartReading(1, 50);
        // The first repeat goes from chapter 1 to 2, the second throws before moving. The reader
        // therefore stays at 2 with two calls recorded.
        reader.failOnCall = 2;
        TSpeedItem* item = Item("bNextChapter");
        Move(Centre(item));
        Press(Centre(item));
        QTest::qWait(1200);
        QCOMPARE(reader.tags.size(), std::size_t{2});
        // The presented text carries a full stop that the exception's own message does not have.
        QCOMPARE(shownErrors, QStringList{"Cannot open file Books/Book2.boo."});
        QVERIFY(!item->IsHeld());
        // The failure already ended the hold, so letting go over the button adds no click.
        Release(Centre(item));
        QTest::qWait(200);
        QCOMPARE(reader.tags.size(), std::size_t{2});
        QCOMPARE(reader.cur, 2);
        // The button works as before.
        Click(Centre(item));
        // This is the third call, past the one set to fail, so it moves on from 2 to 3.
        QCOMPARE(reader.cur, 3);
    }

    // ---- Looks ----

    void pressedGlyphMovesAndDisabledGlyphIsGrey() {
        TSpeedItem* item = Item("bNextChapter");
        Move(Centre(item));
        // Taken with the pointer already over the button, so the two pictures differ by the press
        // and not by hovering.
        const QImage raised = item->grab().toImage();
        Press(Centre(item));
        const QImage sunken = item->grab().toImage();
        Release(Elsewhere());
        // The glyph (the middle of the button) is the same, one pixel right and down.
        for (int y = 8; y < 28; ++y)
            for (int x = 8; x < 28; ++x)
                QCOMPARE(sunken.pixel(x + 1, y + 1), raised.pixel(x, y));
        QVERIFY(raised.pixel(0, 0) != sunken.pixel(0, 0)); // light frame against dark frame

        // Counts clearly coloured pixels. Pure grey has saturation 0 on a scale to 255, and the
        // limit of 80 leaves faint tints out.
        const auto colourfulPixels = [](const QImage& img) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (QColor(img.pixel(x, y)).hsvSaturation() > 80)
                        ++n;
            return n;
        };
        Move(Elsewhere());
        // Shows that the enabled glyph has colour at all; without it the zero for the disabled one
        // would prove nothing.
        QVERIFY(colourfulPixels(item->grab().toImage()) > 30);
        item->setEnabled(false);
        QCOMPARE(colourfulPixels(item->grab().toImage()), 0);
    }

    // ---- Tooltips ----

    void tooltipShowsTheShortHint_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        for (const ItemDef& d : kVisibleItems)
            QTest::newRow(d.name) << QString::fromLatin1(d.name) << QString::fromUtf8(d.hint) << true;
        QTest::newRow("disabled bPrevChapter") << "bPrevChapter"
                                               << "Предыдущая глава (Ctrl+PgUp)" << false;
        QTest::newRow("disabled bLastChapter") << "bLastChapter"
                                               << "Последняя глава (Ctrl+End)" << false;
    }
    void tooltipShowsTheShortHint() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        TSpeedItem* item = Item(name);
        // The disabled rows show that a button which takes no clicks still explains itself.
        item->setEnabled(enabled);
        // Two moves, so that the pointer both enters the button and moves within it before
        // resting.
        Move(Centre(item) - QPoint(3, 0));
        Move(Centre(item));
        QTest::qWait(300);
        QVERIFY(!HintShowing());
        QTRY_VERIFY_WITH_TIMEOUT(HintShowing(), 1000);
        QCOMPARE(bar->HintText(), text);
        QCOMPARE(bar->HintItem(), item);
    }

    void tooltipTiming() {
        TSpeedItem* first = Item("bFirstChapter");
        TSpeedItem* prev = Item("bPrevChapter");
        QElapsedTimer clock;
        Move(Centre(first));
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(bar->IsHintUp(), 1500);
        const qint64 shownAt = clock.elapsed();
        QVERIFY2(shownAt >= 495, qPrintable(QString::number(shownAt)));
        // Moving on from a button whose tooltip is up: the next comes at once.
        clock.start();
        Move(Centre(prev));
        QTRY_VERIFY_WITH_TIMEOUT(bar->IsHintUp() && bar->HintText() == "Предыдущая глава (Ctrl+PgUp)", 1500);
        // Below the 500 ms pause, so the second tooltip cannot have waited for it.
        QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));
        // It stays up for 2.5 s (from at least 50 ms after the move), then goes
        // and does not come back while the pointer rests there.
        QTest::qWait(1900);
        // The clock was restarted before the move and the tooltip came within 400 ms, so this is
        // at most about 2300 ms in, still short of the 2545 ms checked below.
        QVERIFY(bar->IsHintUp());
        QVERIFY(HintShowing());
        QTRY_VERIFY_WITH_TIMEOUT(!HintShowing(), 1500);
        // 50 + 2500 ms, less the 5 ms allowed for timer rounding.
        QVERIFY2(clock.elapsed() >= 2545, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!bar->IsHintUp());
        // Longer than the initial pause, so a tooltip scheduled again for the resting pointer
        // would be seen.
        QTest::qWait(800);
        QVERIFY(!HintShowing());
        // Once it expired, the next button waits the whole pause again.
        clock.start();
        Move(Centre(Item("bGotoChapter")));
        QTRY_VERIFY_WITH_TIMEOUT(bar->IsHintUp(), 1500);
        QVERIFY(clock.elapsed() >= 495);
    }

    void pressHidesTheTooltip() {
        TSpeedItem* item = Item("bClipboard");
        Move(Centre(item));
        QTRY_VERIFY_WITH_TIMEOUT(HintShowing(), 1500);
        Press(Centre(item));
        Release(Centre(item));
        QTRY_VERIFY_WITH_TIMEOUT(!HintShowing(), 1000);
        QVERIFY(!bar->IsHintUp());
    }

    void noTooltipOverTheBarsSurface() {
        // The last button ends at 373 + 37 = 410, so x = 500 is bare bar.
        Move(QPoint(500, 20));
        QTest::qWait(800);
        QVERIFY(!HintShowing());
        QVERIFY(bar->HintItem() == nullptr);
    }

    // ---- Dragging ----

    void dragUnderFivePixelsDoesNothing_data() {
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("4 right") << QPoint(4, 0);
        QTest::newRow("4 down") << QPoint(0, 4);
        QTest::newRow("4 left and 4 up") << QPoint(-4, -4);
        // The straight-line distance here is about 5.7 and the sum of both ways 8, yet no drag
        // starts: five pixels must be reached along one axis.
        QTest::newRow("4 right and 4 down") << QPoint(4, 4);
    }
    void dragUnderFivePixelsDoesNothing() {
        QFETCH(QPoint, offset);
        QSignalSpy docked(bar, &TSpeedBar::dockRequested);
        const QRect before = bar->geometry();
        const QPoint start(500, 20);
        Move(start);
        Press(start);
        MoveInSteps(start, start + offset);
        QVERIFY(!bar->IsDragging());
        QVERIFY(bar->DragOutline().isNull());
        Release(start + offset);
        QCOMPARE(docked.count(), 0);
        QCOMPARE(panel->Edge(), TDockEdge::deTop);
        QCOMPARE(bar->geometry(), before);
    }

    void dragFromAButtonDoesNotMoveTheBar() {
        QSignalSpy docked(bar, &TSpeedBar::dockRequested);
        TSpeedItem* item = Item("bPrevChapter");
        // Disabled, so the button does not take the press itself; the bar still must not treat it
        // as the start of a drag. The target would dock the bar at the left edge if it did.
        item->setEnabled(false);
        Move(Centre(item));
        Press(Centre(item));
        MoveInSteps(Centre(item), QPoint(10, 240));
        QVERIFY(!bar->IsDragging());
        Release(QPoint(10, 240));
        QCOMPARE(docked.count(), 0);
        QCOMPARE(panel->Edge(), TDockEdge::deTop);
    }

    // The strips follow from the panel's 640 by 480 and the bar's thickness of 45: the bottom one
    // starts at 480 - 45 = 435, the right one at 640 - 45 = 595.
    void dragDocksAtEachEdge_data() {
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<TDockEdge>("edge");
        QTest::addColumn<QRect>("strip");
        QTest::newRow("bottom") << QPoint(320, 470) << TDockEdge::deBottom << QRect(0, 435, 640, 45);
        QTest::newRow("left") << QPoint(10, 240) << TDockEdge::deLeft << QRect(0, 0, 45, 480);
        QTest::newRow("right") << QPoint(630, 240) << TDockEdge::deRight << QRect(595, 0, 45, 480);
        QTest::newRow("top") << QPoint(320, 100) << TDockEdge::deTop << QRect(0, 0, 640, 45);
        QTest::newRow("centre counts for the right")
            << QPoint(320, 240) << TDockEdge::deRight << QRect(595, 0, 45, 480);
    }
    void dragDocksAtEachEdge() {
        QFETCH(QPoint, target);
        QFETCH(TDockEdge, edge);
        QFETCH(QRect, strip);
        QSignalSpy docked(bar, &TSpeedBar::dockRequested);
        const QImage before = panel->grab().toImage();
        const QPoint start(500, 20);
        Move(start);
        Press(start);
        // Exactly five pixels, the shortest move that starts a drag.
        Move(start + QPoint(5, 0));
        QVERIFY(bar->IsDragging());
        QCOMPARE(bar->cursor().shape(), Qt::SizeAllCursor);
        MoveInSteps(start + QPoint(5, 0), target);
        QCOMPARE(bar->DragOutline(), strip);

        // The outline inverts what lies beneath it, as a dotted pattern, and
        // touches nothing else.
        const QImage during = panel->grab().toImage();
        int inverted = 0, untouched = 0, other = 0;
        // The outline is a frame 3 pixels thick; what lies within it is skipped in the count.
        const QRect inner = strip.adjusted(3, 3, -3, -3);
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) {
                if (inner.contains(x, y))
                    continue;
                // Drops the alpha byte, so only the colours are compared. Inverting flips each
                // bit, 0xC0C0C0 becoming 0x3F3F3F, so no pixel can count as both inverted and
                // untouched.
                const QRgb a = before.pixel(x, y) & 0xFFFFFF, b = during.pixel(x, y) & 0xFFFFFF;
                if (b == (a ^ 0xFFFFFF))
                    ++inverted;
                else if (a == b)
                    ++untouched;
                else
                    ++other;
            }
        QCOMPARE(other, 0);
        QVERIFY(inverted > 0 && untouched > 0);
        // A dotted pattern inverts about every second pixel. On the 640 by 45 strip the frame has
        // 28800 - 24726 = 4074 pixels, so the two counts may differ by 407.
        QVERIFY(std::abs(inverted - untouched) <= (inverted + untouched) / 10);
        QCOMPARE(during.pixel(inner.center()), before.pixel(inner.center()));

        Release(target);
        QVERIFY(!bar->IsDragging());
        QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(docked.count(), 1);
        // The signal's argument is read back out of a QVariant, which needs TDockEdge declared as
        // a metatype at the top.
        QCOMPARE(docked.at(0).at(0).value<TDockEdge>(), edge);
        QCOMPARE(panel->Edge(), edge);
        // The bar lands exactly where the outline announced it.
        QCOMPARE(bar->geometry(), strip);
        // Left() stays the distance along the bar in either direction: a button with Left() 40
        // stands at (40, 4) on a horizontal bar and at (4, 40) on a vertical one.
        const bool vertical = IsVerticalEdge(edge);
        QCOMPARE(bar->IsVertical(), vertical);
        // The buttons run along the bar in the same order, their positions exchanged.
        for (TSpeedItem* item : bar->Items())
            if (!item->isHidden())
                QCOMPARE(item->pos(), vertical ? QPoint(4, item->Left()) : QPoint(item->Left(), 4));
        // The list takes the rest.
        QCOMPARE(list->geometry(), QRegion(panel->rect()).subtracted(strip).boundingRect());
        // After the drag nothing of the outline is left, and the buttons still work.
        QVERIFY(bar->DragOutline().isNull());
        // The centre is worked out from the new layout, so this also checks that clicks find the
        // button where it now stands.
        Click(Centre(Item("SpeedItem1")));
        QCOMPARE(reader.tags, std::vector<int>{9});
    }

    void dragsThereAndBack() {
        // The rows depend on their order: each press point lies on the bar where the row before
        // left it, and beyond the last button, which ends at 410 along the bar.
        const struct {
            QPoint press, target;
            TDockEdge edge;
        } moves[] = {
            {{500, 20}, {5, 240}, TDockEdge::deLeft},     // from the top
            {{20, 445}, {320, 475}, TDockEdge::deBottom}, // from the left
            {{500, 455}, {635, 200}, TDockEdge::deRight}, // from the bottom
            {{620, 445}, {320, 5}, TDockEdge::deTop},     // from the right, home again
        };
        for (const auto& m : moves) {
            Move(m.press);
            Press(m.press);
            MoveInSteps(m.press, m.target);
            Release(m.target);
            QCOMPARE(panel->Edge(), m.edge);
        }
        // Back at the start after four docks, the bar and a button must have their first geometry
        // again, so no offset builds up from one drag to the next.
        QCOMPARE(bar->geometry(), QRect(0, 0, 640, 45));
        QCOMPARE(Item("bNextChapter")->geometry(), QRect(151, 4, 37, 37));
    }
};

// Supplies main() with the QApplication that widgets need and runs the private slots as tests. The
// .moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestSpeedBar)
#include "tst_speedbar.moc"
