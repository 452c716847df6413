#include "import/importer.h"

#include <QHash>

#include <stdexcept>

namespace lumeria::import {

namespace {

// The books in the Western order: the standard abbreviation first, then the
// other spellings in use (English names and abbreviations, Russian ones).
// Blanks, dots and hyphens are left out; they are ignored when matching.
struct TBookSpellings {
    const char* standard;
    const char* others; // separated by blanks
};

const std::array<TBookSpellings, kBookCount> kWesternBooks = {{
    {"Gen", "Genesis Ge Gn Быт"},
    {"Exod", "Exodus Ex Exo Исх"},
    {"Lev", "Leviticus Le Lv Лев"},
    {"Num", "Numbers Nu Nm Numb Чис Числ"},
    {"Deut", "Deuteronomy Dt De Deu Втор"},
    {"Josh", "Joshua Jos Jsh Нав ИисНав"},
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
    {"Ps", "Psalms Psalm Psa Pss Psalter Пс Псал"},
    {"Prov", "Proverbs Pr Prv Pro Притч Прит"},
    {"Eccl", "Ecclesiastes Ec Ecc Qoh Qohelet Еккл Екк"},
    {"Song", "SongofSongs SongofSolomon Canticles Cant Sng SOS Песн"},
    {"Isa", "Isaiah Is Ис"},
    {"Jer", "Jeremiah Je Jr Иер"},
    {"Lam", "Lamentations La Плач"},
    {"Ezek", "Ezekiel Eze Ezk Иез"},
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
    {"Matt", "Matthew Mt Mat Мф Матф"},
    {"Mark", "Mk Mr Mar Mrk Мк Мар"},
    {"Luke", "Lk Lu Luk Лк Лук"},
    {"John", "Jn Jhn Joh Ин Иоан"},
    {"Acts", "Ac Act Деян"},
    {"Rom", "Romans Ro Rm Рим"},
    {"1Cor", "1Corinthians 1Co 1Кор"},
    {"2Cor", "2Corinthians 2Co 2Кор"},
    {"Gal", "Galatians Ga Гал"},
    {"Eph", "Ephesians Ep Ephes Еф Ефес"},
    {"Phil", "Philippians Php Phl Флп"},
    {"Col", "Colossians Кол"},
    {"1Thess", "1Thessalonians 1Th 1Thes 1Фес"},
    {"2Thess", "2Thessalonians 2Th 2Thes 2Фес"},
    {"1Tim", "1Timothy 1Ti 1Тим"},
    {"2Tim", "2Timothy 2Ti 2Тим"},
    {"Titus", "Tit Тит"},
    {"Phlm", "Philemon Phm Philem Флм"},
    {"Heb", "Hebrews He Евр"},
    {"Jas", "James Jam Jm Иак"},
    {"1Pet", "1Peter 1Pe 1Pt 1Пет 1Петр"},
    {"2Pet", "2Peter 2Pe 2Pt 2Пет 2Петр"},
    {"1John", "1Jn 1Jo 1Joh 1Jhn 1Ин 1Иоан"},
    {"2John", "2Jn 2Jo 2Joh 2Jhn 2Ин 2Иоан"},
    {"3John", "3Jn 3Jo 3Joh 3Jhn 3Ин 3Иоан"},
    {"Jude", "Jd Jde Иуд"},
    {"Rev", "Revelation Re Rv Apocalypse Apoc Откр Отк"},
}};

QString Normalized(QStringView text) {
    QString key;
    key.reserve(text.size());
    for (QChar ch : text) {
        if (ch.isSpace() || ch == u'.' || ch == u'-' || ch == u'_')
            continue;
        key += ch;
    }
    return key.toCaseFolded();
}

// Normalized spelling -> catalogue number. Built once; a spelling given for
// two books is a fault of the table, refused at once.
const QHash<QString, int>& Spellings() {
    static const QHash<QString, int> table = [] {
        QHash<QString, int> result;
        auto add = [&result](QStringView spelling, int book) {
            const QString key = Normalized(spelling);
            const auto it = result.constFind(key);
            if (it != result.cend() && *it != book)
                throw std::logic_error("book spelling " + key.toStdString() + " names two books");
            result.insert(key, book);
        };
        for (int western = 1; western <= kBookCount; ++western) {
            const int book = BookFromWesternNumber(western);
            const TBookSpellings& entry = kWesternBooks[static_cast<std::size_t>(western - 1)];
            add(QString::fromUtf8(entry.standard), book);
            const QString others = QString::fromUtf8(entry.others);
            for (const QString& other : others.split(u' ', Qt::SkipEmptyParts))
                add(other, book);
            add(QString::fromUtf8(BookNames[static_cast<std::size_t>(book - 1)]), book);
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

int BookFromAbbreviation(QStringView abbreviation) {
    const QString key = Normalized(abbreviation);
    if (key.isEmpty())
        return 0;
    bool digits = true;
    for (QChar ch : key)
        digits = digits && ch >= u'0' && ch <= u'9';
    if (digits)
        return key.size() <= 2 ? BookFromWesternNumber(key.toInt()) : 0;
    return Spellings().value(key, 0);
}

QString StandardAbbreviation(int n) {
    for (int western = 1; western <= kBookCount; ++western) {
        if (BookFromWesternNumber(western) == n)
            return QString::fromUtf8(kWesternBooks[static_cast<std::size_t>(western - 1)].standard);
    }
    return {};
}

} // namespace lumeria::import
