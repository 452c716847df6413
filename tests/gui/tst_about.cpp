// The About box: its layout, how it closes, and the mail link.
#include "dialogs/About.h"
#include "support/Guard.h"
#include "widgets/ExtLabel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <functional>

using namespace lumeria;
using namespace lumeria::app;

namespace {

// What was seen of one showing of the box. It is gathered inside the timer callback and checked by
// the caller afterwards, because a QVERIFY in the callback would return from the callback alone
// and not from the test.
struct Outcome {
    bool wasShown = false;
    bool closedByAction = false;
    // The start value is overwritten once the command returns. It differs from -1 (closed by
    // RunAbout) and -3 (no box left), as well as from Qt's Rejected, 0, and Accepted, 1.
    int result = -2;
    bool okHadFocus = false;
    QPoint centre;
};

// Opens the box through the About command, runs `action` while it is up and
// reports whether that closed it. A box the action left open is closed
// afterwards, so the command always returns.
Outcome RunAbout(const std::function<void(TfAbout&)>& action) {
    Outcome outcome;
    // Queued before ExecAbout because that call does not return until the box closes; the callback
    // runs in the event loop that turns meanwhile. Capturing locals by reference relies on this,
    // as they live until RunAbout returns.
    QTimer::singleShot(0, [&] {
        // Looked up here and not before the timer is set, since the box need not exist until
        // ExecAbout has started.
        TfAbout& box = *fAbout;
        outcome.wasShown = QTest::qWaitFor([&] { return box.isVisible(); });
        // Focus and position are taken before the action, which may move the focus or hide the
        // box.
        outcome.okHadFocus = box.focusWidget() == box.BitBtn1;
        outcome.centre = box.frameGeometry().center();
        action(box);
        // Lets events posted by the action be delivered before visibility is read, so that a close
        // still on its way counts as the action's own.
        QCoreApplication::processEvents();
        outcome.closedByAction = !box.isVisible();
        // The code -1 is none of the dialog's own results, so a row that expects the box to stay
        // open expects -1.
        if (box.isVisible())
            box.done(-1);
    });
    ExecAbout();
    // The box is hidden and not destroyed on closing, so its result can still be read after the
    // command returns.
    outcome.result = fAbout ? fAbout->result() : -3;
    return outcome;
}

} // namespace

// Qt Test runs init and cleanup around every test function and every data row. Between them errors
// and opened links go into two lists instead of reaching the user or a mail program.
class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The test object is shared by all the tests, so the lists must be emptied or one row's
        // link would count in the next.
        shown.clear();
        opened.clear();
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
        app::SetUrlOpener([this](const QUrl& url) { opened << url; });
    }
    void cleanup() {
        // The recorders hold a pointer to this object. They are taken out before the comparison,
        // because a failing QCOMPARE returns at once and would leave them installed.
        app::SetUrlOpener({});
        app::SetErrorPresenter({});
        // Checked after every test, so an error message shown in any of them fails it, even where
        // the test itself looks at something else.
        QCOMPARE(shown, QStringList{});
    }
    void cleanupTestCase() {
        // Runs once after the last test. The box outlives the single tests, and fAbout must turn
        // null by itself when it is freed.
        FreeAbout();
        QVERIFY(fAbout.isNull());
    }

    // Each row names an action, whether it closes the box, the dialog result, and whether the mail
    // link is opened. Where closes is false, the result is the -1 that RunAbout sets when it
    // tidies up.
    void closesByOkEnterCloseBoxOrTheAddress_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("mails");
        QTest::newRow("Esc on OK leaves it open") << "esc ok" << false << -1 << false;
        QTest::newRow("Esc on the box leaves it open") << "esc box" << false << -1 << false;
        QTest::newRow("Enter on OK") << "enter ok" << true << int(QDialog::Accepted) << false;
        QTest::newRow("keypad Enter on OK") << "keypad enter ok" << true << int(QDialog::Accepted) << false;
        QTest::newRow("Enter on the box: the default button")
            << "enter box" << true << int(QDialog::Accepted) << false;
        QTest::newRow("OK clicked") << "click ok" << true << int(QDialog::Accepted) << false;
        QTest::newRow("close box") << "close" << true << int(QDialog::Rejected) << false;
        // The address closes the box without accepting it, so the result is the same as for the
        // close box; only the opened link tells the two apart.
        QTest::newRow("address clicked: mail, then close")
            << "click address" << true << int(QDialog::Rejected) << true;
        QTest::newRow("address right-clicked") << "right-click address" << false << -1 << false;
        QTest::newRow("title clicked") << "click title" << false << -1 << false;
        QTest::newRow("version clicked") << "click version" << false << -1 << false;
        QTest::newRow("credit line clicked") << "click credit" << false << -1 << false;
        QTest::newRow("icon clicked") << "click icon" << false << -1 << false;
    }
    void closesByOkEnterCloseBoxOrTheAddress() {
        QFETCH(QString, action);
        QFETCH(bool, closes);
        QFETCH(int, result);
        QFETCH(bool, mails);
        // The strings must match those of the data rows exactly. A new row needs a branch here, as
        // an unknown string does nothing and the box just stays open.
        const Outcome outcome = RunAbout([&](TfAbout& box) {
            if (action == "esc ok")
                QTest::keyClick(box.BitBtn1, Qt::Key_Escape);
            else if (action == "esc box")
                QTest::keyClick(&box, Qt::Key_Escape);
            else if (action == "enter ok")
                QTest::keyClick(box.BitBtn1, Qt::Key_Return);
            else if (action == "keypad enter ok")
                QTest::keyClick(box.BitBtn1, Qt::Key_Enter, Qt::KeypadModifier);
            else if (action == "enter box")
                QTest::keyClick(&box, Qt::Key_Return);
            else if (action == "click ok")
                QTest::mouseClick(box.BitBtn1, Qt::LeftButton);
            else if (action == "close")
                box.close();
            else if (action == "click address")
                QTest::mouseClick(box.ExtLabel3, Qt::LeftButton);
            else if (action == "right-click address")
                QTest::mouseClick(box.ExtLabel3, Qt::RightButton);
            else if (action == "click title")
                QTest::mouseClick(box.ExtLabel2, Qt::LeftButton);
            else if (action == "click version")
                QTest::mouseClick(box.ExtLabel4, Qt::LeftButton);
            else if (action == "click credit")
                QTest::mouseClick(box.ExtLabel1, Qt::LeftButton);
            else if (action == "click icon")
                QTest::mouseClick(box.Image1, Qt::LeftButton);
        });
        QVERIFY(outcome.wasShown);
        QVERIFY(outcome.okHadFocus);
        QCOMPARE(outcome.closedByAction, closes);
        QCOMPARE(outcome.result, result);
        // Compared for every row, so a click elsewhere must open nothing, and a click on the
        // address must open the link exactly once.
        QCOMPARE(opened, mails ? QList<QUrl>{app::AboutMailLink()} : QList<QUrl>{});
    }

    // Runs the command twice and compares the addresses: the second run must show the same object,
    // again with the focus on OK although the box was closed through it before.
    void isCreatedOnceCentredAndHiddenBetweenUses() {
        RunAbout([](TfAbout& box) { box.BitBtn1->click(); });
        const TfAbout* first = fAbout.data();
        QVERIFY(first);
        QVERIFY(!first->isVisible());
        const Outcome again = RunAbout([](TfAbout& box) { box.BitBtn1->click(); });
        QCOMPARE(fAbout.data(), first);
        QVERIFY(again.okHadFocus);
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // The allowance of 2 is one pixel on each axis, since the centre of a rectangle is rounded
        // to whole pixels.
        QVERIFY2((again.centre - screenCentre).manhattanLength() <= 2,
                 "the box is not centred on the screen");
    }

    void mailLinkIsTheAddressWithTheSubjectEncoded() {
        const QUrl link = app::AboutMailLink();
        QVERIFY(link.isValid());
        // Compared as encoded bytes, so the escapes themselves are checked: a space must be %20
        // and a slash in the subject %2F. The decoded subject is compared further down.
        QCOMPARE(link.toEncoded(),
                 QByteArray("mailto:lumeria@orlentis.example?Subject=Lumeria%201.0%20%2F30.10.98%2F"));
        QCOMPARE(link.scheme(), QStringLiteral("mailto"));
        QCOMPARE(link.path(), app::ContactAddress());
        QCOMPARE(QUrlQuery(link).queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded),
                 QStringLiteral("Lumeria 1.0 /30.10.98/"));
        // A box of the test's own, never shown. Its captions must come out equal to what the
        // functions return, so the address on show is also the one the link mails to.
        TfAbout box;
        QCOMPARE(box.ExtLabel3->Caption(), app::ContactAddress());
        QCOMPARE(box.ExtLabel1->Caption(), app::AboutCreditLine());
    }

    // One row for each label. The index is the number in the label's name, top and pixels are in
    // pixels, and colours are passed as int to fit a plain data column.
    void showsTheLabelsInTheirFonts_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<int>("colour");
        QTest::newRow("ExtLabel1, the credit line")
            << 1 << app::AboutCreditLine() << 100 << 15 << true << false << int(clWindowText);
        QTest::newRow("ExtLabel2, the title")
            << 2 << "Лумерия" << 24 << 29 << false << false << int(clPurple);
        QTest::newRow("ExtLabel3, the address")
            << 3 << app::ContactAddress() << 124 << 15 << true << true << int(clNavy);
        QTest::newRow("ExtLabel4, the version")
            << 4 << "версия 1.0" << 60 << 15 << true << false << int(clPurple);
    }
    void showsTheLabelsInTheirFonts() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, top);
        QFETCH(int, pixels);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(int, colour);
        TfAbout box;
        // The empty first entry makes the index equal to the label's number.
        TExtLabel* labels[] = {nullptr, box.ExtLabel1, box.ExtLabel2, box.ExtLabel3, box.ExtLabel4};
        TExtLabel* label = labels[index];
        QCOMPARE(label->Caption(), text);
        const QFont font = label->font();
        QCOMPARE(font.family(), app::SerifFamily());
        // The captions include Cyrillic text, so the serif family chosen must be one that the font
        // database lists for that script.
        QVERIFY(QFontDatabase::families(QFontDatabase::Cyrillic).contains(font.family()));
        QCOMPARE(font.pixelSize(), pixels);
        QVERIFY(font.bold());
        QCOMPARE(font.italic(), italic);
        QCOMPARE(font.underline(), underline);
        QCOMPARE(label->FontColor(), colour);
        QCOMPARE(label->DrawType(), dtLightRaised);
        QCOMPARE(label->LightColor(), clWhite);
        QCOMPARE(label->DarkColor(), clBlack);
        QVERIFY(label->Transparent());
        QVERIFY(label->AutoSize());
        // Sized to the text, all ending at one right edge.
        const QSize textSize = QFontMetrics(font)
                                   .boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, text)
                                   .size();
        QCOMPARE(label->size(), textSize + QSize(2, 2));
        QCOMPARE(label->y(), top);
        // The labels are aligned by their right edge, so a longer caption grows to the left. In a
        // box 284 wide this leaves 14 pixels on the right, and the next check keeps at least 12 on
        // the left, which limits a label to 258 pixels.
        QCOMPARE(label->x() + label->width(), 270);
        QVERIFY(label->x() >= 12);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // The pointing hand belongs to the address alone, the one label that reacts to a click.
        QCOMPARE(label->cursor().shape(), index == 3 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void hasTheFixedLayoutOfTheBox() {
        TfAbout box;
        QCOMPARE(box.windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(box.size(), QSize(284, 199));
        // Equal minimum and maximum sizes keep the user from resizing the box, which the fixed
        // positions below depend on.
        QCOMPARE(box.minimumSize(), box.maximumSize());
        // The icon beside the title, the line between the version and the
        // credit line across the labels, OK centred under the address; all
        // inside the box and clear of each other.
        QCOMPARE(box.Image1->size(), QSize(32, 32));
        QVERIFY(!box.Image1->pixmap().isNull());
        QCOMPARE(box.Image1->y(), box.ExtLabel2->y());
        // QRect's right() and bottom() are the last pixel inside, left + width - 1, so a strict
        // comparison with the neighbour's start means that the two do not overlap.
        QVERIFY(box.Image1->geometry().right() < box.ExtLabel2->x());
        QCOMPARE(box.Bevel1->frameShape(), QFrame::HLine);
        QCOMPARE(box.Bevel1->frameShadow(), QFrame::Sunken);
        QVERIFY(box.Bevel1->y() > box.ExtLabel4->geometry().bottom());
        QVERIFY(box.Bevel1->geometry().bottom() < box.ExtLabel1->y());
        QCOMPARE(box.Bevel1->x(), box.Image1->x());
        QVERIFY(box.Bevel1->geometry().right() >= box.ExtLabel2->geometry().right());
        // One pixel of slack for the rounding of both centres.
        QVERIFY(qAbs(box.BitBtn1->geometry().center().x() - box.rect().center().x()) <= 1);
        QVERIFY(box.BitBtn1->y() > box.ExtLabel3->geometry().bottom());
        for (QWidget* w :
             std::initializer_list<QWidget*>{box.Image1, box.ExtLabel1, box.ExtLabel2, box.ExtLabel3,
                                             box.ExtLabel4, box.Bevel1, box.BitBtn1})
            QVERIFY2(box.rect().contains(w->geometry()), qPrintable(w->objectName()));
        QCOMPARE(box.BitBtn1->text(), QStringLiteral("OK"));
        QVERIFY(box.BitBtn1->isDefault());
        // OK is the one control that takes the focus, and the one button.
        QList<QWidget*> focusable;
        // The search goes through children at every depth, so a focusable widget nested in another
        // would be found too.
        for (QWidget* w : box.findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus)
                focusable << w;
        QCOMPARE(focusable, QList<QWidget*>{box.BitBtn1});
        QCOMPARE(box.findChildren<QPushButton*>().size(), 1);
    }

private:
    QStringList shown;
    QList<QUrl> opened;
};

// Supplies main with a QApplication, which the widgets and timers need. The class is declared in
// this source file, so its moc output has to be included after it.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
