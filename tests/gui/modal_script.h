// What the dialog tests share. RunModal drives a modal dialog from a test:
// the script runs inside the dialog's own event loop once the dialog is shown
// and active, and must close it. A dialog the script leaves open (or a script
// that stalls) is rejected, so no test can hang; the test then fails on the
// flags. Beside it: the owner window, clicks and keys as a user gives them,
// the three ways of cancelling, and the check that a dialog stands centred.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

struct ModalRun {
    bool result = false;    // what the exec function returned
    bool scriptRan = false; // the script ran while the dialog was up
    bool leftOpen = false;  // the dialog was still open after the script
    bool stalled = false;   // the watchdog had to close it
};

inline ModalRun RunModal(QDialog* dialog, const std::function<void()>& script,
                         const std::function<bool()>& exec, int watchdogMs = 15000) {
    ModalRun run;
    QPointer<QDialog> guard(dialog);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        run.stalled = true;
        if (guard)
            guard->reject();
    });
    // Local timers: neither can fire after this function has returned.
    QTimer starter;
    starter.setSingleShot(true);
    QObject::connect(&starter, &QTimer::timeout, [&] {
        run.scriptRan = true;
        // A window manager activates a modal dialog when it is shown; the
        // offscreen platform leaves that to the program.
        guard->activateWindow();
        if (!QTest::qWaitFor([&] { return !guard || QApplication::activeWindow() == guard; }))
            qWarning("the dialog did not become active");
        script();
        QApplication::processEvents();
        if (guard && guard->isVisible()) {
            run.leftOpen = true;
            guard->reject();
        }
    });
    starter.start(0);
    watchdog.start(watchdogMs);
    run.result = exec();
    watchdog.stop();
    return run;
}

// The modal window that comes up next (a message box, a dialog), waited for
// from a timer started before the call that opens it; null when none came.
inline QWidget* WaitForModal() {
    QWidget* modal = nullptr;
    (void)QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 10000);
    return modal;
}

// The main window stand-in: a shown window that owns the dialog under test.
inline std::unique_ptr<QWidget> ShownOwner() {
    auto owner = std::make_unique<QWidget>();
    owner->resize(500, 400);
    owner->show();
    return owner;
}

inline void ClickButton(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// A key pressed on the real keyboard goes to the focus widget.
inline void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the focus");
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

inline void TypeText(const QString& text) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "no widget has the focus");
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else // a letter of another keyboard layout: only its text matters
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The ways of leaving a dialog without its answer, as rows of a _data
// function with the column "way", and the one named by a row.
inline void AddCancelWays() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Отказ") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}
inline void CancelBy(const QString& way, QDialog* dialog, QAbstractButton* cancel) {
    if (way == QLatin1String("button"))
        ClickButton(cancel);
    else if (way == QLatin1String("esc"))
        PressKey(Qt::Key_Escape);
    else
        dialog->windowHandle()->close();
}

// The dialog stands in the centre of its owner's screen (within the
// rounding of odd sizes).
#define VERIFY_CENTRED(dialog, owner)                                                                        \
    do {                                                                                                     \
        const QPoint offset =                                                                                \
            (dialog)->frameGeometry().center() - (owner)->screen()->availableGeometry().center();            \
        QVERIFY2(offset.manhattanLength() <= 4,                                                              \
                 qPrintable(QString("off centre by %1,%2").arg(offset.x()).arg(offset.y())));                \
    } while (false)

#define VERIFY_MODAL_RUN(run)                                                                                \
    do {                                                                                                     \
        QVERIFY2((run).scriptRan, "the dialog never ran the script");                                        \
        QVERIFY2(!(run).leftOpen, "the script left the dialog open");                                        \
        QVERIFY2(!(run).stalled, "the dialog had to be closed by the watchdog");                             \
    } while (false)
