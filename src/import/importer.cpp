#include "import/importer.h"

#include "core/cp1251.h"
#include "import/builder.h"
#include "import/osis.h"
#include "import/sword.h"
#include "import/usfm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace lumeria::import {

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("%1: cannot open: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("%1: cannot read: %2").arg(path, file.errorString()));
    return bytes;
}

// One file of the text format: lines "Abbr C:V text"; blank lines are
// skipped. A book's lines must follow each other, chapters and verses in
// increasing order.
void ReadTextFile(const QString& path, TBibleBuilder& builder) {
    QByteArray bytes = ReadFile(path);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString bookName; // the abbreviation of the book being read, as written
    int chapter = 0;
    int lineNumber = 0;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        QByteArrayView raw(bytes.constData() + pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString where = QStringLiteral("%1:%2").arg(path).arg(lineNumber);

        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString line = decoder.decode(raw);
        if (decoder.hasError())
            Fail(QStringLiteral("%1: the line is not valid UTF-8").arg(where));
        if (line.trimmed().isEmpty())
            continue;

        // "Abbr C:V text": the text may be empty.
        const QStringView view(line);
        qsizetype i = 0;
        while (i < view.size() && view[i] != u' ' && view[i] != u'\t')
            ++i;
        const QStringView abbr = view.first(i);
        while (i < view.size() && (view[i] == u' ' || view[i] == u'\t'))
            ++i;
        const qsizetype refStart = i;
        while (i < view.size() && view[i] != u' ' && view[i] != u'\t')
            ++i;
        const QStringView ref = view.sliced(refStart, i - refStart);
        if (i < view.size())
            ++i; // the blank after the reference
        while (i < view.size() && (view[i] == u' ' || view[i] == u'\t'))
            ++i;
        const QString text = view.sliced(i).toString();

        const qsizetype colon = ref.indexOf(u':');
        const int c = colon > 0 ? PositiveNumber(ref.first(colon)) : 0;
        const int v = colon > 0 ? PositiveNumber(ref.sliced(colon + 1)) : 0;
        if (abbr.isEmpty() || c == 0 || v == 0)
            Fail(QStringLiteral("%1: expected \"Abbr C:V text\" with chapter and verse numbers from 1, found "
                                "\"%2\"")
                     .arg(where, line.left(40)));

        if (!builder.InBook() || abbr != bookName) {
            const int book = BookFromAbbreviation(abbr);
            if (book == 0)
                Fail(QStringLiteral("%1: unknown book \"%2\"").arg(where, abbr.toString()));
            if (book != builder.BookNumber()) {
                builder.BeginBook(book, abbr.toString(), path, where);
                chapter = 0;
            } else {
                chapter = builder.ChapterCount(); // the book goes on from the previous file
            }
            bookName = abbr.toString();
        }
        if (c != chapter) {
            builder.BeginChapter(c, where);
            chapter = c;
        }
        builder.AddVerse(v, text, where);
    }
}

class TZefaniaReader {
public:
    TZefaniaReader(const QString& path, TBibleBuilder& builder) : FPath(path), FBuilder(builder) {}

    void Read() {
        QFile file(FPath);
        if (!file.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("%1: cannot open: %2").arg(FPath, file.errorString()));
        FXml.setDevice(&file);
        if (!FXml.readNextStartElement() || !Is(u"XMLBIBLE")) {
            CheckXml();
            Fail(QStringLiteral("%1: not a Zefania XML file (the root element is not XMLBIBLE)").arg(FPath));
        }
        while (FXml.readNextStartElement()) {
            if (Is(u"BIBLEBOOK"))
                ReadBook();
            else
                FXml.skipCurrentElement();
        }
        CheckXml();
    }

private:
    bool Is(QStringView name) const { return FXml.name().compare(name, Qt::CaseInsensitive) == 0; }
    QString Where() const { return QStringLiteral("%1:%2").arg(FPath).arg(FXml.lineNumber()); }
    QString Attribute(QStringView name) const {
        const QXmlStreamAttributes attributes = FXml.attributes();
        for (const QXmlStreamAttribute& a : attributes) {
            if (a.name().compare(name, Qt::CaseInsensitive) == 0)
                return a.value().toString();
        }
        return {};
    }

    void CheckXml() const {
        if (FXml.hasError())
            Fail(QStringLiteral("%1:%2:%3: XML error: %4")
                     .arg(FPath)
                     .arg(FXml.lineNumber())
                     .arg(FXml.columnNumber())
                     .arg(FXml.errorString()));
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
            Fail(QStringLiteral("%1: BIBLEBOOK without a bnumber").arg(where));
        }
        if (book == 0)
            Fail(QStringLiteral("%1: unknown book \"%2\"").arg(where, inputName));
        // Messages call the book as the file does, by name where it has one.
        if (!shortName.isEmpty())
            inputName = shortName;
        else if (!longName.isEmpty())
            inputName = longName;
        FBuilder.BeginBook(book, inputName, FPath, where);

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
            Fail(QStringLiteral("%1: %2: CHAPTER without a cnumber from 1 (found \"%3\")")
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
        const QString where = Where();
        const int v = PositiveNumber(Attribute(u"vnumber"));
        if (v == 0)
            Fail(QStringLiteral("%1: %2 %3: VERS without a vnumber from 1 (found \"%4\")")
                     .arg(where, FBuilder.CurrentBookText())
                     .arg(c)
                     .arg(Attribute(u"vnumber")));
        QString text;
        int depth = 1;
        while (depth > 0 && !FXml.atEnd()) {
            switch (FXml.readNext()) {
            case QXmlStreamReader::Characters:
                text += FXml.text();
                break;
            case QXmlStreamReader::StartElement:
                if (Is(u"NOTE")) {
                    FXml.skipCurrentElement();
                } else {
                    if (Is(u"BR"))
                        text += u'\n';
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

    QString FPath;
    TBibleBuilder& FBuilder;
    QXmlStreamReader FXml;
};

} // namespace

int TImportedBible::ChapterCount() const {
    int count = 0;
    for (const auto& book : books)
        count += static_cast<int>(book.chapters.size());
    return count;
}

int TImportedBible::VerseCount() const {
    int count = 0;
    for (const auto& book : books) {
        for (const auto& chapter : book.chapters)
            count += static_cast<int>(chapter.size());
    }
    return count;
}

void CheckCancelled(const TImportLog& log) {
    if (log.cancelled && log.cancelled())
        throw EImportCancelled("Import cancelled");
}

TImportedBible ReadTextFolder(const QString& folder, const TImportLog& log) {
    const QDir dir(folder);
    if (!dir.exists())
        Fail(QStringLiteral("%1: no such folder").arg(folder));
    const QStringList names =
        dir.entryList({QStringLiteral("*.txt"), QStringLiteral("*.TXT")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        Fail(QStringLiteral("%1: no .txt files in the folder").arg(folder));
    TBibleBuilder builder(log);
    for (const QString& name : names)
        ReadTextFile(dir.filePath(name), builder);
    return builder.Finish(folder);
}

TImportedBible ReadZefania(const QString& file, const TImportLog& log) {
    TBibleBuilder builder(log);
    TZefaniaReader(file, builder).Read();
    return builder.Finish(file);
}

TImportedBible ReadInput(const QString& path, const TImportLog& log) {
    if (path.startsWith(QLatin1String("sword:")))
        return ReadSword(path.sliced(6), log);
    const QFileInfo info(path);
    if (!info.exists())
        Fail(QStringLiteral("%1: no such file or folder").arg(path));
    if (info.isDir()) {
        const QStringList names = QDir(path).entryList(QDir::Files);
        const bool usfm =
            std::any_of(names.begin(), names.end(), [](const QString& n) { return IsUsfmFileName(n); });
        return usfm ? ReadUsfmFolder(path, log) : ReadTextFolder(path, log);
    }
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("zip"))
        return ReadUsfmZip(path, log);
    if (suffix == QLatin1String("conf"))
        return ReadSword(path, log);
    if (XmlRootName(path) == QLatin1String("osis"))
        return ReadOsis(path, log);
    return ReadZefania(path, log);
}

std::string BookFileBytes(const TImportedBook& book) {
    const std::string& name = GetBookName(book.number);
    std::size_t size = 2 * (name.size() + 2);
    for (const auto& chapter : book.chapters) {
        size += 2;
        for (const auto& verse : chapter)
            size += verse.size() + 2;
    }
    std::string bytes;
    bytes.reserve(size);
    bytes += name;
    bytes += "\r\n";
    for (const auto& chapter : book.chapters) {
        bytes += "\r\n";
        for (const auto& verse : chapter) {
            bytes += verse;
            bytes += "\r\n";
        }
    }
    // The last line of a book file belongs to no chapter.
    bytes += name;
    bytes += "\r\n";
    return bytes;
}

void WriteBooks(const TImportedBible& bible, const QString& folder, const TImportLog& log) {
    if (!QDir().mkpath(folder))
        Fail(QStringLiteral("%1: cannot create the folder").arg(folder));
    const QDir dir(folder);
    if (log.progress)
        log.progress(QStringLiteral("Writing %1 book files into %2").arg(kBookCount).arg(folder));

    // All files are written to temporary files first; an error here drops
    // them all and leaves the folder as it was.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (const TImportedBook& book : bible.books) {
        if (book.number == 0)
            Fail(QStringLiteral("%1: no text for book %2").arg(folder).arg(files.size() + 1));
        const QString path = dir.filePath(QStringLiteral("Book%1.boo").arg(book.number));
        auto file = std::make_unique<QSaveFile>(path);
        const std::string bytes = BookFileBytes(book);
        if (!file->open(QIODevice::WriteOnly) ||
            file->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            Fail(QStringLiteral("%1: cannot write: %2").arg(path, file->errorString()));
        files.push_back(std::move(file));
    }
    CheckCancelled(log);
    for (const auto& file : files) {
        if (!file->commit())
            Fail(QStringLiteral("%1: cannot save: %2").arg(file->fileName(), file->errorString()));
    }
}

TImportSummary ImportBible(const QString& input, const QString& folder, const TImportLog& log) {
    const TImportedBible bible = ReadInput(input, log);
    WriteBooks(bible, folder, log);
    return {kBookCount, bible.ChapterCount(), bible.VerseCount()};
}

} // namespace lumeria::import
