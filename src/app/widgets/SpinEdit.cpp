#include "widgets/SpinEdit.h"

#include "support/Guard.h"
#include "support/Hook.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <string>

namespace lumeria::app {

namespace {

THook<void()>& CurrentBeeper() {
    static THook<void()> beeper([] { QApplication::beep(); });
    return beeper;
}

} // namespace

Beeper SetBeeper(Beeper beeper) {
    return CurrentBeeper().Set(std::move(beeper));
}

void Beep() {
    CurrentBeeper()();
}

namespace {

// Whether a text holds a character the field refuses.
bool HasRefusedChar(const QString& text) {
    for (char32_t c : text.toUcs4())
        if (!lumeria::TSpinField::IsAcceptedChar(c))
            return true;
    return false;
}

// Focus changes that come from the window as a whole (another window
// activated, a popup opened, the dialog hidden) are not the user leaving the
// field for another control.
bool LeavesForAnotherControl(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QLineEdit(parent), FUpButton(new QToolButton(this)), FDownButton(new QToolButton(this)) {
    for (QToolButton* button : {FUpButton, FDownButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        button->setAutoRaise(false);
        button->installEventFilter(this);
    }
    FUpButton->setArrowType(Qt::UpArrow);
    FDownButton->setArrowType(Qt::DownArrow);
    FRepeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&FRepeatTimer, &QTimer::timeout, this, [this] { Guarded([&] { RepeatTimerFired(); }); });
    setText(QString::fromStdString(FField.Text()));
    PlaceButtons();
}

int TSpinEdit::Value() const {
    lumeria::TSpinField field = FField;
    field.SetText(text().toStdString());
    return field.Value();
}

void TSpinEdit::SetValue(std::int64_t value) {
    Apply([value](lumeria::TSpinField& field) { field.SetValue(value); });
}

template <class Rule> void TSpinEdit::Apply(Rule rule) {
    FField.SetText(text().toStdString());
    rule(FField);
    const QString after = QString::fromStdString(FField.Text());
    if (after != text())
        setText(after);
}

void TSpinEdit::Step(bool up) {
    Apply([up](lumeria::TSpinField& field) { up ? field.StepUp() : field.StepDown(); });
    // Typing right after a step replaces the stepped number.
    selectAll();
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    Guarded([&] {
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            Step(event->key() == Qt::Key_Up);
            event->accept();
            return;
        }
        // Shortcuts (Ctrl+C, Ctrl+V, ...) are commands, not characters.
        const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (!shortcut && HasRefusedChar(event->text())) {
            lumeria::app::Beep();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    });
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event) {
    Guarded([&] {
        if (HasRefusedChar(event->commitString())) {
            lumeria::app::Beep();
            event->accept();
            return;
        }
        QLineEdit::inputMethodEvent(event);
    });
}

void TSpinEdit::focusInEvent(QFocusEvent* event) {
    Guarded([&] {
        QLineEdit::focusInEvent(event);
        // The whole number is selected when the field is entered from the
        // keyboard or by the program; a click places the caret instead.
        if (event->reason() != Qt::MouseFocusReason && LeavesForAnotherControl(event->reason()))
            selectAll();
    });
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    Guarded([&] {
        QLineEdit::focusOutEvent(event);
        if (LeavesForAnotherControl(event->reason()))
            Apply([](lumeria::TSpinField& field) { field.FixUp(); });
    });
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QLineEdit::resizeEvent(event);
        PlaceButtons();
    });
}

void TSpinEdit::hideEvent(QHideEvent* event) {
    Guarded([&] {
        QLineEdit::hideEvent(event);
        FRepeatTimer.stop();
        FRepeatButton = nullptr;
    });
}

void TSpinEdit::PlaceButtons() {
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int inner = qMax(2, height() - 2 * frame);
    const int buttonWidth = qMax(9, qMin(15, width() / 3));
    const int upHeight = inner / 2;
    const int x = width() - frame - buttonWidth;
    FUpButton->setGeometry(x, frame, buttonWidth, upHeight);
    FDownButton->setGeometry(x, frame + upHeight, buttonWidth, inner - upHeight);
    setTextMargins(0, 0, buttonWidth, 0);
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event) {
    Guarded([&] {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || (button != FUpButton && button != FDownButton) || !button->isEnabled())
            return;
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return;
        if (type == QEvent::MouseButtonRelease) {
            FRepeatTimer.stop();
            FRepeatButton = nullptr;
            return;
        }
        // A press (the second press of a double-click counts as one too):
        // the field takes the focus, steps at once and starts repeating.
        setFocus(Qt::MouseFocusReason);
        FRepeatButton = button;
        FRepeatTimer.start(kRepeatPause);
        Step(button == FUpButton);
    });
    // The button goes on to draw itself pressed and to track the pointer.
    return false;
}

void TSpinEdit::RepeatTimerFired() {
    if (!FRepeatButton) {
        FRepeatTimer.stop();
        return;
    }
    if (FRepeatTimer.interval() != kRepeatInterval)
        FRepeatTimer.start(kRepeatInterval);
    // isDown() is false while the pointer is off the held button.
    if (FRepeatButton->isDown())
        Step(FRepeatButton == FUpButton);
}

} // namespace lumeria::app
