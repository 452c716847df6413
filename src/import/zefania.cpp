#include "import/zefania.h"

#include "core/bible.h"
#include "core/book_names.h"
#include "import/builder.h"
#include "import/importer.h"
#include "import/layer_markup.h"
#include "import/xml.h"
#include "import/xml_guard.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace lumeria::import {

namespace {

QString NameKey(QStringView name) {
    return QString::fromStdString(NormalizedBookSpelling(name.toUtf8().toStdString()));
}

// Whether a CSS colour (`css="color:red"`, "#c00", "rgb(255,0,0)") is a red:
// the colour Zefania texts give the words of Jesus.
bool IsRedStyle(QStringView css) {
    const qsizetype at = css.indexOf(QLatin1String("color"), 0, Qt::CaseInsensitive);
    if (at < 0 || (at > 0 && (css[at - 1].isLetter() || css[at - 1] == u'-')))
        return false;
    qsizetype colon = css.indexOf(u':', at);
    if (colon < 0)
        return false;
    qsizetype end = css.indexOf(u';', colon);
    if (end < 0)
        end = css.size();
    const QString value = css.sliced(colon + 1, end - colon - 1).trimmed().toString().toLower();
    if (value == QLatin1String("red") || value == QLatin1String("darkred") ||
        value == QLatin1String("crimson") || value == QLatin1String("firebrick"))
        return true;
    int r = -1, g = -1, b = -1;
    bool ok = true;
    if (value.startsWith(u'#') && value.size() == 4) {
        r = value.mid(1, 1).toInt(&ok, 16) * 17;
        g = ok ? value.mid(2, 1).toInt(&ok, 16) * 17 : -1;
        b = ok ? value.mid(3, 1).toInt(&ok, 16) * 17 : -1;
    } else if (value.startsWith(u'#') && value.size() == 7) {
        r = value.mid(1, 2).toInt(&ok, 16);
        g = ok ? value.mid(3, 2).toInt(&ok, 16) : -1;
        b = ok ? value.mid(5, 2).toInt(&ok, 16) : -1;
    } else if (value.startsWith(QLatin1String("rgb(")) && value.endsWith(u')')) {
        const QStringList parts = value.mid(4, value.size() - 5).split(u',');
        if (parts.size() != 3)
            return false;
        r = parts[0].trimmed().toInt(&ok);
        g = ok ? parts[1].trimmed().toInt(&ok) : -1;
        b = ok ? parts[2].trimmed().toInt(&ok) : -1;
    }
    return ok && r >= 128 && g >= 0 && g < 96 && b >= 0 && b < 96;
}

class TZefaniaReader {
public:
    TZefaniaReader(const QString& path, TBibleBuilder& builder) : FPath(path), FBuilder(builder) {}

    void Read() {
        QFile file(FPath);
        if (!file.open(QIODevice::ReadOnly))
            Fail(QCoreApplication::translate("Import", "%1: cannot open: %2").arg(FPath, file.errorString()));
        // The file and the guard live only as long as this call, while FXml and FGuard keep
        // pointing at the guard, so neither may be used once Read has returned.
        TXmlGuard guard(file, FPath);
        FGuard = &guard;
        FXml.setDevice(&guard);
        if (!FXml.readNextStartElement() || !Is(u"XMLBIBLE")) {
            // Damaged XML or a refusal by the guard also ends up here, and must be reported as
            // such before the file is called something other than Zefania.
            CheckXml();
            Fail(QCoreApplication::translate("Import",
                                             "%1: not a Zefania XML file (the root element is not XMLBIBLE)")
                     .arg(FPath));
        }
        while (FXml.readNextStartElement()) {
            if (Is(u"BIBLEBOOK"))
                ReadBook();
            else if (Is(u"INFORMATION"))
                ReadInformation();
            else
                FXml.skipCurrentElement();
        }
        CheckXml();
    }

private:
    bool Is(QStringView name) const { return FXml.name().compare(name, Qt::CaseInsensitive) == 0; }
    QString Where() const { return XmlWhere(FPath, FXml); }
    // Gives an empty string both for a missing attribute and for an empty one; callers treat the
    // two alike. Valid only while the reader stands on the start tag, so values are fetched before
    // reading on.
    QString Attribute(QStringView name) const {
        const QXmlStreamAttributes attributes = FXml.attributes();
        for (const QXmlStreamAttribute& a : attributes) {
            if (a.name().compare(name, Qt::CaseInsensitive) == 0)
                return a.value().toString();
        }
        return {};
    }

    // The qualifier is needed: this member hides the free function of the same name.
    void CheckXml() const { import::CheckXml(FPath, FXml, FGuard); }

    // What the file says of the text: its title, language and short name.
    void ReadInformation() {
        TTextManifest& m = FBuilder.Metadata();
        while (FXml.readNextStartElement()) {
            const bool title = Is(u"title");
            const bool language = Is(u"language");
            const bool identifier = Is(u"identifier");
            // Text of nested elements is taken in rather than raising an error, and line breaks
            // become single blanks. When an element is repeated, the last one wins.
            const QString text = FXml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            if (title)
                m.name = text;
            else if (language)
                m.language = text;
            else if (identifier)
                m.shortName = text;
        }
        CheckXml();
    }

    void ReadBook() {
        const QString where = Where();
        const QString number = Attribute(u"bnumber");
        const QString shortName = Attribute(u"bsname");
        const QString longName = Attribute(u"bname");
        int book = 0;
        QString inputName;
        if (!number.isEmpty()) {
            book = BookFromWesternNumber(PositiveNumber(number));
            inputName = number;
        } else if (!shortName.isEmpty()) {
            book = BookFromAbbreviation(shortName);
            inputName = shortName;
        } else if (!longName.isEmpty()) {
            book = BookFromAbbreviation(longName);
            inputName = longName;
        } else {
            Fail(QCoreApplication::translate("Import", "%1: BIBLEBOOK without a bnumber").arg(where));
        }
        if (book == 0)
            Fail(QCoreApplication::translate("Import", "%1: unknown book \"%2\"").arg(where, inputName));
        // Messages call the book as the file does, by name where it has one.
        if (!shortName.isEmpty())
            inputName = shortName;
        else if (!longName.isEmpty())
            inputName = longName;
        FBuilder.BeginBook(book, inputName, FPath, where);
        FBuilder.SetOwnName(longName);
        FBook = book;
        // The book's names, for the references of the books after it.
        for (const QString& name : {shortName, longName}) {
            const QString key = NameKey(name);
            if (!key.isEmpty() && !FNames.contains(key))
                FNames.insert(key, book);
        }

        while (FXml.readNextStartElement()) {
            if (Is(u"CHAPTER"))
                ReadChapter();
            else
                FXml.skipCurrentElement();
        }
        CheckXml();
        FBuilder.EndBook();
    }

    void ReadChapter() {
        const QString where = Where();
        const int c = PositiveNumber(Attribute(u"cnumber"));
        if (c == 0)
            Fail(QCoreApplication::translate("Import",
                                             "%1: %2: CHAPTER without a cnumber from 1 (found \"%3\")")
                     .arg(where, FBuilder.CurrentBookText(), Attribute(u"cnumber")));
        FBuilder.BeginChapter(c, where);
        FChapter = c;
        bool verses = false; // a verse of the chapter was read
        while (FXml.readNextStartElement()) {
            if (Is(u"VERS")) {
                ReadVerse(c);
                verses = true;
            } else if (Is(u"CAPTION")) {
                // A heading above the next verse; before a Psalm's first
                // verse, its title, which Zefania keeps outside the verses.
                const QString at = Where();
                TMarkupText caption;
                if (!caption.Append(FXml.readElementText(QXmlStreamReader::IncludeChildElements)))
                    FBuilder.FailVerseTooLong(0, at);
                const bool title = FBook == kPsalterBook && !verses;
                FBuilder.AddHeading(title ? ELayerKind::Title : ELayerKind::Heading, caption.Take(), at);
            } else {
                FXml.skipCurrentElement();
            }
        }
        CheckXml();
    }

    int BookNamed(QStringView name) const {
        const auto own = FNames.constFind(NameKey(name));
        if (own != FNames.constEnd())
            return own.value();
        return BookFromAbbreviation(name);
    }

    // The end of the text so far, blanks at its end left out: where a note
    // stands.
    static qsizetype NoteAt(const QString& text) {
        qsizetype at = text.size();
        while (at > 0 && text[at - 1].isSpace())
            --at;
        return at;
    }

    // A note's body, as layer markup.
    QString NoteBody(const QString& where) {
        TMarkupText body;
        if (!body.Append(FXml.readElementText(QXmlStreamReader::IncludeChildElements)))
            FailNoteTooLong(where);
        return body.Take();
    }

    [[noreturn]] static void FailNoteTooLong(const QString& where) {
        Fail(QCoreApplication::translate("Import", "%1: the note opened here is longer than %2 bytes")
                 .arg(where)
                 .arg(kMaxVerseBytes));
    }

    // A cross-reference: its places from `mscope` ("book;chapter;verse"
    // with the book's Western number, several parted by blanks), shown as
    // `fscope` names them where it names as many; else `fscope`, or the
    // element's text, read as references.
    QString CrossReference(const QString& where) {
        const QString mscope = Attribute(u"mscope");
        const QString fscope = Attribute(u"fscope");
        const QString content = FXml.readElementText(QXmlStreamReader::IncludeChildElements);
        TMarkupText out;
        const QStringList places = mscope.split(u' ', Qt::SkipEmptyParts);
        QStringList labels = fscope.split(u';', Qt::SkipEmptyParts);
        if (labels.size() != places.size())
            labels.clear();
        bool ok = true;
        for (qsizetype i = 0; i < places.size() && ok; ++i) {
            const QStringList parts = places[i].split(u';');
            const int book = parts.size() >= 2 ? BookFromWesternNumber(PositiveNumber(parts[0])) : 0;
            const int chapter = parts.size() >= 2 ? PositiveNumber(parts[1]) : 0;
            int verse = 0, last = 0;
            if (parts.size() >= 3) {
                const QStringList range = parts[2].split(u'-');
                verse = PositiveNumber(range[0]);
                last = range.size() == 2 ? PositiveNumber(range[1]) : 0;
            }
            if (book == 0 || chapter == 0) {
                ok = out.Append(places[i]);
                continue;
            }
            QString label = labels.isEmpty() ? QString() : labels[i].trimmed();
            if (label.isEmpty()) {
                label = StandardAbbreviation(book) + u' ' + QString::number(chapter);
                if (verse > 0)
                    label += u':' + QString::number(verse) +
                             (last > verse ? u'-' + QString::number(last) : QString());
            }
            if (i > 0)
                ok = out.Append(u"; ");
            ok = ok &&
                 out.AppendLink(OsisReference(book, chapter, verse, last > verse ? chapter : 0, last), label);
        }
        if (places.isEmpty()) {
            TReferencePlace place{FBook, FChapter};
            const TBookNamer names = [this](QStringView name) { return BookNamed(name); };
            ok = AppendReferences(out, fscope.isEmpty() ? content : fscope, place, names);
        }
        if (!ok)
            FailNoteTooLong(where);
        return out.Take();
    }

    // The verse text is all the character data inside VERS, its notes
    // (NOTE) and cross-references (XREF) left out and kept as marks of the
    // layer, with the words a `gr` element gives Strong's numbers and those
    // a red STYLE gives the words of Jesus; a BR element is a line break.
    // Blanks around the text are layout of the XML and are dropped.
    void ReadVerse(int c) {
        const QString where = Where();
        const int v = PositiveNumber(Attribute(u"vnumber"));
        if (v == 0)
            Fail(QCoreApplication::translate("Import",
                                             "%1: %2 %3: VERS without a vnumber from 1 (found \"%4\")")
                     .arg(where, FBuilder.CurrentBookText())
                     .arg(c)
                     .arg(Attribute(u"vnumber")));
        QString text;
        std::vector<TVerseMark> marks;
        // The elements open inside the verse; those that mark words (a
        // Strong's number, the words of Jesus) with the mark they make.
        struct TOpen {
            bool mark = false;
            TVerseMark made;
        };
        std::vector<TOpen> open;
        int depth = 1;
        while (depth > 0 && !FXml.atEnd()) {
            switch (FXml.readNext()) {
            case QXmlStreamReader::Characters:
                Add(text, FXml.text(), v, where);
                break;
            case QXmlStreamReader::StartElement:
                if (Is(u"NOTE") || Is(u"XREF")) {
                    const bool note = Is(u"NOTE");
                    const QString at = Where();
                    TVerseMark mark;
                    mark.kind = note ? ELayerKind::Footnote : ELayerKind::CrossReference;
                    mark.begin = mark.end = NoteAt(text);
                    mark.text = note ? NoteBody(at) : CrossReference(at);
                    if (!mark.text.isEmpty())
                        marks.push_back(std::move(mark));
                } else {
                    if (Is(u"BR"))
                        Add(text, u"\n", v, where);
                    TOpen element;
                    if (Is(u"gr") || Is(u"GRAM")) {
                        element.made.kind = ELayerKind::Strong;
                        element.made.text = StrongNumbers(Attribute(u"str"), StrongPrefix(FBook));
                        element.made.extra = Morphology(Attribute(u"rmac"));
                        element.mark = !element.made.text.isEmpty();
                    } else if (Is(u"STYLE") && IsRedStyle(Attribute(u"css"))) {
                        element.made.kind = ELayerKind::JesusWords;
                        element.mark = true;
                    }
                    element.made.begin = text.size();
                    open.push_back(std::move(element));
                    ++depth;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                if (depth > 0 && !open.empty()) {
                    TOpen element = std::move(open.back());
                    open.pop_back();
                    if (element.mark) {
                        qsizetype begin = element.made.begin;
                        qsizetype end = text.size();
                        while (begin < end && text[begin].isSpace())
                            ++begin;
                        while (end > begin && text[end - 1].isSpace())
                            --end;
                        if (begin < end) {
                            element.made.begin = begin;
                            element.made.end = end;
                            marks.push_back(std::move(element.made));
                        }
                    }
                }
                break;
            default:
                break;
            }
        }
        CheckXml();
        // The blanks around the text are left out, and the marks keep to
        // what is left.
        qsizetype lead = 0;
        while (lead < text.size() && text[lead].isSpace())
            ++lead;
        const QString trimmed = text.trimmed();
        for (TVerseMark& mark : marks) {
            mark.begin = std::clamp<qsizetype>(mark.begin - lead, 0, trimmed.size());
            mark.end = std::clamp<qsizetype>(mark.end - lead, mark.begin, trimmed.size());
        }
        std::stable_sort(marks.begin(), marks.end(),
                         [](const TVerseMark& a, const TVerseMark& b) { return a.begin < b.begin; });
        FBuilder.AddVerse(v, trimmed, where, marks);
    }

    // Adds a piece of verse v's text, refusing the verse as soon as its text,
    // blanks at its ends left out, is longer than a verse may be. Blanks
    // past the limit at its end are not kept: they are trimmed, unless more
    // text follows, which then passes the limit.
    void Add(QString& text, QStringView piece, int v, const QString& where) const {
        // The size counts UTF-16 units, and each takes at least one byte in UTF-8, so a text with
        // more units than the limit surely has more bytes too.
        if (static_cast<std::size_t>(text.size()) > kMaxVerseBytes) {
            // Full, with blanks at its end: only blanks may follow.
            for (QChar ch : piece) {
                if (!ch.isSpace())
                    FBuilder.FailVerseTooLong(v, where);
            }
            return;
        }
        text += piece;
        if (static_cast<std::size_t>(text.size()) <= kMaxVerseBytes)
            return;
        qsizetype end = text.size();
        while (end > 0 && text[end - 1].isSpace())
            --end;
        qsizetype start = 0;
        while (start < end && text[start].isSpace())
            ++start;
        // With a limit of 10, two blanks, eight letters and three blanks make 13 units: start is
        // 2, end is 10, and the 8 between them pass.
        if (static_cast<std::size_t>(end - start) > kMaxVerseBytes)
            FBuilder.FailVerseTooLong(v, where);
        // The one unit beyond the limit marks the text as full for the test at the top. In the
        // example 11 units stay, eight letters and three blanks, so a further letter is refused;
        // blanks dropped from the front make room.
        text = text.sliced(start, std::min<qsizetype>(text.size() - start, kMaxVerseBytes + 1));
    }

    QString FPath;
    TBibleBuilder& FBuilder;
    QXmlStreamReader FXml;
    const TXmlGuard* FGuard = nullptr;
    int FBook = 0;    // the book being read (catalogue number)
    int FChapter = 0; // ... and its chapter
    // The books' names read so far (bsname, bname), by their spelling
    // reduced for matching: references are read with them.
    QHash<QString, int> FNames;
};

} // namespace

TImportedBible ReadZefania(const QString& file, const TImportLog& log) {
    TBibleBuilder builder(log);
    TZefaniaReader(file, builder).Read();
    // Reached only when Read met no failure, so a file that breaks off halfway gives no partial
    // Bible.
    return builder.Finish(file);
}

} // namespace lumeria::import
