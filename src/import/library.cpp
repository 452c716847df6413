/*
 * Keeps the library of texts: the main text in the Books folder itself, the others in folders
 * named by their ids in a Texts folder beside it. HasBooks decides whether a folder counts as a
 * text and LibraryText fills the gaps in its manifest; TTextFinder remembers such answers until
 * the folder's stamp changes. ImportText checks the id, lets a reader feed a TBookSetWriter and
 * builds the manifest last, from what was read. RemoveText takes the lock of an import, renames
 * the folder out of the list and then deletes it; what a broken removal leaves goes at the next
 * removal or import into Texts.
 */
#include "import/library.h"

#include "core/cp1251.h"
#include "core/versification.h"
#include "import/book_writer.h"
#include "import/builder.h"
#include "import/folder_lock.h"
#include "import/sword_manager.h"
#include "import/sword_study.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace lumeria::import {

namespace fs = std::filesystem;

namespace {

constexpr char kTextsFolderName[] = "Texts";
// RemoveText names a folder on its way out with a dot, the id and this tail. IsTextId refuses such
// a name, so the folder is not listed as a text.
constexpr char kRemovedTail[] = ".removed";

// Goes through UTF-8 because a plain narrow string would be read in the system code page on
// Windows, which may lack the letters of the folder's name.
fs::path PathOf(const QString& path) {
    return fs::u8path(path.toStdString());
}

// What removals that stopped half-way left in the library: the folders of
// removed texts, already out of it.
void RemoveLeftovers(const QString& texts, TFileOps& ops, const TImportLog& log) {
    const QDir dir(texts);
    // The names begin with a dot, which makes them hidden on Unix; without the Hidden filter they
    // would not be found there.
    const QStringList names = dir.entryList({QStringLiteral(".*") + QLatin1String(kRemovedTail)},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // A folder that cannot be deleted gives a warning and the next one is tried, so an old
        // leftover does not stop the import or removal at hand.
        try {
            RemoveTree(ops, PathOf(dir.filePath(name)));
        } catch (const EImportError& e) {
            if (log.warning)
                log.warning(QString::fromUtf8(e.what()));
        }
    }
}

// Whether the folder holds a text: a Bible's first book file, or the store
// of the commentary or dictionary its manifest names.
bool HasBooks(const QString& folder) {
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(QString::fromStdString(BookFileName(1)))).isFile())
        return true;
    if (!QFileInfo(dir.filePath(QLatin1String(kManifestFileName))).isFile())
        return false;
    // A kind this program does not know leaves the optional empty. That equals neither kind below,
    // and the folder does not count as a text.
    const std::optional<ETextKind> kind = TextKindFromName(ReadManifest(folder).kind.toStdString());
    if (kind == ETextKind::Dictionary)
        return QFileInfo(dir.filePath(QLatin1String(kDictionaryFileName))).isFile();
    if (kind == ETextKind::Commentary)
        return !dir.entryList({QStringLiteral("Book*.cmt")}, QDir::Files).isEmpty();
    return false;
}

TLibraryText LibraryText(const QString& id, const QString& folder, const QString& booksFolder) {
    TLibraryText text{id, folder, ReadManifest(folder), booksFolder, {}};
    const TTextManifest fallback = DefaultManifest(id);
    TTextManifest& m = text.manifest;
    // The short name comes before the name: it is made from the manifest's own name, and once the
    // name has its fallback the two cases can no longer be told apart.
    if (m.shortName.isEmpty())
        m.shortName = m.name.isEmpty() ? fallback.shortName : ShortNameOf(m.name);
    if (m.name.isEmpty())
        m.name = fallback.name;
    if (m.language.isEmpty())
        m.language = fallback.language;
    if (m.versification.isEmpty())
        m.versification = fallback.versification;
    // Applied whatever the source, so that a short name written in the manifest follows the same
    // rule as a derived one.
    m.shortName = ShortNameOf(m.shortName);
    return text;
}

// The verse counts of each chapter of each book of `bible`.
std::vector<std::vector<int>> VerseCounts(const TImportedBible& bible) {
    std::vector<std::vector<int>> counts;
    for (const TImportedBook& book : bible.books)
        counts.push_back(book.VerseCounts());
    return counts;
}

} // namespace

// A manifest with no kind, or an unknown one, is taken as a Bible's.
ETextKind TLibraryText::Kind() const {
    return TextKindFromName(manifest.kind.toStdString()).value_or(ETextKind::Bible);
}

// The Texts folder is a neighbour of the Books folder, not inside it: "data/Books" gives "Texts"
// in the absolute path of "data".
QString TextsFolder(const QString& booksFolder) {
    QFileInfo books(booksFolder);
    return QDir(books.absolutePath()).filePath(QString::fromLatin1(kTextsFolderName));
}

// The id becomes a folder name. With no dots or slashes in it, it cannot lead out of the Texts
// folder or clash with the dotted names of removed texts. One first character and up to 31 more
// give the limit of 32.
bool IsTextId(const QString& id) {
    // Anchored at both ends of the text: "$" alone also matches before a
    // final line end, which would let "x\n" through as a folder name.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9_-]{0,31}")));
    return pattern.match(id).hasMatch();
}

QString PrintableText(const QString& text, bool keepLineEnds) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A proper surrogate pair is judged as one character. A half standing alone keeps its own
        // value, falls under Other_Surrogate and is shown as a code.
        const char32_t c =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                : text.at(i).unicode();
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        const QChar::Category category = QChar::category(c);
        const bool hidden = category == QChar::Other_Control || category == QChar::Other_Format ||
                            category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
                            category == QChar::Other_Surrogate;
        // The line feed alone can be kept; a carriage return is shown as \x0D even with
        // `keepLineEnds`.
        if (!hidden || (keepLineEnds && c == u'\n'))
            out += text.sliced(i, width);
        else
            out +=
                (c < 0x100 ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
                QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(c < 0x100 ? 2 : 4, u'0');
        // Steps over the second half of a pair; the loop adds the other one.
        i += width - 1;
    }
    return out;
}

// The main id is let through before the check, as its folder is given and not built from the id.
// For any other id a bad form ends in Fail, so the path is made only from a checked one.
QString TextFolder(const QString& booksFolder, const QString& id) {
    if (id == QLatin1String(kMainTextId))
        return booksFolder;
    if (!IsTextId(id))
        Fail(QCoreApplication::translate(
                 "Import", "\"%1\": not a text id (1 to 32 Latin letters a-z or A-Z, digits, \"-\" or "
                           "\"_\", from a letter or digit)")
                 .arg(id));
    return QDir(TextsFolder(booksFolder)).filePath(id);
}

// For a text other than the main one language and numbering stay empty, since an id says nothing
// of them.
TTextManifest DefaultManifest(const QString& id) {
    TTextManifest m;
    if (id == QLatin1String(kMainTextId)) {
        m.name = QStringLiteral("Синодальный перевод");
        m.shortName = QStringLiteral("СП");
        m.language = QStringLiteral("ru");
        m.versification = QString::fromLatin1(kSynodalVersification.data(),
                                              static_cast<qsizetype>(kSynodalVersification.size()));
    } else {
        m.name = id;
        m.shortName = ShortNameOf(id);
    }
    return m;
}

// The main text comes first, then the others in the order of their folder names. Folders that are
// no texts are passed over without a message.
std::vector<TLibraryText> ListTexts(const QString& booksFolder) {
    std::vector<TLibraryText> texts;
    if (HasBooks(booksFolder))
        texts.push_back(LibraryText(QString::fromLatin1(kMainTextId), booksFolder, booksFolder));
    const QDir dir(TextsFolder(booksFolder));
    QStringList ids = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& id : ids) {
        const QString folder = dir.filePath(id);
        // A folder in Texts bearing the main id is skipped: that id stands for the Books folder,
        // and would otherwise be listed twice.
        if (IsTextId(id) && id != QLatin1String(kMainTextId) && HasBooks(folder))
            texts.push_back(LibraryText(id, folder, booksFolder));
    }
    return texts;
}

// Unlike TextFolder, a malformed id is no error here but simply not found.
std::optional<TLibraryText> FindText(const QString& booksFolder, const QString& id) {
    if (id == QLatin1String(kMainTextId)) {
        if (HasBooks(booksFolder))
            return LibraryText(id, booksFolder, booksFolder);
        return std::nullopt;
    }
    if (!IsTextId(id))
        return std::nullopt;
    const QString folder = QDir(TextsFolder(booksFolder)).filePath(id);
    if (!QFileInfo(folder).isDir() || !HasBooks(folder))
        return std::nullopt;
    return LibraryText(id, folder, booksFolder);
}

std::vector<TLibraryText> ListTexts(const QStringList& booksFolders) {
    std::vector<TLibraryText> texts;
    // Holds indices and not pointers, because adding to `texts` can move its elements.
    std::map<QString, std::size_t> at; // where each id is listed
    for (const QString& booksFolder : booksFolders) {
        for (TLibraryText& text : ListTexts(booksFolder)) {
            const auto it = at.find(text.id);
            if (it != at.end()) {
                // The folder searched first wins, as in FindText below; a later copy of the same
                // id is only noted by its folder.
                texts[it->second].hidden << text.folder;
                continue;
            }
            // Done before the text is moved from: its id is still whole, and the size is the index
            // it is about to take.
            at.emplace(text.id, texts.size());
            texts.push_back(std::move(text));
        }
    }
    // The main text first, wherever it was found.
    const auto main = std::find_if(texts.begin(), texts.end(), [](const TLibraryText& text) {
        return text.id == QLatin1String(kMainTextId);
    });
    // The rotation moves the main text to the front and keeps the order of the rest, which a swap
    // would not.
    if (main != texts.end())
        std::rotate(texts.begin(), main, main + 1);
    return texts;
}

std::optional<TLibraryText> FindText(const QStringList& booksFolders, const QString& id) {
    for (const QString& booksFolder : booksFolders)
        if (std::optional<TLibraryText> text = FindText(booksFolder, id))
            return text;
    return std::nullopt;
}

QStringList LibraryFolders(const TBooksFolders& folders) {
    // The order is the priority, because ListTexts and FindText take the first folder that has an
    // id: the folder in use, the one beside the program's own, the user's, then the system's.
    QStringList all{FindBooksFolder(folders), folders.beside, folders.user};
    all += folders.system;
    QStringList library;
    QStringList seen;
    for (const QString& folder : all) {
        // Folders are compared as cleaned absolute paths, so two spellings of one path count once,
        // but the list keeps the spelling it was given.
        const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (folder.isEmpty() || seen.contains(clean))
            continue;
        seen << clean;
        library << folder;
    }
    return library;
}

bool CanWriteLibrary(const QString& booksFolder) {
    QFileInfo info(TextsFolder(booksFolder));
    // A folder not yet there is made inside the nearest one that is.
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        // The root is its own parent; without this test the climb would not end when nothing on
        // the path exists.
        if (parent == info.absoluteFilePath())
            return false;
        info = QFileInfo(parent);
    }
    // The nearest existing entry may be a plain file, in which no folder can be made.
    return info.isDir() && info.isWritable();
}

// `user` is returned without a check; whether it can be written shows when the import writes.
QString LibraryImportFolder(const QString& inUse, const QString& user) {
    return CanWriteLibrary(inUse) ? inUse : user;
}

// Covers what a remembered TLibraryText depends on: whether there is a text, and the manifest's
// time and size. A change inside a book file alone does not alter it.
TTextFinder::TStamp TTextFinder::StampOf(const QString& folder) {
    TStamp stamp;
    std::error_code error;
    const fs::path root = PathOf(folder);
    stamp.hasBooks = HasBooks(folder);
    const fs::path manifest = root / kManifestFileName;
    // The form with an error code makes a missing manifest an ordinary answer instead of an
    // exception.
    stamp.written = fs::last_write_time(manifest, error);
    stamp.hasManifest = !error;
    if (stamp.hasManifest) {
        stamp.size = fs::file_size(manifest, error);
        // On failure file_size returns the largest value of its type; 0 is stored instead.
        if (error)
            stamp.size = 0;
    } else {
        // A fixed value, so that two stamps without a manifest compare equal and the remembered
        // answer is used.
        stamp.written = {};
    }
    return stamp;
}

// "Not found" is remembered too, so asking again for a missing text costs the stamp but no second
// search. A malformed id is turned away first and leaves no entry.
std::optional<TLibraryText> TTextFinder::Find(const QString& booksFolder, const QString& id) {
    const bool main = id == QLatin1String(kMainTextId);
    if (!main && !IsTextId(id))
        return std::nullopt;
    const TStamp stamp = StampOf(main ? booksFolder : QDir(TextsFolder(booksFolder)).filePath(id));
    auto it = FEntries.find({booksFolder, id});
    if (it == FEntries.end() || !(it->second.stamp == stamp)) {
        // Read after the stamp: a change made in between reads again next time.
        std::optional<TLibraryText> text = FindText(booksFolder, id);
        it = FEntries.insert_or_assign({booksFolder, id}, TEntry{stamp, std::move(text)}).first;
    }
    return it->second.text;
}

std::optional<TLibraryText> TTextFinder::Find(const QStringList& booksFolders, const QString& id) {
    for (const QString& booksFolder : booksFolders)
        if (std::optional<TLibraryText> text = Find(booksFolder, id))
            return text;
    return std::nullopt;
}

// The user's options go before what the source says of itself, and both before a guess or the
// fallback. The versification is settled first from these, then the names, which can fill in for
// each other.
TTextManifest MakeManifest(const TImportedBible& bible, const QString& id, const QString& input,
                           const TTextOptions& options) {
    TTextManifest m = bible.metadata;
    // A blank option leaves the source's value in place; it cannot be used to clear a field.
    auto over = [](QString& field, const QString& value) {
        if (!value.trimmed().isEmpty())
            field = value.trimmed();
    };
    over(m.name, options.name);
    over(m.shortName, options.shortName);
    over(m.language, options.language);
    // Noted before the two sources are merged, because an unknown numbering is treated differently
    // below: the user's stops the import, the source's is dropped and guessed anew.
    const bool stated = !options.versification.trimmed().isEmpty();
    over(m.versification, options.versification);

    // Without the mapping there are no known names to compare with, and the numbering is kept as
    // written.
    if (!m.versification.isEmpty() && VersificationMappingAvailable()) {
        const std::string known = CanonicalVersification(m.versification.toStdString());
        if (known.empty()) {
            QStringList names;
            for (const std::string& name : KnownVersifications())
                names += QString::fromStdString(name);
            const QString message =
                QCoreApplication::translate("Import", "\"%1\": not a numbering this program knows (%2)")
                    .arg(m.versification, names.join(QStringLiteral(", ")));
            if (stated)
                Fail(message);
            m.versification.clear(); // the source's word is checked below
        } else {
            m.versification = QString::fromStdString(known);
        }
    }
    // Reached with an empty name when nobody stated one or the source's was unknown; the guess
    // then rests on the verse counts of the books read.
    if (m.versification.isEmpty())
        m.versification = QString::fromStdString(GuessVersification(VerseCounts(bible)));

    // What neither the source nor the user says: for the main text, the
    // text the program was made for; for another, its id.
    if (m.name.isEmpty() && m.shortName.isEmpty()) {
        const TTextManifest fallback = DefaultManifest(id);
        m.name = fallback.name;
        m.shortName = fallback.shortName;
        // The fallback language goes with the fallback name. A source that names itself but no
        // language is not given the main text's.
        if (m.language.isEmpty())
            m.language = fallback.language;
    }
    // At least one of the two names is set by now. The short one is filled from the name here, the
    // name from the short one below.
    if (m.shortName.isEmpty())
        m.shortName = m.name;
    m.shortName = ShortNameOf(m.shortName);
    if (m.name.isEmpty())
        m.name = m.shortName;
    m.source = input;
    m.date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    return m;
}

#ifdef LUMERIA_WITH_SWORD
namespace {

// A SWORD commentary or dictionary written into the library as text `id`.
TImportSummary ImportStudyText(const QString& input, const QString& booksFolder, const QString& id,
                               const TTextOptions& options, const TImportLog& log) {
    const QString folder = TextFolder(booksFolder, id);
    RemoveLeftovers(TextsFolder(booksFolder), SystemFileOps(), log);
    TBookSetWriter writer(folder, log);
    const TStudyRead read = ReadSwordStudy(input, writer, log);
    // A Bible without books that carries just the metadata, so that MakeManifest can serve these
    // texts too.
    TImportedBible none;
    none.metadata = read.metadata;
    TTextManifest manifest = read.metadata;
    if (read.kind == ETextKind::Commentary) {
        // The numbering is the module's, as libsword names it; the verse
        // counts of a Bible say nothing of a commentary's.
        manifest = MakeManifest(none, id, input, options);
    } else {
        // A dictionary is not counted in chapters and verses. The option is held back from
        // MakeManifest, which would check it or guess one, and put back as the user wrote it;
        // without the option the field ends up empty.
        const QString numbering = options.versification;
        TTextOptions rest = options;
        rest.versification.clear();
        manifest = MakeManifest(none, id, input, rest);
        manifest.versification = numbering.trimmed();
    }
    manifest.kind = read.metadata.kind;
    manifest.strongs = read.metadata.strongs;
    manifest.encoding = EncodingName(ETextEncoding::Utf8);
    // The manifest is handed over after the read because its kind, Strong's mark and metadata come
    // from it.
    writer.FinishFiles({{kManifestFileName, ManifestBytes(manifest)}});
    TImportSummary summary;
    summary.kind = read.kind;
    summary.books = read.books;
    summary.entries = read.entries;
    return summary;
}

} // namespace
#endif

TImportSummary ImportText(const QString& input, const QString& booksFolder, const QString& id,
                          const TTextOptions& options, const TImportLog& log) {
    const QString folder = TextFolder(booksFolder, id); // checks the id first
#ifdef LUMERIA_WITH_SWORD
    // The kind is asked before a writer is made, since a commentary or dictionary takes a wholly
    // different path. A module of unknown kind goes on as a Bible.
    if (IsSwordInput(input)) {
        const std::optional<ETextKind> kind = SwordModuleKind(input);
        if (kind && *kind != ETextKind::Bible) {
            if (id == QLatin1String(kMainTextId))
                Fail(QCoreApplication::translate(
                         "Import", "%1: a commentary or dictionary is read beside the main text, not in its "
                                   "place; import it as a text of the library (--text ID)")
                         .arg(input));
            return ImportStudyText(input, booksFolder, id, options, log);
        }
    }
#endif
    // An import of the main text does not touch the Texts folder.
    if (id != QLatin1String(kMainTextId))
        RemoveLeftovers(TextsFolder(booksFolder), SystemFileOps(), log);
    TBookSetWriter writer(folder, log);
    // A copy, so that the settings and the book hook added below do not reach the caller's log.
    TImportLog reading = log;
    const bool ownNames = id != QLatin1String(kMainTextId);
    // The Books folder holds Windows-1251 only, and all 66 books; a text of
    // the library is stored in UTF-8 when Windows-1251 lacks one of its
    // letters, and may lack books.
    reading.libraryText = ownNames;
    reading.versification = options.versification.trimmed();
    // Called by the reader for a book it has read, which hands it to the writer at once. It refers
    // to `writer` and `ownNames`, so `reading` must not be used after they are gone.
    reading.book = [&writer, ownNames](TImportedBook& book) {
        // A name the book files cannot hold leaves the catalogue's.
        std::string name;
        // Composed first because Windows-1251 has "й" as one letter but no combining breve: "и"
        // followed by U+0306 could not be converted, the composed letter can.
        const QString own = book.ownName.normalized(QString::NormalizationForm_C);
        // A UTF-8 book takes its own name as it is; in the other encoding the name is used only if
        // it converts. The main text keeps the catalogue's names in either case.
        if (ownNames && book.encoding == ETextEncoding::Utf8 && !own.isEmpty())
            book.fileName = own.toUtf8().toStdString();
        else if (ownNames && !own.isEmpty() && Utf8ToCp1251(own.toUtf8().toStdString(), name))
            book.fileName = name;
        writer.Add(book);
    };
    TImportedBible bible = ReadInput(input, reading);
    // Has to follow the reading: it needs the metadata and the verse counts of all the books.
    TTextManifest manifest = MakeManifest(bible, id, input, options);
    // Asked after the last book was added, since the choice between Windows-1251 and UTF-8 depends
    // on the letters met.
    manifest.encoding = EncodingName(writer.Encoding());
    manifest.kind = QString::fromLatin1(TextKindName(ETextKind::Bible));
    // The manifest goes to the writer together with the reader's own extra files, in the same
    // Finish.
    bible.extraFiles.emplace_back(kManifestFileName, ManifestBytes(manifest));
    writer.Finish(bible.extraFiles);
    // The kind and the entry count keep their defaults, Bible and 0.
    return {bible.BookCount(), bible.ChapterCount(), bible.VerseCount()};
}

void RemoveText(const QString& booksFolder, const QString& id, const TImportLog& log) {
    RemoveText(booksFolder, id, log, SystemFileOps());
}

void RemoveText(const QString& booksFolder, const QString& id, const TImportLog& log, TFileOps& ops) {
    // Tested before TextFolder, which for the main id would return the Books folder itself.
    if (id == QLatin1String(kMainTextId))
        Fail(QCoreApplication::translate("Import",
                                         "the main text is not removed; import another in its place"));
    const QString folder = TextFolder(booksFolder, id);
    const QString texts = TextsFolder(booksFolder);
    if (!QFileInfo(folder).isDir())
        Fail(QCoreApplication::translate("Import", "%1: no text \"%2\" in the library")
                 .arg(QDir::toNativeSeparators(texts), id));
    // Only a text goes: a folder that holds neither its first book nor a
    // manifest was not written by an import (nor is it listed), and may be
    // someone's own.
    if (!HasBooks(folder) && !QFileInfo(QDir(folder).filePath(QLatin1String(kManifestFileName))).isFile())
        Fail(QCoreApplication::translate("Import", "%1: not a text (neither book files nor a manifest "
                                                   "in it); left as it is, it may be someone's own folder")
                 .arg(QDir::toNativeSeparators(folder)));
    // The lock an import of this text takes: the two never run at once.
    const fs::path target = PathOf(folder);
    TImportLock lock(target);
    // Nothing on the disk is changed before the lock is confirmed.
    RequireHeld(lock, target, texts);
    // Comes before the rename: a folder left by an earlier, broken removal of the same id would
    // stand at the name needed below.
    RemoveLeftovers(texts, ops, log);
    // What an import of it left half-way goes with it.
    if (lock.Interrupted()) {
        for (const char* tail : {".new", ".old"}) {
            std::error_code ec;
            // Looks at the entry itself and does not follow links, so a link whose target is gone
            // is found as well.
            if (fs::exists(fs::symlink_status(BesideFolder(target, tail), ec)))
                RemoveTree(ops, BesideFolder(target, tail));
        }
    }
    const QString removed = QDir(texts).filePath(u'.' + id + QLatin1String(kRemovedTail));
    // One rename takes the whole text out of the list, so a stop during the slow deletion leaves
    // no half-deleted text there. The call returns 0 on success and an error number otherwise.
    if (const int error = ops.Rename(NativePath(target), NativePath(PathOf(removed)))) {
        lock.Release();
        Fail(QCoreApplication::translate("Import", "%1: cannot remove the text: %2")
                 .arg(QDir::toNativeSeparators(folder), QString::fromStdString(ErrorText(error))));
    }
    // Between the rename and the deletion, so that where syncing works the new name is on the disk
    // before the contents start to go.
    SyncFolderIfPossible(ops, PathOf(texts));
    // The deletion needs no lock: the folder no longer bears the text's name, and the id is free
    // for a new import.
    lock.Release();
    // The text is already out of the library, so a failure here is a warning and the removal still
    // counts as done.
    try {
        RemoveTree(ops, PathOf(removed));
    } catch (const EImportError& e) {
        if (log.warning)
            log.warning(QString::fromUtf8(e.what()) +
                        QCoreApplication::translate(
                            "Import", " (the text is out of the library; what is left of it goes at the next "
                                      "removal or import)"));
    }
}

} // namespace lumeria::import
