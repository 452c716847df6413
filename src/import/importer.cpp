#include "import/importer.h"

#include "core/cp1251.h"
#include "core/limits.h"
#include "import/builder.h"
#include "import/file_ops.h"
#include "import/osis.h"
#include "import/sword.h"
#include "import/usfm.h"
#include "import/xml_guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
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

// One file of the text format: lines "Abbr C:V text"; blank lines are
// skipped. A book's lines must follow each other, chapters and verses in
// increasing order. The file is read a line at a time.
void ReadTextFile(const QString& path, TBibleBuilder& builder) {
    TInputLines lines(path);
    QString bookName; // the abbreviation of the book being read, as written
    int chapter = 0;
    QByteArrayView raw;
    while (lines.Next(raw)) {
        if (lines.Number() == 1 && raw.startsWith("\xEF\xBB\xBF"))
            raw = raw.sliced(3);
        const QString where = QStringLiteral("%1:%2").arg(path).arg(lines.Number());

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
        TXmlGuard guard(file, FPath);
        FGuard = &guard;
        FXml.setDevice(&guard);
        if (!FXml.readNextStartElement() || !Is(u"XMLBIBLE")) {
            CheckXml();
            Fail(QStringLiteral("%1: not a Zefania XML file (the root element is not XMLBIBLE)").arg(FPath));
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
        if (FGuard && !FGuard->Error().isEmpty())
            Fail(FGuard->Error());
        if (FXml.hasError())
            Fail(QStringLiteral("%1:%2:%3: XML error: %4")
                     .arg(FPath)
                     .arg(FXml.lineNumber())
                     .arg(FXml.columnNumber())
                     .arg(FXml.errorString()));
    }

    // What the file says of the text: its title, language and short name.
    void ReadInformation() {
        TTextManifest& m = FBuilder.Metadata();
        while (FXml.readNextStartElement()) {
            const bool title = Is(u"title");
            const bool language = Is(u"language");
            const bool identifier = Is(u"identifier");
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
        FBuilder.SetOwnName(longName);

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
                Add(text, FXml.text(), v, where);
                break;
            case QXmlStreamReader::StartElement:
                if (Is(u"NOTE")) {
                    FXml.skipCurrentElement();
                } else {
                    if (Is(u"BR"))
                        Add(text, u"\n", v, where);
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
        if (static_cast<std::size_t>(end - start) > kMaxVerseBytes)
            FBuilder.FailVerseTooLong(v, where);
        text = text.sliced(start, std::min<qsizetype>(text.size() - start, kMaxVerseBytes + 1));
    }

    QString FPath;
    TBibleBuilder& FBuilder;
    QXmlStreamReader FXml;
    const TXmlGuard* FGuard = nullptr;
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
    const std::string& name = book.fileName.empty() ? GetBookName(book.number) : book.fileName;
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
            CarryOver(FTarget, FNew, bible.extraFiles);
        for (const TImportedBook& book : bible.books) {
            CheckCancelled(log);
            const std::string bytes = BookFileBytes(book);
            WriteFile(FNew / ("Book" + std::to_string(book.number) + ".boo"), bytes.data(), bytes.size());
        }
        for (const auto& [name, bytes] : bible.extraFiles)
            WriteFile(FNew / fs::u8path(name), bytes.data(), bytes.size());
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
    // `replaced` names files of the target that the new set brings anew.
    void CarryOver(const fs::path& from, const fs::path& to,
                   const std::vector<std::pair<std::string, std::string>>& replaced = {}) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
            const fs::path source = entry.path();
            const fs::path copy = to / source.filename();
            if (std::any_of(replaced.begin(), replaced.end(), [&source](const auto& file) {
                    return fs::u8path(file.first) == source.filename();
                }))
                continue;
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
