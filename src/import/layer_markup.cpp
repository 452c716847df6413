/*
 * Turns text and Bible references met by the format readers into layer markup, and brings Strong's
 * numbers and morphology codes to one spelling. AppendReferences cuts a list at commas and
 * semicolons and gives the pieces to ReadPiece, which finds the numbers with ReadNumbers, the book
 * with the caller's namer and the target with OsisReference. The result goes into a TMarkupText as
 * plain text or as a link. The caller's TReferencePlace carries the last book and chapter from
 * piece to piece, so a list must be read in text order. TMarkupText holds blanks and changes of
 * look back until a visible character comes; Take closes what is open and hands the text over.
 */
#include "import/layer_markup.h"

#include "core/limits.h"
#include "import/importer.h"

#include <QStringList>

#include <cstddef>

namespace lumeria::import {

namespace {

// The no-break space counts as a blank as well, so it is joined with its neighbours and separates
// the words of a book's name.
bool IsSpace(QChar ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\f' || ch == u'\v' ||
           ch == QChar(0x00A0);
}

// A range may be set with the plain hyphen or with any of U+2010 to U+2014; all read the same.
bool IsDash(QChar ch) {
    return ch == u'-' || ch == QChar(0x2010) || ch == QChar(0x2011) || ch == QChar(0x2012) ||
           ch == QChar(0x2013) || ch == QChar(0x2014);
}

bool IsAsciiDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

// A double quote passes unchanged, which is right in text; AppendLink replaces it before an
// attribute value gets here.
void AppendEscaped(QString& out, QChar ch) {
    if (ch == u'&')
        out += QLatin1String("&amp;");
    else if (ch == u'<')
        out += QLatin1String("&lt;");
    else if (ch == u'>')
        out += QLatin1String("&gt;");
    else
        out += ch;
}

// The numbers at the end of one reference: "3", "3:16", "3:16-18",
// "3:16-4:2", "1-2", "3.16", with a letter after a verse ("16a") allowed.
struct TNumbers {
    // The first number written. ReadPiece takes it as a verse when the piece continues a list of
    // verses.
    int chapter = 0;
    int verse = 0;     // 0: none written
    // A verse or a chapter, depending on the rest: 18 in "3:16-18" is a verse, 4 in "3:16-4:2" and
    // 2 in "1-2" are chapters.
    int last = 0;      // after the dash, 0: none
    int lastVerse = 0; // "4:2" after the dash: last is its chapter
    bool hasVerse = false;
};

// Takes at most four digits and moves `i` past them. 0 means no usable number: no digit, a value
// of zero, or a fifth digit. "12345" stops after 1234, sees the 5 and gives 0 rather than a cut
// number.
int ReadNumber(QStringView text, qsizetype& i) {
    const qsizetype start = i;
    while (i < text.size() && IsAsciiDigit(text[i]) && i - start < 4)
        ++i;
    if (i == start || (i < text.size() && IsAsciiDigit(text[i])))
        return 0;
    return text.sliced(start, i - start).toInt();
}

void SkipSpaces(QStringView text, qsizetype& i) {
    while (i < text.size() && IsSpace(text[i]))
        ++i;
}

// Reads `text` from `i` to its end as the numbers of a reference.
bool ReadNumbers(QStringView text, qsizetype i, TNumbers& n) {
    // `n` has a meaning only when this returns true; a failure half-way leaves the numbers read so
    // far in it.
    n = {};
    n.chapter = ReadNumber(text, i);
    if (n.chapter == 0)
        return false;
    // Looks ahead with its own index, so `i` moves only when a colon or full stop and a verse
    // really follow.
    qsizetype at = i;
    SkipSpaces(text, at);
    if (at < text.size() && (text[at] == u':' || text[at] == u'.')) {
        ++at;
        SkipSpaces(text, at);
        n.verse = ReadNumber(text, at);
        if (n.verse == 0)
            return false;
        n.hasVerse = true;
        if (at < text.size() && text[at].isLower() && text[at].unicode() < 128)
            ++at; // "16a": part of a verse
        i = at;
    }
    at = i;
    SkipSpaces(text, at);
    if (at < text.size() && IsDash(text[at])) {
        ++at;
        SkipSpaces(text, at);
        n.last = ReadNumber(text, at);
        if (n.last == 0)
            return false;
        qsizetype colon = at;
        SkipSpaces(text, colon);
        // A chapter after the dash needs a verse before it: "1-2:3" leaves ":3" unread and fails
        // the test at the end.
        if (n.hasVerse && colon < text.size() && (text[colon] == u':' || text[colon] == u'.')) {
            ++colon;
            SkipSpaces(text, colon);
            n.lastVerse = ReadNumber(text, colon);
            if (n.lastVerse == 0)
                return false;
            at = colon;
        }
        if (at < text.size() && text[at].isLower() && text[at].unicode() < 128)
            ++at;
        i = at;
    }
    SkipSpaces(text, i);
    // The whole rest has to be used up, so "3:16 ff" is no reference.
    return i == text.size();
}

// One reference of a list: `piece` without the blanks at its ends. Where it
// reads as one, `lead` is the text before it that names no book ("see"),
// `core` the reference itself and `to` its OSIS reference.
struct TPiece {
    QStringView lead;
    QStringView core;
    QString to;
    bool verse = false; // it names a verse, not a whole chapter
};

// Tries the digit runs from left to right and takes the first from which the piece reads as
// numbers to its very end. In "1 Cor 13:4" the run "1" fails at the C, then "13:4" fits and "1
// Cor" is left as the prefix. `place` and `out` change only when this returns true.
bool ReadPiece(QStringView piece, bool verseList, TReferencePlace& place, const TBookNamer& names,
               TPiece& out) {
    for (qsizetype p = 0; p < piece.size(); ++p) {
        // Starts at the first digit of a run, otherwise "23" could also be tried as "3".
        if (!IsAsciiDigit(piece[p]) || (p > 0 && IsAsciiDigit(piece[p - 1])))
            continue;
        TNumbers n;
        if (!ReadNumbers(piece, p, n))
            continue;
        QStringView prefix = piece.first(p).trimmed();
        int book = 0;
        qsizetype coreStart = p;
        if (prefix.isEmpty()) {
            book = place.book;
        } else {
            // The book's name, or the last words before the numbers ("see
            // Ps 23:1"); what is before them stays text. A book's name has
            // at most four words ("The Song of Songs").
            qsizetype from = prefix.size();
            for (int words = 0; words < 4 && from > 0; ++words) {
                while (from > 0 && IsSpace(prefix[from - 1]))
                    --from;
                while (from > 0 && !IsSpace(prefix[from - 1]))
                    --from;
            }
            // The longest name is tried first, then one word less from the left. "see 1 Cor" is
            // asked as "see 1 Cor" and then "1 Cor", so the numbered book is found before a bare
            // "Cor" is tried.
            while (from < prefix.size()) {
                book = names ? names(prefix.sliced(from)) : 0;
                if (book != 0) {
                    // `prefix` is a trimmed view into `piece`; the distance between their data
                    // turns an index in one into an index in the other.
                    coreStart = (prefix.data() - piece.data()) + from;
                    break;
                }
                while (from < prefix.size() && !IsSpace(prefix[from]))
                    ++from;
                while (from < prefix.size() && IsSpace(prefix[from]))
                    ++from;
            }
            // Words that name no book refuse the piece instead of falling back on the book named
            // last, so "page 12" does not turn into a link to its chapter 12.
            if (book == 0)
                return false;
        }
        if (book == 0)
            return false;
        int chapter = n.chapter;
        int verse = n.verse;
        int lastChapter = 0;
        int lastVerse = 0;
        if (prefix.isEmpty() && verseList && !n.hasVerse) {
            // "Jn 3:16,18": a verse (or verses) of the chapter named before.
            if (place.chapter == 0)
                return false;
            chapter = place.chapter;
            verse = n.chapter;
            if (n.last != 0) {
                lastChapter = chapter;
                lastVerse = n.last;
            }
        } else if (n.hasVerse) {
            if (n.lastVerse != 0) {
                lastChapter = n.last;
                lastVerse = n.lastVerse;
            } else if (n.last != 0) {
                lastChapter = chapter;
                lastVerse = n.last;
            }
        } else if (n.last != 0) {
            lastChapter = n.last; // "Gen 1-2": chapters
        }
        // A range running backwards stays text: "4:2-3:16" ends in an earlier chapter, "3:18-16"
        // at an earlier verse of the same one.
        if ((lastChapter != 0 && lastChapter < chapter) ||
            (lastChapter == chapter && lastVerse != 0 && lastVerse < verse))
            return false;
        place.book = book;
        // The end of a range counts as the place named last: in "Jn 3:16-4:2, 5" the 5 is a verse
        // of chapter 4.
        place.chapter = lastChapter != 0 ? lastChapter : chapter;
        // The lead keeps the blank at its end, which gives the word break before the link.
        out.lead = piece.first(coreStart);
        out.core = piece.sliced(coreStart);
        out.to = OsisReference(book, chapter, verse, lastChapter, lastVerse);
        out.verse = verse != 0;
        return true;
    }
    return false;
}

} // namespace

// Italic is closed first because Open writes it inside bold; the other order would cross the
// elements.
void TMarkupText::Close() {
    if (FOpenItalic)
        FOut += QLatin1String("</i>");
    if (FOpenBold)
        FOut += QLatin1String("</b>");
    FOpenItalic = FOpenBold = false;
}

void TMarkupText::Open(bool italic, bool bold) {
    if (italic == FOpenItalic && bold == FOpenBold)
        return;
    Close();
    if (bold)
        FOut += QLatin1String("<b>");
    if (italic)
        FOut += QLatin1String("<i>");
    FOpenItalic = italic;
    FOpenBold = bold;
}

// A pending blank is written only after some text, so none stands at the start; Take drops one
// pending at the end.
void TMarkupText::Blank() {
    if (FBlank && !FOut.isEmpty())
        FOut += u' ';
    FBlank = false;
}

void TMarkupText::Put(QChar ch) {
    // A blank between two looks stands outside both.
    if (FItalic != FOpenItalic || FBold != FOpenBold)
        Close();
    Blank();
    Open(FItalic, FBold);
    AppendEscaped(FOut, ch);
}

// The length is checked once, after all of `text` is in, and counts elements and escapes too.
// After false the text stays appended.
bool TMarkupText::Append(QStringView text) {
    for (QChar ch : text) {
        if (IsSpace(ch))
            FBlank = true;
        else
            Put(ch);
    }
    return static_cast<std::size_t>(FOut.size()) <= kMaxVerseBytes;
}

// The link element opens at the first visible character. Text of blanks alone therefore leaves no
// empty link, a blank in front stands outside it, and a blank at the end waits until after it.
bool TMarkupText::AppendLink(const QString& to, QStringView text) {
    bool opened = false;
    for (QChar ch : text) {
        if (IsSpace(ch)) {
            FBlank = true;
            continue;
        }
        if (!opened) {
            if (FItalic != FOpenItalic || FBold != FOpenBold)
                Close();
            Blank();
            Open(FItalic, FBold);
            FOut += QLatin1String("<ref to=\"");
            // The attribute is enclosed in double quotes, so one inside the target becomes an
            // apostrophe.
            for (QChar c : to)
                AppendEscaped(FOut, c == u'"' ? QChar(u'\'') : c);
            FOut += QLatin1String("\">");
            opened = true;
        } else if (FBlank) {
            FOut += u' ';
            FBlank = false;
        }
        AppendEscaped(FOut, ch);
    }
    if (opened)
        FOut += QLatin1String("</ref>");
    return static_cast<std::size_t>(FOut.size()) <= kMaxVerseBytes;
}

// The look asked for with SetLook stays in force; a builder used again starts its next text in it.
QString TMarkupText::Take() {
    Close();
    FBlank = false;
    return std::exchange(FOut, QString());
}

// `book` must be in 1..66: otherwise the abbreviation is empty and the reference would begin with
// a full stop.
QString OsisReference(int book, int chapter, int verse, int lastChapter, int lastVerse) {
    const QString name = StandardAbbreviation(book);
    auto one = [&name](int c, int v) {
        QString ref = name + u'.' + QString::number(c);
        if (v > 0)
            ref += u'.' + QString::number(v);
        return ref;
    };
    QString ref = one(chapter, verse);
    // A range ending where it starts is written as a single place: chapter 3, verse 16 to 16 gives
    // the one verse, and chapters 1 to 1 the one chapter.
    if (lastChapter > 0 && (lastChapter != chapter || lastVerse != verse))
        ref += u'-' + one(lastChapter, lastVerse);
    return ref;
}

bool AppendReferences(TMarkupText& out, QStringView text, TReferencePlace& place, const TBookNamer& names) {
    qsizetype start = 0;
    bool verseList = false; // the piece before, in the same list, named a verse
    // The bound takes in the end of the text, so an empty text or one ending in a comma gives a
    // last, empty piece; the break below ends the loop.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u';' && text[end] != u',')
            ++end;
        QStringView piece = text.sliced(start, end - start);
        // Blanks, brackets and a full stop around a reference are text.
        qsizetype a = 0;
        qsizetype b = piece.size();
        while (a < b && (IsSpace(piece[a]) || piece[a] == u'(' || piece[a] == u'['))
            ++a;
        while (b > a && (IsSpace(piece[b - 1]) || piece[b - 1] == u')' || piece[b - 1] == u']' ||
                         piece[b - 1] == u'.'))
            --b;
        TPiece read;
        bool ok = true;
        if (a < b && ReadPiece(piece.sliced(a, b - a), verseList, place, names, read)) {
            // The four parts put the piece together again as written, so linking loses no words or
            // brackets.
            ok = out.Append(piece.first(a)) && out.Append(read.lead) && out.AppendLink(read.to, read.core) &&
                 out.Append(piece.sliced(b));
            verseList = read.verse;
        } else {
            ok = out.Append(piece);
            // A piece that is no reference ends the run of verses; a bare number after it is read
            // as a chapter.
            verseList = false;
        }
        if (!ok)
            return false;
        if (end == text.size())
            break;
        // In "Jn 3:16; 18" the 18 is thus a chapter, while in "Jn 3:16, 18" it is a verse of
        // chapter 3.
        if (text[end] == u';')
            verseList = false;
        if (!out.Append(text.sliced(end, 1)))
            return false;
        start = end + 1;
    }
    return true;
}

QString StrongNumbers(QStringView list, QChar prefix) {
    QString numbers;
    qsizetype i = 0;
    while (i < list.size()) {
        while (i < list.size() && (IsSpace(list[i]) || list[i] == u',' || list[i] == u';'))
            ++i;
        qsizetype end = i;
        while (end < list.size() && !IsSpace(list[end]) && list[end] != u',' && list[end] != u';')
            ++end;
        QStringView token = list.sliced(i, end - i);
        // Moves on before the token is judged, so that skipping a bad one cannot stall the loop.
        i = end;
        if (token.startsWith(u"strong:", Qt::CaseInsensitive))
            token = token.sliced(7);
        // A letter of the token's own wins over `prefix`. "strong:H01254a" loses its scheme, gives
        // H, then the digits 01254 with the "a" left out, and ends as "H1254".
        QChar letter = prefix;
        if (!token.isEmpty() && (token[0].toUpper() == u'G' || token[0].toUpper() == u'H')) {
            letter = token[0].toUpper();
            token = token.sliced(1);
        }
        qsizetype digits = 0;
        while (digits < token.size() && IsAsciiDigit(token[digits]))
            ++digits;
        // A letter or two after the number marks a part of its entry.
        qsizetype rest = digits;
        while (rest < token.size() && rest - digits < 2 && token[rest].isLetter() &&
               token[rest].unicode() < 128)
            ++rest;
        // Without digits, or with anything but one or two ASCII letters after them, the token is
        // no number and is left out.
        if (digits == 0 || rest != token.size())
            continue;
        QStringView number = token.first(digits);
        // The last digit stays even when it is a zero, so "000" becomes "0" and is dropped by the
        // test below.
        while (number.size() > 1 && number[0] == u'0')
            number = number.sliced(1);
        if (number == u"0" || number.size() > 6)
            continue;
        // Each number once.
        bool seen = false;
        // Compares whole entries, not parts of the string: "G2" is not taken as seen because "G26"
        // is there.
        for (qsizetype at = 0; !seen && at < numbers.size();) {
            qsizetype next = numbers.indexOf(u' ', at);
            if (next < 0)
                next = numbers.size();
            const QStringView have = QStringView(numbers).sliced(at, next - at);
            seen = have.size() == number.size() + 1 && have[0] == letter && have.sliced(1) == number;
            at = next + 1;
        }
        if (seen)
            continue;
        if (!numbers.isEmpty())
            numbers += u' ';
        numbers += letter;
        numbers += number;
    }
    return numbers;
}

QString Morphology(QStringView codes) {
    codes = codes.trimmed();
    if (!codes.contains(u':') && !codes.contains(u' '))
        return codes.toString(); // the usual case: one code, no scheme
    QStringList out;
    for (QStringView code : codes.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = code.indexOf(u':');
        // Only letters before the first colon make a scheme; a code starting with a colon, or with
        // a digit before it, keeps it.
        if (colon > 0) {
            bool scheme = true;
            for (QChar ch : code.first(colon))
                scheme = scheme && ch.isLetter();
            if (scheme)
                code = code.sliced(colon + 1);
        }
        if (!code.isEmpty())
            out += code.toString();
    }
    return out.join(u' ');
}

} // namespace lumeria::import
