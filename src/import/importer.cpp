/*
 * Chooses a reader for an input by its prefix, kind, suffix or first bytes, and runs a whole
 * import with it. ImportBible puts a book writer behind the log's `book` function, so books pass
 * from the reader to the writer one by one while ReadInput is still running. Further files are
 * handed over only at the end, and the totals come from the verse counts that outlive the text.
 */
#include "import/importer.h"

#include "import/builder.h"
#include "import/xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lumeria::import {

// Held text wins over the kept counts: chapters of 31 and 25 verses give {31, 25} whatever
// `verseCounts` says. Once the chapters are emptied, the answer rests on `verseCounts` alone, so
// it must be filled before the text is dropped.
std::vector<int> TImportedBook::VerseCounts() const {
    if (chapters.empty())
        return verseCounts;
    std::vector<int> counts;
    counts.reserve(chapters.size());
    for (const auto& chapter : chapters)
        counts.push_back(static_cast<int>(chapter.size()));
    return counts;
}

int TImportedBible::BookCount() const {
    int count = 0;
    // A book without chapters has an empty list and is not counted, so a New Testament alone gives
    // 27, not the size of the array.
    for (const auto& book : books)
        count += book.VerseCounts().empty() ? 0 : 1;
    return count;
}

int TImportedBible::ChapterCount() const {
    int count = 0;
    for (const auto& book : books)
        count += static_cast<int>(book.VerseCounts().size());
    return count;
}

int TImportedBible::VerseCount() const {
    int count = 0;
    for (const auto& book : books) {
        for (const int verses : book.VerseCounts())
            count += verses;
    }
    return count;
}

QString EncodingName(ETextEncoding encoding) {
    return encoding == ETextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1251");
}

ETextEncoding EncodingFromName(const QString& name) {
    return name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ? ETextEncoding::Utf8
                                                                          : ETextEncoding::Cp1251;
}

void CheckCancelled(const TImportLog& log) {
    // An empty std::function throws when called, hence the test before the call.
    if (log.cancelled && log.cancelled())
        throw EImportCancelled(QCoreApplication::translate("Import", "Import cancelled").toStdString());
}

void Warn(const TImportLog& log, const QString& message) {
    if (log.warning)
        log.warning(message);
}

void Report(const TImportLog& log, const TImportProgress& progress) {
    if (log.progress)
        log.progress(progress);
}

namespace {

// Whether a file may be XML: after a byte order mark and blanks, its first
// character is "<".
bool LooksLikeXml(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // the XML reader names the failure to open it
    // Only the first 4096 bytes are looked at: a file with more leading blanks than that is taken
    // for no XML.
    const QByteArray head = file.read(4096);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true; // UTF-16, which the XML reader takes
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    return i < head.size() && head[i] == '<';
}

} // namespace

TImportedBible ReadInput(const QString& path, const TImportLog& log) {
    // Tested before the path is looked up on the disk, since a module name is no file; 6 is the
    // length of "sword:".
    if (path.startsWith(QLatin1String("sword:")))
        return ReadSword(path.sliced(6), log);
    const QFileInfo info(path);
    if (!info.exists())
        Fail(QCoreApplication::translate("Import", "%1: no such file or folder").arg(path));
    if (info.isDir()) {
        // Files directly in the folder only; a single USFM name among them decides for the USFM
        // reader, even beside .txt files.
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
    // One file of a folder that is read as a whole: the folder is the input.
    if (suffix == QLatin1String("txt"))
        return ReadTextFolder(info.absolutePath(), log);
    if (IsUsfmFileName(info.fileName()))
        return ReadUsfmFolder(info.absolutePath(), log);
    if (!LooksLikeXml(path))
        Fail(QCoreApplication::translate(
                 "Import",
                 "%1: not an XML file, nor any other input the import reads: a folder of per-book "
                 "text files (or one of its .txt files), a folder of USFM files or a .zip of them, an "
                 "OSIS or Zefania XML file, or a SWORD module (sword:NAME or its .conf file)")
                 .arg(path));
    // Every root other than "osis" goes to the Zefania reader.
    if (XmlRootName(path) == QLatin1String("osis"))
        return ReadOsis(path, log);
    return ReadZefania(path, log);
}

TImportSummary ImportBible(const QString& input, const QString& folder, const TImportLog& log) {
    TBookSetWriter writer(folder, log);
    // A copy, because the caller's log is const; its own `book` function, if set, is replaced and
    // not called.
    TImportLog reading = log;
    reading.book = [&writer](TImportedBook& book) { writer.Add(book); };
    const TImportedBible bible = ReadInput(input, reading);
    // Reached only when the reader returned normally: an exception, a cancellation included,
    // leaves before Finish().
    writer.Finish(bible.extraFiles);
    return {bible.BookCount(), bible.ChapterCount(), bible.VerseCount()};
}

} // namespace lumeria::import
