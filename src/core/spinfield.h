// The numeric field of the chapter dialog: an integer typed as text and
// bounded by MinValue and MaxValue. The widget only forwards keys, clicks and
// focus changes here; every rule about the number lives in this class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace lumeria {

class TSpinField {
public:
    TSpinField() = default;

    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    int Increment() const { return FIncrement; }
    // The bounds are stored as given, even when MinValue > MaxValue; the text
    // is left alone (the next SetValue clamps against the new bounds).
    void SetMinValue(int value) { FMinValue = value; }
    void SetMaxValue(int value) { FMaxValue = value; }
    void SetIncrement(int value) { FIncrement = value; }

    // The text as the user sees it. SetText takes typed or pasted text as it
    // is: nothing is checked against the bounds while the user types.
    const std::string& Text() const { return FText; }
    void SetText(std::string text) { FText = std::move(text); }

    // The value clamped to the bounds: when MinValue and MaxValue differ, a
    // value below MinValue becomes MinValue, otherwise one above MaxValue
    // becomes MaxValue (the lower bound is tested first, so with
    // MinValue > MaxValue everything not below MinValue becomes MaxValue).
    // When the bounds are equal the value is returned unchanged.
    std::int64_t CheckValue(std::int64_t value) const;

    // Clamps the value by CheckValue and makes the text its decimal form.
    void SetValue(std::int64_t value);

    // The text read as a signed decimal integer (an optional "+" or "-" and
    // at least one digit, nothing else, within the 32-bit range); any other
    // text reads as MinValue.
    int Value() const;

    // Whether a typed character may enter the text: the digits, "+", "-" and
    // control characters (Backspace, Enter, Esc, the clipboard shortcuts).
    static bool IsAcceptedChar(char32_t c);

    // The Up and Down keys and the arrow buttons: Value() plus or minus the
    // increment, set by SetValue, so a step never leaves the bounds.
    void StepUp();
    void StepDown();

    // The focus leaves the field: a number outside the bounds is set again
    // so the text shows the nearest bound. Text that is no number stays as it
    // is. Returns whether the text changed.
    bool FixUp();

    // Reads `text` as a signed 32-bit decimal integer; false when it is none.
    static bool ParseInteger(std::string_view text, int& value);

private:
    int FMinValue = 1;
    int FMaxValue = 1;
    int FIncrement = 1;
    std::string FText = "1";
};

} // namespace lumeria
