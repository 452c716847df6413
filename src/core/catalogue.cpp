/*
 * Gives out book display names: the table is kept as UTF-8 literals, converted to Windows-1251 as
 * a whole on the first lookup, and later lookups return references into that converted copy.
 */
#include "core/bible.h"

#include "core/cp1251.h"

namespace lumeria {

// Position is the book number less one: "К Римлянам" at index 51 is book 52, which is what
// BookFromWesternNumber(45) returns. Moving an entry would register its spelling under another
// book.
const std::array<const char*, kBookCount> BookNames = {
    // Old Testament
    "Бытие", "Исход", "Левит", "Числа", "Второзаконие", "Иисус Навин", "Судьи", "Руфь", "1-я Царств",
    "2-я Царств", "3-я Царств", "4-я Царств", "1-я Паралипоменон", "2-я Паралипоменон", "Ездра", "Неемия",
    "Есфирь", "Иов", "Псалтирь", "Притчи", "Екклесиаст", "Песня Песней", "Исаия", "Иеремия", "Плач Иеремии",
    "Иезекииль", "Даниил", "Осия", "Иоиль", "Амос", "Авдий", "Иона", "Михей", "Наум", "Аввакум", "Софония",
    "Аггей", "Захария", "Малахия",
    // New Testament: Gospels and Acts, the general letters, Paul's letters, Revelation
    "От Матфея", "От Марка", "От Луки", "От Иоанна", "Деяния", "Иакова", "1-е Петра", "2-е Петра",
    "1-е Иоанна", "2-е Иоанна", "3-е Иоанна", "Иуды", "К Римлянам", "1-е Коринфянам", "2-е Коринфянам",
    "К Галатам", "К Ефесянам", "К Филиппийцам", "К Колоссянам", "1-е Фессалоникийцам", "2-е Фессалоникийцам",
    "1-е Тимофею", "2-е Тимофею", "К Титу", "К Филимону", "К Евреям", "Откровение"};

const std::string& GetBookName(int n) {
    // Converted once, on first use.
    static const std::array<std::string, kBookCount + 1> names = [] {
        // One slot more than the books, so a book number is its own index and slot 0 holds the
        // error text.
        std::array<std::string, kBookCount + 1> result;
        result[0] = "- error -";
        for (int i = 0; i < kBookCount; ++i)
            result[static_cast<std::size_t>(i + 1)] = Cp1251(BookNames[static_cast<std::size_t>(i)]);
        return result;
    }();
    return names[static_cast<std::size_t>(n >= 1 && n <= kBookCount ? n : 0)];
}

} // namespace lumeria
