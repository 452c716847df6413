/*
 * Drives the modal chapter dialog with simulated keys and mouse clicks and checks what the user
 * sees and what the caller gets back. A test hands RunModal two lambdas: one plays the user while
 * the dialog is up, the other opens it through ExecGotoChapter. The script must end by confirming
 * or cancelling, since the opening call returns only when the dialog closes. Values meant for the
 * caller are compared after that, from run.result and the chapter variable passed in. Error
 * messages and beeps go to members of the fixture instead of the screen and speaker, so tests can
 * count them.
 */
#include "core/errors.h"
#include "dialogs/GotoChapter.h"
#include "modal_script.h"
#include "support/Guard.h"
#include "widgets/SpinEdit.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

using namespace lumeria;
using namespace lumeria::app;

class TestGotoChapter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row
    // inherits beeps, failures or a dialog from the one before.
    void init() {
        failures.clear();
        beeps = 0;
        app::SetErrorPresenter([this](const QString& text) { failures << text; });
        app::SetBeeper([this] { ++beeps; });
        owner = ShownOwner();
        // Focus and key events need a window that is really on screen, so wait for it before
        // anything is typed.
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        // Fetched ahead of the opening call so that the scripts can reach the dialog's widgets.
        // ExecGotoChapter, given the same owner, has to show this very object for the checks to
        // mean anything.
        dialog = GotoChapterDialog(owner.get());
    }
    void cleanup() {
        // An error reported during a test fails it here, even if its own checks passed. A test
        // that expects one must clear the list itself.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // Destroying the owner must take the dialog with it; the QPointer then reads null, which
        // the next line checks.
        owner.reset();
        QVERIFY(dialog.isNull());
        // Both hooks capture this fixture, so they are emptied once the widgets that could call
        // them are gone.
        app::SetBeeper({});
        app::SetErrorPresenter({});
    }

    void isAFixedDialogInTheCentreOfTheScreen() {
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Выбор главы"));
                QCOMPARE(dialog->size(), QSize(202, 95));
                // Equal minimum and maximum sizes are what makes the window impossible to resize.
                QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
                QVERIFY(dialog->isModal());
                QCOMPARE(QApplication::activeModalWidget(), dialog.data());
                QCOMPARE(dialog->Label1->text(), QStringLiteral("Выберите главу:"));
                QCOMPARE(dialog->bOk->text(), QStringLiteral("Перейти"));
                QCOMPARE(dialog->bCancel->text(), QStringLiteral("Отказ"));
                QVERIFY(dialog->bOk->isDefault());
                QVERIFY(!dialog->bOk->icon().isNull());
                QVERIFY(!dialog->bCancel->icon().isNull());
                VERIFY_CENTRED(dialog, owner);
                // geometry() is in the parent's coordinates, so it can be compared directly with
                // the dialog's own rectangle.
                for (QWidget* w : std::initializer_list<QWidget*>{dialog->Label1, dialog->ChapterNo,
                                                                  dialog->bOk, dialog->bCancel})
                    QVERIFY(dialog->rect().contains(w->geometry()));
                // The arrow buttons sit inside the field, clear of its text.
                for (QWidget* arrow : std::initializer_list<QWidget*>{dialog->ChapterNo->UpButton(),
                                                                      dialog->ChapterNo->DownButton()}) {
                    QVERIFY(dialog->ChapterNo->rect().contains(arrow->geometry()));
                    QVERIFY(arrow->isVisible());
                    // With NoFocus the arrows stay out of the Tab order and a click on one does
                    // not give it the focus, which the Tab round below relies on.
                    QCOMPARE(arrow->focusPolicy(), Qt::NoFocus);
                }
                // Tab runs field, "Перейти", "Отказ" and round again.
                QCOMPARE(QApplication::focusWidget(), dialog->ChapterNo);
                PressKey(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), dialog->bOk);
                PressKey(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), dialog->bCancel);
                PressKey(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), dialog->ChapterNo);
                // Ends the modal loop; without it the opening call would not return.
                PressKey(Qt::Key_Escape);
            },
            [&] {
                int chapter = 3;
                return ExecGotoChapter(chapter, 10, owner.get());
            });
        VERIFY_MODAL_RUN(run);
    }

    // Each opening sets the bounds, then the value, and selects the text,
    // whatever an earlier opening left in the field.
    void openingShowsTheChapterSelected_data() {
        QTest::addColumn<int>("earlierCount"); // 0: no earlier opening
        QTest::addColumn<QString>("earlierTyping");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("text");
        QTest::newRow("first opening") << 0 << "" << 50 << 17 << "17";
        QTest::newRow("after a shorter book") << 5 << "" << 50 << 17 << "17";
        QTest::newRow("after typing there") << 150 << "abc" << 50 << 17 << "17";
        QTest::newRow("last chapter") << 0 << "" << 50 << 50 << "50";
        // Typing 120 and cancelling leaves a value above the next upper bound of 50. The reopened
        // field must show 50, not a remnant of 120.
        QTest::newRow("after a longer book, last chapter") << 150 << "120" << 50 << 50 << "50";
        QTest::newRow("two chapters") << 0 << "" << 2 << 2 << "2";
        // A count of -1 puts the upper bound below the lower one. The upper bound wins on opening,
        // so both 17 and 1 are shown as -1.
        QTest::newRow("bounds 1..-1") << 50 << "" << -1 << 17 << "-1";
        QTest::newRow("bounds 1..-1, chapter 1") << 0 << "" << -1 << 1 << "-1";
    }
    void openingShowsTheChapterSelected() {
        QFETCH(int, earlierCount);
        QFETCH(QString, earlierTyping);
        QFETCH(int, count);
        QFETCH(int, chapter);
        QFETCH(QString, text);
        // The earlier opening uses the same dialog and is cancelled, so whatever was typed there
        // is still in the field when the second one starts.
        if (earlierCount != 0) {
            const ModalRun earlier = RunModal(
                dialog,
                [&] {
                    TypeText(earlierTyping);
                    PressKey(Qt::Key_Escape);
                },
                [&] {
                    int c = 3;
                    return ExecGotoChapter(c, earlierCount, owner.get());
                });
            VERIFY_MODAL_RUN(earlier);
        }
        // ExecGotoChapter can change its argument, so it gets a copy and the fetched chapter stays
        // as the reference for the last check.
        int asked = chapter;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QCOMPARE(dialog->ChapterNo->text(), text);
                // The whole text is selected, so the first typed character replaces the old number
                // instead of extending it.
                QCOMPARE(dialog->ChapterNo->selectedText(), text);
                QCOMPARE(QApplication::focusWidget(), dialog->ChapterNo);
                QCOMPARE(dialog->ChapterNo->MinValue(), 1);
                // The bound is taken as given, even when the count is -1.
                QCOMPARE(dialog->ChapterNo->MaxValue(), count);
                PressKey(Qt::Key_Escape);
            },
            [&] { return ExecGotoChapter(asked, count, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(!run.result);
        QCOMPARE(asked, chapter);
    }

    // Keys in the field, then a way to confirm. Actions: "up", "down",
    // "clear" (Backspace on the selected text), "tab", or "type:<text>".
    void typingSteppingAndConfirming_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beepsWanted");
        QTest::addColumn<QString>("confirm"); // "enter" or "button" (a click on "Перейти")
        QTest::addColumn<int>("result");
        using L = QStringList;
        QTest::newRow("as opened, enter") << 50 << 17 << L{} << "17" << 0 << "enter" << 17;
        QTest::newRow("as opened, button") << 50 << 17 << L{} << "17" << 0 << "button" << 17;
        QTest::newRow("up") << 50 << 17 << L{"up"} << "18" << 0 << "enter" << 18;
        QTest::newRow("down twice") << 50 << 17 << L{"down", "down"} << "15" << 0 << "enter" << 15;
        QTest::newRow("up at the top") << 50 << 50 << L{"up"} << "50" << 0 << "enter" << 50;
        QTest::newRow("down at 1") << 50 << 1 << L{"down"} << "1" << 0 << "enter" << 1;
        // An empty field counts as 1 when stepping: Up gives 2, while Down would give 0 and is
        // held at 1.
        QTest::newRow("up on an empty field") << 50 << 17 << L{"clear", "up"} << "2" << 0 << "enter" << 2;
        QTest::newRow("down on an empty field") << 50 << 17 << L{"clear", "down"} << "1" << 0 << "enter" << 1;
        // Clicking the button takes the focus from the field, and leaving the field pulls the
        // number into the bounds: 500 becomes 50.
        QTest::newRow("500, button") << 50 << 17 << L{"type:500"} << "500" << 0 << "button" << 50;
        // Enter confirms while the focus is still in the field, so the number is not pulled into
        // the bounds and the caller receives 500. A caller therefore cannot count on a result
        // within 1..count.
        QTest::newRow("500, enter") << 50 << 17 << L{"type:500"} << "500" << 0 << "enter" << 500;
        // Tab leaves the field first, so 500 is already 50 when Enter is pressed on the button.
        QTest::newRow("500, tab, enter") << 50 << 17 << L{"type:500", "tab"} << "50" << 0 << "enter" << 50;
        // A step is bounded too: 500 down would be 499, which is brought to 50.
        QTest::newRow("500, down") << 50 << 17 << L{"type:500", "down"} << "50" << 0 << "enter" << 50;
        QTest::newRow("0, enter") << 50 << 17 << L{"type:0"} << "0" << 0 << "enter" << 0;
        QTest::newRow("0, button") << 50 << 17 << L{"type:0"} << "0" << 0 << "button" << 1;
        QTest::newRow("-3, enter") << 50 << 17 << L{"type:-3"} << "-3" << 0 << "enter" << -3;
        QTest::newRow("-3, button") << 50 << 17 << L{"type:-3"} << "-3" << 0 << "button" << 1;
        QTest::newRow("+5, enter") << 50 << 17 << L{"type:+5"} << "+5" << 0 << "enter" << 5;
        // A field with no number in it, empty or holding a lone sign, yields 1 rather than the
        // chapter it opened with.
        QTest::newRow("cleared, enter") << 50 << 17 << L{"clear"} << "" << 0 << "enter" << 1;
        QTest::newRow("cleared, button") << 50 << 17 << L{"clear"} << "" << 0 << "button" << 1;
        QTest::newRow("lone sign, enter") << 50 << 17 << L{"type:-"} << "-" << 0 << "enter" << 1;
        QTest::newRow("letter after a digit") << 50 << 17 << L{"type:1a"} << "1" << 1 << "enter" << 1;
        // A refused character beeps and leaves the selected text alone; 17 is not deleted to make
        // room for it.
        QTest::newRow("letter on the selection") << 50 << 17 << L{"type:x"} << "17" << 1 << "enter" << 17;
        QTest::newRow("cyrillic letter") << 50 << 17 << L{"type:3ж"} << "3" << 1 << "enter" << 3;
        // The blank and the stop are refused with one beep each, and the digits around them join
        // up as 25.
        QTest::newRow("blank and stop") << 50 << 17 << L{"type:2 .5"} << "25" << 2 << "enter" << 25;
        QTest::newRow("bounds 1..-1, enter") << -1 << 17 << L{} << "-1" << 0 << "enter" << -1;
        // Up from -1 gives 0, which is below the lower bound, so the step lands on 1 although the
        // upper bound is -1. Enter then returns that 1 unchanged.
        QTest::newRow("bounds 1..-1, up") << -1 << 17 << L{"up"} << "1" << 0 << "enter" << 1;
        QTest::newRow("bounds 1..-1, typed 5, button")
            << -1 << 17 << L{"type:5"} << "5" << 0 << "button" << -1;
    }
    void typingSteppingAndConfirming() {
        QFETCH(int, count);
        QFETCH(int, chapter);
        QFETCH(QStringList, actions);
        QFETCH(QString, shown);
        QFETCH(int, beepsWanted);
        QFETCH(QString, confirm);
        QFETCH(int, result);
        int asked = chapter;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                for (const QString& action : actions) {
                    if (action == "up")
                        PressKey(Qt::Key_Up);
                    else if (action == "down")
                        PressKey(Qt::Key_Down);
                    else if (action == "clear")
                        PressKey(Qt::Key_Backspace);
                    else if (action == "tab")
                        PressKey(Qt::Key_Tab);
                    else if (action.startsWith("type:"))
                        TypeText(action.mid(5));
                    else
                        QFAIL(qPrintable("unknown action " + action));
                }
                // Compared before confirming, because a click on the button may rewrite the text
                // as the focus leaves the field.
                QCOMPARE(dialog->ChapterNo->text(), shown);
                QCOMPARE(beeps, beepsWanted);
                if (confirm == "enter")
                    PressKey(Qt::Key_Return);
                else
                    ClickButton(dialog->bOk);
            },
            [&] { return ExecGotoChapter(asked, count, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(run.result);
        QCOMPARE(asked, result);
    }

    void cancellingKeepsTheChapter_data() { AddCancelWays(); }
    void cancellingKeepsTheChapter() {
        QFETCH(QString, way);
        int chapter = 17;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                // The 5 replaces the selected 17 and Up makes it 6, so there is a real change for
                // the cancel to discard.
                TypeText("5");
                PressKey(Qt::Key_Up);
                QCOMPARE(dialog->ChapterNo->text(), QStringLiteral("6"));
                CancelBy(way, dialog, dialog->bCancel);
            },
            [&] { return ExecGotoChapter(chapter, 50, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(!run.result);
        QCOMPARE(chapter, 17);
        // Cancelling only hides the dialog: asking again for the same owner gives the same object.
        QCOMPARE(GotoChapterDialog(owner.get()), dialog.data());
    }

    // The mouse alone: clicks on the arrow buttons, then on "Перейти".
    void arrowButtonClicks_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("result");
        QTest::newRow("up three times") << 50 << 17 << true << 3 << false << 20;
        QTest::newRow("down twice") << 50 << 17 << false << 2 << false << 15;
        // The first click reaches 50 and the other two change nothing.
        QTest::newRow("up at the top") << 50 << 49 << true << 3 << false << 50;
        QTest::newRow("down to 1 and no further") << 50 << 2 << false << 4 << false << 1;
        // The plain click makes 18, and the double-click event, standing for the second press,
        // makes 19.
        QTest::newRow("double-click steps twice") << 50 << 17 << true << 1 << true << 19;
        // 1..-1 opens at -1; Down gives 1, which leaving the field turns back to -1.
        QTest::newRow("bounds 1..-1") << -1 << 17 << false << 1 << false << -1;
    }
    void arrowButtonClicks() {
        QFETCH(int, count);
        QFETCH(int, chapter);
        QFETCH(bool, up);
        QFETCH(int, clicks);
        QFETCH(bool, doubleClick);
        QFETCH(int, result);
        int asked = chapter;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                QToolButton* arrow = up ? dialog->ChapterNo->UpButton() : dialog->ChapterNo->DownButton();
                // The focus is elsewhere; pressing an arrow brings it back.
                dialog->bCancel->setFocus(Qt::OtherFocusReason);
                const QPoint at = arrow->rect().center();
                for (int i = 0; i < clicks; ++i) {
                    QTest::mouseClick(arrow, Qt::LeftButton, {}, at);
                    // The arrow itself refuses focus, so the field has to take it when the arrow
                    // is pressed.
                    QCOMPARE(QApplication::focusWidget(), dialog->ChapterNo);
                }
                if (doubleClick) {
                    QTest::mouseDClick(arrow, Qt::LeftButton, {}, at);
                    // The double-click event leaves the button held down; the release ends that
                    // press before it can start repeating.
                    QTest::mouseRelease(arrow, Qt::LeftButton, {}, at);
                }
                // This click also moves the focus out of the field, which is when a value outside
                // the bounds is corrected.
                ClickButton(dialog->bOk);
            },
            [&] { return ExecGotoChapter(asked, count, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(run.result);
        QCOMPARE(asked, result);
        // Clicks that run into a bound are silent; beeps are for refused characters.
        QCOMPARE(beeps, 0);
    }

    // Holding an arrow: a step at once, the next after 400 ms, then one every
    // 100 ms while the pointer stays on the button; none while it is off the
    // button, none after the release. Timers never fire early, so the checks
    // are lower bounds on when each step came.
    void holdingAnArrowRepeats() {
        int asked = 10;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                TSpinEdit* field = dialog->ChapterNo;
                QToolButton* arrow = field->UpButton();
                const QPoint on = arrow->rect().center();
                // Far enough below the centre to be outside the small button, while the mouse
                // button stays pressed.
                const QPoint off = on + QPoint(0, 60);
                QElapsedTimer clock;
                // Started before the press, so the measured time can only be longer than the real
                // hold and a slow machine cannot fail the lower bounds.
                clock.start();
                QTest::mousePress(arrow, Qt::LeftButton, {}, on);
                QCOMPARE(field->text(), QStringLiteral("11"));

                // The steps 12, 13 and 14, each no earlier than its time.
                for (int value = 12; value <= 14; ++value) {
                    const QString want = QString::number(value);
                    QVERIFY2(QTest::qWaitFor([&] { return field->text() == want; }, 5000), qPrintable(want));
                    // Gives 400 ms for 12, 500 for 13 and 600 for 14; the check below allows 5 ms
                    // less.
                    const qint64 earliest = 400 + (value - 12) * 100;
                    QVERIFY2(clock.elapsed() >= earliest - 5,
                             qPrintable(QString("%1 came after %2 ms").arg(want).arg(clock.elapsed())));
                }

                // Off the button: no steps; back on: steps again.
                QTest::mouseMove(arrow, off);
                QVERIFY(!arrow->isDown());
                // Read after the pointer has left, since a further step may have come after 14.
                const QString heldOff = field->text();
                QTest::qWait(3 * 100);
                QCOMPARE(field->text(), heldOff);
                QTest::mouseMove(arrow, on);
                QVERIFY(arrow->isDown());
                // Two further steps show that repeating has resumed, not just that one late step
                // arrived. The comparison is >= because the value keeps rising between polls.
                QVERIFY(QTest::qWaitFor([&] { return field->text().toInt() >= heldOff.toInt() + 2; }, 5000));

                // Released: no more steps.
                QTest::mouseRelease(arrow, Qt::LeftButton, {}, on);
                const QString released = field->text();
                QTest::qWait(3 * 100);
                QCOMPARE(field->text(), released);

                // Holding down runs to 1 and stays there.
                QTest::mousePress(field->DownButton(), Qt::LeftButton, {},
                                  field->DownButton()->rect().center());
                // From about 16 this takes some 1.7 s: one step at once, then the rest at the
                // repeat pace. The limit is generous for slow machines.
                QVERIFY(QTest::qWaitFor([&] { return field->text() == "1"; }, 10000));
                // The arrow is still held here, so two more repeat intervals pass at the lower
                // bound.
                QTest::qWait(2 * 100);
                QCOMPARE(field->text(), QStringLiteral("1"));
                QTest::mouseRelease(field->DownButton(), Qt::LeftButton, {},
                                    field->DownButton()->rect().center());
                PressKey(Qt::Key_Return);
            },
            [&] { return ExecGotoChapter(asked, 150, owner.get()); });
        VERIFY_MODAL_RUN(run);
        QVERIFY(run.result);
        QCOMPARE(asked, 1);
    }

    // A failure inside the field's handlers is shown and does not unwind
    // through Qt: a throwing beeper stands for any fault in a handler.
    void aFailingHandlerIsReportedAndTheDialogGoesOn() {
        // Replaces the counting beeper for this test only; init installs a new one before the
        // next.
        app::SetBeeper([] { throw Exception("Beep failed"); });
        int asked = 4;
        const ModalRun run = RunModal(
            dialog,
            [&] {
                TypeText("q");
                // The refused q reaches the throwing beeper, yet the field keeps its 4, still
                // selected, so the 7 typed next replaces it.
                QCOMPARE(dialog->ChapterNo->text(), QStringLiteral("4"));
                TypeText("7");
                PressKey(Qt::Key_Return);
            },
            [&] { return ExecGotoChapter(asked, 10, owner.get()); });
        VERIFY_MODAL_RUN(run);
        // Exactly one report is expected, and the message is shown with a full stop that the
        // exception text lacks.
        QCOMPARE(failures, QStringList{"Beep failed."});
        // The failure was intended, so it is removed before cleanup would count it against the
        // test.
        failures.clear();
        QVERIFY(run.result);
        QCOMPARE(asked, 7);
    }

private:
    std::unique_ptr<QWidget> owner;
    // Does not own the dialog; it turns null when the owner deletes it, which cleanup uses as its
    // check.
    QPointer<TfGotoChapter> dialog;
    QStringList failures;
    int beeps = 0;
};

// Supplies main with a QApplication, which widgets need. The .moc include that follows is required
// because a Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestGotoChapter)
#include "tst_selchap.moc"
