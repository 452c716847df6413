/*
 * Keeps a number as the text the user edits and parses that text again each time the number is
 * needed. Typed text is stored unchecked; the bounds take effect when SetValue rewrites the text,
 * which is the path both steps and FixUp take.
 */
#include "core/spinfield.h"

#include <limits>

namespace lumeria {

std::int64_t TSpinField::CheckValue(std::int64_t value) const {
    // Equal bounds mean no bounds: with the initial 1 and 1, a value of 500 stays 500.
    if (FMinValue == FMaxValue)
        return value;
    if (value < FMinValue)
        return FMinValue;
    if (value > FMaxValue)
        return FMaxValue;
    return value;
}

void TSpinField::SetValue(std::int64_t value) {
    FText = std::to_string(CheckValue(value));
}

bool TSpinField::ParseInteger(std::string_view text, int& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    // Accumulate the magnitude; the bound keeps it inside int64 long before
    // it could overflow.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                        : std::numeric_limits<int>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // The limit depends on the sign: "-2147483648" passes, "2147483648" is refused.
        if (magnitude > limit)
            return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

int TSpinField::Value() const {
    int value = 0;
    return ParseInteger(FText, value) ? value : FMinValue;
}

bool TSpinField::IsAcceptedChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c < 0x20 || c == 0x7F;
}

void TSpinField::StepUp() {
    // Widened before the addition, so 2147483647 + 1 cannot overflow int before SetValue clamps
    // it.
    SetValue(static_cast<std::int64_t>(Value()) + FIncrement);
}

void TSpinField::StepDown() {
    SetValue(static_cast<std::int64_t>(Value()) - FIncrement);
}

bool TSpinField::FixUp() {
    int value = 0;
    // A number within the bounds keeps its spelling: "007" is not rewritten as "7".
    if (!ParseInteger(FText, value) || CheckValue(value) == value)
        return false;
    const std::string before = FText;
    SetValue(value);
    return FText != before;
}

} // namespace lumeria
