/*
 * Writes bookmarks as tab-separated lines or as CSV and reads both forms back. The two formats
 * share the reference syntax of PlaceReference and ParsePlaceReference and the joined form of the
 * labels, but each has its own escaping, undone by its own importer. The importers fill local
 * lists and throw EMarksFormatError at the first bad line, so a caller gets either the whole list
 * or nothing. ReadBookmarkFile returns plain bytes of limited size; the encoding is checked in
 * ImportText and ImportCsv.
 */
#include "marks/marks_exchange.h"

#include "core/bible.h"
#include "core/book_names.h"
#include "core/reference.h"
#include "core/regular_file.h"
#include "marks/place_mapping.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace lumeria::marks {

namespace {

// ImportCsv compares the header with these words exactly and then takes fields by position (0
// reference, 2 note, 3 labels, 4 and 5 dates, 6 numbering), so renaming or reordering a column
// makes files already exported unreadable.
constexpr const char* kCsvColumns[] = {"Ссылка",  "Текст",    "Заметка",  "Метки",
                                       "Создана", "Изменена", "Нумерация"};
// Must equal the number of names above, since CsvHeader and the header check index the array up to
// it.
constexpr int kCsvColumnCount = 7;
// The columns a CSV file must have at least: reference, text, note, labels.
constexpr int kCsvRequiredColumns = 4;

// Decodes each character instead of only checking the byte pattern, because overlong forms,
// surrogates and codes above 0x10ffff have a valid pattern too. Empty text is valid.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte is at i + extra and must lie inside the text; "E2 82" at the
        // very end is refused here, as 0 + 2 >= 2.
        if (i + static_cast<std::size_t>(extra) >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3f);
        }
        // Smallest code that needs this many extra bytes. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong; ED A0 80 decodes to 0xd800 and is refused as a surrogate.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (code < kMin[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// A whole decimal number of at most 6 digits.
bool ParseNumber(std::string_view s, int& out) {
    // Six digits keep n at 999999 or less, so the sum below can't overflow an int. Signs and
    // spaces are refused, leading zeros are accepted ("007" is 7), and `out` is left alone on
    // failure.
    if (s.empty() || s.size() > 6)
        return false;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

// A tab in the verses would start a new field and a line break a new line. The replacement can't
// be undone, which does no harm, as ImportText doesn't keep the verses' text.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The backslash is doubled as well, so that a note holding the two characters "\n" stays distinct
// from one holding a line break, and UnescapeNote gives back exactly the same note.
std::string EscapeNote(const std::string& note) {
    std::string out;
    for (char c : note) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Returns false for a backslash at the very end or before a letter that EscapeNote doesn't write;
// `out` then holds only the part read so far.
bool UnescapeNote(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            return false;
        }
    }
    return true;
}

// Empty fields are kept, so n tabs give n + 1 fields: "a\t\tb" gives "a", "" and "b". The views
// point into `line`, whose characters must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            out.push_back(line.substr(start));
            return out;
        }
        out.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string_view StripBom(std::string_view data) {
    if (data.size() >= 3 && data.substr(0, 3) == "\xEF\xBB\xBF")
        data.remove_prefix(3);
    return data;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A spreadsheet runs a cell that begins with one of these as a formula.
bool IsFormulaStart(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Whether a field is written with a quote in front: when it begins as a
// formula, or with a quote that would otherwise be taken for one added.
bool NeedsQuotePrefix(std::string_view text) {
    // The second case keeps the round trip exact. "'=1" is written as "''=1", and the import takes
    // one quote off; "'abc" is written as it stands, because the import would not touch it either.
    return !text.empty() && (IsFormulaStart(text[0]) || (text[0] == '\'' && text.size() > 1 &&
                                                         (IsFormulaStart(text[1]) || text[1] == '\'')));
}

std::string CsvField(const std::string& text) {
    // A leading quote makes a spreadsheet show the cell as text; the import
    // takes it off again.
    const std::string cell = NeedsQuotePrefix(text) ? "'" + text : text;
    // Only a field with a comma, a quote or a line break needs quoting; quotes inside are doubled,
    // so a "b" becomes "a ""b""".
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// A field as it was before CsvField put a quote in front of it.
std::string UnquotedCell(std::string cell) {
    // Applies the writer's own test to what follows the quote. "'=1" loses it because "=1" would
    // have been given one, while "'abc" keeps it because "abc" would not. The two functions must
    // go on using the same test.
    if (cell.size() > 1 && cell[0] == '\'' && NeedsQuotePrefix(std::string_view(cell).substr(1)))
        cell.erase(0, 1);
    return cell;
}

// The reference in brackets at the start of a line, "[Бытие 1:3-5] …", in
// `inside`; true when it is a place, read into `place`.
bool ReadBracketReference(std::string_view field, int line, TPlace& place, std::string_view& inside,
                          const std::function<std::string(int book)>& ownName = {}) {
    // Missing brackets are an error at once, but a bracketed text that is no place only gives
    // false, with `inside` set, so that ImportText can still try it as a parallel text's
    // reference.
    if (field.empty() || field.front() != '[')
        throw EMarksFormatError(line, "ожидалась ссылка в квадратных скобках");
    const std::size_t close = field.find(']');
    if (close == std::string_view::npos)
        throw EMarksFormatError(line, "нет закрывающей скобки ссылки");
    inside = field.substr(1, close - 1);
    return ParsePlaceReference(inside, place, ownName);
}

// "c:v" or "c:v-w".
bool IsChapterVerses(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view verses = text.substr(colon + 1);
    const std::size_t dash = verses.find('-');
    int chapter = 0, first = 0, last = 0;
    // With no dash, substr(0, npos) takes all of `verses`, so one call reads the first verse in
    // both forms.
    if (!ParseNumber(text.substr(0, colon), chapter) || !ParseNumber(verses.substr(0, dash), first) ||
        chapter < 1 || first < 1)
        return false;
    return dash == std::string_view::npos || (ParseNumber(verses.substr(dash + 1), last) && last >= first);
}

// Whether a reference in brackets is one the reading window's copy writes
// for a text shown beside the main one: "<book> <references> <short name>",
// as in "[Psalms 23:1 KJV] …" or "[Psalms 9:21, 10:1 KJV] …" (references
// "c:v", "c:v-w", ", " between them; the book as that text names it). Its
// short name goes to `shortName`. Asked only of one that is no place.
bool IsParallelReference(std::string_view inside, std::string& shortName) {
    // Works from the end backwards, as the book name may hold spaces itself. For "Psalms 9:21,
    // 10:1 KJV" it takes off "KJV", then "10:1", then "9:21," with its comma, and stops at
    // "Psalms", having counted two references.
    const std::size_t last = inside.rfind(' ');
    if (last == std::string_view::npos || last + 1 == inside.size())
        return false;
    const std::string_view name = inside.substr(last + 1);
    inside = inside.substr(0, last);
    int references = 0;
    for (;;) {
        const std::size_t space = inside.rfind(' ');
        if (space == std::string_view::npos)
            break;
        std::string_view reference = inside.substr(space + 1);
        // Each but the last ends in the comma before the next one.
        if (references > 0) {
            if (reference.empty() || reference.back() != ',')
                break;
            reference.remove_suffix(1);
        }
        if (!IsChapterVerses(reference))
            break;
        ++references;
        inside = inside.substr(0, space);
    }
    // At least one reference and something of a book name must be there: "1:2 KJV" fails, because
    // no space is left before "1:2" and nothing gets counted.
    if (references == 0 || inside.find_first_not_of(' ') == std::string_view::npos)
        return false;
    shortName = std::string(name);
    return true;
}

} // namespace

// `what` is put in the middle of a sentence, so it is passed without a final full stop. The
// closing words promise that nothing was imported, which holds as long as the importers throw
// before handing over any result.
EMarksFormatError::EMarksFormatError(int line, const std::string& what)
    : EMarksError("Строка " + std::to_string(line) + ": " + what + ". Ничего не импортировано."),
      FLine(line) {}

// Book numbers start at 1 and the array at 0. A number outside the range is written as "?" instead
// of reading past the array.
std::string PlaceReference(const TPlace& place) {
    return PlaceReference(place, place.Book >= 1 && place.Book <= kBookCount
                                     ? std::string_view(BookNames[static_cast<std::size_t>(place.Book - 1)])
                                     : std::string_view("?"));
}

// A single verse is written without a dash: verses 3 to 3 of chapter 1 give "1:3", verses 3 to 5
// give "1:3-5".
std::string PlaceReference(const TPlace& place, std::string_view bookName) {
    std::string out(bookName);
    out += ' ' + std::to_string(place.Chapter) + ':' + std::to_string(place.FirstVerse);
    if (place.LastVerse != place.FirstVerse)
        out += '-' + std::to_string(place.LastVerse);
    return out;
}

bool ParsePlaceReference(std::string_view text, TPlace& place,
                         const std::function<std::string(int book)>& ownName) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // The last space parts the name from the numbers, so names with spaces or a leading number
    // stay whole. A space inside the numbers, as in "1:3 - 5", therefore makes the reference
    // unreadable.
    const std::size_t space = text.rfind(' ');
    if (space == std::string_view::npos)
        return false;
    const std::string_view name = text.substr(0, space);
    const std::string_view numbers = text.substr(space + 1);
    int book = 0;
    // The names that PlaceReference writes by default are tried first, so an exported reference
    // finds its own book before the looser lookups below get a say.
    for (int i = 0; i < kBookCount && book == 0; ++i)
        if (name == BookNames[static_cast<std::size_t>(i)])
            book = i + 1;
    if (book == 0)
        book = BookFromSpelling(name);
    if (book == 0)
        book = BookFromOwnName(name, ownName);
    if (book == 0)
        return false;
    const std::size_t colon = numbers.find(':');
    if (colon == std::string_view::npos)
        return false;
    int chapter = 0, first = 0, last = 0;
    const std::string_view verses = numbers.substr(colon + 1);
    const std::size_t dash = verses.find('-');
    if (!ParseNumber(numbers.substr(0, colon), chapter) || !ParseNumber(verses.substr(0, dash), first))
        return false;
    if (dash == std::string_view::npos)
        last = first;
    else if (!ParseNumber(verses.substr(dash + 1), last))
        return false;
    // Filled apart from `place`, which is changed only when the whole reference has proved valid.
    TPlace p;
    p.Book = book;
    p.Chapter = chapter;
    p.FirstVerse = first;
    p.LastVerse = last;
    if (!IsValidPlace(p))
        return false;
    place = p;
    return true;
}

// Each line is "[reference] verses", the note, the labels and, only for a numbering other than
// kSynodal, its name as a fourth field. The dates are not written, so they don't survive this
// format. Without a versesText function the verses are left empty.
std::string ExportText(const std::vector<TBookmark>& bookmarks, const TVersesText& versesText) {
    std::string out;
    for (const TBookmark& b : bookmarks) {
        out +=
            '[' + PlaceReference(b.Place) + "] " + OneLine(versesText ? versesText(b.Place) : std::string());
        out += '\t' + EscapeNote(b.Note) + '\t' + JoinLabels(b.Labels);
        if (b.Place.Versification != kSynodal)
            out += '\t' + b.Place.Versification;
        out += '\n';
    }
    return out;
}

std::vector<TBookmark> ImportText(std::string_view data, const std::string& copyVersification,
                                  const std::function<std::string(int book)>& ownName) {
    data = StripBom(data);
    std::vector<TBookmark> out;
    int line = 0;
    // Whether the line before was a line of copied verses, which the lines
    // of the texts shown beside the main one may follow.
    bool afterCopy = false;
    std::size_t start = 0;
    while (start < data.size()) {
        ++line;
        // Lines end in LF, CR LF or a CR alone (no field holds a bare CR:
        // the note writes it "\r").
        std::size_t end = data.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = data.size();
        std::string_view text = data.substr(start, end - start);
        // CR LF is passed as one line end; otherwise its LF would count as a further blank line
        // and the line numbers in messages would drift. At the end of the data `start` becomes
        // size + 1, which ends the loop.
        start = end + (data.substr(end, 2) == "\r\n" ? 2 : 1);
        // Blank lines are counted but leave `afterCopy` as it was, so one may stand between a
        // copied line and its parallel texts.
        if (text.find_first_not_of(' ') == std::string_view::npos)
            continue;
        // Checked line by line so that the message can name the line.
        if (!IsValidUtf8(text))
            throw EMarksFormatError(line, "текст не в кодировке UTF-8");
        TBookmark b;
        std::string_view reference;
        // Only the part before the first tab is looked at, so a bracket in the note or the labels
        // can't close the reference.
        if (!ReadBracketReference(text.substr(0, text.find('\t')), line, b.Place, reference, ownName)) {
            std::string shortName;
            if (!IsParallelReference(reference, shortName))
                throw EMarksFormatError(line, "неверная ссылка «" + std::string(reference) + "»");
            // `afterCopy` stays true past the `continue` below, so several parallel texts may
            // follow one copied line.
            if (!afterCopy)
                throw EMarksFormatError(line, "строка текста «" + shortName +
                                                  "», показанного рядом с основным, без строки основного "
                                                  "текста перед ней");
            // The same verses as the main text's line above, in another
            // text: that line's bookmark holds them.
            continue;
        }
        const std::vector<std::string_view> fields = SplitTabs(text);
        if (fields.size() > 4)
            throw EMarksFormatError(line, "лишние поля");
        // An exported line always has its note and labels fields; a line
        // without them is a copy of verses, numbered as the text on show.
        afterCopy = fields.size() == 1;
        // An invalid name given by the caller is passed over without an error, unlike one written
        // in the file's fourth field.
        if (fields.size() == 1 && IsValidVersificationName(copyVersification))
            b.Place.Versification = copyVersification;
        if (fields.size() > 1 && !UnescapeNote(fields[1], b.Note))
            throw EMarksFormatError(line, "неверная обратная косая черта в заметке");
        if (fields.size() > 2)
            b.Labels = SplitLabels(std::string(fields[2]));
        if (fields.size() > 3) {
            b.Place.Versification = std::string(fields[3]);
            if (!IsValidVersificationName(b.Place.Versification))
                throw EMarksFormatError(line, "неверное имя нумерации «" + b.Place.Versification + "»");
        }
        // Comes last, once the numbering has been settled by the lines above, so that
        // ClampToChapter gets the complete place.
        b.Place = ClampToChapter(b.Place);
        out.push_back(std::move(b));
    }
    return out;
}

std::string CsvHeader() {
    std::string out;
    for (int i = 0; i < kCsvColumnCount; ++i)
        out += (i ? "," : "") + std::string(kCsvColumns[i]);
    return out;
}

// Unlike ExportText, line breaks in verses and notes are kept, since CsvField quotes them. The
// dates go in without CsvField, as FormatUtc writes only digits, dashes, colons, T and Z.
std::string ExportCsv(const std::vector<TBookmark>& bookmarks, const TVersesText& versesText) {
    // The byte order mark tells a spreadsheet the file is UTF-8.
    std::string out = std::string(kBom) + CsvHeader() + "\r\n";
    for (const TBookmark& b : bookmarks) {
        out += CsvField(PlaceReference(b.Place)) + ',' +
               CsvField(versesText ? versesText(b.Place) : std::string()) + ',' + CsvField(b.Note) + ',' +
               CsvField(JoinLabels(b.Labels)) + ',' + FormatUtc(b.Created) + ',' + FormatUtc(b.Modified) +
               ',' + CsvField(b.Place.Versification) + "\r\n";
    }
    return out;
}

std::vector<TBookmark> ImportCsv(std::string_view data) {
    // Only this version's files, which begin with the byte order mark, put
    // quotes in front of fields; earlier ones' are read as they stand.
    const bool quotePrefixes = data.substr(0, kBom.size()) == kBom;
    // Must come after the test above, which looks for the very mark removed here.
    data = StripBom(data);
    if (!IsValidUtf8(data)) {
        // Name the first line that is not UTF-8.
        int line = 1;
        // Cuts at LF only, as the record reader below counts lines. The loop also ends at the last
        // line, so it can't run past the data.
        std::size_t start = 0;
        for (;;) {
            std::size_t end = data.find('\n', start);
            if (end == std::string_view::npos)
                end = data.size();
            if (!IsValidUtf8(data.substr(start, end - start)) || end == data.size())
                break;
            start = end + 1;
            ++line;
        }
        throw EMarksFormatError(line, "текст не в кодировке UTF-8");
    }
    // Records as lists of fields, each with the line it starts on.
    std::vector<std::pair<int, std::vector<std::string>>> records;
    int line = 1;
    std::size_t i = 0;
    while (i < data.size()) {
        const int recordLine = line;
        std::vector<std::string> fields;
        for (;;) {
            std::string field;
            // A quote opens a field only as its very first character; one met later in an unquoted
            // field is an error, so a space before the quote is refused too.
            if (i < data.size() && data[i] == '"') {
                ++i;
                for (;;) {
                    // Names the line where the record starts, because by now `line` has run on to
                    // the end of the file.
                    if (i >= data.size())
                        throw EMarksFormatError(recordLine, "кавычка поля не закрыта");
                    const char c = data[i++];
                    if (c == '"') {
                        // Two quotes in a row stand for one and the field goes on; a single one
                        // closes it.
                        if (i < data.size() && data[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n')
                        ++line;
                    field += c;
                }
                if (i < data.size() && data[i] != ',' && data[i] != '\r' && data[i] != '\n')
                    throw EMarksFormatError(line, "после закрывающей кавычки должна быть запятая");
            } else {
                while (i < data.size() && data[i] != ',' && data[i] != '\r' && data[i] != '\n') {
                    if (data[i] == '"')
                        throw EMarksFormatError(line, "кавычка внутри поля без кавычек");
                    field += data[i++];
                }
            }
            // Added even when empty, and a comma always leads to another field, so "a," at the end
            // of the file gives "a" and "".
            fields.push_back(std::move(field));
            if (i < data.size() && data[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        // A CR is accepted before an LF or as the last character of the file.
        if (i < data.size() && data[i] == '\r') {
            ++i;
            if (i < data.size() && data[i] != '\n')
                throw EMarksFormatError(line, "одиночный символ возврата каретки");
        }
        if (i < data.size() && data[i] == '\n') {
            ++i;
            ++line;
        }
        // A blank line is no record.
        if (fields.size() == 1 && fields[0].empty())
            continue;
        // Done after the CSV quoting is undone, because CsvField puts its leading quote inside the
        // double quotes.
        if (quotePrefixes)
            for (std::string& field : fields)
                field = UnquotedCell(std::move(field));
        records.emplace_back(recordLine, std::move(fields));
    }
    if (records.empty())
        throw EMarksFormatError(1, "нет заголовка CSV");
    const std::vector<std::string>& header = records.front().second;
    const int columns = static_cast<int>(header.size());
    // Fewer columns are allowed only from the right: 4 to 7 of them, in the fixed order. The lower
    // limit also makes fields[0] to fields[3] below present in each record, once its count has
    // been matched with the header's.
    if (columns < kCsvRequiredColumns || columns > kCsvColumnCount)
        throw EMarksFormatError(records.front().first,
                                "заголовок CSV не тот: ожидался «" + CsvHeader() + "»");
    for (int c = 0; c < columns; ++c)
        if (header[static_cast<std::size_t>(c)] != kCsvColumns[c])
            throw EMarksFormatError(records.front().first,
                                    "заголовок CSV не тот: ожидался «" + CsvHeader() + "»");

    std::vector<TBookmark> out;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& [at, fields] = records[r];
        if (static_cast<int>(fields.size()) != columns)
            throw EMarksFormatError(at, "ожидалось полей: " + std::to_string(columns) + ", а их " +
                                            std::to_string(fields.size()));
        TBookmark b;
        if (!ParsePlaceReference(fields[0], b.Place))
            throw EMarksFormatError(at, "неверная ссылка «" + fields[0] + "»");
        // fields[1], the verses' text, is passed over: the place alone says which verses are
        // meant.
        b.Note = fields[2];
        b.Labels = SplitLabels(fields[3]);
        // A missing column or an empty cell leaves the date as a new TBookmark has it; with 5
        // columns only Created is read.
        for (int c : {4, 5}) {
            if (columns <= c || fields[static_cast<std::size_t>(c)].empty())
                continue;
            std::int64_t& date = c == 4 ? b.Created : b.Modified;
            if (!ParseUtc(fields[static_cast<std::size_t>(c)], date))
                throw EMarksFormatError(at, "неверная дата «" + fields[static_cast<std::size_t>(c)] + "»");
        }
        if (columns > 6) {
            b.Place.Versification = fields[6];
            if (!IsValidVersificationName(b.Place.Versification))
                throw EMarksFormatError(at, "неверное имя нумерации «" + b.Place.Versification + "»");
        }
        b.Place = ClampToChapter(b.Place);
        out.push_back(std::move(b));
    }
    return out;
}

std::string ReadBookmarkFile(const std::string& path) {
    const auto fail = [&](const std::string& why) {
        return EMarksError("Не удалось прочитать файл закладок " + path + ": " + why);
    };
    // Only a regular file is opened, and one put in its place meanwhile is
    // not read (core/regular_file.h); what else was there is looked up
    // only for the message.
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        // Copied at once, as later calls may change errno.
        const int error = errno;
        if (error != EINVAL)
            throw fail(std::strerror(error));
        struct stat st {};
        const bool folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        throw fail(folder ? "это папка" : "это не обычный файл (а устройство, канал или сокет)");
    }
    const auto tooLarge = [&] {
        return fail("файл больше " + std::to_string(kMaxBookmarkFileBytes / (1024 * 1024)) +
                    " МБ, предела для файла закладок");
    };
    std::string data;
    // The descriptor is a plain int that nothing closes by itself, so each throw below, a failed
    // allocation included, has to pass through the catch.
    try {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            throw fail(std::strerror(errno));
        // Tested before reserve(), so that an oversized file doesn't first claim its memory.
        if (st.st_size > static_cast<off_t>(kMaxBookmarkFileBytes))
            throw tooLarge();
        data.reserve(static_cast<std::size_t>(st.st_size));
        // Read to the end, at most one byte past the limit (a file may grow
        // while it is read).
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A signal interrupted the read before any data came; it is simply repeated. A short
            // read is no end of file either, only 0 is.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw fail(std::strerror(errno));
            if (n == 0)
                break;
            data.append(buffer, static_cast<std::size_t>(n));
            if (data.size() > kMaxBookmarkFileBytes)
                throw tooLarge();
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return data;
}

// Seconds count from 1970 in UTC: 86400 gives "1970-01-02T00:00:00Z". For years of four digits
// this is the form that ParseUtc demands.
std::string FormatUtc(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool ParseUtc(std::string_view text, std::int64_t& seconds) {
    // Exactly "YYYY-MM-DDTHH:MM:SSZ".
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return false;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ParseNumber(text.substr(0, 4), y) || !ParseNumber(text.substr(5, 2), mo) ||
        !ParseNumber(text.substr(8, 2), d) || !ParseNumber(text.substr(11, 2), h) ||
        !ParseNumber(text.substr(14, 2), mi) || !ParseNumber(text.substr(17, 2), s))
        return false;
    // February has 29 here; the leap year test below refuses the day in other years. 2000 passes
    // by the 400 rule, 2100 does not.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays, so the order of these conditions matters. A
    // leap second (60) is refused.
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || s > 59)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (mo == 2 && d == 29 && !leap)
        return false;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: March 2024 is 124 and 2. timegm then reads
    // the fields as UTC, where mktime would apply the local time zone and shift the dates.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    seconds = static_cast<std::int64_t>(timegm(&tm));
    return true;
}

} // namespace lumeria::marks
