#include "import/importer.h"

#include "core/cp1251.h"
#include "core/limits.h"
#include "import/file_ops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace lumeria::import {

namespace {

// Verse numbers above this are taken for a fault of the input: no chapter
// comes near it, and a gap up to such a number would be filled with blanks.
constexpr int kMaxVerse = 999;
static_assert(kMaxVerse <= kMaxChapterVerses, "the import must refuse what the reader refuses");

[[noreturn]] void Fail(const QString& message) {
    throw EImportError(message.toStdString());
}

QString CodePointText(char32_t code) {
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

// Collects the books of an input in reading order and checks the order of
// their chapters and verses. `where` texts name the file and line.
class TBibleBuilder {
public:
    explicit TBibleBuilder(const TImportLog& log) : FLog(log) {}

    // Starts book `number` (catalogue) as named by the input.
    void BeginBook(int number, const QString& inputName, const QString& source, const QString& where) {
        EndBook();
        TImportedBook& book = FBible.books[static_cast<std::size_t>(number - 1)];
        if (book.number != 0)
            Fail(QStringLiteral("%1: %2 (%3): the book appears a second time (first in %4 as \"%5\")")
                     .arg(where, BookName(number), inputName, book.source, book.inputName));
        book.number = number;
        book.inputName = inputName;
        book.source = source;
        FBook = &book;
        FWhere = where;
        FBookBytes = 2 * (GetBookName(number).size() + 2);
    }

    bool InBook() const { return FBook != nullptr; }
    int BookNumber() const { return FBook ? FBook->number : 0; }
    int ChapterCount() const { return FBook ? static_cast<int>(FBook->chapters.size()) : 0; }

    // Starts chapter c of the current book. Chapters come in increasing
    // order; a missing chapter is kept as an empty one so that the
    // numbering of the rest holds.
    void BeginChapter(int c, const QString& where) {
        EndChapter();
        const int last = ChapterCount();
        if (c == last)
            Fail(QStringLiteral("%1: %2 %3: chapter %3 repeats").arg(where, BookText(*FBook)).arg(c));
        if (c < last)
            Fail(QStringLiteral("%1: %2 %3: chapter %3 comes after chapter %4")
                     .arg(where, BookText(*FBook))
                     .arg(c)
                     .arg(last));
        if (c > kMaxChapters)
            Fail(QStringLiteral("%1: %2 %3: a book has at most %4 chapters")
                     .arg(where, BookText(*FBook))
                     .arg(c)
                     .arg(kMaxChapters));
        for (int missing = last + 1; missing < c; ++missing) {
            Warn(QStringLiteral("%1: %2 %3: chapter missing, written as an empty chapter")
                     .arg(where, BookText(*FBook))
                     .arg(missing));
            FBook->chapters.emplace_back();
        }
        FBook->chapters.emplace_back();
        FChapterWhere = where;
        FBookBytes += 2 * (c - last);
    }

    // Adds verse v to the current chapter. `text` is the verse as read;
    // a missing verse is written as a blank line so that the numbering of
    // the rest holds, and so is an empty one, which would read as a
    // chapter break.
    void AddVerse(int v, const QString& text, const QString& where) {
        std::vector<std::string>& verses = FBook->chapters.back();
        const int chapter = ChapterCount();
        const int last = static_cast<int>(verses.size());
        const QString ref = QStringLiteral("%1 %2:%3").arg(BookText(*FBook)).arg(chapter).arg(v);
        if (v == last)
            Fail(QStringLiteral("%1: %2: verse %3 repeats").arg(where, ref).arg(v));
        if (v < last)
            Fail(QStringLiteral("%1: %2: verse %3 comes after verse %4").arg(where, ref).arg(v).arg(last));
        if (v > kMaxVerse)
            Fail(QStringLiteral("%1: %2: verse number out of range (1..%3)").arg(where, ref).arg(kMaxVerse));
        if (v == last + 2)
            Warn(QStringLiteral("%1: %2: verse %3 missing, written as a blank line")
                     .arg(where, ref)
                     .arg(last + 1));
        else if (v > last + 2)
            Warn(QStringLiteral("%1: %2: verses %3-%4 missing, written as blank lines")
                     .arg(where, ref)
                     .arg(last + 1)
                     .arg(v - 1));
        if (text.isEmpty())
            Warn(QStringLiteral("%1: %2: empty verse, written as a blank line").arg(where, ref));
        FBookBytes += 3 * static_cast<std::size_t>(v - 1 - last); // the blank lines
        verses.resize(static_cast<std::size_t>(v - 1), std::string(" "));
        verses.push_back(Encode(text, where, ref));
        // What the reader would refuse is refused here, where the input's
        // line can be named.
        if (verses.back().size() > kMaxVerseBytes)
            Fail(QStringLiteral("%1: %2: the verse is %3 bytes long, over the limit of %4 bytes")
                     .arg(where, ref)
                     .arg(verses.back().size())
                     .arg(kMaxVerseBytes));
        FBookBytes += verses.back().size() + 2;
        if (FBookBytes > kMaxBookFileBytes)
            Fail(QStringLiteral("%1: %2: the book file would be larger than %3 bytes, the limit for a book")
                     .arg(where, BookText(*FBook))
                     .arg(kMaxBookFileBytes));
    }

    // Ends the current book; a book must hold at least one chapter.
    void EndBook() {
        if (!FBook)
            return;
        CheckCancelled(FLog);
        EndChapter();
        if (FBook->chapters.empty())
            Fail(QStringLiteral("%1: %2: the book has no chapters").arg(FWhere, BookText(*FBook)));
        if (FLog.progress) {
            int verses = 0;
            for (const auto& chapter : FBook->chapters)
                verses += static_cast<int>(chapter.size());
            FLog.progress(QStringLiteral("%1 %2: %3 chapters, %4 verses (%5)")
                              .arg(FBook->number, 2)
                              .arg(QString::fromUtf8(BookNames[static_cast<std::size_t>(FBook->number - 1)]))
                              .arg(FBook->chapters.size())
                              .arg(verses)
                              .arg(QFileInfo(FBook->source).fileName()));
        }
        FBook = nullptr;
    }

    // Ends the input: every one of the 66 books must be there.
    TImportedBible Finish(const QString& input) {
        EndBook();
        QStringList missing;
        for (int n = 1; n <= kBookCount; ++n) {
            if (FBible.books[static_cast<std::size_t>(n - 1)].number == 0)
                missing += QStringLiteral("%1 %2 (%3)")
                               .arg(n)
                               .arg(QString::fromUtf8(BookNames[static_cast<std::size_t>(n - 1)]),
                                    StandardAbbreviation(n));
        }
        if (!missing.isEmpty())
            Fail(QStringLiteral("%1: %2 missing: %3")
                     .arg(input, missing.size() == 1 ? QStringLiteral("book") : QStringLiteral("books"),
                          missing.join(QStringLiteral(", "))));
        return std::move(FBible);
    }

    QString CurrentBookText() const { return FBook ? BookText(*FBook) : QString(); }

    static QString BookName(int n) { return QString::fromUtf8(BookNames[static_cast<std::size_t>(n - 1)]); }
    static QString BookText(const TImportedBook& book) {
        return QStringLiteral("%1 (%2)").arg(BookName(book.number), book.inputName);
    }

private:
    void EndChapter() {
        if (FBook && !FBook->chapters.empty() && FBook->chapters.back().empty())
            Warn(QStringLiteral("%1: %2 %3: chapter has no verses")
                     .arg(FChapterWhere, BookText(*FBook))
                     .arg(ChapterCount()));
    }

    void Warn(const QString& message) const {
        if (FLog.warning)
            FLog.warning(message);
    }

    // The verse in Windows-1251, one line of the book file.
    static std::string Encode(const QString& text, const QString& where, const QString& ref) {
        if (text.isEmpty())
            return " ";
        std::string out;
        out.reserve(static_cast<std::size_t>(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t code = text[i].unicode();
            if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            if (code == u'\r' || code == u'\n')
                Fail(QStringLiteral("%1: %2: the verse text holds a line break").arg(where, ref));
            if (code == 0)
                Fail(QStringLiteral("%1: %2: the verse text holds a NUL character").arg(where, ref));
            const int byte = UnicodeToCp1251(code);
            if (byte < 0)
                Fail(QStringLiteral("%1: %2: character %3 is not in Windows-1251")
                         .arg(where, ref, CodePointText(code)));
            out += static_cast<char>(byte);
        }
        return out;
    }

    const TImportLog& FLog;
    TImportedBible FBible;
    TImportedBook* FBook = nullptr;
    QString FWhere;             // where the current book began
    QString FChapterWhere;      // where the current chapter began
    std::size_t FBookBytes = 0; // the size of the current book's file so far
};

// A positive decimal number, or 0.
int PositiveNumber(QStringView text) {
    if (text.isEmpty() || text.size() > 9)
        return 0;
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return 0;
    }
    return text.toInt();
}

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
    const QFileInfo info(path);
    if (!info.exists())
        Fail(QStringLiteral("%1: no such file or folder").arg(path));
    return info.isDir() ? ReadTextFolder(path, log) : ReadZefania(path, log);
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

namespace {

namespace fs = std::filesystem;

std::string Native(const fs::path& path) {
    return path.u8string();
}

QString Shown(const fs::path& path) {
    return QString::fromStdString(path.u8string());
}

[[noreturn]] void FailCall(const fs::path& path, const char* what, int error) {
    Fail(QStringLiteral("%1: %2: %3")
             .arg(Shown(path), QLatin1String(what), QString::fromStdString(ErrorText(error))));
}

// Whether `name` is one of the 66 book files, "Book1.boo".."Book66.boo".
bool IsBookFileName(const std::string& name) {
    for (int n = 1; n <= kBookCount; ++n) {
        if (name == "Book" + std::to_string(n) + ".boo")
            return true;
    }
    return false;
}

// Puts a set of book files in place of the old one. Book files are written
// in full and synced in a new folder beside the target, then the two folders
// change places, and the old one is removed.
class TBookWriter {
public:
    TBookWriter(TFileOps& ops, const fs::path& target)
        : FOps(ops), FTarget(target), FNew(Sibling(target, ".new")), FOld(Sibling(target, ".old")) {}

    static fs::path Sibling(const fs::path& target, const char* tail) {
        return target.parent_path() / ("." + target.filename().string() + tail);
    }

    // An import that stopped before its end (the program was killed, the
    // power failed, a step failed and its undoing failed too) leaves one of
    // these, which are mended here:
    //  - the new folder: it was never put in place, or it holds the old set
    //    after the folders changed places; it is removed;
    //  - the old folder without the target: the old set was moved aside and
    //    the new one not yet put in place; the old set goes back;
    //  - the old folder beside the target: the new set is in place; the old
    //    one is removed.
    void Recover() {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(FOld, ec))) {
            if (!fs::exists(fs::symlink_status(FTarget, ec))) {
                if (const int error = FOps.Rename(Native(FOld), Native(FTarget)))
                    FailCall(FOld, "cannot put the books of an unfinished import back", error);
                SyncFolder(FTarget.parent_path());
            } else {
                RemoveTree(FOld);
            }
        }
        if (fs::exists(fs::symlink_status(FNew, ec)))
            RemoveTree(FNew);
    }

    // Builds the new folder: the other files of the target carried over,
    // then the book files, each written in full and synced.
    void Build(const TImportedBible& bible, const TImportLog& log) {
        if (const int error = FOps.MakeFolder(Native(FNew)))
            FailCall(FNew, "cannot create the folder", error);
        FBuilding = true;
        std::error_code ec;
        if (fs::is_directory(FTarget, ec))
            CarryOver(FTarget, FNew);
        for (const TImportedBook& book : bible.books) {
            CheckCancelled(log);
            const std::string bytes = BookFileBytes(book);
            WriteFile(FNew / ("Book" + std::to_string(book.number) + ".boo"), bytes.data(), bytes.size());
        }
        SyncFolder(FNew);
    }

    // Puts the new folder in the target's place: in one step where the
    // system can, else by renames that Recover() can finish or undo.
    void Swap() {
        std::error_code ec;
        const bool targetExists = fs::exists(fs::symlink_status(FTarget, ec));
        if (!targetExists) {
            if (const int error = FOps.Rename(Native(FNew), Native(FTarget)))
                FailCall(FTarget, "cannot put the new books in place", error);
            FBuilding = false;
            SyncFolder(FTarget.parent_path());
            return;
        }
        const int error = FOps.Exchange(Native(FNew), Native(FTarget));
        if (error == 0) {
            // The old set is now in the new folder's place.
            FBuilding = false;
            SyncFolder(FTarget.parent_path());
            RemoveOld(FNew);
            return;
        }
        if (!ExchangeUnsupported(error))
            FailCall(FTarget, "cannot put the new books in place", error);

        if (const int e = FOps.Rename(Native(FTarget), Native(FOld)))
            FailCall(FTarget, "cannot move the old books aside", e);
        if (const int e = FOps.Rename(Native(FNew), Native(FTarget))) {
            // Undone at once; if that fails too, at the next import.
            FOps.Rename(Native(FOld), Native(FTarget));
            FailCall(FTarget, "cannot put the new books in place", e);
        }
        FBuilding = false;
        SyncFolder(FTarget.parent_path());
        RemoveOld(FOld);
    }

    // A failure before the swap: the new folder goes, the target stays.
    void Abandon() noexcept {
        if (!FBuilding)
            return;
        try {
            RemoveTree(FNew);
        } catch (...) {
            // Left for the next import's Recover().
        }
    }

    std::vector<QString> Warnings;

private:
    void WriteFile(const fs::path& path, const char* data, std::size_t size) {
        const int fd = FOps.Create(Native(path));
        if (fd < 0)
            FailCall(path, "cannot create", -fd);
        int error = 0;
        const char* what = "cannot write";
        while (size > 0 && error == 0) {
            const long n = FOps.Write(fd, data, size);
            if (n < 0)
                error = static_cast<int>(-n);
            else if (n == 0)
                error = ENOSPC; // nothing more fits
            else {
                data += n;
                size -= static_cast<std::size_t>(n);
            }
        }
        if (error == 0) {
            error = FOps.Sync(fd);
            what = "cannot save to the disk";
        }
        const int closed = FOps.Close(fd);
        if (error == 0 && closed != 0) {
            error = closed;
            what = "cannot save to the disk";
        }
        if (error != 0)
            FailCall(path, what, error);
    }

    void SyncFolder(const fs::path& folder) {
        const int fd = FOps.OpenFolder(Native(folder));
        if (fd == TFileOps::kNoFolderHandle)
            return;
        if (fd < 0)
            FailCall(folder, "cannot open the folder to save it", -fd);
        int error = FOps.Sync(fd);
        const int closed = FOps.Close(fd);
        if (error == 0)
            error = closed;
        if (error != 0)
            FailCall(folder, "cannot save the folder to the disk", error);
    }

    // Everything in `from` but the book files goes into `to`: files as
    // second names of the same data (copies where the file system has no
    // such names), links as links, folders with what they hold.
    void CarryOver(const fs::path& from, const fs::path& to) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
            const fs::path source = entry.path();
            const fs::path copy = to / source.filename();
            const fs::file_status status = fs::symlink_status(source, ec);
            const bool isBook = from == FTarget && IsBookFileName(source.filename().string());
            if (isBook && (fs::is_regular_file(status) || fs::is_symlink(status)))
                continue;
            if (isBook)
                Fail(QStringLiteral("%1: not a book file; move it out of the books folder")
                         .arg(Shown(source)));
            if (fs::is_symlink(status)) {
                const fs::path target = fs::read_symlink(source, ec);
                if (ec)
                    FailCall(source, "cannot read the link", ec.value());
                if (const int error = FOps.Symlink(Native(target), Native(copy)))
                    FailCall(copy, "cannot carry the link over", error);
            } else if (fs::is_directory(status)) {
                if (const int error = FOps.MakeFolder(Native(copy)))
                    FailCall(copy, "cannot create the folder", error);
                CarryOver(source, copy);
                SyncFolder(copy);
            } else if (fs::is_regular_file(status)) {
                const int error = FOps.Link(Native(source), Native(copy));
                if (error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP)
                    CopyFile(source, copy);
                else if (error != 0)
                    FailCall(copy, "cannot carry the file over", error);
            } else {
                Fail(
                    QStringLiteral("%1: neither a file, a folder nor a link; move it out of the books folder")
                        .arg(Shown(source)));
            }
        }
        if (ec)
            FailCall(from, "cannot list the folder", ec.value());
    }

    void CopyFile(const fs::path& source, const fs::path& copy) {
        std::ifstream in(source, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
            Fail(QStringLiteral("%1: cannot read").arg(Shown(source)));
        WriteFile(copy, bytes.data(), bytes.size());
    }

    void RemoveTree(const fs::path& path) {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(path, ec))) {
            for (const fs::directory_entry& entry : fs::directory_iterator(path, ec))
                RemoveTree(entry.path());
        }
        if (const int error = FOps.Remove(Native(path)))
            FailCall(path, "cannot remove", error);
    }

    // The new set is in place: the old one is only in the way now, and a
    // failure to remove it is left to the next import.
    void RemoveOld(const fs::path& old) {
        try {
            RemoveTree(old);
            SyncFolder(FTarget.parent_path());
        } catch (const EImportError& e) {
            Warnings.push_back(
                QString::fromUtf8(e.what()) +
                QStringLiteral(" (the new books are in place; what is left of the old ones goes at "
                               "the next import)"));
        }
    }

    TFileOps& FOps;
    fs::path FTarget;
    fs::path FNew;
    fs::path FOld;
    bool FBuilding = false; // the new folder is ours to remove on failure
};

// An exclusive lock on a folder for as long as the object lives, where the
// system has one; without it, Held() is true.
class TFolderLock {
public:
    explicit TFolderLock(const fs::path& folder) {
#ifndef _WIN32
        FFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (FFd >= 0 && ::flock(FFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            FHeld = false;
#else
        (void)folder;
#endif
    }
    ~TFolderLock() {
#ifndef _WIN32
        if (FFd >= 0)
            ::close(FFd); // and so unlocks
#endif
    }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    bool Held() const {
        return FHeld;
    }

private:
    int FFd = -1;
    bool FHeld = true;
};

} // namespace

void WriteBooks(const TImportedBible& bible, const QString& folder, const TImportLog& log) {
    WriteBooks(bible, folder, log, SystemFileOps());
}

void WriteBooks(const TImportedBible& bible, const QString& folder, const TImportLog& log, TFileOps& ops) {
    for (std::size_t i = 0; i < bible.books.size(); ++i) {
        if (bible.books[i].number == 0)
            Fail(QStringLiteral("%1: no text for book %2").arg(folder).arg(i + 1));
    }
    std::error_code ec;
    fs::path target = fs::absolute(fs::u8path(folder.toStdString()), ec).lexically_normal();
    if (!ec && target.filename().empty())
        target = target.parent_path(); // a path ending in a separator
    // Through a link to the folder it stands for, so that the folder beside
    // it is on the same file system and the link stays.
    std::error_code linkError;
    if (!ec && fs::is_symlink(fs::symlink_status(target, linkError)))
        target = fs::canonical(target, ec);
    if (ec || target.filename().empty() || !target.has_parent_path())
        Fail(QStringLiteral("%1: not a folder the books can be written to").arg(folder));
    const fs::file_status status = fs::status(target, linkError);
    if (fs::exists(status) && !fs::is_directory(status))
        Fail(QStringLiteral("%1: not a folder").arg(folder));
    if (!QDir().mkpath(Shown(target.parent_path())))
        Fail(QStringLiteral("%1: cannot create the folder").arg(Shown(target.parent_path())));
    if (log.progress)
        log.progress(QStringLiteral("Writing %1 book files into %2").arg(kBookCount).arg(folder));

    // One import at a time into a folder: the tool and the reader's import
    // dialog would otherwise mend each other's half-built folder away.
    const TFolderLock lock(target.parent_path());
    if (!lock.Held())
        Fail(QStringLiteral("%1: another import is writing into this folder").arg(folder));
    TBookWriter writer(ops, target);
    writer.Recover();
    try {
        writer.Build(bible, log);
        CheckCancelled(log);
        writer.Swap();
    } catch (...) {
        writer.Abandon();
        throw;
    }
    if (log.warning) {
        for (const QString& warning : writer.Warnings)
            log.warning(warning);
    }
}

TImportSummary ImportBible(const QString& input, const QString& folder, const TImportLog& log) {
    const TImportedBible bible = ReadInput(input, log);
    WriteBooks(bible, folder, log);
    return {kBookCount, bible.ChapterCount(), bible.VerseCount()};
}

} // namespace lumeria::import
