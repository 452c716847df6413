/*
 * Streams a Zefania XML file into a TBibleBuilder, without holding the document as a tree. Read
 * checks the root element and descends through books and chapters to verses; all levels share one
 * stream reader, and each method uses up its own element, so that the caller's loop goes on with
 * the next sibling. Element and attribute names match in any letter case, and elements not known
 * at a level are skipped whole. The reading loops end in the same way at an end tag and at an
 * error, which is why CheckXml follows them.
 */
#include "import/zefania.h"

#include "import/builder.h"
#include "import/importer.h"
#include "import/xml.h"
#include "import/xml_guard.h"

#include <QFile>
#include <QXmlStreamReader>

namespace lumeria::import {

namespace {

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
        // The first attribute that is not empty decides: when bnumber is given but leads to no
        // book, the names are not tried and the import fails.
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

        while (FXml.readNextStartElement()) {
            if (Is(u"CHAPTER"))
                ReadChapter();
            else
                FXml.skipCurrentElement();
        }
        // Checked before EndBook, so that a book cut short by an error is not closed as if it were
        // whole.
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
        while (FXml.readNextStartElement()) {
            if (Is(u"VERS"))
                ReadVerse(c);
            else
                FXml.skipCurrentElement();
        }
        CheckXml();
    }

    // The verse text is all the character data inside VERS, its notes left
    // out; a BR element is a line break. Blanks around the text are layout
    // of the XML and are dropped.
    void ReadVerse(int c) {
        // Taken at the start tag, so that a message about a verse running over several lines names
        // the line where it begins.
        const QString where = Where();
        const int v = PositiveNumber(Attribute(u"vnumber"));
        if (v == 0)
            Fail(QCoreApplication::translate("Import",
                                             "%1: %2 %3: VERS without a vnumber from 1 (found \"%4\")")
                     .arg(where, FBuilder.CurrentBookText())
                     .arg(c)
                     .arg(Attribute(u"vnumber")));
        QString text;
        // Counts open elements, VERS itself included: in <VERS>a<X>b</X>c</VERS> it goes 1, 2, 1,
        // 0 and the text is "abc".
        int depth = 1;
        // The reader is also at its end after an error, which stops the loop with depth still
        // above 0; CheckXml below then reports it.
        while (depth > 0 && !FXml.atEnd()) {
            switch (FXml.readNext()) {
            case QXmlStreamReader::Characters:
                Add(text, FXml.text(), v, where);
                break;
            case QXmlStreamReader::StartElement:
                if (Is(u"NOTE")) {
                    // This reads past the end tag of the note too, so depth must stay as it is.
                    FXml.skipCurrentElement();
                } else {
                    if (Is(u"BR"))
                        Add(text, u"\n", v, where);
                    // Counts BR as well, since the reader reports an end element even for <BR/>.
                    ++depth;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
            }
        }
        CheckXml();
        FBuilder.AddVerse(v, text.trimmed(), where);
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
    // Null until Read sets it.
    const TXmlGuard* FGuard = nullptr;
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
