// The OSIS markup inside and between verses: what a verse's text is and what
// it carries beside it (notes, cross-references, headings and titles, the
// words of Jesus, Strong's numbers). One reader for both inputs that hold
// OSIS: an OSIS file, fed from its XML stream, and a SWORD module, fed the
// markup of each verse's entry (a ThML or GBF module's after libsword has
// turned it into OSIS). Internal to the import library.
#pragma once

#include "core/text_layer.h"
#include "import/builder.h"
#include "import/imported.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace lumeria::import {

// A mark of a verse as read: `begin` and `end` are positions (UTF-16) in the
// verse's text as the reader made it.
using TInlineMark = TVerseMark;

// A heading or a title, in layer markup.
struct TInlineHeading {
    ELayerKind kind = ELayerKind::Heading;
    QString markup;
};

// One verse as read.
struct TOsisVerse {
    QString text;
    std::vector<TInlineMark> marks;     // by `begin`
    std::vector<TInlineHeading> before; // above this verse
    std::vector<TInlineHeading> after;  // after its text: above the next verse
};

// The attributes of the element being read.
class TOsisAttributes {
public:
    virtual QString Value(const char* name) const = 0;

protected:
    ~TOsisAttributes() = default;
};

struct TOsisInlineSettings {
    // A Psalm's title (<title type="psalm">) kept as a title above verse 1,
    // as a Western numbering keeps it outside the verses; false: it starts
    // verse 1, as the Synodal numbering counts it.
    bool psalmTitleAsMark = true;
    // The places a reference without an osisRef names ("Isaiah 57:15;
    // 66:2"), as layer markup with a <ref> for each; empty where the text
    // names none the resolver knows. Unset: such a reference is kept as text.
    std::function<QString(const QString& text)> resolveReferences;
};

// The most bytes of layer markup one verse may carry (its notes, headings
// and Strong's numbers together): past it the input is refused.
inline constexpr qsizetype kMaxVerseLayerBytes = 1 << 20;

// How deep among the open elements a closing tag is looked for.
inline constexpr std::size_t kMaxUnclosed = 64;

class TOsisInline {
public:
    explicit TOsisInline(TOsisInlineSettings settings) : FSettings(std::move(settings)) {}

    // What became of a piece of text given to Text().
    enum class EText {
        Verse,        // added to the verse (or to a Psalm title that will start one)
        Layer,        // part of a note, a heading or a title kept beside the verses
        Outside,      // outside any verse, note or title
        VerseTooLong, // the verse passed the verse limit
        TitleTooLong, // the Psalm title that starts verse 1 passed it
    };

    // While true, every element and piece of text belongs to a note or a
    // title being read, whatever its name: the caller passes them all on.
    bool Capturing() const { return !FCaptures.empty() || FDrop > 0; }

    void SetPsalmTitleAsMark(bool asMark) { FSettings.psalmTitleAsMark = asMark; }

    // The start and the end of an element; an empty element (a milestone)
    // comes as both.
    void Start(QStringView name, const TOsisAttributes& attributes);
    void End(QStringView name);
    EText Text(QStringView text);
    // A break between words (the end of a line or a paragraph).
    void Separate();

    // Ends what the markup of a module's entry left open: a note or a
    // title is read up to there.
    void FinishEntry();

    // The verse begins: the text and the marks from here on are its own.
    // `where` names it in messages: a verse whose layer passes
    // kMaxVerseLayerBytes is refused.
    void BeginVerse(const QString& where);
    bool InVerse() const { return FInVerse; }
    // The verse ends: its text and what it carries; the reader is left
    // outside any verse.
    TOsisVerse EndVerse();

    // Headings read since the last verse ended, which stand above the next
    // one; they are moved out.
    std::vector<TInlineHeading> TakeHeadings();

private:
    enum class EOpen : unsigned char { Other, Jesus, Quote, Word, GluedTitle, Block };
    struct TOpen {
        QString name;
        EOpen kind = EOpen::Other;
        qsizetype begin = 0;
        QString numbers, morph;
    };
    // A note, heading or title being read into layer markup.
    struct TCapture {
        ELayerKind kind = ELayerKind::Footnote;
        QString root;          // the element's name
        qsizetype anchor = -1; // where a note stands in the verse; -1: before the next verse
        QString markup;
        bool blank = false; // blanks since the last character
        bool any = false;   // text written
        // The elements open inside it: name and closing tag ("" for none).
        std::vector<std::pair<QString, QString>> open;
        QString skipName;   // an element whose text is left out, and
        int skip = 0;       // how many of that name are open
        qsizetype raw = -1; // the open reference without osisRef, whose text is read as a list of places
        QString rawText;
    };

    TVerseText& Out() { return FGlue > 0 && !FInVerse ? FTitle : FVerse; }
    std::vector<TInlineMark>& OutMarks() { return FGlue > 0 && !FInVerse ? FTitleMarks : FMarks; }
    bool JesusOpen() const { return FJesusDepth > 0 || !FJesusMilestones.empty(); }
    void JesusChanged(bool wasOpen);
    void Close(const TOpen& open);
    void AddMark(TInlineMark mark);
    void CountLayerBytes(qsizetype bytes);
    void CaptureStart(QStringView name, const TOsisAttributes& attributes);
    void CaptureEnd(QStringView name);
    void CloseCaptured(TCapture& capture);
    void CaptureText(TCapture& capture, QStringView text);
    void CaptureTag(TCapture& capture, const QString& tag);
    void FinishCapture(TCapture capture);
    void StartWord(const TOsisAttributes& attributes);

    TOsisInlineSettings FSettings;
    bool FInVerse = false;
    TVerseText FVerse;
    std::vector<TInlineMark> FMarks;
    TVerseText FTitle; // a Psalm title that will start verse 1
    std::vector<TInlineMark> FTitleMarks;
    int FGlue = 0;                         // > 0 inside such a title
    std::vector<TInlineMark> FPending;     // notes read outside a verse, for the start of the next
    std::vector<TInlineHeading> FHeadings; // read outside a verse, for the next
    std::vector<TInlineHeading> FBefore, FAfter;
    std::vector<TOpen> FOpen;
    std::vector<TCapture> FCaptures;
    QString FDropName; // an element left out whole (a chapter's title), and
    int FDrop = 0;     // how many of that name are open
    int FJesusDepth = 0;
    std::vector<QString> FJesusMilestones; // sIDs of the words of Jesus begun and not ended
    qsizetype FJesusBegin = 0;
    QString FWhere;
    qsizetype FLayerBytes = 0; // of the layer read since the last verse ended
};

// Adds verses first..last (a bridge) read by TOsisInline to the builder:
// the headings `above` it and its own, the verse with its marks, then the
// headings after its text, which stand above the next verse.
void AddOsisVerse(TBibleBuilder& builder, int first, int last, std::vector<TInlineHeading> above,
                  TOsisVerse verse, const QString& where);

// `text` with `&`, `<` and `>` written as layer markup writes them.
QString EscapedLayerText(QStringView text);

// The Strong's numbers of a lemma attribute ("strong:G26 strong:G3588
// lemma.TR:agape"), normalised ("G26 G3588"); empty where it holds none.
QString StrongNumbers(QStringView lemma);

// A morph attribute without each value's scheme ("robinson:N-ASF" ->
// "N-ASF").
QString MorphologyOf(QStringView morph);

} // namespace lumeria::import
