#include "import/usfm.h"

#include "core/bible.h"
#include "core/book_names.h"
#include "core/versification.h"
#include "import/builder.h"
#include "import/layer_markup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <zip.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace lumeria::import {

namespace {

// The Paratext book codes of the 66 books in the Western order.
constexpr std::array<const char*, kBookCount> kBookCodes = {
    "GEN", "EXO", "LEV", "NUM", "DEU", "JOS", "JDG", "RUT", "1SA", "2SA", "1KI", "2KI", "1CH", "2CH",
    "EZR", "NEH", "EST", "JOB", "PSA", "PRO", "ECC", "SNG", "ISA", "JER", "LAM", "EZK", "DAN", "HOS",
    "JOL", "AMO", "OBA", "JON", "MIC", "NAM", "HAB", "ZEP", "HAG", "ZEC", "MAL", "MAT", "MRK", "LUK",
    "JHN", "ACT", "ROM", "1CO", "2CO", "GAL", "EPH", "PHP", "COL", "1TH", "2TH", "1TI", "2TI", "TIT",
    "PHM", "HEB", "JAS", "1PE", "2PE", "1JN", "2JN", "3JN", "JUD", "REV",
};

// Catalogue number of a book code; 0 for codes of other books.
int BookFromCode(QStringView code) {
    for (std::size_t i = 0; i < kBookCodes.size(); ++i) {
        if (code.compare(QLatin1String(kBookCodes[i]), Qt::CaseInsensitive) == 0)
            return BookFromWesternNumber(static_cast<int>(i) + 1);
    }
    return 0;
}

// A marker name without its level digits: "q2" -> "q", "toc1" -> "toc".
QStringView BaseName(QStringView name) {
    qsizetype end = name.size();
    while (end > 1 && name[end - 1].isDigit())
        --end;
    return name.first(end);
}

bool OneOf(QStringView name, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

// Paragraph and poetry markers: they separate words, their text stays.
bool IsParagraph(QStringView base) {
    return OneOf(base, {"p",   "m",  "po", "pmo", "pm", "pmc", "pmr", "pi", "mi", "nb",  "cls", "li",
                        "lim", "lh", "lf", "pc",  "pr", "ph",  "q",   "qr", "qc", "qm",  "qd",  "b",
                        "lit", "tr", "tc", "tcr", "th", "thr", "pb",  "sd", "ts", "liv", "litl"});
}

// Titles, the book's front lines and its introduction: their text is
// dropped up to the next paragraph, chapter or verse.
bool IsDroppedParagraph(QStringView base) {
    return OneOf(base, {"ide", "h",  "toc", "toca", "rem", "sts", "usfm", "mt",  "mte",    "sp",  "cl",
                        "cd",  "cp", "imt", "is",   "ip",  "ipi", "im",   "imi", "ipq",    "imq", "ipr",
                        "iq",  "ib", "ili", "iot",  "io",  "iex", "imte", "ie",  "restore"});
}

// Notes and spans whose text is dropped up to their closing marker.
bool IsDroppedSpan(QStringView name) {
    return OneOf(name, {"f", "fe", "ef", "x", "ex", "fig", "rq", "ca", "va", "vp", "cat", "ior", "iqt"});
}

// Character markers: the markup goes, the text stays.
bool IsCharacter(QStringView name) {
    return OneOf(name, {"add", "bk", "dc", "k",  "nd", "ord", "pn",   "png", "addpn", "qt",  "sig",
                        "sls", "tl", "wj", "em", "bd", "it",  "bdit", "no",  "sc",    "sup", "w",
                        "wg",  "wh", "wa", "rb", "qs", "qac", "jmp",  "ndx", "xt",    "lik", "liv"});
}

// The text of one file, decoded; a fault names the first line that is not
// UTF-8.
QString DecodeUtf8(const QByteArray& bytes, const QString& source) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString part = check.decode(QByteArrayView(bytes.constData() + start, end - start));
        Q_UNUSED(part);
        if (check.hasError())
            break;
        start = end + 1;
        ++line;
    }
    Fail(QCoreApplication::translate("Import", "%1:%2: the line is not valid UTF-8").arg(source).arg(line));
}

// Note kinds: what a note marker keeps in the layer.
bool IsFootnote(QStringView name) {
    return OneOf(name, {"f", "fe", "ef"});
}
bool IsCrossReference(QStringView name) {
    return OneOf(name, {"x", "ex"});
}

// Headings: kept as rows above the next verse. Those that give passages
// (\r, \mr, \sr) have their references read as links.
bool IsHeading(QStringView base) {
    return OneOf(base, {"s", "ms", "mr", "sr", "r", "qa"});
}
bool IsReferenceHeading(QStringView base) {
    return OneOf(base, {"mr", "sr", "r"});
}

// The parts of a note's text, each opened by its marker and running to the
// next one (or closed by its own closing marker).
enum class ENotePart {
    Plain,      // \ft, \fl, \fw, \fv, \xta, ...
    Italic,     // quoted or key words: \fq, \fqa, \fk, \xk, \xq
    Left,       // the note's origin reference (\fr, \xo): the note stands at its place already
    References, // \xt: references, read as links
};

// The part a note marker opens; false for a marker that is none.
bool NotePart(QStringView name, ENotePart& part) {
    if (OneOf(name, {"ft", "fl", "fw", "fv", "fdc", "fp", "xta", "xot", "xnt", "xdc"}))
        part = ENotePart::Plain;
    else if (OneOf(name, {"fq", "fqa", "fk", "xk", "xq"}))
        part = ENotePart::Italic;
    else if (OneOf(name, {"fr", "xo", "xop", "fm"}))
        part = ENotePart::Left;
    else if (name == QLatin1String("xt"))
        part = ENotePart::References;
    else
        return false;
    return true;
}

bool IsItalicCharacter(QStringView name) {
    return OneOf(name, {"it", "em", "bdit"});
}
bool IsBoldCharacter(QStringView name) {
    return OneOf(name, {"bd", "bdit"});
}

// The attributes of a word (`\w word|strong="G26" x-morph="..."\w*`) that
// the layer keeps: its Strong's numbers and morphology. A lone value with
// no name (`\w word|H7225\w*`) is taken for Strong's numbers where it reads
// as such.
void WordAttributes(QStringView text, QString& strong, QString& morph, QChar prefix) {
    text = text.trimmed();
    if (!text.contains(u'=')) {
        strong = StrongNumbers(text, prefix);
        return;
    }
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const qsizetype key = i;
        while (i < text.size() && text[i] != u'=' && !IsBlank(text[i]))
            ++i;
        const QStringView name = text.sliced(key, i - key);
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i >= text.size() || text[i] != u'=') {
            ++i;
            continue;
        }
        ++i;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        QStringView value;
        if (i < text.size() && text[i] == u'"') {
            const qsizetype start = ++i;
            while (i < text.size() && text[i] != u'"')
                ++i;
            value = text.sliced(start, i - start);
            ++i;
        } else {
            const qsizetype start = i;
            while (i < text.size() && !IsBlank(text[i]))
                ++i;
            value = text.sliced(start, i - start);
        }
        if (name == u"strong")
            strong = StrongNumbers(value, prefix);
        else if (name == u"x-morph" || name == u"morph")
            morph = Morphology(value);
    }
}

// Where a Psalm's title (\d) goes: into verse 1, as the Synodal numbering
// counts it, or into the layer as a title above verse 1, as the Western
// numberings (KJV) count it.
enum class ETitles {
    InVerse,
    Outside,
    Unknown, // not known yet: the Psalter's verse counts will tell
};

// Where titles go in a text of the numbering `name` (libsword's name), as
// far as that tells.
ETitles TitlesOf(const QString& name) {
    if (name.isEmpty())
        return ETitles::Unknown;
    std::string system = CanonicalVersification(name.toStdString());
    if (system.empty())
        system = name.toStdString();
    // Psalm 3 has eight verses and a title in every numbering; the
    // numberings that count the title as verse 1 give it nine.
    const int count = VersificationVerseCount(system, kPsalterBook, 3);
    if (count == 9)
        return ETitles::InVerse;
    if (count == 8)
        return ETitles::Outside;
    if (name.startsWith(QLatin1String("Synodal"), Qt::CaseInsensitive))
        return ETitles::InVerse;
    return ETitles::Unknown;
}

// A text's own names of books (\h, \toc1..3), for the references of the
// books read after them: normalised spelling -> catalogue number.
using TOwnNames = QHash<QString, int>;

QString NameKey(QStringView name) {
    return QString::fromStdString(NormalizedBookSpelling(name.toUtf8().toStdString()));
}

// One USFM file read into the builder.
class TUsfmFile {
public:
    TUsfmFile(const QString& source, TBibleBuilder& builder, QSet<QString>& unknown, TOwnNames& names,
              const std::function<void(const QString&)>& warn, const TImportLog& log)
        : FSource(source), FBuilder(builder), FUnknown(unknown), FNames(names), FWarn(warn), FLog(log) {}

    void Read(const QString& text) {
        FText = text;
        const qsizetype size = FText.size();
        qsizetype i = 0;
        qsizetype nextCancelCheck = kCancelCheckChars;
        while (i < size) {
            if (i >= nextCancelCheck) {
                CheckCancelled(FLog);
                nextCancelCheck = i + kCancelCheckChars;
            }
            const QChar ch = FText[i];
            if (ch == u'\\') {
                i = Marker(i + 1);
                continue;
            }
            if (ch == u'\n')
                ++FLine;
            qsizetype end = i + 1;
            while (end < size && FText[end] != u'\\' && FText[end] != u'\n')
                ++end;
            Text(FText.sliced(i, end - i));
            i = end;
        }
        EndOfFile();
    }

private:
    // How much text is read between two looks at whether the caller asked
    // to stop.
    static constexpr qsizetype kCancelCheckChars = 1 << 20;
    static constexpr std::size_t kMaxNoteNesting = 32;

    enum class EMode {
        Text,    // verse text
        Drop,    // a front line or another paragraph left out
        Heading, // a heading
        Title,   // a Psalm's title
        Skipped, // a book outside the 66, up to the next \id
    };

    // What a character span's text goes into.
    enum class ETarget { None, Verse, Title };

    struct TCharacter {
        QString name;
        int line = 0;
        bool attributes = false; // past the '|'
        QString attributeText;   // what follows the '|'
        ETarget target = ETarget::None;
        int serial = 0;         // the verse (or title) it opened in
        qsizetype begin = 0;    // where it starts in its target's text
        qsizetype wordEnd = -1; // where the word before the '|' ends
    };

    struct TSpan {
        QString name; // of a note or dropped span
        int line = 0;
        bool milestone = false;
        QString marker; // of a milestone
        // A note kept in the layer (one in a verse):
        bool note = false;
        ELayerKind kind = ELayerKind::Footnote;
        qsizetype at = 0;    // its place in the verse
        bool caller = false; // its caller ("+") was read
        ENotePart part = ENotePart::Plain;
        ENotePart firstPart = ENotePart::Plain; // of text before any part marker
        std::vector<TCharacter> characters;     // character markers inside it
        int italic = 0, bold = 0, links = 0;    // how many of them are \it, \bd, \xt
        QString references;                     // the text of references being read
        TReferencePlace place;
        TMarkupText body;
    };

    // A verse read, with its marks, and the title before it.
    struct TVerseOut {
        bool heading = false; // a heading held instead of a verse
        QString markup;       // of the heading
        int first = 0, last = 0;
        QString text;
        QString where;
        std::vector<TVerseMark> marks;
        QString title;
        std::vector<TVerseMark> titleMarks;
    };

    QString Where() const { return Where(FLine); }
    QString Where(int line) const { return FSource + u':' + QString::number(line); }

    // Reads the marker whose name starts at `i`; returns where the text
    // after it starts.
    qsizetype Marker(qsizetype i) {
        const qsizetype size = FText.size();
        if (i < size && FText[i] == u'+')
            ++i; // a character marker nested in another
        const qsizetype start = i;
        while (i < size && (FText[i].isLetterOrNumber() || FText[i] == u'-') && FText[i].unicode() < 128)
            ++i;
        const QStringView name = FText.sliced(start, i - start);
        if (i < size && FText[i] == u'*') {
            Closing(name);
            return i + 1;
        }
        // One blank after an opening marker belongs to the marker.
        if (i < size && IsBlank(FText[i])) {
            if (FText[i] == u'\n')
                ++FLine;
            ++i;
        }
        return Opening(name, i);
    }

    // The word starting at or after `i` (blanks skipped); `i` moves past it.
    QString Word(qsizetype& i) {
        const qsizetype size = FText.size();
        while (i < size && IsBlank(FText[i]) && FText[i] != u'\n')
            ++i;
        const qsizetype start = i;
        while (i < size && !IsBlank(FText[i]) && FText[i] != u'\\')
            ++i;
        return FText.sliced(start, i - start).toString();
    }

    // The text a character span or a note opened now stands in, if any.
    TVerseText* Target(ETarget& target) {
        if (FVerse != 0 && (FMode == EMode::Text || FMode == EMode::Title)) {
            target = ETarget::Verse;
            return &FVerseText;
        }
        if (FVerse == 0 && FMode == EMode::Title) {
            target = ETarget::Title;
            return &FTitle;
        }
        target = ETarget::None;
        return nullptr;
    }
    TVerseText& TargetText(ETarget target) { return target == ETarget::Title ? FTitle : FVerseText; }
    std::vector<TVerseMark>& TargetMarks(ETarget target) {
        return target == ETarget::Title ? FTitleMarks : FVerseMarks;
    }

    qsizetype Opening(QStringView name, qsizetype i) {
        FCapture = nullptr;
        if (FMode == EMode::Skipped && name != QLatin1String("id"))
            return i;
        if (name == QLatin1String("id"))
            return Id(i);
        if (!FInBook)
            Fail(QCoreApplication::translate("Import", "%1: \\%2 before the \\id line that names the book")
                     .arg(Where(), name));
        if (name == QLatin1String("c") || name == QLatin1String("v")) {
            if (!FSpan.name.isEmpty())
                Fail(QCoreApplication::translate(
                         "Import", "%1: \\%2 inside \\%3 opened on line %4 and not closed with \\%3*")
                         .arg(Where(), name, FSpan.name)
                         .arg(FSpan.line));
            if (FSpan.milestone)
                Fail(QCoreApplication::translate(
                         "Import", "%1: \\%2 inside \\%3 opened on line %4 and not closed with \\*")
                         .arg(Where(), name, FSpan.marker)
                         .arg(FSpan.line));
            EndHeading();
            return name == QLatin1String("c") ? Chapter(i) : Verse(i);
        }
        if (!FSpan.name.isEmpty()) {
            if (FSpan.note)
                NoteOpening(name);
            return i; // anything else inside a note is dropped
        }
        if (name.endsWith(QLatin1String("-s")) || name.endsWith(QLatin1String("-e"))) {
            FSpan = {};
            FSpan.line = FLine;
            FSpan.milestone = true; // a milestone, up to its \*
            FSpan.marker = name.toString();
            return i;
        }
        const QStringView base = BaseName(name);
        if (IsDroppedSpan(name)) {
            FSpan = {};
            FSpan.name = name.toString();
            FSpan.line = FLine;
            ETarget target;
            TVerseText* text = Target(target);
            if (target == ETarget::Verse && (IsFootnote(name) || IsCrossReference(name))) {
                FSpan.note = true;
                FSpan.kind = IsFootnote(name) ? ELayerKind::Footnote : ELayerKind::CrossReference;
                FSpan.at = text->Size();
                FSpan.firstPart =
                    FSpan.kind == ELayerKind::Footnote ? ENotePart::Plain : ENotePart::References;
                FSpan.part = FSpan.firstPart;
                FSpan.place = {FBuilder.BookNumber(), FChapter};
            }
            return i;
        }
        if (IsCharacter(name)) {
            TCharacter character;
            character.name = name.toString();
            character.line = FLine;
            character.serial = FSerial;
            if (TVerseText* text = Target(character.target))
                character.begin = text->Size();
            if (character.name == QLatin1String("wj") && FJesus.open++ == 0) {
                FJesus.serial = FSerial;
                FJesus.target = character.target;
                FJesus.begin = character.begin;
            }
            FItalicOpen += IsItalicCharacter(name) ? 1 : 0;
            FBoldOpen += IsBoldCharacter(name) ? 1 : 0;
            FCharacters.push_back(std::move(character));
            ++FOpenCharacters[FCharacters.back().name];
            return i;
        }
        if (IsParagraph(base)) {
            EndHeading();
            Separate();
            if (FMode != EMode::Text)
                FMode = EMode::Text;
            return i;
        }
        if (IsHeading(base)) {
            EndHeading();
            Separate();
            FMode = EMode::Heading;
            FHeadingReferences = IsReferenceHeading(base);
            return i;
        }
        if (IsDroppedParagraph(base)) {
            EndHeading();
            Separate();
            FMode = EMode::Drop;
            // The book's running head and its names in the table of contents.
            if (name == QLatin1String("h"))
                FCapture = &FHead;
            else if (name == QLatin1String("toc2"))
                FCapture = &FShortToc;
            else if (name == QLatin1String("toc1"))
                FCapture = &FLongToc;
            else if (name == QLatin1String("toc3"))
                FCapture = &FAbbreviationToc;
            return i;
        }
        if (name == QLatin1String("d")) {
            EndHeading();
            Separate();
            FMode = EMode::Title;
            return i;
        }
        if (!FUnknown.contains(name.toString())) {
            FUnknown.insert(name.toString());
            FWarn(QCoreApplication::translate("Import", "%1: unknown marker \\%2 left out (its text is kept)")
                      .arg(Where(), name));
        }
        return i;
    }

    void Closing(QStringView name) {
        if (FMode == EMode::Skipped)
            return;
        if (FSpan.milestone) {
            if (name.isEmpty())
                FSpan = {};
            return;
        }
        if (!FSpan.name.isEmpty()) {
            if (name == FSpan.name) {
                EndNote();
                FSpan = {};
            } else if (FSpan.note) {
                NoteClosing(name);
            }
            return;
        }
        if (name.isEmpty())
            return; // the end of a self-closing milestone such as \ts\*
        // The count of open markers of each name tells at once whether the
        // marker closes one; a closing marker that closes nothing costs no
        // walk down the open ones.
        const auto open = FOpenCharacters.find(name.toString());
        if (open != FOpenCharacters.end() && open.value() > 0) {
            for (;;) {
                TCharacter top = std::move(FCharacters.back());
                FCharacters.pop_back();
                --FOpenCharacters[top.name];
                EndCharacter(top);
                if (top.name == name)
                    return;
            }
        }
        const QString key = name.toString() + u'*';
        if (!FUnknown.contains(key)) {
            FUnknown.insert(key);
            FWarn(QCoreApplication::translate("Import", "%1: \\%2* closes nothing and is left out")
                      .arg(Where(), name));
        }
    }

    // The marks a character span ending now leaves: the words of Jesus, a
    // word with Strong's numbers.
    void EndCharacter(const TCharacter& character) {
        FItalicOpen -= IsItalicCharacter(character.name) ? 1 : 0;
        FBoldOpen -= IsBoldCharacter(character.name) ? 1 : 0;
        if (character.name == QLatin1String("wj")) {
            if (--FJesus.open == 0)
                EndJesus();
            return;
        }
        // A word is marked where it opens and ends in the same verse.
        if (character.name != QLatin1String("w") || character.target == ETarget::None ||
            character.serial != FSerial)
            return;
        const TVerseText& text = TargetText(character.target);
        const qsizetype end = character.wordEnd >= 0 ? character.wordEnd : text.Size();
        TVerseMark mark;
        mark.kind = ELayerKind::Strong;
        WordAttributes(character.attributeText, mark.text, mark.extra, StrongPrefix(FBuilder.BookNumber()));
        if (!mark.text.isEmpty())
            AddSpan(character.target, character.begin, end, std::move(mark));
    }

    // Adds a span over [begin, end) of the target's text, where it holds any.
    void AddSpan(ETarget target, qsizetype begin, qsizetype end, TVerseMark mark) {
        const TVerseText& text = TargetText(target);
        // A blank between words is put in when the next word comes: one at
        // the start of the span stands before it.
        if (begin < text.Size() && IsBlank(text.Text()[begin]))
            ++begin;
        if (end <= begin)
            return;
        mark.begin = begin;
        mark.end = end;
        TargetMarks(target).push_back(std::move(mark));
    }

    // The words of Jesus read in the current verse (or title) so far, up to
    // its end or where they end. Nested \+wj are part of the outer span; one
    // that runs over a \v is marked in each verse.
    void EndJesus() {
        if (FJesus.target == ETarget::None || FJesus.serial != FSerial)
            return;
        TVerseMark mark;
        mark.kind = ELayerKind::JesusWords;
        AddSpan(FJesus.target, FJesus.begin, TargetText(FJesus.target).Size(), std::move(mark));
    }

    // The text read from now on goes into another verse, or none: spans
    // opened before end in the old one, and the words of Jesus go on in the
    // new one.
    void NewContext(ETarget target) {
        ++FSerial;
        if (FJesus.open > 0) {
            FJesus.serial = FSerial;
            FJesus.target = target;
            FJesus.begin = 0;
        }
    }

    void NoteOpening(QStringView name) {
        FSpan.caller = true;
        ENotePart part;
        if (NotePart(name, part)) {
            EndReferences();
            FSpan.part = part;
            if (name == QLatin1String("fp"))
                FSpan.body.Separate();
            return;
        }
        // Deeper nesting than this in a note is no real text's: the markers
        // past it are left out, so that a closing marker's look-up stays short.
        if (IsCharacter(name) && FSpan.characters.size() < kMaxNoteNesting) {
            TCharacter character;
            character.name = name.toString();
            character.line = FLine;
            FSpan.italic += IsItalicCharacter(name) ? 1 : 0;
            FSpan.bold += IsBoldCharacter(name) ? 1 : 0;
            FSpan.links += name == QLatin1String("xt") ? 1 : 0;
            FSpan.characters.push_back(std::move(character));
        }
    }

    void NoteClosing(QStringView name) {
        ENotePart part;
        if (NotePart(name, part)) {
            EndReferences();
            FSpan.part = FSpan.firstPart;
            return;
        }
        for (qsizetype n = static_cast<qsizetype>(FSpan.characters.size()); n-- > 0;) {
            if (FSpan.characters[static_cast<std::size_t>(n)].name != name)
                continue;
            EndReferences();
            while (static_cast<qsizetype>(FSpan.characters.size()) > n) {
                const QString& top = FSpan.characters.back().name;
                FSpan.italic -= IsItalicCharacter(top) ? 1 : 0;
                FSpan.bold -= IsBoldCharacter(top) ? 1 : 0;
                FSpan.links -= top == QLatin1String("xt") ? 1 : 0;
                FSpan.characters.pop_back();
            }
            return;
        }
    }

    bool InReferences() const { return FSpan.part == ENotePart::References || FSpan.links > 0; }

    void SetNoteLook() {
        FSpan.body.SetLook(FSpan.part == ENotePart::Italic || FSpan.italic > 0, FSpan.bold > 0);
    }

    void NoteText(QStringView text) {
        if (!FSpan.caller) {
            // The caller ("+", "-" or a letter) is the note's first word.
            qsizetype i = 0;
            while (i < text.size() && IsBlank(text[i]))
                ++i;
            if (i == text.size())
                return;
            while (i < text.size() && !IsBlank(text[i]))
                ++i;
            FSpan.caller = true;
            text = text.sliced(i);
        }
        if (!FSpan.characters.empty() && FSpan.characters.back().attributes)
            return;
        if (!FSpan.characters.empty()) {
            const qsizetype bar = text.indexOf(u'|');
            if (bar >= 0) {
                FSpan.characters.back().attributes = true;
                text = text.first(bar);
            }
        }
        if (FSpan.part == ENotePart::Left)
            return;
        if (InReferences()) {
            FSpan.references += text;
            if (static_cast<std::size_t>(FSpan.references.size()) > kMaxVerseBytes)
                FailNoteTooLong();
            return;
        }
        SetNoteLook();
        if (!FSpan.body.Append(text))
            FailNoteTooLong();
    }

    int BookNamed(QStringView name) const {
        if (const int book = BookFromCode(name.trimmed()))
            return book;
        const auto own = FNames.constFind(NameKey(name));
        if (own != FNames.constEnd())
            return own.value();
        return BookFromAbbreviation(name);
    }

    TBookNamer Namer() const {
        return [this](QStringView name) { return BookNamed(name); };
    }

    void EndReferences() {
        if (FSpan.references.isEmpty())
            return;
        SetNoteLook();
        if (!AppendReferences(FSpan.body, FSpan.references, FSpan.place, Namer()))
            FailNoteTooLong();
        FSpan.references.clear();
    }

    // A note closed: its body goes into the layer at its place.
    void EndNote() {
        if (!FSpan.note)
            return;
        EndReferences();
        QString body = FSpan.body.Take();
        if (body.isEmpty())
            return;
        TVerseMark mark;
        mark.kind = FSpan.kind;
        mark.begin = mark.end = FSpan.at;
        mark.text = std::move(body);
        FVerseMarks.push_back(std::move(mark));
    }

    [[noreturn]] void FailNoteTooLong() const {
        Fail(QCoreApplication::translate("Import", "%1: the note opened here is longer than %2 bytes")
                 .arg(Where(FSpan.line))
                 .arg(kMaxVerseBytes));
    }

    void HeadingText(QStringView text) {
        if (FHeadingReferences) {
            FHeadingPlain += text;
            if (static_cast<std::size_t>(FHeadingPlain.size()) > kMaxVerseBytes)
                FailHeadingTooLong();
            return;
        }
        FHeading.SetLook(FItalicOpen > 0, FBoldOpen > 0);
        if (!FHeading.Append(text))
            FailHeadingTooLong();
    }

    [[noreturn]] void FailHeadingTooLong() const {
        Fail(QCoreApplication::translate("Import", "%1: the heading is longer than %2 bytes")
                 .arg(Where())
                 .arg(kMaxVerseBytes));
    }

    // Ends the heading being read, if any: it waits for the next verse.
    void EndHeading() {
        if (FMode != EMode::Heading)
            return;
        if (FHeadingReferences) {
            TReferencePlace place{FBuilder.BookNumber(), FChapter};
            if (!AppendReferences(FHeading, FHeadingPlain, place, Namer()))
                FailHeadingTooLong();
            FHeadingPlain.clear();
        }
        QString markup = FHeading.Take();
        if (!markup.isEmpty())
            FHeadings.push_back(std::move(markup));
        FMode = EMode::Drop;
    }

    // The headings read since the last verse go above the verse starting now.
    void PutHeadings() {
        for (QString& markup : FHeadings) {
            if (FHolding) {
                TVerseOut held;
                held.heading = true;
                held.markup = std::move(markup);
                FHeld.push_back(std::move(held));
            } else {
                FBuilder.AddHeading(ELayerKind::Heading, markup);
            }
        }
        FHeadings.clear();
    }

    qsizetype Id(qsizetype i) {
        CheckClosed(QCoreApplication::translate("Import", "the next \\id"));
        EndBook();
        const int line = FLine;
        const QString code = Word(i);
        const int book = BookFromCode(code);
        FInBook = true;
        FMode = EMode::Drop; // the rest of the \id line describes the file
        if (book == 0) {
            FWarn(QCoreApplication::translate("Import",
                                              "%1: book \"%2\" is not one of the 66 books and is skipped")
                      .arg(Where(line), code));
            FMode = EMode::Skipped;
            return i;
        }
        FBuilder.BeginBook(book, code, FSource, Where(line));
        FChapter = 0;
        FBookOpen = true;
        FIdText.clear();
        FHead.clear();
        FShortToc.clear();
        FLongToc.clear();
        FAbbreviationToc.clear();
        FTitles = TitlesOf(FLog.versification);
        if (FTitles == ETitles::Unknown && book != kPsalterBook)
            FTitles = ETitles::InVerse;
        FCapture = &FIdText; // the rest of the line often names the text
        return i;
    }

    qsizetype Chapter(qsizetype i) {
        EndVerse();
        EndChapter();
        const QString word = Word(i);
        const int c = PositiveNumber(word);
        if (c == 0)
            Fail(QCoreApplication::translate("Import",
                                             "%1: %2: \\c needs a chapter number from 1, found \"%3\"")
                     .arg(Where(), FBuilder.CurrentBookText(), word));
        FBuilder.BeginChapter(c, Where());
        FChapter = c;
        FChapterVerses = 0;
        FMode = EMode::Text;
        return i;
    }

    qsizetype Verse(qsizetype i) {
        EndVerse();
        const QString word = Word(i);
        const qsizetype dash = word.indexOf(u'-');
        const int v = PositiveNumber(dash < 0 ? QStringView(word) : QStringView(word).first(dash));
        const int last = dash < 0 ? v : PositiveNumber(QStringView(word).sliced(dash + 1));
        if (v == 0 || last < v)
            Fail(QCoreApplication::translate(
                     "Import", "%1: %2 %3: \\v needs a verse number or a range such as 3-4, found \"%4\"")
                     .arg(Where(), FBuilder.CurrentBookText())
                     .arg(FChapter)
                     .arg(word));
        if (FChapter == 0)
            Fail(QCoreApplication::translate("Import", "%1: %2: verse %3 before the first \\c")
                     .arg(Where(), FBuilder.CurrentBookText())
                     .arg(v));
        if (last - v > kMaxVerse)
            Fail(QCoreApplication::translate("Import", "%1: %2 %3: verse range %4 is too long")
                     .arg(Where(), FBuilder.CurrentBookText())
                     .arg(FChapter)
                     .arg(word));
        PutHeadings();
        FVerse = v;
        FVerseLast = last;
        FChapterVerses = std::max(FChapterVerses, last);
        FVerseWhere = Where();
        if (!FTitle.IsEmpty()) {
            if (FJesus.open > 0)
                EndJesus();
            FVerseTitle = FTitle.Take();
            FVerseTitleMarks = std::exchange(FTitleMarks, {});
        }
        FMode = EMode::Text;
        NewContext(ETarget::Verse);
        return i;
    }

    void Text(QStringView text) {
        if (!FInBook) {
            if (!Joined(text).isEmpty())
                Fail(QCoreApplication::translate("Import", "%1: text before the \\id line: not a USFM book")
                         .arg(Where()));
            return;
        }
        if (FCapture && FMode == EMode::Drop && FSpan.name.isEmpty() && !FSpan.milestone) {
            *FCapture += text;
            return;
        }
        if (FMode == EMode::Skipped)
            return;
        if (FSpan.note) {
            NoteText(text);
            return;
        }
        if (FMode == EMode::Drop || !FSpan.name.isEmpty() || FSpan.milestone)
            return;
        if (!FCharacters.empty() && FCharacters.back().attributes) {
            FCharacters.back().attributeText += u' ';
            FCharacters.back().attributeText += text;
            if (static_cast<std::size_t>(FCharacters.back().attributeText.size()) > kMaxVerseBytes)
                Fail(QCoreApplication::translate("Import",
                                                 "%1: the attributes of \\%2 opened on line %3 are longer "
                                                 "than %4 bytes")
                         .arg(Where(), FCharacters.back().name)
                         .arg(FCharacters.back().line)
                         .arg(kMaxVerseBytes));
            return;
        }
        TCharacter* word = nullptr;
        if (!FCharacters.empty()) {
            // "\w word|lemma="..."\w*": what follows the bar is attributes.
            const qsizetype bar = text.indexOf(u'|');
            if (bar >= 0) {
                word = &FCharacters.back();
                word->attributes = true;
                word->attributeText = text.sliced(bar + 1).toString();
                text = text.first(bar);
            }
        }
        if (FMode == EMode::Heading) {
            HeadingText(text);
            return;
        }
        if (FMode == EMode::Title && FVerse == 0) {
            if (!FTitle.Append(text))
                FBuilder.FailVerseTooLong(0, Where());
            if (word)
                word->wordEnd = FTitle.Size();
            return;
        }
        if (FVerse != 0) {
            if (!FVerseText.Append(text))
                FBuilder.FailVerseTooLong(FVerse, FVerseWhere);
            if (word)
                word->wordEnd = FVerseText.Size();
            return;
        }
        for (QChar ch : text) {
            if (!IsBlank(ch)) {
                if (!FOutsideWarned) {
                    FOutsideWarned = true;
                    FWarn(QCoreApplication::translate("Import", "%1: %2: text outside any verse is left out")
                              .arg(Where(), FBuilder.InBook() ? FBuilder.CurrentBookText() : FSource));
                }
                return;
            }
        }
    }

    // A paragraph break between words.
    void Separate() {
        if (FVerse != 0)
            FVerseText.Separate();
        else if (FMode == EMode::Title)
            FTitle.Separate();
    }

    void EndVerse() {
        if (FVerse == 0)
            return;
        if (FJesus.open > 0)
            EndJesus();
        TVerseOut out;
        out.first = FVerse;
        out.last = FVerseLast;
        out.text = FVerseText.Take();
        out.where = FVerseWhere;
        out.marks = std::exchange(FVerseMarks, {});
        out.title = std::exchange(FVerseTitle, {});
        out.titleMarks = std::exchange(FVerseTitleMarks, {});
        FVerse = 0;
        FVerseLast = 0;
        NewContext(ETarget::None);
        // Where the numbering is not known yet, a Psalm's title waits with
        // its chapter until the chapter's verse count tells.
        if (FHolding || (FTitles == ETitles::Unknown && !out.title.isEmpty())) {
            FHolding = true;
            FHeld.push_back(std::move(out));
            return;
        }
        Put(out);
    }

    // Passes a verse read to the builder, its title (if any) where the
    // numbering puts it.
    void Put(TVerseOut& out) {
        if (out.heading) {
            FBuilder.AddHeading(ELayerKind::Heading, out.markup);
            return;
        }
        std::vector<TVerseMark> marks = std::move(out.marks);
        QString text = std::move(out.text);
        if (!out.title.isEmpty() && FTitles == ETitles::Outside) {
            TMarkupText title;
            if (!title.Append(out.title))
                FBuilder.FailVerseTooLong(0, out.where);
            FBuilder.AddHeading(ELayerKind::Title, title.Take(), out.where);
        } else if (!out.title.isEmpty()) {
            // The title starts verse 1, joined to its text by a blank.
            QString joined = std::move(out.title);
            const qsizetype shift = text.isEmpty() ? joined.size() : joined.size() + 1;
            if (!text.isEmpty())
                joined += u' ' + text;
            if (static_cast<std::size_t>(joined.size()) > kMaxVerseBytes)
                FBuilder.FailVerseTooLong(out.first, out.where);
            for (TVerseMark& mark : marks) {
                mark.begin += shift;
                mark.end += shift;
            }
            marks.insert(marks.begin(), std::make_move_iterator(out.titleMarks.begin()),
                         std::make_move_iterator(out.titleMarks.end()));
            text = std::move(joined);
        }
        std::stable_sort(marks.begin(), marks.end(),
                         [](const TVerseMark& a, const TVerseMark& b) { return a.begin < b.begin; });
        FBuilder.AddBridgedVerse(out.first, out.last, text, out.where, std::move(marks));
    }

    // The chapter's end: where its Psalm titles go is known from its verse
    // count if not before (the verses of the Synodal Psalms count their
    // titles, the Western ones do not), and what waited for it goes on.
    void EndHeld() {
        if (FTitles == ETitles::Unknown && FChapter > 0 && FChapterVerses > 0) {
            const int synodal = VersificationVerseCount(kSynodalVersification, kPsalterBook, FChapter);
            const int western = VersificationVerseCount("KJV", kPsalterBook, FChapter);
            if (FChapterVerses == western && western != synodal)
                FTitles = ETitles::Outside;
            else if (FChapterVerses == synodal && western != synodal)
                FTitles = ETitles::InVerse;
        }
        if (!FHolding)
            return;
        const ETitles titles = FTitles;
        if (FTitles == ETitles::Unknown)
            FTitles = ETitles::InVerse; // the Synodal numbering, as before any count tells
        for (TVerseOut& out : FHeld)
            Put(out);
        FTitles = titles;
        FHeld.clear();
        FHolding = false;
    }

    void EndChapter() {
        EndHeld();
        if (!FTitle.Take().isEmpty())
            FWarn(
                QCoreApplication::translate("Import", "%1: %2 %3: a title with no verse after it is left out")
                    .arg(Where(), FBuilder.CurrentBookText())
                    .arg(FChapter));
        FTitleMarks.clear();
    }

    // The first line of a captured front line, blanks made one.
    static QString FrontLine(const QString& text) { return text.section(u'\n', 0, 0).simplified(); }

    void EndBook() {
        EndHeading();
        EndVerse();
        FCapture = nullptr;
        if (FBookOpen) {
            EndChapter();
            // Headings after the book's last verse stand after it.
            PutHeadings();
            for (const QString* name : {&FHead, &FShortToc, &FLongToc}) {
                if (!FrontLine(*name).isEmpty()) {
                    FBuilder.SetOwnName(FrontLine(*name));
                    break;
                }
            }
            // The book's names, for the references of the books after it.
            for (const QString* name : {&FHead, &FShortToc, &FLongToc, &FAbbreviationToc}) {
                const QString line = FrontLine(*name);
                if (!line.isEmpty() && !NameKey(line).isEmpty() && !FNames.contains(NameKey(line)))
                    FNames.insert(NameKey(line), FBuilder.BookNumber());
            }
            if (FBuilder.Metadata().name.isEmpty())
                FBuilder.Metadata().name = FrontLine(FIdText);
            FBuilder.EndBook();
        }
        FBookOpen = false;
        FChapter = 0;
        FOutsideWarned = false;
    }

    // A note or span still open where the book ends is a fault: the file is
    // most likely cut off, and the text after it would be lost.
    void CheckClosed(const QString& end) const {
        if (FMode == EMode::Skipped)
            return;
        if (FSpan.milestone)
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1: \\%2 opened here is not closed by \\* before %3: the file may be cut short")
                     .arg(Where(FSpan.line), FSpan.marker, end));
        if (!FSpan.name.isEmpty())
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1: \\%2 opened here is not closed before %3 (\\%2* missing): the file may be "
                     "cut short")
                     .arg(Where(FSpan.line), FSpan.name, end));
        if (!FCharacters.empty())
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1: \\%2 opened here is not closed before %3 (\\%2* missing): the file may be "
                     "cut short")
                     .arg(Where(FCharacters.back().line), FCharacters.back().name, end));
    }

    void EndOfFile() {
        CheckClosed(QCoreApplication::translate("Import", "the end of the file"));
        if (!FInBook)
            Fail(QCoreApplication::translate("Import", "%1: no \\id line: not a USFM book").arg(FSource));
        EndBook();
    }

    QString FSource;
    TBibleBuilder& FBuilder;
    QSet<QString>& FUnknown;
    TOwnNames& FNames;
    const std::function<void(const QString&)>& FWarn;
    const TImportLog& FLog;

    QStringView FText; // the file, decoded
    int FLine = 1;
    EMode FMode = EMode::Drop;
    bool FInBook = false;   // an \id line was read
    bool FBookOpen = false; // ... and named one of the 66 books
    bool FOutsideWarned = false;
    int FChapter = 0;
    int FChapterVerses = 0; // the highest verse number of the chapter so far
    int FVerse = 0;         // the verse being read, 0 between verses
    int FVerseLast = 0;
    QString FVerseWhere;
    TVerseText FVerseText;
    std::vector<TVerseMark> FVerseMarks;
    QString FVerseTitle; // the title before the verse being read
    std::vector<TVerseMark> FVerseTitleMarks;
    TVerseText FTitle; // a title waiting for the chapter's first verse
    std::vector<TVerseMark> FTitleMarks;
    ETitles FTitles = ETitles::InVerse; // where the current book's titles go
    bool FHolding = false;              // the chapter's verses wait in FHeld
    std::vector<TVerseOut> FHeld;
    TMarkupText FHeading; // the heading being read
    bool FHeadingReferences = false;
    QString FHeadingPlain;          // ... its text, where it gives references
    std::vector<QString> FHeadings; // headings waiting for the next verse
    TSpan FSpan;                    // an open note, dropped span or milestone
    // The front line being read whose text is kept, if any: the rest of the
    // \id line, \h, \toc1, \toc2 or \toc3.
    QString* FCapture = nullptr;
    QString FIdText, FHead, FShortToc, FLongToc, FAbbreviationToc;
    std::vector<TCharacter> FCharacters;
    QHash<QString, int> FOpenCharacters; // how many of FCharacters have each name
    int FItalicOpen = 0, FBoldOpen = 0;  // how many of them give italics, bold
    // Each verse or title read, and the stretches between, has a number of
    // its own: a span is marked in the one it opened in.
    int FSerial = 0;
    struct TJesus {
        int open = 0; // \wj markers open
        int serial = -1;
        ETarget target = ETarget::None;
        qsizetype begin = 0;
    } FJesus; // the words of Jesus being read
};

struct TZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Reads one zip entry whole. A damaged entry is refused: the entry is read
// to its end, where libzip checks its CRC, and must hold exactly the size
// the archive gives it. An entry larger than an input file may be is
// refused before it is inflated, and one that inflates past its stated size,
// as soon as it does.
QByteArray ReadZipEntry(zip_t* zip, zip_uint64_t index, const QString& source) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        Fail(QCoreApplication::translate("Import", "%1: cannot read: %2")
                 .arg(source, QString::fromUtf8(zip_strerror(zip))));
    if (stat.size > kMaxInputFileBytes)
        FailTooLarge(source);
    std::unique_ptr<zip_file_t, TZipFileCloser> file(zip_fopen_index(zip, index, 0));
    if (!file)
        Fail(QCoreApplication::translate("Import", "%1: cannot open: %2")
                 .arg(source, QString::fromUtf8(zip_strerror(zip))));
    const auto damaged = [&source](const QString& why) {
        Fail(
            QCoreApplication::translate("Import", "%1: the zip entry is damaged (%2); the archive is refused")
                .arg(source, why));
    };
    // One byte more than stated is asked for: the read that finds the end
    // is the one that checks the CRC.
    QByteArray bytes(static_cast<qsizetype>(stat.size) + 1, Qt::Uninitialized);
    zip_uint64_t have = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), bytes.data() + have, stat.size + 1 - have);
        if (read < 0)
            damaged(QString::fromUtf8(zip_file_strerror(file.get())));
        if (read == 0)
            break;
        have += static_cast<zip_uint64_t>(read);
        if (have > stat.size)
            damaged(
                QCoreApplication::translate("Import", "it holds more than the %1 bytes the archive states")
                    .arg(stat.size));
    }
    if (have != stat.size)
        damaged(QCoreApplication::translate("Import", "%1 bytes where the archive states %2")
                    .arg(have)
                    .arg(stat.size));
    bytes.truncate(static_cast<qsizetype>(have));
    return bytes;
}

} // namespace

bool IsUsfmFileName(QStringView name) {
    return name.endsWith(u".usfm", Qt::CaseInsensitive) || name.endsWith(u".sfm", Qt::CaseInsensitive);
}

void TUsfmReader::ReadFile(const QByteArray& bytes, const QString& source) {
    const std::function<void(const QString&)> warn = [this](const QString& text) {
        import::Warn(FLog, text);
    };
    if (static_cast<std::size_t>(bytes.size()) > kMaxInputFileBytes)
        FailTooLarge(source);
    TUsfmFile(source, FBuilder, FUnknownMarkers, FOwnNames, warn, FLog).Read(DecodeUtf8(bytes, source));
}

TImportedBible ReadUsfmFolder(const QString& folder, const TImportLog& log) {
    const QDir dir(folder);
    if (!dir.exists())
        Fail(QCoreApplication::translate("Import", "%1: no such folder").arg(folder));
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (IsUsfmFileName(name))
            names += name;
    }
    if (names.isEmpty())
        Fail(QCoreApplication::translate("Import", "%1: no .usfm or .sfm files in the folder").arg(folder));
    TBibleBuilder builder(log);
    TUsfmReader reader(builder, log);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        reader.ReadFile(ReadInputFile(path), path);
    }
    return builder.Finish(folder);
}

TImportedBible ReadUsfmZip(const QString& path, const TImportLog& log) {
    int error = 0;
    const QByteArray native = QFile::encodeName(path);
    std::unique_ptr<zip_t, TZipCloser> zip(zip_open(native.constData(), ZIP_RDONLY, &error));
    if (!zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        Fail(QCoreApplication::translate("Import", "%1: cannot open the zip file: %2").arg(path, reason));
    }

    // The book files, at the top of the archive or in one folder inside it.
    struct TEntry {
        QString name;
        zip_uint64_t index;
    };
    std::vector<TEntry> entries;
    QString folder;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
        if (!raw)
            continue;
        const QString name = QString::fromUtf8(raw);
        const qsizetype slash = name.lastIndexOf(u'/');
        const QString base = name.sliced(slash + 1);
        if (!IsUsfmFileName(base) || base.startsWith(u'.') || name.startsWith(u"__MACOSX/"))
            continue;
        const QString dir = name.first(slash + 1);
        if (entries.empty())
            folder = dir;
        else if (dir != folder)
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1: USFM files in more than one folder (\"%2\" and \"%3\"); give one text a zip")
                     .arg(path, folder.isEmpty() ? QStringLiteral("/") : folder, dir));
        entries.push_back({name, static_cast<zip_uint64_t>(i)});
    }
    if (entries.empty())
        Fail(QCoreApplication::translate("Import", "%1: no .usfm or .sfm files in the zip file").arg(path));
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.name < b.name; });

    TBibleBuilder builder(log);
    TUsfmReader reader(builder, log);
    for (const TEntry& entry : entries) {
        const QString source = path + u'/' + entry.name;
        CheckCancelled(log);
        reader.ReadFile(ReadZipEntry(zip.get(), entry.index, source), source);
    }
    return builder.Finish(path);
}

} // namespace lumeria::import
