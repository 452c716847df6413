/*
 * Checks a number field that keeps its content as text: how text is read as a number, and how
 * setting, stepping and leaving the field bring a number within the bounds. The tests run tables
 * of cases through a helper that sets the bounds and then the text. The same rule runs through
 * them: the lower bound is tested first, the upper one only if the lower did not apply, and equal
 * bounds switch the limits off.
 */
#include "core/spinfield.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

using lumeria::TSpinField;

namespace {

// SetText stores the text as given, even when it is out of bounds or no number, so a test can
// start from whatever a user might have typed. The increment keeps its default of 1.
TSpinField Field(int minValue, int maxValue, const std::string& text) {
    TSpinField field;
    field.SetMinValue(minValue);
    field.SetMaxValue(maxValue);
    field.SetText(text);
    return field;
}

} // namespace

TEST(SpinField, SettingTheValueClampsLowerBoundFirstAndNotAtAllWhenBoundsAreEqual) {
    struct Case {
        int minValue, maxValue;
        std::int64_t value;
        const char* text;
    };
    // The values are 64-bit so that they can lie past the range of int: INT_MAX + 1 must become
    // 50, whereas wrapped to a negative number it would become 1. With bounds 1..-1, 0 is below 1
    // and becomes 1 without then being held to -1, while 17 passes the lower test and drops to -1.
    const std::vector<Case> cases = {
        {1, 50, 17, "17"},
        {1, 50, 1, "1"},
        {1, 50, 50, "50"},
        {1, 50, 0, "1"},
        {1, 50, -3, "1"},
        {1, 50, 51, "50"},
        {1, 50, 500, "50"},
        {1, 50, std::int64_t{INT_MAX} + 1, "50"},
        {1, 50, std::int64_t{INT_MIN} - 1, "1"},
        // Equal bounds: no clamping at all.
        {1, 1, 500, "500"},
        {1, 1, -3, "-3"},
        {7, 7, 0, "0"},
        // Bounds 1..-1: below 1 becomes 1, everything else becomes -1.
        {1, -1, 0, "1"},
        {1, -1, -1, "1"},
        {1, -1, -7, "1"},
        {1, -1, 1, "-1"},
        {1, -1, 17, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minValue) + ".." + std::to_string(c.maxValue) + " set " +
                     std::to_string(c.value));
        TSpinField field = Field(c.minValue, c.maxValue, "");
        field.SetValue(c.value);
        EXPECT_EQ(field.Text(), c.text);
    }
}

TEST(SpinField, ReadsTheTextAsASigned32BitIntegerOrElseAsMinValue) {
    struct Case {
        int minValue;
        const char* text;
        int value;
    };
    // One optional sign and then digits to the end of the text make a number; spaces, a second
    // sign or a value past 32 bits make the whole text unreadable, and the minimum is returned.
    // Reading does not clamp: "2147483647" comes back whole although the upper bound is 50.
    const std::vector<Case> cases = {
        {1, "17", 17},
        {1, "+5", 5},
        {1, "-3", -3},
        {1, "0", 0},
        {1, "-0", 0},
        {1, "007", 7},
        {1, "2147483647", INT_MAX},
        {1, "-2147483648", INT_MIN},
        {1, "", 1},
        {1, "+", 1},
        {1, "-", 1},
        {1, "2147483648", 1},
        {1, "-2147483649", 1},
        {1, "99999999999999999999999", 1},
        {1, "+-5", 1},
        {1, "--5", 1},
        {1, "5-", 1},
        {1, "1a", 1},
        {1, " 5", 1},
        {1, "5 ", 1},
        {1, "0x10", 1},
        {1, "1.5", 1},
        {1, "\xd0\x81", 1},
        {4, "", 4},
        {4, "abc", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" min " + std::to_string(c.minValue));
        EXPECT_EQ(Field(c.minValue, 50, c.text).Value(), c.value);
    }
}

TEST(SpinField, AcceptsDigitsSignsAndControlCharactersOnly) {
    struct Case {
        char32_t c;
        bool accepted;
    };
    // The filter judges single characters, so it lets a text such as "+-5" through and leaves it
    // to Value() to refuse it. Control characters pass, so that keys like Backspace and Enter are
    // not blocked. Digits outside ASCII and the typographic minus U+2212 are refused.
    const std::vector<Case> cases = {
        {U'0', true},      {U'5', true},      {U'9', true},       {U'+', true},       {U'-', true},
        {U'\b', true},     {U'\r', true},     {U'\x1b', true},    {U'\x03', true},    {U'\x16', true},
        {U'\x18', true},   {U'\x7f', true},   {U'a', false},      {U'e', false},      {U' ', false},
        {U'.', false},     {U',', false},     {U'/', false},      {U':', false},      {U'*', false},
        {U'\x42f', false}, {U'\x663', false}, {U'\xff11', false}, {U'\x2212', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(TSpinField::IsAcceptedChar(c.c), c.accepted);
    }
}

TEST(SpinField, StepsFromTheValueReadAndStaysWithinTheBounds) {
    struct Case {
        int minValue, maxValue;
        const char* text;
        bool up;
        const char* after;
    };
    // A step reads the text, adds or subtracts, then clamps. Empty text reads as 1, so up gives 2;
    // "500" down is 499 and becomes 50. Stepping up from "2147483647" must give 50, so the sum may
    // not wrap to a negative number, which would give 1. With bounds 1..-1, "-1" up is 0, which is
    // below 1 and becomes 1.
    const std::vector<Case> cases = {
        {1, 50, "17", true, "18"},
        {1, 50, "17", false, "16"},
        {1, 50, "50", true, "50"},
        {1, 50, "1", false, "1"},
        {1, 50, "2", false, "1"},
        {1, 50, "", true, "2"},
        {1, 50, "", false, "1"},
        {1, 50, "abc", true, "2"},
        {1, 50, "-", false, "1"},
        {1, 50, "500", false, "50"},
        {1, 50, "500", true, "50"},
        {1, 50, "-3", true, "1"},
        {1, 50, "+7", true, "8"},
        {1, 50, "2147483647", true, "50"},
        {1, 50, "-2147483648", false, "1"},
        // Equal bounds do not hold the value.
        {1, 1, "1", true, "2"},
        {1, 1, "1", false, "0"},
        // Bounds 1..-1.
        {1, -1, "-1", true, "1"},
        {1, -1, "1", true, "-1"},
        {1, -1, "", false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minValue) + ".." + std::to_string(c.maxValue) + " \"" + c.text +
                     (c.up ? "\" up" : "\" down"));
        TSpinField field = Field(c.minValue, c.maxValue, c.text);
        if (c.up)
            field.StepUp();
        else
            field.StepDown();
        EXPECT_EQ(field.Text(), c.after);
    }
}

TEST(SpinField, StepsByTheIncrement) {
    // 10 + 5 is 15; three steps down pass 10 and 5 and reach 0, which the lower bound raises to 1.
    TSpinField field = Field(1, 50, "10");
    field.SetIncrement(5);
    field.StepUp();
    EXPECT_EQ(field.Text(), "15");
    field.StepDown();
    field.StepDown();
    field.StepDown();
    EXPECT_EQ(field.Text(), "1");
}

TEST(SpinField, LeavingTheFieldPullsANumberOutsideTheBoundsToTheNearestBound) {
    struct Case {
        int minValue, maxValue;
        const char* text;
        const char* after;
    };
    // Text that is no number has to be told apart from text that reads as the minimum, since
    // Value() returns 1 for both "abc" and "1". A number within the bounds keeps its spelling, so
    // "007" is not rewritten as "7".
    const std::vector<Case> cases = {
        {1, 50, "500", "50"},
        {1, 50, "51", "50"},
        {1, 50, "+60", "50"},
        {1, 50, "0", "1"},
        {1, 50, "-3", "1"},
        // In bounds: the text stays as typed.
        {1, 50, "17", "17"},
        {1, 50, "007", "007"},
        {1, 50, "+7", "+7"},
        // No number: left unchanged, though it reads as 1.
        {1, 50, "", ""},
        {1, 50, "-", "-"},
        {1, 50, "abc", "abc"},
        {1, 50, "2147483648", "2147483648"},
        // Equal bounds hold nothing.
        {1, 1, "500", "500"},
        {1, 1, "-3", "-3"},
        // Bounds 1..-1.
        {1, -1, "-1", "1"},
        {1, -1, "5", "-1"},
        {1, -1, "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minValue) + ".." + std::to_string(c.maxValue) + " \"" + c.text + "\"");
        TSpinField field = Field(c.minValue, c.maxValue, c.text);
        const bool changed = field.FixUp();
        EXPECT_EQ(field.Text(), c.after);
        // FixUp returns true exactly when it has altered the text.
        EXPECT_EQ(changed, std::string(c.text) != c.after);
    }
}

TEST(SpinField, OpeningSetsTheUpperBoundBeforeTheValue) {
    // The chapter dialog's opening: upper bound = chapter count, then the
    // current chapter, on a field left over from the previous opening.
    struct Case {
        int count, chapter;
        const char* text;
    };
    // The rows share one field, so each starts from the bounds and text of the row before. Were
    // the value set first, 17 would be cut to the old upper bound of 5, and raising the bound to
    // 50 afterwards would not bring it back. A count of 1 equals the lower bound, so 17 stays
    // unclamped.
    const std::vector<Case> cases = {
        {50, 17, "17"}, {50, 50, "50"}, {2, 17, "2"},  {150, 150, "150"},
        {-1, 17, "-1"}, {-1, 0, "1"},   {1, 17, "17"},
    };
    TSpinField field;
    field.SetMaxValue(5);
    field.SetValue(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chapter) + " of " + std::to_string(c.count));
        field.SetMaxValue(c.count);
        field.SetValue(c.chapter);
        EXPECT_EQ(field.Text(), c.text);
        EXPECT_EQ(field.MinValue(), 1);
    }
}
