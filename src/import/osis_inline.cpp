#include "import/osis_inline.h"

#include "core/text_layer_file.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace lumeria::import {

namespace {

// Elements that end a line of text: words on both sides stay apart.
bool IsBlock(QStringView name) {
    for (const char* block :
         {"p", "l", "lg", "lb", "div", "chapter", "list", "item", "row", "cell", "table", "head"}) {
        if (name == QLatin1String(block))
            return true;
    }
    return false;
}

bool IsRefPart(QStringView part) {
    if (part.isEmpty() || part.startsWith(u'.') || part.endsWith(u'.') || part.contains(QLatin1String("..")))
        return false;
    return std::all_of(part.begin(), part.end(), [](QChar ch) {
        return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') ||
               ch == u'.';
    });
}

// The place an osisRef names, as a <ref to> gives it: "Ps.23.1",
// "John.3.16-John.3.18", without a work ("Bible.KJV:") or a part of a verse
// ("!a"); empty when it is not a reference of that form.
QString RefTarget(QStringView osisRef) {
    osisRef = osisRef.trimmed();
    if (osisRef.isEmpty() || osisRef.size() > 200)
        return {};
    QString out;
    for (QStringView part : osisRef.split(u'-')) {
        const qsizetype colon = part.lastIndexOf(u':');
        if (colon >= 0)
            part = part.sliced(colon + 1);
        const qsizetype bang = part.indexOf(u'!');
        if (bang >= 0)
            part = part.first(bang);
        if (!IsRefPart(part))
            return {};
        if (!out.isEmpty())
            out += u'-';
        out += part;
    }
    return out;
}

// The number of a Strong's entry ("H0430", "g26", "H1254a"), normalised
// ("H430", "G26", "H1254"); empty when it is none.
QString StrongNumber(QStringView entry) {
    if (entry.size() < 2)
        return {};
    const QChar letter = entry[0].toUpper();
    if (letter != u'G' && letter != u'H')
        return {};
    qsizetype at = 1;
    while (at < entry.size() && entry[at] == u'0')
        ++at;
    const qsizetype first = at;
    while (at < entry.size() && entry[at] >= u'0' && entry[at] <= u'9')
        ++at;
    if (at == first || at - first > 6)
        return {};
    // A letter after the number marks a finer sense of the entry: the
    // lexicon's entry is that of the number.
    if (at < entry.size() && !(at + 1 == entry.size() && entry[at].isLetter()))
        return {};
    return letter + entry.sliced(first, at - first).toString();
}

} // namespace

void AddOsisVerse(TBibleBuilder& builder, int first, int last, std::vector<TInlineHeading> above,
                  TOsisVerse verse, const QString& where) {
    for (const TInlineHeading& heading : above)
        builder.AddHeading(heading.kind, heading.markup, where);
    for (const TInlineHeading& heading : verse.before)
        builder.AddHeading(heading.kind, heading.markup, where);
    builder.AddBridgedVerse(first, last, verse.text, where, verse.marks);
    for (const TInlineHeading& heading : verse.after)
        builder.AddHeading(heading.kind, heading.markup, where);
}

QString EscapedLayerText(QStringView text) {
    return QString::fromStdString(EscapeLayerText(text.toUtf8().toStdString()));
}

QString StrongNumbers(QStringView lemma) {
    QString out;
    for (QStringView entry : lemma.split(u' ', Qt::SkipEmptyParts)) {
        // An entry of another scheme ("lemma.TR:agaph") is left out; one of
        // none that is a Strong's number ("strong:H5315 H2416") is one.
        if (entry.startsWith(QLatin1String("strong:"), Qt::CaseInsensitive))
            entry = entry.sliced(7);
        else if (entry.contains(u':'))
            continue;
        const QString number = StrongNumber(entry);
        if (number.isEmpty())
            continue;
        bool again = false;
        for (QStringView known : QStringView(out).split(u' ', Qt::SkipEmptyParts))
            again = again || known == number;
        if (again)
            continue;
        if (!out.isEmpty())
            out += u' ';
        out += number;
    }
    return out;
}

QString MorphologyOf(QStringView morph) {
    QString out;
    for (QStringView value : morph.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = value.indexOf(u':');
        if (colon >= 0)
            value = value.sliced(colon + 1);
        if (value.isEmpty())
            continue;
        if (!out.isEmpty())
            out += u' ';
        out += value;
    }
    return out;
}

void TOsisInline::Start(QStringView name, const TOsisAttributes& attributes) {
    if (FDrop > 0) {
        if (name == FDropName)
            ++FDrop;
        return;
    }
    if (!FCaptures.empty()) {
        CaptureStart(name, attributes);
        return;
    }
    TOpen open;
    open.name = name.toString();
    if (name == u"note") {
        TCapture capture;
        capture.kind =
            attributes.Value("type") == u"crossReference" ? ELayerKind::CrossReference : ELayerKind::Footnote;
        capture.root = open.name;
        capture.anchor = FInVerse || FGlue > 0 ? Out().Size() : -1;
        FCaptures.push_back(std::move(capture));
        return;
    }
    if (name == u"title") {
        const QString type = attributes.Value("type");
        if (type == u"psalm" && !FSettings.psalmTitleAsMark) {
            // Read into the verse it starts (see TOsisInlineSettings).
            if (FGlue == 0 && !FInVerse) {
                open.kind = EOpen::GluedTitle;
                ++FGlue;
            } else if (!FInVerse) {
                FDropName = open.name;
                FDrop = 1;
                return;
            }
            FOpen.push_back(std::move(open));
            return;
        }
        if (type == u"chapter" || type == u"runningHead") {
            // A chapter's number written out, or the book's name at the
            // head of a page: the reader shows those of its own.
            FDropName = open.name;
            FDrop = 1;
            return;
        }
        TCapture capture;
        capture.kind = type == u"psalm" ? ELayerKind::Title : ELayerKind::Heading;
        capture.root = open.name;
        FCaptures.push_back(std::move(capture));
        return;
    }
    if (name == u"speaker" && (!FInVerse || FVerse.IsEmpty())) {
        // Who speaks the lines after it (in the Song of Songs): a heading
        // of its own.
        TCapture capture;
        capture.kind = ELayerKind::Heading;
        capture.root = open.name;
        FCaptures.push_back(std::move(capture));
        return;
    }
    if (name == u"q") {
        const bool wasOpen = JesusOpen();
        const QString eID = attributes.Value("eID");
        const QString sID = attributes.Value("sID");
        if (!eID.isEmpty()) {
            const auto at = std::find(FJesusMilestones.begin(), FJesusMilestones.end(), eID);
            if (at != FJesusMilestones.end())
                FJesusMilestones.erase(at);
        } else if (attributes.Value("who") == u"Jesus") {
            if (!sID.isEmpty()) {
                if (std::find(FJesusMilestones.begin(), FJesusMilestones.end(), sID) ==
                    FJesusMilestones.end())
                    FJesusMilestones.push_back(sID);
            } else {
                open.kind = EOpen::Jesus;
                ++FJesusDepth;
            }
        }
        JesusChanged(wasOpen);
    } else if (name == u"w") {
        const QString numbers = StrongNumbers(attributes.Value("lemma"));
        if (!numbers.isEmpty()) {
            open.kind = EOpen::Word;
            open.begin = Out().Size();
            open.numbers = numbers;
            open.morph = MorphologyOf(attributes.Value("morph"));
        }
    } else if (IsBlock(name)) {
        open.kind = EOpen::Block;
        Separate();
    }
    FOpen.push_back(std::move(open));
}

void TOsisInline::End(QStringView name) {
    if (FDrop > 0) {
        if (name == FDropName)
            --FDrop;
        return;
    }
    if (!FCaptures.empty()) {
        CaptureEnd(name);
        return;
    }
    if (IsBlock(name))
        Separate();
    // The element closed is the last one of that name still open: a verse
    // of a module may close what an earlier one opened, and the elements
    // left open inside it end with it. Markup that closes what it never
    // opened is looked up no deeper than kMaxUnclosed.
    qsizetype at = static_cast<qsizetype>(FOpen.size()) - 1;
    while (at >= 0 && FOpen.size() - static_cast<std::size_t>(at) <= kMaxUnclosed &&
           FOpen[static_cast<std::size_t>(at)].name != name)
        --at;
    if (at < 0 || FOpen[static_cast<std::size_t>(at)].name != name)
        return;
    while (static_cast<qsizetype>(FOpen.size()) > at) {
        const TOpen open = std::move(FOpen.back());
        FOpen.pop_back();
        Close(open);
    }
}

void TOsisInline::Close(const TOpen& open) {
    switch (open.kind) {
    case EOpen::Jesus: {
        const bool wasOpen = JesusOpen();
        --FJesusDepth;
        JesusChanged(wasOpen);
        break;
    }
    case EOpen::Word:
        AddMark({ELayerKind::Strong, open.begin, Out().Size(), open.numbers, open.morph});
        break;
    case EOpen::GluedTitle:
        --FGlue;
        break;
    default:
        break;
    }
}

TOsisInline::EText TOsisInline::Text(QStringView text) {
    if (FDrop > 0)
        return EText::Layer;
    if (!FCaptures.empty()) {
        CaptureText(FCaptures.back(), text);
        return EText::Layer;
    }
    if (FInVerse)
        return FVerse.Append(text) ? EText::Verse : EText::VerseTooLong;
    if (FGlue > 0)
        return FTitle.Append(text) ? EText::Verse : EText::TitleTooLong;
    return EText::Outside;
}

void TOsisInline::Separate() {
    if (FDrop > 0)
        return;
    if (!FCaptures.empty()) {
        TCapture& capture = FCaptures.back();
        if (capture.raw >= 0)
            capture.rawText += u' ';
        else
            capture.blank = true;
    } else if (FInVerse) {
        FVerse.Separate();
    } else if (FGlue > 0) {
        FTitle.Separate();
    }
}

void TOsisInline::BeginVerse(const QString& where) {
    FInVerse = true;
    FWhere = where;
    FVerse.Take();
    FBefore.clear();
    FAfter.clear();
    FMarks = std::move(FTitleMarks);
    FTitleMarks.clear();
    const QString title = FTitle.Take();
    if (!title.isEmpty()) {
        (void)FVerse.Append(title); // the title was held to the verse limit as it was read
        FVerse.Separate();
    }
    for (TInlineMark& mark : FPending) {
        mark.begin = mark.end = 0;
        FMarks.push_back(std::move(mark));
    }
    FPending.clear();
    // The words of Jesus and a tagged word go on from the start of the
    // verse where they went on past the end of the last.
    FJesusBegin = 0;
    for (TOpen& open : FOpen) {
        if (open.kind == EOpen::Word)
            open.begin = 0;
    }
}

TOsisVerse TOsisInline::EndVerse() {
    if (JesusOpen())
        AddMark({ELayerKind::JesusWords, FJesusBegin, FVerse.Size(), {}, {}});
    for (const TOpen& open : FOpen) {
        if (open.kind == EOpen::Word)
            AddMark({ELayerKind::Strong, open.begin, FVerse.Size(), open.numbers, open.morph});
    }
    TOsisVerse verse;
    verse.text = FVerse.Take();
    const qsizetype size = verse.text.size();
    for (TInlineMark& mark : FMarks) {
        mark.begin = std::clamp<qsizetype>(mark.begin, 0, size);
        mark.end = std::clamp<qsizetype>(mark.end, mark.begin, size);
        if (mark.kind == ELayerKind::Footnote || mark.kind == ELayerKind::CrossReference) {
            mark.end = mark.begin;
            verse.marks.push_back(std::move(mark));
            continue;
        }
        // A span holds the words it covers, not the blanks at its ends.
        while (mark.begin < mark.end && verse.text[mark.begin] == u' ')
            ++mark.begin;
        while (mark.end > mark.begin && verse.text[mark.end - 1] == u' ')
            --mark.end;
        if (mark.end > mark.begin)
            verse.marks.push_back(std::move(mark));
    }
    FMarks.clear();
    std::stable_sort(verse.marks.begin(), verse.marks.end(),
                     [](const TInlineMark& a, const TInlineMark& b) { return a.begin < b.begin; });
    verse.before = std::move(FBefore);
    verse.after = std::move(FAfter);
    FBefore.clear();
    FAfter.clear();
    FInVerse = false;
    FLayerBytes = 0;
    return verse;
}

std::vector<TInlineHeading> TOsisInline::TakeHeadings() {
    return std::exchange(FHeadings, {});
}

void TOsisInline::JesusChanged(bool wasOpen) {
    const bool open = JesusOpen();
    if (!wasOpen && open)
        FJesusBegin = Out().Size();
    else if (wasOpen && !open)
        AddMark({ELayerKind::JesusWords, FJesusBegin, Out().Size(), {}, {}});
}

void TOsisInline::AddMark(TInlineMark mark) {
    if (mark.kind != ELayerKind::Footnote && mark.kind != ELayerKind::CrossReference &&
        mark.end <= mark.begin)
        return;
    CountLayerBytes(mark.text.size() + mark.extra.size() + 16);
    OutMarks().push_back(std::move(mark));
}

void TOsisInline::CountLayerBytes(qsizetype bytes) {
    FLayerBytes += bytes;
    if (FLayerBytes > kMaxVerseLayerBytes)
        Fail(QCoreApplication::translate(
                 "Import",
                 "%1: the notes, headings and marks of the verse are longer than the limit of %2 bytes")
                 .arg(FWhere)
                 .arg(kMaxVerseLayerBytes));
}

void TOsisInline::CaptureStart(QStringView name, const TOsisAttributes& attributes) {
    TCapture& capture = FCaptures.back();
    if (capture.skip > 0) {
        if (name == capture.skipName)
            ++capture.skip;
        return;
    }
    if (name == u"note") {
        if (capture.kind == ELayerKind::Heading || capture.kind == ELayerKind::Title) {
            // A note on a title stands where the title does.
            TCapture note;
            note.kind = attributes.Value("type") == u"crossReference" ? ELayerKind::CrossReference
                                                                      : ELayerKind::Footnote;
            note.root = name.toString();
            note.anchor = FInVerse || FGlue > 0 ? Out().Size() : -1;
            FCaptures.push_back(std::move(note));
        } else {
            capture.skipName = name.toString(); // a note inside a note is left out
            capture.skip = 1;
        }
        return;
    }
    QString close;
    if (capture.raw >= 0) {
        // Inside a list of places read as text.
    } else if (name == u"reference") {
        if (attributes.Value("type") == u"annotateRef") {
            // The label of the verse the note is on ("4.1"), not a place
            // it names.
            capture.skipName = name.toString();
            capture.skip = 1;
            return;
        }
        const QString target = RefTarget(attributes.Value("osisRef"));
        const bool inRef = std::any_of(capture.open.begin(), capture.open.end(),
                                       [](const auto& open) { return open.second == u"</ref>"; });
        if (inRef) {
            // A link inside a link is its text.
        } else if (!target.isEmpty()) {
            CaptureTag(capture, QStringLiteral("<ref to=\"%1\">").arg(target));
            close = QStringLiteral("</ref>");
        } else if (FSettings.resolveReferences) {
            capture.raw = static_cast<qsizetype>(capture.open.size());
            capture.rawText.clear();
        }
    } else if (name == u"hi") {
        const QString type = attributes.Value("type");
        if (type == u"bold") {
            CaptureTag(capture, QStringLiteral("<b>"));
            close = QStringLiteral("</b>");
        } else if (type == u"italic" || type == u"emphasis") {
            CaptureTag(capture, QStringLiteral("<i>"));
            close = QStringLiteral("</i>");
        }
    } else if (name == u"foreign" || name == u"q" || name == u"catchWord") {
        CaptureTag(capture, QStringLiteral("<i>"));
        close = QStringLiteral("</i>");
    } else if (IsBlock(name)) {
        capture.blank = true;
    }
    capture.open.emplace_back(name.toString(), close);
}

void TOsisInline::CaptureEnd(QStringView name) {
    TCapture& capture = FCaptures.back();
    if (capture.skip > 0) {
        if (name == capture.skipName)
            --capture.skip;
        return;
    }
    // The element closed is the last one of that name open inside; the
    // note or title itself ends with its own closing tag, whatever it left
    // open (as a module's markup may).
    qsizetype at = static_cast<qsizetype>(capture.open.size()) - 1;
    while (at >= 0 && capture.open.size() - static_cast<std::size_t>(at) <= kMaxUnclosed &&
           capture.open[static_cast<std::size_t>(at)].first != name)
        --at;
    if (at < 0 || capture.open[static_cast<std::size_t>(at)].first != name) {
        if (name == capture.root) {
            CloseCaptured(capture);
            TCapture done = std::move(capture);
            FCaptures.pop_back();
            FinishCapture(std::move(done));
        }
        return;
    }
    while (static_cast<qsizetype>(capture.open.size()) > at) {
        const auto [openName, close] = capture.open.back();
        capture.open.pop_back();
        if (capture.raw == static_cast<qsizetype>(capture.open.size())) {
            capture.raw = -1;
            const QString text = std::exchange(capture.rawText, QString());
            const QString markup = FSettings.resolveReferences(Joined(text));
            if (markup.isEmpty()) {
                CaptureText(capture, text);
            } else {
                CaptureTag(capture, markup);
                capture.any = true;
            }
        }
        if (!close.isEmpty())
            CaptureTag(capture, close);
        if (IsBlock(openName))
            capture.blank = true;
    }
}

void TOsisInline::CloseCaptured(TCapture& capture) {
    while (!capture.open.empty())
        CaptureEnd(QString(capture.open.back().first));
}

void TOsisInline::FinishEntry() {
    FDrop = 0;
    while (!FCaptures.empty()) {
        TCapture& capture = FCaptures.back();
        capture.skip = 0;
        CaptureEnd(QString(capture.root));
    }
    // Of the elements an entry leaves open only the words of Jesus go on
    // into the next (a module may carry them across verses); the rest end
    // with it.
    std::vector<TOpen> open = std::exchange(FOpen, {});
    for (TOpen& element : open) {
        if (element.kind == EOpen::Jesus)
            FOpen.push_back(std::move(element));
        else
            Close(element);
    }
}

void TOsisInline::CaptureText(TCapture& capture, QStringView text) {
    if (capture.skip > 0)
        return;
    if (capture.raw >= 0) {
        capture.rawText += text;
    } else {
        for (QChar ch : text) {
            if (IsBlank(ch)) {
                capture.blank = true;
                continue;
            }
            if (capture.blank && capture.any)
                capture.markup += u' ';
            capture.blank = false;
            capture.any = true;
            if (ch == u'&')
                capture.markup += QLatin1String("&amp;");
            else if (ch == u'<')
                capture.markup += QLatin1String("&lt;");
            else if (ch == u'>')
                capture.markup += QLatin1String("&gt;");
            else
                capture.markup += ch;
        }
    }
    if (capture.markup.size() + capture.rawText.size() > kMaxVerseLayerBytes)
        CountLayerBytes(capture.markup.size() + capture.rawText.size());
}

void TOsisInline::CaptureTag(TCapture& capture, const QString& tag) {
    if (!tag.startsWith(QLatin1String("</")) && capture.blank && capture.any) {
        capture.markup += u' ';
        capture.blank = false;
    }
    capture.markup += tag;
}

void TOsisInline::FinishCapture(TCapture capture) {
    if (!capture.any)
        return; // nothing to show
    switch (capture.kind) {
    case ELayerKind::Footnote:
    case ELayerKind::CrossReference: {
        TInlineMark mark{capture.kind, capture.anchor, capture.anchor, std::move(capture.markup), {}};
        if (capture.anchor < 0) {
            CountLayerBytes(mark.text.size() + 16);
            FPending.push_back(std::move(mark));
        } else {
            AddMark(std::move(mark));
        }
        break;
    }
    default: {
        CountLayerBytes(capture.markup.size() + 16);
        TInlineHeading heading{capture.kind, std::move(capture.markup)};
        if (!FInVerse)
            FHeadings.push_back(std::move(heading));
        else if (FVerse.IsEmpty())
            FBefore.push_back(std::move(heading));
        else
            FAfter.push_back(std::move(heading));
        break;
    }
    }
}

} // namespace lumeria::import
