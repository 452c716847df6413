/*
 * Reads a commentary or dictionary of the SWORD library into the program's own study files, and
 * lists the installed modules the import can tell apart. ReadSwordStudy builds a TStudyReader,
 * which opens the module, compares its .conf with the data files, makes the module again from a
 * corrected section in memory where they disagree, and then walks the entries into a
 * TBookSetWriter. The index files are checked before the walk, because libsword follows the
 * offsets and sizes they hold. The module and its config section are shared state: the correction
 * may replace both, so it comes before the metadata and the entries are read. Each entry passes
 * through Render, and its links are resolved by OsisOfPassage.
 */
#include "import/sword_study.h"

#ifdef LUMERIA_WITH_SWORD

#include "core/utf8.h"
#include "import/builder.h"
#include "import/importer.h"
#include "import/study_markup.h"
#include "import/sword_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <listkey.h>
#include <markupfiltmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace lumeria::import {

namespace {

constexpr char kCommentaries[] = "Commentaries";
constexpr char kDictionaries[] = "Lexicons / Dictionaries";
constexpr char kBibles[] = "Biblical Texts";

// Limits the module's index files are held to before libsword reads them
// (it trusts every size they give).
constexpr std::uint64_t kMaxBlockBytes = 16u << 20;
// 8388608 bytes, half of what a block may hold. It is a limit of its own, so an entry that lies
// within its block or data file is still refused when it is larger than this.
constexpr std::uint64_t kMaxEntryBytes = 8u << 20;

// The type is compared whole and with its case. A null type is read as an empty string and, like
// an unknown one, gives no kind, which callers take to mean that the module is not theirs.
std::optional<ETextKind> KindOfType(const char* type) {
    const QString t = QString::fromUtf8(type ? type : "");
    if (t == QLatin1String(kCommentaries))
        return ETextKind::Commentary;
    if (t == QLatin1String(kDictionaries))
        return ETextKind::Dictionary;
    if (t == QLatin1String(kBibles))
        return ETextKind::Bible;
    return std::nullopt;
}

// A missing key and a blank value both come back as an empty string, so callers test for emptiness
// alone. A key may stand several times in a section and this gives one value; Metadata walks the
// repeated "Feature" itself for that reason.
QString ConfigValue(const sword::ConfigEntMap& section, const char* key) {
    const auto it = section.find(key);
    return it == section.end() ? QString() : QString::fromUtf8(it->second.c_str()).trimmed();
}

// The section is a multimap, so an insert alone would leave the old value beside the new one and a
// later lookup could find either. Erasing first leaves exactly one.
void SetConfigValue(sword::ConfigEntMap& section, const char* key, const QString& value) {
    section.erase(key);
    section.insert(sword::ConfigEntMap::value_type(key, value.toUtf8().constData()));
}

// The bytes are little-endian, so the loop starts from the last: 10 02 00 00 (hex) gives 0x210,
// which is 528. The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended
// over the higher bits. The 64-bit result lets callers add two 4-byte fields without wrapping.
std::uint64_t Number(const char* bytes, int width) {
    std::uint64_t n = 0;
    for (int i = width - 1; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(bytes[i]);
    return n;
}

// A module's data files, looked at before libsword reads them.
class TStudyFiles {
public:
    TStudyFiles(const QString& folder, const QString& source) : FFolder(folder), FSource(source) {}

    QString Path(const QString& name) const { return QDir(FFolder).filePath(name); }
    bool Exists(const QString& name) const { return QFileInfo(Path(name)).isFile(); }
    // A file that does not exist has size 0. The checks lean on this: with its data file gone, an
    // index that has a non-empty entry is reported as pointing outside the data.
    std::uint64_t Size(const QString& name) const {
        return static_cast<std::uint64_t>(QFileInfo(Path(name)).size());
    }

    // Does not return, so the checks that call it need no branch for what follows a bad record.
    [[noreturn]] void Damaged(const QString& file, const QString& why) const {
        Fail(QCoreApplication::translate("Import", "%1: %2: %3: the module is damaged")
                 .arg(FSource, Path(file), why));
    }

    QByteArray ReadAll(const QString& name) const {
        QFile file(Path(name));
        if (!file.open(QIODevice::ReadOnly))
            Fail(QCoreApplication::translate("Import", "%1: cannot open: %2")
                     .arg(Path(name), file.errorString()));
        return file.readAll();
    }

    // Each record of an index of `width`-byte records.
    template <typename F> void EachRecord(const QString& name, int width, F&& each) const {
        const QByteArray bytes = ReadAll(name);
        // Checked before the loop, so that the last record handed to the callback is whole and
        // reading `width` bytes from its pointer stays within the array. 25 bytes of 12-byte
        // records are refused; an empty file passes and calls nothing.
        if (bytes.size() % width != 0)
            Damaged(name,
                    QCoreApplication::translate("Import", "%1 bytes is no whole number of %2-byte entries")
                        .arg(bytes.size())
                        .arg(width));
        for (qsizetype at = 0; at < bytes.size(); at += width)
            each(static_cast<std::uint64_t>(at / width), bytes.constData() + at);
    }

    // A compressed verse index (zCom, zCom4): blocks within the data, each
    // entry within its block.
    void CheckCompressed(const QString& t, QChar letter, int sizeWidth) const {
        // The letter is the block type's: for "ot" and 'b' the names are ot.bzs for the blocks,
        // ot.bzv for the verses and ot.bzz for the data.
        const QString blocks = t + QStringLiteral(".%1zs").arg(letter),
                      verses = t + QStringLiteral(".%1zv").arg(letter),
                      data = t + QStringLiteral(".%1zz").arg(letter);
        // A module may cover one testament alone, so a missing verse index is no damage.
        if (!Exists(verses))
            return;
        const std::uint64_t dataSize = Size(data);
        std::vector<std::uint64_t> lengths;
        // A block's record holds three 4-byte numbers: where it starts in the data file, its size
        // there, and the length its entries are measured against. The first two are held to the
        // data file, the third to the block limit.
        EachRecord(blocks, 12, [&](std::uint64_t n, const char* r) {
            const std::uint64_t start = Number(r, 4), size = Number(r + 4, 4), length = Number(r + 8, 4);
            if (size > kMaxBlockBytes || length > kMaxBlockBytes || start + size > dataSize)
                Damaged(blocks,
                        QCoreApplication::translate("Import", "block %1 lies outside %2 or is too large")
                            .arg(n)
                            .arg(data));
            // Pushed in file order, so a block's number in a verse record is its index in
            // `lengths`.
            lengths.push_back(length);
        });
        EachRecord(verses, 8 + sizeWidth, [&](std::uint64_t n, const char* r) {
            const std::uint64_t block = Number(r, 4), offset = Number(r + 4, 4),
                                size = Number(r + 8, sizeWidth);
            // Size 0 marks a verse without an entry; its block and offset then mean nothing and
            // are not looked at.
            if (size == 0)
                return;
            // The block number is tested first, since the next test indexes `lengths` with it.
            // With a block of 1000 bytes, offset 990 and size 20 end at 1010 and are refused,
            // while size 10 just fits.
            if (block >= lengths.size() || offset + size > lengths[block] || size > kMaxEntryBytes)
                Damaged(verses,
                        QCoreApplication::translate("Import", "entry %1 points outside its block").arg(n));
        });
    }

    // An uncompressed index of offset and size into one data file.
    void CheckRaw(const QString& index, const QString& data, int sizeWidth) const {
        if (!Exists(index))
            return;
        const std::uint64_t dataSize = Size(data);
        EachRecord(index, 4 + sizeWidth, [&](std::uint64_t n, const char* r) {
            const std::uint64_t offset = Number(r, 4), size = Number(r + 4, sizeWidth);
            // An entry may end exactly at the end of the data. An empty one is passed over
            // whatever its offset, since nothing is read for it.
            if (size != 0 && (offset + size > dataSize || size > kMaxEntryBytes))
                Damaged(index, QCoreApplication::translate("Import", "entry %1 points past the end of %2")
                                   .arg(n)
                                   .arg(data));
        });
    }

private:
    QString FFolder;
    QString FSource;
};

// The number of index records of each testament the module's numbering
// has (its verses with the book's and chapters' introductions).
std::uint64_t TestamentRecords(const QString& versification, int testament) {
    // The key is moved to the testament's last book, that book's last chapter and that chapter's
    // last verse, in this order because each maximum depends on the place set before it.
    // Introductions are switched on first so that they count in the index, and normalizing is off
    // so that a place set halfway is not moved elsewhere.
    sword::VerseKey key;
    key.setVersificationSystem(versification.toUtf8().constData());
    key.setIntros(true);
    key.setAutoNormalize(false);
    key.setTestament(static_cast<char>(testament));
    key.setBook(static_cast<char>(key.getBookMax()));
    key.setChapter(key.getChapterMax());
    key.setVerse(key.getVerseMax());
    // The index counts from 0, so a last index of 9 means 10 records.
    return static_cast<std::uint64_t>(key.getTestamentIndex()) + 1;
}

// Whether a book's entries are comments on its chapters, each whole: every
// entry stands alone at the start of its chapter (its introduction or its
// first verse), one a chapter, on two chapters at least. Spurgeon's Treasury
// of David keeps its one entry on each Psalm so, at the Psalm's first verse;
// a reader of any verse of the Psalm is reading what it comments on.
bool CommentsOnWholeChapters(const std::vector<TCommentaryEntry>& entries) {
    // A lone entry at a chapter's start could as well be a comment on one verse, so it decides
    // nothing.
    if (entries.size() < 2)
        return false;
    int chapter = 0;
    for (const TCommentaryEntry& entry : entries) {
        // `chapter` starts at 0, so an introduction to the book itself (chapter 0) makes the
        // answer false, as does a second entry on the same chapter. Entries at 1:1, 2:1 and 5:0
        // pass; 1:1 followed by 1:2 does not.
        if (entry.verse > 1 || entry.lastChapter != entry.chapter || entry.lastVerse != entry.verse ||
            entry.chapter <= chapter)
            return false;
        chapter = entry.chapter;
    }
    return true;
}

// Both fields empty mean that the files decided nothing. The raw drivers leave the block type
// alone empty, so the .conf's BlockType is then not touched.
struct TLayout {
    QString driver;    // "zCom", "zCom4", "RawCom", "RawCom4"
    QString blockType; // for the compressed drivers: BOOK, CHAPTER or VERSE
};

// The driver and block type a commentary's data files are written for,
// decided by their names and the size of their index records; empty when
// the files decide nothing (the .conf's then stand).
TLayout CommentaryLayoutOfFiles(const TStudyFiles& files, const QString& versification) {
    // Two drivers share each index name and differ in the width of an entry's size, 2 or 4 bytes.
    // That makes records of 10 or 12 bytes for the compressed drivers and 6 or 8 for the raw ones,
    // the same widths CheckCompressed and CheckRaw read by.
    const struct {
        QString index;
        int width;
        const char* driver;
        const char* blockType;
    } kinds[] = {
        {QStringLiteral("%1.bzv"), 10, "zCom", "BOOK"},    {QStringLiteral("%1.bzv"), 12, "zCom4", "BOOK"},
        {QStringLiteral("%1.czv"), 10, "zCom", "CHAPTER"}, {QStringLiteral("%1.czv"), 12, "zCom4", "CHAPTER"},
        {QStringLiteral("%1.vzv"), 10, "zCom", "VERSE"},   {QStringLiteral("%1.vzv"), 12, "zCom4", "VERSE"},
        {QStringLiteral("%1.vss"), 6, "RawCom", ""},       {QStringLiteral("%1.vss"), 8, "RawCom4", ""},
    };
    // Two grades of evidence: `exact` holds the layouts whose record count equals the
    // versification's, `whole` those whose records merely divide the file evenly. An index of 60
    // bytes is whole for both 10 and 12, as 6 or 5 records, so the count has to tell them apart.
    std::vector<TLayout> exact, whole;
    for (const auto& kind : kinds) {
        bool any = false, fitsExactly = true, fitsWhole = true;
        for (int testament = 1; testament <= 2; ++testament) {
            const QString index = kind.index.arg(testament == 1 ? QLatin1String("ot") : QLatin1String("nt"));
            if (!files.Exists(index))
                continue;
            const std::uint64_t size = files.Size(index);
            // An empty index divides evenly by any width, so it is left out rather than counted as
            // evidence for every layout.
            if (size == 0)
                continue;
            any = true;
            const auto width = static_cast<std::uint64_t>(kind.width);
            fitsWhole = fitsWhole && size % width == 0;
            // Both testaments have to agree: one index that does not fit rules the layout out,
            // even if the other fits to the record.
            fitsExactly = fitsExactly && size % width == 0 &&
                          size / width == TestamentRecords(versification, testament);
        }
        if (!any)
            continue;
        if (fitsExactly)
            exact.push_back({QLatin1String(kind.driver), QLatin1String(kind.blockType)});
        if (fitsWhole)
            whole.push_back({QLatin1String(kind.driver), QLatin1String(kind.blockType)});
    }
    // One exact fit wins over any number of whole ones. The weaker grade is asked when nothing
    // fits exactly, and two candidates of the same grade leave the question open, so that the
    // .conf stands instead of a guess.
    if (exact.size() == 1)
        return exact.front();
    if (exact.empty() && whole.size() == 1)
        return whole.front();
    return {};
}

// What OpenSwordInput takes: the module's name without "sword:", or the
// .conf's path.
QString ModuleArgument(const QString& input) {
    // "sword:" is 6 characters long, so "sword:NAME" becomes "NAME". Input without the prefix
    // passes unchanged as a path.
    return input.startsWith(QLatin1String("sword:")) ? input.sliced(6) : input;
}

bool IsLatin1Named(const QString& encoding) {
    return encoding.isEmpty() || encoding.compare(QLatin1String("Latin-1"), Qt::CaseInsensitive) == 0;
}

// Whether text libsword gave as Latin-1 turned to UTF-8 was UTF-8 to begin
// with: each of its characters is a byte, and those bytes are well-formed
// UTF-8 with letters beyond ASCII. 1: it was; 0: it was Latin-1; -1: only
// ASCII, it says nothing.
int WasUtf8(const QString& text) {
    // libsword's Latin-1 filter reads the bytes 0x80..0x9F as Windows-1252
    // does ("\x9C" is "œ").
    static const char16_t kWindows1252[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
    };
    // Rebuilds the bytes that the text was made from, one for each character, and then tries them
    // as UTF-8. "Ã©" becomes C3 A9, which is a well-formed "é", so the answer is 1; a plain "é"
    // becomes the lone byte E9, which is not well-formed, so the answer is 0.
    QByteArray bytes;
    bytes.reserve(text.size());
    bool high = false;
    for (const QChar c : text) {
        int byte = c.unicode() <= 0xFF ? c.unicode() : -1;
        // Characters beyond 0xFF are looked up in the table, where the place gives the byte: "œ"
        // (0x0153) stands at 28, so its byte is 0x80 + 28 = 0x9C.
        for (int i = 0; i < 32 && byte < 0; ++i) {
            if (kWindows1252[i] == c.unicode())
                byte = 0x80 + i;
        }
        // A character that no byte stands for cannot have come from a one-byte encoding, so the
        // text was not UTF-8 misread as Latin-1.
        if (byte < 0)
            return 0;
        high = high || byte >= 0x80;
        bytes += static_cast<char>(byte);
    }
    if (!high)
        return -1;
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (std::size_t i = 0; i < view.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(view, i, code);
        if (length == 0)
            return 0;
        i += length;
    }
    return 1;
}

class TStudyReader {
public:
    // The log is kept by reference and has to outlive the reader. The module belongs to the
    // manager, so the manager is moved into a member and lives as long as the reader does.
    TStudyReader(const QString& input, const TImportLog& log) : FLog(log) {
        TSwordInput opened = OpenSwordInput(ModuleArgument(input),
                                            new sword::MarkupFilterMgr(sword::FMT_OSIS, sword::ENC_UTF8));
        FManager = std::move(opened.manager);
        FName = opened.name;
        FSource = opened.source;
        FModule = FManager->getModule(FName.toUtf8().constData());
        if (!FModule)
            Fail(QCoreApplication::translate("Import", "%1: no SWORD module \"%2\" installed")
                     .arg(FSource, FName));
    }

    std::optional<ETextKind> Kind() const { return KindOfType(FModule->getType()); }

    TStudyRead Read(TBookSetWriter& writer) {
        TStudyRead read;
        const std::optional<ETextKind> kind = Kind();
        if (!kind || *kind == ETextKind::Bible)
            Fail(QCoreApplication::translate("Import",
                                             "%1: \"%2\" is neither a commentary nor a dictionary (%3)")
                     .arg(FSource, FName, QString::fromUtf8(FModule->getType())));
        read.kind = *kind;
        // A copy, so that corrections change this import's view of the module and not the
        // manager's section.
        FSection = FModule->getConfig();
        // Comes before everything that reads an entry: it checks the index files and may put
        // another module in FModule.
        Correct(*kind);
        read.metadata = Metadata(*kind);
        if (*kind == ETextKind::Commentary)
            ReadCommentary(writer, read);
        else
            ReadDictionary(writer, read);
        // No entries counts as a failure, so a module whose data cannot be read does not pass for
        // an empty text.
        if (read.entries == 0)
            Fail(QCoreApplication::translate("Import",
                                             "%1: the module has no entries, or its data cannot be read")
                     .arg(FSource));
        return read;
    }

private:
    void Warn(const QString& text) const { import::Warn(FLog, text); }

    // The module made again from its config section with the values its
    // files call for, each change named in a warning.
    void Correct(ETextKind kind) {
        const QString folder = ConfigValue(FSection, "AbsoluteDataPath");
        if (folder.isEmpty())
            Fail(QCoreApplication::translate("Import", "%1: the module names no folder for its data")
                     .arg(FSource));
        const QString driver = ConfigValue(FSection, "ModDrv");
        bool changed = false;
        if (kind == ETextKind::Commentary) {
            QString versification = ConfigValue(FSection, "Versification");
            if (versification.isEmpty())
                versification = QStringLiteral("KJV");
            const TStudyFiles files(folder, FSource);
            const TLayout layout = CommentaryLayoutOfFiles(files, versification);
            // Drivers are compared without regard to case, so a .conf that spells the right one
            // differently causes neither a warning nor a remake.
            if (!layout.driver.isEmpty() && layout.driver.compare(driver, Qt::CaseInsensitive) != 0) {
                Warn(QCoreApplication::translate(
                         "Import",
                         "%1: the .conf names the driver %2, but the module's data files are written "
                         "by %3 (their index records say so); read as %3")
                         .arg(FSource, driver, layout.driver));
                SetConfigValue(FSection, "ModDrv", layout.driver);
                changed = true;
            }
            const QString blockType = ConfigValue(FSection, "BlockType");
            // A .conf without a block type is left as it is when the files are by chapter, since
            // CheckFiles takes an absent type for CHAPTER as well. Files by book or by verse need
            // the value written in.
            if (!layout.blockType.isEmpty() &&
                layout.blockType.compare(blockType, Qt::CaseInsensitive) != 0 &&
                !(blockType.isEmpty() && layout.blockType == QLatin1String("CHAPTER"))) {
                Warn(QCoreApplication::translate(
                         "Import",
                         "%1: the .conf names the block type %2, but the module's data files are of "
                         "block type %3; read as %3")
                         .arg(FSource, blockType.isEmpty() ? QStringLiteral("(none)") : blockType,
                              layout.blockType));
                SetConfigValue(FSection, "BlockType", layout.blockType);
                changed = true;
            }
        }
        // Read again from the section, because the driver may just have been corrected; the check
        // has to follow the layout the module will be read by.
        const QString used = ConfigValue(FSection, "ModDrv");
        CheckFiles(folder, used.toLower(), ConfigValue(FSection, "BlockType"));
        // Done before the encoding is looked at, since DataLooksUtf8 reads entries through FModule
        // and would otherwise do so with the wrong driver.
        if (changed)
            Remake();
        // An encoding left out means Latin-1 to libsword; entries that are
        // UTF-8 all the same are read as such.
        if (IsLatin1Named(ConfigValue(FSection, "Encoding")) && DataLooksUtf8()) {
            Warn(QCoreApplication::translate(
                     "Import",
                     "%1: the .conf names no encoding (Latin-1), but the module's entries are UTF-8; "
                     "read as UTF-8")
                     .arg(FSource));
            SetConfigValue(FSection, "Encoding", QStringLiteral("UTF-8"));
            Remake();
        }
    }

    void Remake() {
        const QByteArray name = FName.toUtf8();
        const QByteArray driver = ConfigValue(FSection, "ModDrv").toUtf8();
        // The manager makes this module but FMade owns it, unlike the first one, which stays the
        // manager's. A second call frees the module made before, so FModule is set anew right
        // after and no pointer to the old one may be kept.
        FMade.reset(FManager->createModule(name.constData(), driver.constData(), FSection));
        if (!FMade)
            Fail(QCoreApplication::translate("Import", "%1: libsword cannot read the module as %2")
                     .arg(FSource, QString::fromUtf8(driver)));
        FModule = FMade.get();
    }

    void CheckFiles(const QString& folder, const QString& driver, const QString& blockType) const {
        const TStudyFiles files(folder, FSource);
        // Anything but BOOK or VERSE, an empty type included, is checked as CHAPTER.
        const QChar letter = blockType.compare(QLatin1String("BOOK"), Qt::CaseInsensitive) == 0    ? u'b'
                             : blockType.compare(QLatin1String("VERSE"), Qt::CaseInsensitive) == 0 ? u'v'
                                                                                                   : u'c';
        // The driver arrives in lower case from Correct, so plain comparison is enough here.
        // RawCom's data files are named "ot" and "nt" with no ending, which is why the testament
        // itself is passed as the data file.
        for (const char* testament : {"ot", "nt"}) {
            const QString t = QLatin1String(testament);
            if (driver == QLatin1String("zcom") || driver == QLatin1String("zcom4"))
                files.CheckCompressed(t, letter, driver == QLatin1String("zcom4") ? 4 : 2);
            else if (driver == QLatin1String("rawcom") || driver == QLatin1String("rawcom4"))
                files.CheckRaw(t + QLatin1String(".vss"), t, driver == QLatin1String("rawcom4") ? 4 : 2);
        }
        // A dictionary's DataPath names its files without their endings
        // ("./modules/lexdict/zld/nave/nave"); libsword's AbsoluteDataPath
        // is the folder they are in.
        QString stemPath = ConfigValue(FSection, "DataPath");
        // With a slash left at the end, fileName() would be empty and the stem lost. The path in
        // the example above gives "nave", and so nave.idx and nave.dat.
        while (stemPath.endsWith(u'/'))
            stemPath.chop(1);
        const QString stem = QFileInfo(stemPath).fileName();
        TStudyFiles ld(ConfigValue(FSection, "AbsoluteDataPath"), FSource);
        // If the index is not in the data folder, the folder above is tried, for modules whose
        // path has the stem as its last part. Trailing slashes are cut first, or the parent would
        // come out as the same folder.
        if (!ld.Exists(stem + QLatin1String(".idx"))) {
            QString above = ConfigValue(FSection, "AbsoluteDataPath");
            while (above.endsWith(u'/'))
                above.chop(1);
            ld = TStudyFiles(QFileInfo(above).absolutePath(), FSource);
        }
        const bool dictionary = driver == QLatin1String("zld") || driver == QLatin1String("rawld") ||
                                driver == QLatin1String("rawld4");
        if (dictionary && !ld.Exists(stem + QLatin1String(".idx")))
            Fail(QCoreApplication::translate("Import", "%1: %2: the module's index is not there")
                     .arg(FSource, ld.Path(stem + QLatin1String(".idx"))));
        // zLD has two index pairs to follow: .idx into .dat for the keys' records, and .zdx into
        // .zdt for the compressed blocks. Both use 4-byte sizes.
        if (driver == QLatin1String("zld")) {
            ld.CheckRaw(stem + QLatin1String(".idx"), stem + QLatin1String(".dat"), 4);
            ld.CheckRaw(stem + QLatin1String(".zdx"), stem + QLatin1String(".zdt"), 4);
        } else if (driver == QLatin1String("rawld") || driver == QLatin1String("rawld4")) {
            ld.CheckRaw(stem + QLatin1String(".idx"), stem + QLatin1String(".dat"),
                        driver == QLatin1String("rawld4") ? 4 : 2);
        } else if (driver != QLatin1String("zcom") && driver != QLatin1String("zcom4") &&
                   driver != QLatin1String("rawcom") && driver != QLatin1String("rawcom4")) {
            // A driver not named above has had no file checked, so the import stops here before
            // any entry is read.
            Fail(QCoreApplication::translate(
                     "Import", "%1: the module's driver \"%2\" is not one this import reads (zCom, "
                               "zCom4, RawCom, RawCom4, zLD, RawLD, RawLD4)")
                     .arg(FSource, driver));
        }
    }

    // Whether the first entries with letters beyond ASCII were all UTF-8
    // that libsword took for Latin-1.
    bool DataLooksUtf8() {
        int utf8 = 0;
        int looked = 0;
        std::unique_ptr<sword::SWKey> key(FModule->createKey());
        if (auto* verses = dynamic_cast<sword::VerseKey*>(key.get()))
            verses->setIntros(true);
        FModule->setKey(*key);
        // At most 200 entries with text are looked at, which bounds the time spent on a large
        // module. popError ends the walk when the module runs out before that.
        for (FModule->setPosition(sword::TOP); !FModule->popError() && looked < 200; FModule->increment()) {
            const QString text = QString::fromUtf8(FModule->getRawEntry());
            if (text.isEmpty())
                continue;
            const int was = WasUtf8(text);
            // One entry that is true Latin-1 settles it at once: the whole module gets one
            // encoding, and reading it as UTF-8 would spoil that entry.
            if (was == 0)
                return false;
            // Twenty entries that are UTF-8 are proof enough to stop early. Entries of plain ASCII
            // count towards the 200 but not towards these.
            if (was == 1 && ++utf8 >= 20)
                break;
            ++looked;
        }
        // A module found to be ASCII throughout gives false, and its encoding is left alone.
        return utf8 > 0;
    }

    TTextManifest Metadata(ETextKind kind) const {
        TTextManifest m;
        m.name = ConfigValue(FSection, "Description");
        m.shortName = ConfigValue(FSection, "Abbreviation");
        if (m.shortName.isEmpty())
            m.shortName = FName;
        m.language = ConfigValue(FSection, "Lang");
        m.kind = QString::fromLatin1(TextKindName(kind));
        if (kind == ETextKind::Commentary) {
            m.versification = ConfigValue(FSection, "Versification");
            if (m.versification.isEmpty())
                m.versification = QStringLiteral("KJV"); // the library's own default
        }
        // "Feature" may stand several times, once for each feature, so the whole range is walked.
        // The letter found here later tells ReadDictionary to bring the keys into the form of
        // Strong's numbers.
        const auto features = FSection.equal_range("Feature");
        for (auto it = features.first; it != features.second; ++it) {
            const QString feature = QString::fromUtf8(it->second.c_str()).trimmed();
            if (feature == QLatin1String("GreekDef"))
                m.strongs = QStringLiteral("G");
            else if (feature == QLatin1String("HebrewDef"))
                m.strongs = QStringLiteral("H");
        }
        return m;
    }

    // The entry at the module's place as layer markup.
    TStudyMarkup Render() {
        const QString sourceType = ConfigValue(FSection, "SourceType");
        QString xml;
        if (sourceType.compare(QLatin1String("GBF"), Qt::CaseInsensitive) == 0) {
            // GBF is no XML: libsword's own filter makes OSIS of it.
            const sword::SWBuf rendered = FModule->renderText();
            xml = QString::fromUtf8(rendered.c_str(), static_cast<qsizetype>(rendered.length()));
        } else {
            xml = QString::fromUtf8(FModule->getRawEntry());
        }
        TStudyLinks links;
        links.module = FName;
        // A dictionary's key is no verse key. Its links then have no verse to start from and are
        // read in the KJV numbering.
        const auto* verse = dynamic_cast<const sword::VerseKey*>(FModule->getKey());
        const QString context = verse ? QString::fromUtf8(verse->getOSISRef()) : QString();
        const QString versification =
            verse ? QString::fromUtf8(verse->getVersificationSystem()) : QStringLiteral("KJV");
        // The strings are captured by value, so the function keeps working after the locals here
        // are gone. A commentary's short references, such as a verse without its book, are
        // completed from the entry's own verse.
        links.passage = [context, versification](const QString& passage) {
            return OsisOfPassage(passage, context, versification);
        };
        if (std::optional<TStudyMarkup> markup = StudyMarkupOfXml(xml, links))
            return *markup;
        // Not XML after all: the library's plain text of it.
        TStudyMarkup plain;
        const char* text = FModule->stripText();
        plain.markup = StudyMarkupOfText(QString::fromUtf8(text ? text : ""));
        return plain;
    }

    void ReadCommentary(TBookSetWriter& writer, TStudyRead& read) {
        std::unique_ptr<sword::SWKey> created(FModule->createKey());
        auto* key = dynamic_cast<sword::VerseKey*>(created.get());
        if (!key)
            Fail(QCoreApplication::translate("Import", "%1: the module has no verse keys").arg(FSource));
        key->setIntros(true);
        FModule->setKey(*key);
        // Verses that share one entry have to be visited one by one, because the loop below widens
        // the entry's range a verse at a time. Skipping them would leave the range at its first
        // verse.
        FModule->setSkipConsecutiveLinks(false);

        int book = 0;
        std::vector<TCommentaryEntry> entries;
        QSet<QString> skipped;
        QString bookName;
        sword::VerseKey bookKey; // a verse of the book being read, for its chapters' lengths
        // Finishes the book held in `entries`. It runs at each change of book and once after the
        // loop, since no change follows the last book. On the first call `book` is 0 and nothing
        // is written.
        const auto endBook = [&] {
            if (book != 0 && CommentsOnWholeChapters(entries)) {
                for (TCommentaryEntry& entry : entries) {
                    bookKey.setChapter(entry.chapter);
                    // getVerseMax answers for the chapter just set, so an entry at the first verse
                    // of a six-verse Psalm then covers verses 1 to 6. The maximum keeps the range
                    // from ending before it starts.
                    entry.lastVerse = std::max(entry.verse, bookKey.getVerseMax());
                }
            }
            if (book != 0 && !entries.empty()) {
                writer.AddFile(CommentaryFileName(book), CommentaryBookBytes(book, entries));
                ++read.books;
                read.entries += static_cast<int>(entries.size());
                TImportProgress step;
                step.step = read.books;
                step.total = kBookCount;
                step.text =
                    QCoreApplication::translate("Import", "%1: %2 entries").arg(bookName).arg(entries.size());
                Report(FLog, step);
            }
            entries.clear();
        };
        sword::VerseKey last;
        bool linkable = false; // the entry before may go on over this verse
        for (FModule->setPosition(sword::TOP); !FModule->popError(); FModule->increment()) {
            const auto* at = dynamic_cast<const sword::VerseKey*>(FModule->getKey());
            // Introductions to the module and to a testament belong to no book and have no place
            // in a book's file.
            if (!at || at->getTestament() == 0 || at->getBook() == 0)
                continue;
            const QString name = QString::fromUtf8(at->getOSISBookName());
            const int c = at->getChapter();
            const int v = at->getVerse();
            if (name != bookName) {
                // Has to come before the assignments below: it still needs the old book's number,
                // name and key.
                endBook();
                CheckCancelled(FLog);
                bookName = name;
                book = BookFromAbbreviation(name);
                // Copying the key carries over the module's versification, so the chapter lengths
                // used by endBook are those of the module's own numbering.
                bookKey = *at;
                linkable = false;
                if (book == 0 && !skipped.contains(name)) {
                    skipped.insert(name);
                    Warn(QCoreApplication::translate(
                             "Import", "%1: book \"%2\" is not one of the 66 books and is skipped")
                             .arg(FSource, name));
                }
            }
            if (book == 0)
                continue;
            // The library knows an entry's size once it has read it.
            const char* raw = FModule->getRawEntry();
            if (!raw || !*raw) {
                // An introduction without text does not part a range that
                // runs on into the next chapter.
                if (v != 0)
                    linkable = false;
                continue;
            }
            // Trace for one entry stored for 2:1 to 2:3: 2:1 is pushed as a range of one verse,
            // then 2:2 and 2:3 are found linked to the verse before and move lastVerse to 3.
            // `last` moves along, so each verse is compared with its neighbour and the text is
            // rendered once.
            if (linkable && !entries.empty() && FModule->isLinked(&last, at)) {
                entries.back().lastChapter = c;
                entries.back().lastVerse = v;
                last = *at;
                continue;
            }
            TStudyMarkup markup = Render();
            last = *at;
            // If the markup came out empty, nothing was pushed for this verse. A linked verse
            // after it must then not widen entries.back(), which is an earlier, unrelated entry.
            linkable = !markup.markup.isEmpty();
            if (markup.markup.isEmpty())
                continue;
            entries.push_back({book, c, v, c, v, markup.markup.toStdString()});
        }
        endBook();
    }

    void ReadDictionary(TBookSetWriter& writer, TStudyRead& read) {
        const char lexicon = read.metadata.strongs.isEmpty() ? 0 : read.metadata.strongs.at(0).toLatin1();
        std::vector<TDictionaryEntry> entries;
        std::set<std::string> keys;
        int repeated = 0;
        FModule->setKey("");
        for (FModule->setPosition(sword::TOP); !FModule->popError(); FModule->increment()) {
            if (entries.size() % 1024 == 0)
                CheckCancelled(FLog);
            const char* keyText = FModule->getKeyText();
            std::string key = QString::fromUtf8(keyText ? keyText : "").trimmed().toStdString();
            if (lexicon != 0) {
                // Done before the test for repeats, so that two spellings with the same normal
                // form count as one key. A key that gives no number keeps its own text, and so
                // stays in the dictionary as a plain word.
                const std::string number = NormalStrongNumber(key, lexicon);
                if (!number.empty())
                    key = number;
            }
            if (key.empty())
                continue;
            // The first entry of a key is the one kept. Repeats are counted and reported in one
            // warning after the loop instead of one each.
            if (!keys.insert(key).second) {
                ++repeated;
                continue;
            }
            const TStudyMarkup markup = Render();
            // A headword without text is still worth an entry; it is dropped when both are
            // missing.
            if (markup.markup.isEmpty() && markup.headword.isEmpty())
                continue;
            TDictionaryEntry entry;
            entry.key = key;
            entry.headword = markup.headword.isEmpty() ? key : markup.headword.toStdString();
            entry.transliteration = markup.transliteration.toStdString();
            entry.pronunciation = markup.pronunciation.toStdString();
            entry.markup = markup.markup.toStdString();
            entries.push_back(std::move(entry));
        }
        if (repeated > 0)
            Warn(QCoreApplication::translate("Import",
                                             "%1: %2 entries repeat a key before them and are left out")
                     .arg(FSource)
                     .arg(repeated));
        read.entries = static_cast<int>(entries.size());
        // With no entries no file is added, and Read then fails on the count of 0.
        if (!entries.empty())
            writer.AddFile(kDictionaryFileName, DictionaryBytes(entries));
    }

    const TImportLog& FLog;
    // Declared before FMade, so it is destroyed after it: a module made by the manager is gone
    // before the manager is.
    std::unique_ptr<TSwordManager> FManager;
    QString FName;
    QString FSource;
    // Not an owner. It points at the manager's module until Remake, and at FMade's from then on.
    sword::SWModule* FModule = nullptr;
    std::unique_ptr<sword::SWModule> FMade;
    sword::ConfigEntMap FSection;
};

} // namespace

QString OsisOfPassage(const QString& passage, const QString& context, const QString& versification) {
    // The first reference alone: "Joh 3:16; Ro 5:8" and "lu 17:26-29 lu
    // 17:32" (Scofield writes several so) name more than one, and libsword
    // reads the second as running on from the first.
    const QString first = passage.section(u';', 0, 0).trimmed();
    QStringList kept;
    bool numbered = false;
    // Words are kept until one starts with a letter after a number has been seen: "lu 17:26-29 lu
    // 17:32" stops at the second "lu" and leaves "lu 17:26-29". A number in first place does not
    // count, since it may belong to the book's name: "1 John 3:16" is kept whole.
    for (const QString& word : first.split(u' ', Qt::SkipEmptyParts)) {
        if (numbered && word.at(0).isLetter())
            break;
        numbered = numbered || (!kept.isEmpty() &&
                                std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }));
        kept << word;
    }
    if (kept.isEmpty())
        return {};
    // The key is set to the context before parsing and serves as the starting place, so a
    // reference that leaves out its book or chapter is read from there. The versification is set
    // first, so that the context is read in the right numbering.
    sword::VerseKey key;
    key.setVersificationSystem(versification.toUtf8().constData());
    if (!context.isEmpty())
        key.setText(context.toUtf8().constData());
    sword::ListKey list = key.parseVerseList(kept.join(u' ').toUtf8().constData(), key, true);
    if (list.getCount() == 0)
        return {};
    const auto* found = dynamic_cast<const sword::VerseKey*>(list.getElement(0));
    if (!found)
        return {};
    const QString osis = QString::fromUtf8(found->getOSISRefRangeText());
    // A range from one book into another is a passage misread.
    const qsizetype dash = osis.indexOf(u'-');
    // The book is the part before the first dot on each side of the dash: "Gen.1.1-Gen.1.3" has
    // "Gen" twice and is kept, "Gen.1.1-Exod.2.3" gives nothing. A single verse has no dash and
    // passes.
    if (dash > 0 && osis.section(u'.', 0, 0) != osis.sliced(dash + 1).section(u'.', 0, 0))
        return {};
    return osis;
}

// No value means either that the module was not found or that its type is none of the three; a
// failure in OpenSwordInput still throws. Nothing is rendered here, so plain-text filters do.
std::optional<ETextKind> SwordModuleKind(const QString& input) {
    TSwordInput opened =
        OpenSwordInput(ModuleArgument(input), new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8));
    const sword::SWModule* module = opened.manager->getModule(opened.name.toUtf8().constData());
    if (!module)
        return std::nullopt;
    return KindOfType(module->getType());
}

TStudyRead ReadSwordStudy(const QString& input, TBookSetWriter& writer, const TImportLog& log) {
    try {
        TStudyReader reader(input, log);
        return reader.Read(writer);
    } catch (const EStudyStoreError& e) {
        Fail(QString::fromUtf8(e.what()));
    }
}

QList<TSwordModule> InstalledSwordModules() {
    // The modules belong to this local manager, so names and descriptions are copied into QStrings
    // before it goes away.
    sword::SWMgr manager(new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8));
    QList<TSwordModule> modules;
    // The library keeps its modules by name, in name order.
    for (const auto& [name, module] : manager.getModules()) {
        if (!module)
            continue;
        // Bibles are listed as well, with their kind, although TStudyReader refuses them; a caller
        // has to look at the kind. Modules of other types are left out.
        if (const std::optional<ETextKind> kind = KindOfType(module->getType()))
            modules.append(
                {QString::fromUtf8(name.c_str()), QString::fromUtf8(module->getDescription()), *kind});
    }
    return modules;
}

} // namespace lumeria::import

#endif
