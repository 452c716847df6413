// TSpinEdit: a line edit for an integer with two small arrow buttons at its
// right edge. The number's rules (bounds, reading, accepted characters,
// stepping, the fix-up when the focus leaves) are those of lumeria::TSpinField;
// this widget feeds it keys, clicks and focus changes.
//
// Unlike a spin box it does not check the number while it is typed: a number
// outside the bounds stays as typed until the focus moves to another control
// of the window, and Enter (which the dialog turns into its default button)
// leaves it as it is.
#pragma once

#include "core/spinfield.h"

#include <QLineEdit>
#include <QTimer>

#include <cstdint>
#include <functional>

class QToolButton;

namespace lumeria::app {

// Sounds the system's default beep for a refused character. Tests put a
// counter in its place; an empty function restores the real beep.
using Beeper = std::function<void()>;
Beeper SetBeeper(Beeper beeper);
void Beep();

class TSpinEdit : public QLineEdit {
    Q_OBJECT
public:
    // Holding an arrow button steps at once, again after the pause and then
    // at every interval while the button stays pressed under the pointer.
    static constexpr int kRepeatPause = 400;
    static constexpr int kRepeatInterval = 100;

    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return FField.MinValue(); }
    int MaxValue() const { return FField.MaxValue(); }
    void SetMinValue(int value) { FField.SetMinValue(value); }
    void SetMaxValue(int value) { FField.SetMaxValue(value); }

    // The text read as an integer (MinValue when it is none).
    int Value() const;
    // Clamps the value to the bounds and shows it.
    void SetValue(std::int64_t value);

    QToolButton* UpButton() const { return FUpButton; }
    QToolButton* DownButton() const { return FDownButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs one rule of the field on the current text and shows the result.
    template <class Rule> void Apply(Rule rule);
    void Step(bool up);
    void RepeatTimerFired();
    void PlaceButtons();

    lumeria::TSpinField FField;
    QToolButton* FUpButton;
    QToolButton* FDownButton;
    QTimer FRepeatTimer;
    QToolButton* FRepeatButton = nullptr;
};

} // namespace lumeria::app
