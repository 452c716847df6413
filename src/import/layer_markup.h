// What the format readers share to keep a text's layer: layer markup built
// piece by piece (the body of a note, a heading), lists of references read
// into links, and Strong's numbers and morphology in their one spelling.
// Internal to the import library.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace lumeria::import {

// Layer markup (see core/text_layer.h) built as a reader meets the text:
// plain text in the current look (italic, bold), and links. Blanks and line
// ends are joined into one blank, none at the ends, as in a verse.
class TMarkupText {
public:
    // The look of the text appended from now on.
    void SetLook(bool italic, bool bold) {
        FItalic = italic;
        FBold = bold;
    }
    // Adds plain text; false as soon as the markup is longer than a verse
    // may be (a note of that size is a fault of the input).
    [[nodiscard]] bool Append(QStringView text);
    // Adds `text` as a link to `to` (an OSIS reference).
    [[nodiscard]] bool AppendLink(const QString& to, QStringView text);
    // A break between words.
    void Separate() { FBlank = true; }
    bool IsEmpty() const { return FOut.isEmpty(); }
    // The markup so far, its elements closed; the builder is left empty.
    QString Take();

private:
    void Put(QChar ch);
    void Open(bool italic, bool bold);
    void Close();
    void Blank();

    QString FOut;
    bool FItalic = false, FBold = false;         // the look asked for
    bool FOpenItalic = false, FOpenBold = false; // the elements open in FOut
    bool FBlank = false;
};

// The catalogue number of a book as a text names it in a reference
// ("Ps", "JHN", "От Иоанна"), 0 when it names none.
using TBookNamer = std::function<int(QStringView name)>;

// Where the references of a list stand when one leaves out its book or
// chapter: the book and chapter named last (at first the note's own).
struct TReferencePlace {
    int book = 0;
    int chapter = 0;
};

// Appends `text`, references as a text writes them ("Ps 23:1; Jn 3:16-18",
// "Mt 5:3-12; 6:9", "Rom 5:8, 6:23", "(Mk 1:2-8)"), to `out`: each
// reference it can read becomes a link whose `to` is the OSIS reference
// ("Ps.23.1", "John.3.16-John.3.18", "Matt.5"); what it cannot read stays
// text. A reference without a book is in the book of the one before it
// (first `place`'s); a number after a comma is a verse of the chapter named
// before it, or a chapter where that named none. False as for Append.
[[nodiscard]] bool AppendReferences(TMarkupText& out, QStringView text, TReferencePlace& place,
                                    const TBookNamer& names);

// The OSIS reference of a verse or a range ("Ps.23.1", "John.3.16-John.3.18",
// "Gen.1-Gen.2", "Matt.5"): verse 0 names the whole chapter; a range ends at
// `lastChapter`:`lastVerse` where that is not the start.
QString OsisReference(int book, int chapter, int verse, int lastChapter = 0, int lastVerse = 0);

// Strong's numbers as the layer keeps them: each a capital G or H and its
// number without leading zeros ("G26", "H7225"), blank-separated, from a
// source's list (comma or blank separated, "G0026", "h7225", "strong:H853",
// "H1254a": the letter after the number is left out). A bare number takes
// `prefix` ('G' in the New Testament, 'H' in the Old). Anything else in the
// list is left out; empty when nothing is left.
QString StrongNumbers(QStringView list, QChar prefix);

// Morphology as the layer keeps it: the source's codes without a scheme's
// prefix ("robinson:N-NSF" gives "N-NSF", "strongMorph:TH8804" "TH8804").
QString Morphology(QStringView codes);

// The prefix of a bare Strong's number in catalogue book `book`.
inline QChar StrongPrefix(int book) {
    return book >= 40 ? QLatin1Char('G') : QLatin1Char('H');
}

} // namespace lumeria::import
