/*
 * Turns entry XML, or plain text, into layer markup in one forward pass. StudyMarkupOfXml reads
 * tokens and keeps a stack of open elements, each remembering what its end has to write; text goes
 * to the innermost capturing or dropping element, or else to a TMarkupOut. That writer holds
 * blanks and breaks back until something follows them, so a break can be asked for twice without
 * harm. LinkOf decides where a reference points, and SafeTarget whether a link is written for it.
 * StudyMarkupOfText drives the same writer line by line.
 */
#include "import/study_markup.h"

#include "core/study_texts.h"

#include <QRegularExpression>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace lumeria::import {

namespace {

// The named entities of HTML that ThML entries use; XML itself knows only
// five. Another name is kept as it is written.
class THtmlEntities : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override {
        static const struct {
            const char* name;
            char16_t ch;
        } kNamed[] = {
            {"nbsp", u'\u00A0'},   {"mdash", u'\u2014'},  {"ndash", u'\u2013'},  {"hellip", u'\u2026'},
            {"lsquo", u'\u2018'},  {"rsquo", u'\u2019'},  {"ldquo", u'\u201C'},  {"rdquo", u'\u201D'},
            {"laquo", u'\u00AB'},  {"raquo", u'\u00BB'},  {"copy", u'\u00A9'},   {"middot", u'\u00B7'},
            {"para", u'\u00B6'},   {"sect", u'\u00A7'},   {"deg", u'\u00B0'},    {"aelig", u'\u00E6'},
            {"AElig", u'\u00C6'},  {"eacute", u'\u00E9'}, {"egrave", u'\u00E8'}, {"ecirc", u'\u00EA'},
            {"euml", u'\u00EB'},   {"iuml", u'\u00EF'},   {"ouml", u'\u00F6'},   {"uuml", u'\u00FC'},
            {"dagger", u'\u2020'}, {"times", u'\u00D7'},
        };
        // Compared with case, which keeps "aelig" and "AElig" apart.
        for (const auto& entity : kNamed) {
            if (name == QLatin1String(entity.name))
                return QString(QChar(entity.ch));
        }
        // The replacement is read as markup again: the "&" written as an
        // entity of its own, so that it stays text.
        return QStringLiteral("&amp;") + name + u';';
    }
};

// Just these four: a no-break space, as &nbsp; gives, is written like a letter and not merged.
bool Collapsible(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Layer markup written piece by piece: blanks made one, breaks between
// lines and paragraphs kept only between text.
class TMarkupOut {
public:
    // A blank is noted, not written; the next character writes it, so runs merge even across
    // calls: "a " and then " b" give "a b". The XML reader hands over text with its entities
    // resolved, so it is escaped again here.
    void Text(QStringView text) {
        for (const QChar c : text) {
            if (Collapsible(c)) {
                FBlank = true;
                continue;
            }
            Flush();
            if (c == u'&')
                FOut += QLatin1String("&amp;");
            else if (c == u'<')
                FOut += QLatin1String("&lt;");
            else if (c == u'>')
                FOut += QLatin1String("&gt;");
            else
                FOut += c;
        }
    }

    // 1: a line break; 2: a new paragraph.
    void Break(int level) {
        // The stronger pending break wins: a paragraph followed by a line break still gives one
        // blank line. A blank waiting before the break is dropped.
        FBreak = std::max(FBreak, level);
        FBlank = false;
    }

    void Open(const QString& tag) {
        // What is pending is written before the tag, so that it does not land inside the element.
        Flush();
        FOut += tag;
    }
    // No flush here: a blank or break still pending moves behind the closing tag, so italics round
    // "word " leave the blank outside them.
    void Close(const QString& tag) { FOut += tag; }

    QString Result() {
        QString out = FOut;
        // What opened and closed round no text goes.
        for (const char* empty : {"<i></i>", "<b></b>"}) {
            // Italics or bold inside a captured or dropped element still write their tags, with no
            // text between. Repeated because a removal can bring another such pair together.
            while (out.contains(QLatin1String(empty)))
                out.remove(QLatin1String(empty));
        }
        return out.trimmed();
    }

private:
    void Flush() {
        // With nothing written yet a pending break or blank is discarded; one still pending at the
        // end is never written.
        if (FBreak > 0 && !FOut.isEmpty()) {
            while (FOut.endsWith(u' '))
                FOut.chop(1);
            FOut += FBreak == 2 ? QLatin1String("\n\n") : QLatin1String("\n");
        } else if (FBlank && !FOut.isEmpty() && !FOut.endsWith(u'\n') && !FOut.endsWith(u' ')) {
            FOut += u' ';
        }
        FBreak = 0;
        FBlank = false;
    }

    QString FOut;
    // The pending break: 0 for none, else the level given to Break; Flush writes and resets it.
    int FBreak = 0;
    bool FBlank = false;
};

// The target goes into a quoted attribute as it stands, unescaped. One that is empty or holds a
// markup character gets no link, and the reference is reduced to its text.
bool SafeTarget(const QString& to) {
    return !to.isEmpty() && !to.contains(u'"') && !to.contains(u'<') && !to.contains(u'>') &&
           !to.contains(u'&');
}

// An OSIS reference without the work it may name ("KJV:John.1.1"), the
// first of several.
QString OsisTarget(QString ref) {
    ref = ref.trimmed();
    const qsizetype blank = ref.indexOf(u' ');
    if (blank > 0)
        ref = ref.first(blank);
    const qsizetype colon = ref.indexOf(u':');
    // What stands before the colon is a work only if it has no dot. "KJV:John.1.1 KJV:John.1.2" is
    // first cut at the blank, then gives "John.1.1".
    if (colon >= 0 && !ref.first(colon).contains(u'.'))
        ref = ref.sliced(colon + 1);
    return ref;
}

// Whether `ref` is written as OSIS: "Ps.23", "John.1.1", "Gen.4.1-Gen.4.15".
bool IsOsisReference(const QString& ref) {
    // A chapter is required and a verse is not, so "John" alone does not match.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[1-4]?[A-Za-z]+\\.\\d+(\\.\\d+)?(-[1-4]?[A-Za-z]+\\.\\d+(\\.\\d+)?)?")));
    return pattern.match(ref).hasMatch();
}

// Where a reference element links to; empty for none.
QString LinkOf(const QXmlStreamReader& xml, const TStudyLinks& links) {
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView name = xml.name();
    // An osisRef decides alone: once it is there, the other attributes are not tried, even if it
    // gives no link.
    if (a.hasAttribute(QLatin1String("osisRef"))) {
        const QString ref = a.value(QLatin1String("osisRef")).toString();
        // "joh 21:24" is cut to "joh", which is not OSIS, so the whole attribute and not the cut
        // form goes to the passage function.
        const QString osis = OsisTarget(ref);
        // Some modules write a passage as text there ("joh 21:24", Scofield's).
        if (!IsOsisReference(osis) && links.passage)
            return links.passage(ref);
        return IsOsisReference(osis) ? osis : QString();
    }
    // The function may be unset, and calling an empty std::function throws, hence the test.
    if (name == QLatin1String("scripRef") && a.hasAttribute(QLatin1String("passage")) && links.passage)
        return links.passage(a.value(QLatin1String("passage")).toString());
    if (name == QLatin1String("ref") && a.hasAttribute(QLatin1String("target"))) {
        const QString target = a.value(QLatin1String("target")).toString().trimmed();
        const qsizetype colon = target.indexOf(u':');
        // Without a colon the work stays empty and matches none of the cases below.
        const QString work = colon > 0 ? target.first(colon) : QString();
        const std::string strong = NormalStrongNumber(target.toStdString());
        if (!strong.empty() && (work.startsWith(QLatin1String("Strongs"), Qt::CaseInsensitive)))
            return QStringLiteral("strong:") + QString::fromStdString(strong);
        // With the module "Nave", "Nave:ABEL" gives "entry:ABEL". The test of the colon keeps a
        // bare target from matching an empty module name.
        if (colon > 0 && work.compare(links.module, Qt::CaseInsensitive) == 0)
            return QStringLiteral("entry:") + target.sliced(colon + 1);
        if (work.compare(QLatin1String("Bible"), Qt::CaseInsensitive) == 0)
            return OsisTarget(target);
    }
    return {};
}

bool HasStyle(const QXmlStreamAttributes& a, const char* style) {
    // A part of the value is enough: "ital" finds both "italic" and "italics".
    for (const char* attribute : {"type", "rend"}) {
        if (a.value(QLatin1String(attribute)).contains(QLatin1String(style), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

std::optional<TStudyMarkup> StudyMarkupOfXml(const QString& xml, const TStudyLinks& links) {
    THtmlEntities entities;
    // XML needs a single root, while an entry may be bare text or several elements side by side.
    // The added root goes on the stack like the others but writes nothing.
    QXmlStreamReader reader(QStringLiteral("<lumeria-entry>") + xml + QStringLiteral("</lumeria-entry>"));
    reader.setEntityResolver(&entities);
    TStudyMarkup result;
    TMarkupOut out;
    // What each open element wrote when it opened, to be closed with it.
    struct TOpen {
        QString close;
        int blockBreak = 0;       // the break after it
        // Points to a member of result, so it stays valid when the stack moves its elements.
        QString* field = nullptr; // the text goes here, not into the markup
        bool dropped = false;     // its text goes nowhere
        bool emptyRef = false;
        QString refText;
    };
    std::vector<TOpen> open;
    // Above 0 while a written link is open.
    int inRef = 0;
    const auto into = [&open]() -> TOpen* {
        // The innermost match wins, and elements nested in a captured one are captured with it.
        // The pointer is into the vector: use it before the next push.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (it->field || it->dropped)
                return &*it;
        }
        return nullptr;
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            TOpen element;
            const QStringView name = reader.name();
            const QXmlStreamAttributes a = reader.attributes();
            const auto is = [&name](const char* n) { return name == QLatin1String(n); };
            if (is("orth")) {
                const QStringView type = a.value(QLatin1String("type"));
                // Taken while the field is still empty; a further transliteration or headword
                // stays in the entry's text.
                if (type == QLatin1String("trans") && result.transliteration.isEmpty())
                    element.field = &result.transliteration;
                else if (type == QLatin1String("writing"))
                    element.dropped = true; // the Greek in Beta code, beside the Greek itself
                else if (type.isEmpty() && result.headword.isEmpty())
                    element.field = &result.headword;
            } else if (is("pron") && result.pronunciation.isEmpty()) {
                element.field = &result.pronunciation;
            } else if (is("sync") || is("figure") || is("img")) {
                element.dropped = true;
            } else if (is("p") || is("div") || is("lg") || is("list") || is("table") || is("blockquote")) {
                out.Break(2);
                element.blockBreak = 2;
            } else if (is("title") || is("head")) {
                // The break is asked for before the tag is opened, so that it falls outside the
                // bold.
                out.Break(2);
                out.Open(QStringLiteral("<b>"));
                element.close = QStringLiteral("</b>");
                element.blockBreak = 2;
            } else if (is("lb") || is("br") || is("item") || is("row")) {
                // A break before is enough: the next item or row brings its own.
                out.Break(1);
            } else if (is("l")) {
                // Verse lines break on both sides, so that text after the last one does not run
                // on; the two breaks between neighbours merge into one.
                out.Break(1);
                element.blockBreak = 1;
            } else if (is("i") || is("em") || is("emph") || (is("hi") && HasStyle(a, "ital"))) {
                out.Open(QStringLiteral("<i>"));
                element.close = QStringLiteral("</i>");
            } else if (is("b") || is("strong") || (is("hi") && HasStyle(a, "bold"))) {
                out.Open(QStringLiteral("<b>"));
                element.close = QStringLiteral("</b>");
            } else if ((is("reference") || is("scripRef") || is("ref")) && inRef == 0) {
                // Reached only outside a link, so links do not nest: a reference inside one just
                // adds its text to it.
                const QString to = LinkOf(reader, links);
                if (SafeTarget(to)) {
                    out.Open(QStringLiteral("<ref to=\"") + to + QStringLiteral("\">"));
                    element.close = QStringLiteral("</ref>");
                    // Assumed empty until text that is not blank arrives within it.
                    element.emptyRef = true;
                    // A reference written as an empty element shows its passage.
                    element.refText = a.value(QLatin1String("passage")).toString();
                    ++inRef;
                }
            }
            // Pushed even when the element writes nothing, so that each end tag pops its own
            // start.
            open.push_back(std::move(element));
        } else if (token == QXmlStreamReader::EndElement) {
            if (open.empty())
                break;
            TOpen element = std::move(open.back());
            open.pop_back();
            // Blanks are tidied at the end because the text may have come in several pieces.
            if (element.field)
                *element.field = element.field->simplified();
            if (!element.close.isEmpty()) {
                if (element.close == QLatin1String("</ref>")) {
                    if (element.emptyRef)
                        out.Text(element.refText.isEmpty() ? QStringLiteral("\u2192") : element.refText);
                    --inRef;
                }
                out.Close(element.close);
            }
            if (element.blockBreak > 0)
                out.Break(element.blockBreak);
        } else if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            const QString text = token == QXmlStreamReader::EntityReference ? reader.text().toString()
                                                                            : reader.text().toString();
            if (TOpen* capture = into()) {
                if (capture->field)
                    *capture->field += text;
                continue;
            }
            // All open elements are marked, not just the innermost, so that text in italics within
            // a reference counts as the reference's own.
            for (TOpen& element : open) {
                if (element.emptyRef && !text.trimmed().isEmpty())
                    element.emptyRef = false;
            }
            out.Text(text);
        }
    }
    // An error also ends the loop above, so what was gathered until then is partial and is given
    // up whole.
    if (reader.hasError())
        return std::nullopt;
    result.markup = out.Result();
    return result;
}

QString StudyMarkupOfText(const QString& text) {
    TMarkupOut out;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        // The Break(1) after a blank line does not weaken this one: "a", an empty line and "b"
        // come out with one blank line between them, and several empty lines give the same.
        if (line.trimmed().isEmpty())
            out.Break(2);
        out.Text(line);
        out.Break(1);
    }
    return out.Result();
}

} // namespace lumeria::import
