/*
 * Reads an OSIS document in one forward pass and hands its verses to a TBibleBuilder. The reader
 * class pulls the XML tokens, counts the depth of open elements and handles the header, the book
 * titles and the borders of verses itself; other elements and the text go to TOsisInline, which
 * gives back the finished verse and the headings before it. A verse is either an element around
 * its text or a pair of empty milestones joined by sID and eID, and both forms end in EndVerse().
 * The header sets how Psalm titles are treated, so it has to be read before the verses it applies
 * to.
 */
#include "import/osis.h"

#include "import/builder.h"
#include "import/osis_inline.h"
#include "import/xml.h"
#include "import/xml_guard.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <vector>

namespace lumeria::import {

namespace {

// The attributes of the element the stream reader stands on.
class TXmlAttributes final : public TOsisAttributes {
public:
    explicit TXmlAttributes(const QXmlStreamAttributes& attributes) : FAttributes(attributes) {}
    QString Value(const char* name) const override {
        return FAttributes.value(QLatin1String(name)).toString();
    }

private:
    // A reference, not a copy: the attributes must outlive this object, as the local in Start()
    // does for the length of the call.
    const QXmlStreamAttributes& FAttributes;
};

class TOsisReader {
public:
    TOsisReader(QIODevice& device, const QString& source, TBibleBuilder& builder, const TImportLog& log)
        : FSource(source), FBuilder(builder), FLog(log), FGuard(device, source), FInline({false, {}}) {
        FXml.setDevice(&FGuard);
    }

    // The root's start tag is taken here without being counted, so its children are at depth 1.
    // Its end tag does go through End(), which leaves FDepth at -1 once nothing more can follow.
    void Read() {
        if (!FXml.readNextStartElement()) {
            // No start element is also what broken XML gives, so the parser's own error is
            // reported first.
            CheckXml();
            Fail(QCoreApplication::translate("Import", "%1: no XML element in the file").arg(FSource));
        }
        if (FXml.name() != u"osis")
            Fail(QCoreApplication::translate("Import", "%1: not an OSIS file (the root element is not osis)")
                     .arg(FSource));
        while (!FXml.atEnd()) {
            switch (FXml.readNext()) {
            case QXmlStreamReader::StartElement:
                Start();
                break;
            case QXmlStreamReader::EndElement:
                End();
                break;
            case QXmlStreamReader::Characters:
                Characters();
                break;
            default:
                break;
            }
        }
        // The loop ends on an XML error too. Checked before FOpen, or a file broken inside a verse
        // would be reported as a verse left unclosed.
        CheckXml();
        if (FOpen)
            Fail(QCoreApplication::translate("Import",
                                             "%1: %2: the verse is not closed by the end of the file")
                     .arg(FVerseWhere, FVerseRef));
        if (FBuilder.Metadata().language.isEmpty())
            FBuilder.Metadata().language = FLanguage;
    }

private:
    QString Where() const { return XmlWhere(FSource, FXml); }
    void CheckXml() const { import::CheckXml(FSource, FXml, &FGuard); }
    void Warn(const QString& message) const { import::Warn(FLog, message); }

    // The header: what its work says of the text (the work the osisText
    // names, else the first).
    void ReadHeader() {
        TTextManifest& m = FBuilder.Metadata();
        bool first = true;
        while (FXml.readNextStartElement()) {
            if (FXml.name() != u"work") {
                FXml.skipCurrentElement();
                continue;
            }
            // The comparison is with osisIDWork, which Start() stored from the enclosing osisText.
            // Without one, `first` is true for the first work alone.
            const bool ours =
                FWork.isEmpty() ? first : FXml.attributes().value(QLatin1String("osisWork")) == FWork;
            first = false;
            while (FXml.readNextStartElement()) {
                const QString field = FXml.name().toString();
                // Read even for a work that is not ours: this moves the reader past the field's
                // end tag, which the loop needs to reach the next field.
                const QString text =
                    FXml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                if (!ours || text.isEmpty())
                    continue;
                // The first title and the first language are kept, while a later refSystem
                // replaces an earlier one. "Bible.KJV" is stored as "KJV".
                if (field == QLatin1String("title") && m.name.isEmpty())
                    m.name = text;
                else if (field == QLatin1String("language") && m.language.isEmpty())
                    m.language = text;
                else if (field == QLatin1String("refSystem") && text.startsWith(QLatin1String("Bible.")))
                    m.versification = text.sliced(6);
            }
        }
        CheckXml();
        // A Psalm's title stays outside the verses where the text says it
        // is numbered so; in the Synodal numbering, and where the text names
        // none, it starts verse 1.
        FInline.SetPsalmTitleAsMark(!m.versification.isEmpty() &&
                                    !m.versification.startsWith(QLatin1String("Synodal")));
    }

    // Each element counted here is uncounted in End(). A branch that reads its element to the end
    // tag must lower FDepth itself, because End() never sees that tag; otherwise the later depth
    // comparisons are off by one.
    void Start() {
        ++FDepth;
        const QStringView name = FXml.name();
        const QXmlStreamAttributes attributes = FXml.attributes();
        // While FInline captures, it gets each start, end and text, so the names tested below have
        // no meaning of their own inside a captured element.
        if (FInline.Capturing()) {
            FInline.Start(name, TXmlAttributes(attributes));
            return;
        }
        if (name == u"osisText") {
            FWork = attributes.value(QLatin1String("osisIDWork")).toString();
            FLanguage = attributes.value(QLatin1String("xml:lang")).toString().trimmed();
        } else if (name == u"header") {
            ReadHeader();
            --FDepth; // its end was read with it
            return;
        } else if (name == u"div" && attributes.value(QLatin1String("type")) == u"book") {
            FBookDiv = attributes.value(QLatin1String("osisID")).toString();
            // FDepth is at least 1 here, which leaves 0 free to mean that no book division is
            // open.
            FBookDivDepth = FDepth;
        } else if (name == u"title" && FBookDivDepth != 0 && FDepth == FBookDivDepth + 1 &&
                   attributes.value(QLatin1String("type")) != u"psalm") {
            // The book's title: its short form where it has one.
            const QString shortTitle = attributes.value(QLatin1String("short")).toString().simplified();
            const QString title = FXml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            --FDepth;
            // Only the first title of a book counts. Verse() looks it up when the book begins, so
            // a title that follows the book's first verse has no effect.
            if (!FBookDiv.isEmpty() && !FBookTitles.contains(FBookDiv))
                FBookTitles.insert(FBookDiv, shortTitle.isEmpty() ? title : shortTitle);
            return;
        } else if (name == u"verse") {
            Verse();
            return;
        }
        FInline.Start(name, TXmlAttributes(attributes));
    }

    void End() {
        if (FInline.Capturing()) {
            FInline.End(FXml.name());
        } else if (FXml.name() == u"verse") {
            // Compared before FDepth is lowered, so a container's end tag meets the depth its
            // start tag had. A milestone has -1 here, so the end tag of the empty sID element
            // doesn't close the verse it has just begun.
            if (FOpen && FContainerDepth == FDepth)
                EndVerse();
        } else {
            if (FBookDivDepth == FDepth)
                FBookDivDepth = 0;
            FInline.End(FXml.name());
        }
        --FDepth;
    }

    void Characters() {
        // Text of a skipped book's verse is dropped here, but a capture under way still gets its
        // text.
        if (FOpen && FSkipped && !FInline.Capturing())
            return;
        switch (FInline.Text(FXml.text())) {
        case TOsisInline::EText::VerseTooLong:
            FBuilder.FailVerseTooLong(FVerse, FVerseWhere);
        case TOsisInline::EText::TitleTooLong:
            FBuilder.FailVerseTooLong(0, Where());
        case TOsisInline::EText::Outside:
            // Blanks between elements are no loss and pass silently. The warning comes once per
            // book, as Verse() resets the flag at each new book, and not before the first book has
            // begun.
            if (!FXml.isWhitespace() && !FOutsideWarned && FBuilder.InBook()) {
                FOutsideWarned = true;
                Warn(QCoreApplication::translate("Import", "%1: %2: text outside any verse is left out")
                         .arg(Where(), FBuilder.CurrentBookText()));
            }
            break;
        default:
            break;
        }
    }

    // One reference of an osisID: "Gen.1.1", possibly with a work prefix
    // ("Bible.KJV:Gen.1.1") or a part of the verse ("Gen.1.1!a").
    struct TRef {
        QString book;
        int chapter = 0;
        int verse = 0;
    };

    // Reduces an id to its three parts: "Bible.KJV:Gen.1.1!a" becomes "Gen.1.1!a", then "Gen.1.1",
    // then Gen, 1 and 1. The prefix has to go before the split, since its own dots would add
    // parts. An id with more or fewer parts, such as "Gen.1", leaves `ref` empty and fails.
    TRef Parse(QStringView id, const QString& where) const {
        const qsizetype colon = id.indexOf(u':');
        if (colon >= 0)
            id = id.sliced(colon + 1);
        const qsizetype bang = id.indexOf(u'!');
        if (bang >= 0)
            id = id.first(bang);
        const QList<QStringView> parts = id.split(u'.');
        TRef ref;
        if (parts.size() == 3) {
            ref.book = parts[0].toString();
            ref.chapter = PositiveNumber(parts[1]);
            ref.verse = PositiveNumber(parts[2]);
        }
        if (ref.book.isEmpty() || ref.chapter == 0 || ref.verse == 0)
            Fail(QCoreApplication::translate(
                     "Import", "%1: verse osisID \"%2\" is not Book.Chapter.Verse with numbers from 1")
                     .arg(where, id.toString()));
        return ref;
    }

    // The catalogue number of an OSIS book name; 0 for books outside the 66.
    static int BookNumber(const QString& name) {
        // One letter anywhere is enough, so "1John" is looked up whole.
        for (QChar ch : name) {
            if (ch.isLetter())
                return BookFromAbbreviation(name);
        }
        return 0; // a bare number is not an OSIS book name
    }

    // Called for each verse start tag, which may also be the milestone that ends a verse. Verses
    // don't nest: the open one has to end before the next begins.
    void Verse() {
        const QString where = Where();
        const QXmlStreamAttributes attributes = FXml.attributes();
        const QString eID = attributes.value(QLatin1String("eID")).toString();
        if (!eID.isEmpty()) {
            // An eID must repeat the sID of the open verse. A container verse has an empty
            // FVerseSID, so no eID can end it.
            if (!FOpen || FVerseSID != eID)
                Fail(QCoreApplication::translate("Import",
                                                 "%1: <verse eID=\"%2\"/> ends no verse that was begun")
                         .arg(where, eID));
            EndVerse();
            return;
        }
        const QString osisID = attributes.value(QLatin1String("osisID")).toString();
        if (FOpen)
            Fail(QCoreApplication::translate("Import", "%1: verse \"%2\" begins inside %3, which began at %4")
                     .arg(where, osisID, FVerseRef, FVerseWhere));
        const QList<QStringView> ids = QStringView(osisID).split(u' ', Qt::SkipEmptyParts);
        if (ids.isEmpty())
            Fail(QCoreApplication::translate("Import", "%1: verse without an osisID").arg(where));
        const TRef first = Parse(ids[0], where);
        // Several ids make one joined verse: "Gen.1.1 Gen.1.2 Gen.1.3" gives first.verse 1 and
        // last 3. "Gen.1.1 Gen.1.3" fails, as 3 is not 1 + 1.
        int last = first.verse;
        for (qsizetype i = 1; i < ids.size(); ++i) {
            const TRef next = Parse(ids[i], where);
            if (next.book != first.book || next.chapter != first.chapter || next.verse != last + 1)
                Fail(QCoreApplication::translate(
                         "Import", "%1: verse osisID \"%2\" joins verses that do not follow each other")
                         .arg(where, osisID));
            last = next.verse;
        }

        // Set before the book is looked at, so a verse of a skipped book has to be closed properly
        // too.
        FOpen = true;
        FVerseSID = attributes.value(QLatin1String("sID")).toString();
        FContainerDepth = FVerseSID.isEmpty() ? FDepth : -1;
        FVerseWhere = where;
        FVerseRef = ids[0].toString();
        // The headings gathered since the last verse belong above this one. They wait here until
        // EndVerse() passes them on with the text.
        FHeadings = FInline.TakeHeadings();
        FInline.BeginVerse(where);

        // The number is looked up again only when the name changes. FBookName starts empty and
        // Parse() refuses an empty book, so the first verse is sure to look it up.
        if (first.book != FBookName) {
            FBookName = first.book;
            FBookNumber = BookNumber(first.book);
        }
        const int book = FBookNumber;
        // For a skipped book the builder and FChapter stay as they were, so a following verse of
        // the earlier book goes on in its chapter.
        FSkipped = book == 0;
        if (FSkipped) {
            if (!FSkippedBooks.contains(first.book)) {
                FSkippedBooks.insert(first.book);
                Warn(QCoreApplication::translate("Import",
                                                 "%1: book \"%2\" is not one of the 66 books and is skipped")
                         .arg(where, first.book));
            }
            return;
        }
        // Numbers are compared, not names, so two names for the same book don't begin it twice.
        if (book != FBuilder.BookNumber()) {
            FBuilder.BeginBook(book, first.book, FSource, where);
            FBuilder.SetOwnName(FBookTitles.value(first.book));
            // Chapters count from 1, so 0 makes the first verse of the book begin its chapter,
            // even when the last book stopped at the same chapter number.
            FChapter = 0;
            FOutsideWarned = false;
        }
        if (first.chapter != FChapter) {
            FBuilder.BeginChapter(first.chapter, where);
            FChapter = first.chapter;
        }
        FVerse = first.verse;
        FVerseLast = last;
    }

    void EndVerse() {
        FOpen = false;
        // Taken from FInline even for a skipped book, so that its verse is ended there as well.
        // The headings of a skipped verse stay in FHeadings until the next Verse() replaces them.
        TOsisVerse verse = FInline.EndVerse();
        if (FSkipped)
            return;
        AddOsisVerse(FBuilder, FVerse, FVerseLast, std::move(FHeadings), std::move(verse), FVerseWhere);
        FHeadings.clear();
    }

    QString FSource;
    TBibleBuilder& FBuilder;
    const TImportLog& FLog;
    // Declared before FXml, which reads through it: members are destroyed in reverse order, so the
    // device outlives its reader.
    TXmlGuard FGuard;
    QXmlStreamReader FXml;

    TOsisInline FInline;
    std::vector<TInlineHeading> FHeadings; // above the open verse

    int FDepth = 0;          // open elements below the root
    bool FOpen = false;      // inside a verse
    bool FSkipped = false;   // ... of a book outside the 66
    int FContainerDepth = 0; // depth of a container verse; -1 for a milestone
    QString FVerseSID;
    QString FVerseWhere;
    QString FVerseRef;
    int FChapter = 0;
    int FVerse = 0;
    // Equal to FVerse unless the osisID joins several verses.
    int FVerseLast = 0;
    bool FOutsideWarned = false;
    QSet<QString> FSkippedBooks;
    QString FBookName;                   // the book of the last verse, as named
    QString FWork;                       // the osisText's work
    QString FLanguage;                   // the osisText's language
    QString FBookDiv;                    // the osisID of the book division last opened
    int FBookDivDepth = 0;               // its depth while open, or 0
    QHash<QString, QString> FBookTitles; // book titles by osisID
    int FBookNumber = 0;
};

} // namespace

// `device` must already be open for reading. The builder is filled but not finished, which is left
// to the caller, as ReadOsis() does below.
void ReadOsisDocument(QIODevice& device, const QString& source, TBibleBuilder& builder,
                      const TImportLog& log) {
    TOsisReader(device, source, builder, log).Read();
}

TImportedBible ReadOsis(const QString& path, const TImportLog& log) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QCoreApplication::translate("Import", "%1: cannot open: %2").arg(path, file.errorString()));
    TBibleBuilder builder(log);
    ReadOsisDocument(file, path, builder, log);
    return builder.Finish(path);
}

} // namespace lumeria::import
