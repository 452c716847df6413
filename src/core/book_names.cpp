#include "core/book_names.h"

#include "core/bible.h"
#include "core/utf8.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

namespace lumeria {

namespace {

// The books in the Western order: the standard abbreviation first, then the
// other spellings in use (English names and abbreviations, Russian ones),
// separated by blanks. The catalogue's own display names are added to these.
// Blanks, dots and hyphens are left out; they are ignored when matching.
struct TBookSpellings {
    const char* standard;
    const char* others;
};

const std::array<TBookSpellings, kBookCount> kWesternBooks = {{
    {"Gen", "Genesis Ge Gn Быт"},
    {"Exod", "Exodus Ex Exo Исх"},
    {"Lev", "Leviticus Le Lv Лев"},
    {"Num", "Numbers Nu Nm Numb Чис Числ"},
    {"Deut", "Deuteronomy Dt De Deu Втор"},
    {"Josh", "Joshua Jos Jsh Нав ИисНав Иис"},
    {"Judg", "Judges Jdg Jg Jdgs Суд"},
    {"Ruth", "Ru Rth Руф"},
    {"1Sam", "1Samuel 1Sa 1Sm 1Цар"},
    {"2Sam", "2Samuel 2Sa 2Sm 2Цар"},
    {"1Kgs", "1Kings 1Ki 1Kg 1Kin 3Цар"},
    {"2Kgs", "2Kings 2Ki 2Kg 2Kin 4Цар"},
    {"1Chr", "1Chronicles 1Ch 1Chron 1Пар"},
    {"2Chr", "2Chronicles 2Ch 2Chron 2Пар"},
    {"Ezra", "Ezr Езд Ездр"},
    {"Neh", "Nehemiah Ne Неем"},
    {"Esth", "Esther Es Est Есф"},
    {"Job", "Jb Иов"},
    {"Ps", "Psalms Psalm Psa Pss Psalter Пс Псал Псалом"},
    {"Prov", "Proverbs Pr Prv Pro Притч Прит"},
    {"Eccl", "Ecclesiastes Ec Ecc Qoh Qohelet Еккл Екк Эккл"},
    {"Song", "SongofSongs SongofSolomon Canticles Cant Sng SOS Песн ПеснПесн"},
    {"Isa", "Isaiah Is Ис Иса"},
    {"Jer", "Jeremiah Je Jr Иер"},
    {"Lam", "Lamentations La Плач"},
    {"Ezek", "Ezekiel Eze Ezk Иез Иезек"},
    {"Dan", "Daniel Da Dn Дан"},
    {"Hos", "Hosea Ho Ос"},
    {"Joel", "Jl Jol Иоил"},
    {"Amos", "Am Ам"},
    {"Obad", "Obadiah Ob Oba Авд"},
    {"Jonah", "Jon Jnh Ион"},
    {"Mic", "Micah Mi Мих"},
    {"Nah", "Nahum Na Наум"},
    {"Hab", "Habakkuk Hb Авв"},
    {"Zeph", "Zephaniah Zep Zp Соф"},
    {"Hag", "Haggai Hg Агг"},
    {"Zech", "Zechariah Zec Zc Зах"},
    {"Mal", "Malachi Ml Мал"},
    {"Matt", "Matthew Mt Mat Мф Мт Матф Мат Матфей Матфея"},
    {"Mark", "Mk Mr Mar Mrk Мк Мр Мар Марк Марка"},
    {"Luke", "Lk Lu Luk Лк Лук Лука Луки"},
    {"John", "Jn Jhn Joh Ин Иоан Иоанн Иоанна"},
    {"Acts", "Ac Act Деян Деяния"},
    {"Rom", "Romans Ro Rm Рим Римлянам"},
    {"1Cor", "1Corinthians 1Co 1Кор"},
    {"2Cor", "2Corinthians 2Co 2Кор"},
    {"Gal", "Galatians Ga Гал Галатам"},
    {"Eph", "Ephesians Ep Ephes Еф Ефес Ефесянам Эф"},
    {"Phil", "Philippians Php Phl Флп Фил Филип Филиппийцам"},
    {"Col", "Colossians Кол Колоссянам"},
    {"1Thess", "1Thessalonians 1Th 1Thes 1Фес"},
    {"2Thess", "2Thessalonians 2Th 2Thes 2Фес"},
    {"1Tim", "1Timothy 1Ti 1Тим"},
    {"2Tim", "2Timothy 2Ti 2Тим"},
    {"Titus", "Tit Тит Титу"},
    {"Phlm", "Philemon Phm Philem Флм Филим Филимону"},
    {"Heb", "Hebrews He Евр Евреям"},
    {"Jas", "James Jam Jm Иак Иаков"},
    {"1Pet", "1Peter 1Pe 1Pt 1Пет 1Петр"},
    {"2Pet", "2Peter 2Pe 2Pt 2Пет 2Петр"},
    {"1John", "1Jn 1Jo 1Joh 1Jhn 1Ин 1Иоан"},
    {"2John", "2Jn 2Jo 2Joh 2Jhn 2Ин 2Иоан"},
    {"3John", "3Jn 3Jo 3Joh 3Jhn 3Ин 3Иоан"},
    {"Jude", "Jd Jde Иуд Иуда"},
    {"Rev", "Revelation Re Rv Apocalypse Apoc Откр Отк Апок Апокалипсис"},
}};

// The letter as the spellings are kept: Latin and Cyrillic capitals made
// small, and the few other letters whose case folding gives one of those
// ("ſ" is "s", the Kelvin sign "k", the old rounded Cyrillic forms their
// plain letters), so that any spelling and its case-folded form name the
// same book.
char32_t LowerCase(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) // А..Я
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) // Ѐ..Џ, Ё among them
        return c + 0x50;
    switch (c) {
    case 0x17F: // ſ
        return U's';
    case 0x212A: // Kelvin sign
        return U'k';
    case 0x1C80:
        return 0x432; // в
    case 0x1C81:
        return 0x434; // д
    case 0x1C82:
        return 0x43E; // о
    case 0x1C83:
        return 0x441; // с
    case 0x1C84:
    case 0x1C85:
        return 0x442; // т
    case 0x1C86:
        return 0x44A; // ъ
    default:
        return c;
    }
}

bool IsIgnored(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0 || c == U'.' || c == U'-' ||
           c == U'_';
}

// Normalized spelling -> catalogue number. Built once; a spelling given for
// two books is a fault of the table, refused at once.
const std::unordered_map<std::string, int>& Spellings() {
    static const std::unordered_map<std::string, int> table = [] {
        std::unordered_map<std::string, int> result;
        const auto add = [&result](std::string_view spelling, int book) {
            const std::string key = NormalizedBookSpelling(spelling);
            const auto [it, added] = result.emplace(key, book);
            if (!added && it->second != book)
                throw std::logic_error("book spelling " + key + " names two books");
        };
        for (int western = 1; western <= kBookCount; ++western) {
            const int book = BookFromWesternNumber(western);
            const TBookSpellings& entry = kWesternBooks[static_cast<std::size_t>(western - 1)];
            add(entry.standard, book);
            std::string_view others = entry.others;
            while (!others.empty()) {
                const std::size_t blank = others.find(' ');
                add(others.substr(0, blank), book);
                others = blank == std::string_view::npos ? std::string_view() : others.substr(blank + 1);
            }
            add(BookNames[static_cast<std::size_t>(book - 1)], book);
        }
        return result;
    }();
    return table;
}

} // namespace

int BookFromWesternNumber(int western) {
    if (western < 1 || western > kBookCount)
        return 0;
    if (western >= 45 && western <= 58) // Romans .. Hebrews
        return western + 7;
    if (western >= 59 && western <= 65) // James .. Jude
        return western - 14;
    return western;
}

std::string NormalizedBookSpelling(std::string_view utf8) {
    std::string key;
    key.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (!IsIgnored(c))
            AppendUtf8(key, LowerCase(c));
    }
    return key;
}

int BookFromSpelling(std::string_view utf8) {
    const std::string key = NormalizedBookSpelling(utf8);
    if (key.empty())
        return 0;
    bool digits = true;
    for (char ch : key)
        digits = digits && ch >= '0' && ch <= '9';
    if (digits)
        return key.size() <= 2 ? BookFromWesternNumber(std::stoi(key)) : 0;
    const auto& table = Spellings();
    const auto it = table.find(key);
    return it == table.end() ? 0 : it->second;
}

std::string_view StandardBookAbbreviation(int n) {
    for (int western = 1; western <= kBookCount; ++western) {
        if (BookFromWesternNumber(western) == n)
            return kWesternBooks[static_cast<std::size_t>(western - 1)].standard;
    }
    return {};
}

} // namespace lumeria
