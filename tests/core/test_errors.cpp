/*
 * ErrorBoxText decides by the last character and adds a full stop if its code is above that of the
 * stop itself: / (0x2F) gets one, - (0x2D) does not. An empty message stays empty.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersSortingAboveIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Cannot open file /a/Book1.boo", "Cannot open file /a/Book1.boo."},
        {"Done.", "Done."},
        {"trailing blank ", "trailing blank "},
        {"wow!", "wow!"},
        {"quote'", "quote'"},
        {"paren)", "paren)"},
        {"comma,", "comma,"},
        {"dash-", "dash-"},
        {"slash/", "slash/."},
        {"digit 7", "digit 7."},
        {"Ошибка", "Ошибка."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(lumeria::ErrorBoxText(message), shown) << message;
}
