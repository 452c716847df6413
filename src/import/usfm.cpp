#include "import/usfm.h"

#include "import/builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <zip.h>

#include <memory>
#include <vector>

namespace lumeria::import {

namespace {

// The Paratext book codes of the 66 books in the Western order.
constexpr std::array<const char*, kBookCount> kBookCodes = {
    "GEN", "EXO", "LEV", "NUM", "DEU", "JOS", "JDG", "RUT", "1SA", "2SA", "1KI", "2KI", "1CH", "2CH",
    "EZR", "NEH", "EST", "JOB", "PSA", "PRO", "ECC", "SNG", "ISA", "JER", "LAM", "EZK", "DAN", "HOS",
    "JOL", "AMO", "OBA", "JON", "MIC", "NAM", "HAB", "ZEP", "HAG", "ZEC", "MAL", "MAT", "MRK", "LUK",
    "JHN", "ACT", "ROM", "1CO", "2CO", "GAL", "EPH", "PHP", "COL", "1TH", "2TH", "1TI", "2TI", "TIT",
    "PHM", "HEB", "JAS", "1PE", "2PE", "1JN", "2JN", "3JN", "JUD", "REV",
};

// Catalogue number of a book code; 0 for codes of other books.
int BookFromCode(QStringView code) {
    for (std::size_t i = 0; i < kBookCodes.size(); ++i) {
        if (code.compare(QLatin1String(kBookCodes[i]), Qt::CaseInsensitive) == 0)
            return BookFromWesternNumber(static_cast<int>(i) + 1);
    }
    return 0;
}

// A marker name without its level digits: "q2" -> "q", "toc1" -> "toc".
QStringView BaseName(QStringView name) {
    qsizetype end = name.size();
    while (end > 1 && name[end - 1].isDigit())
        --end;
    return name.first(end);
}

bool OneOf(QStringView name, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

// Paragraph and poetry markers: they separate words, their text stays.
bool IsParagraph(QStringView base) {
    return OneOf(base, {"p",   "m",  "po", "pmo", "pm", "pmc", "pmr", "pi", "mi", "nb",  "cls", "li",
                        "lim", "lh", "lf", "pc",  "pr", "ph",  "q",   "qr", "qc", "qm",  "qd",  "b",
                        "lit", "tr", "tc", "tcr", "th", "thr", "pb",  "sd", "ts", "liv", "litl"});
}

// Headings, titles and the book's front lines: their text is dropped up to
// the next paragraph, chapter or verse.
bool IsDroppedParagraph(QStringView base) {
    return OneOf(base, {"ide", "h",   "toc", "toca", "rem", "sts", "usfm",   "mt", "mte", "ms",
                        "mr",  "s",   "sr",  "r",    "sp",  "cl",  "cd",     "cp", "imt", "is",
                        "ip",  "ipi", "im",  "imi",  "ipq", "imq", "ipr",    "iq", "ib",  "ili",
                        "iot", "io",  "iex", "imte", "ie",  "qa",  "restore"});
}

// Notes and spans whose text is dropped up to their closing marker.
bool IsDroppedSpan(QStringView name) {
    return OneOf(name, {"f", "fe", "ef", "x", "ex", "fig", "rq", "ca", "va", "vp", "cat", "ior", "iqt"});
}

// Character markers: the markup goes, the text stays.
bool IsCharacter(QStringView name) {
    return OneOf(name, {"add", "bk", "dc", "k",  "nd", "ord", "pn",   "png", "addpn", "qt",  "sig",
                        "sls", "tl", "wj", "em", "bd", "it",  "bdit", "no",  "sc",    "sup", "w",
                        "wg",  "wh", "wa", "rb", "qs", "qac", "jmp",  "ndx", "xt",    "lik", "liv"});
}

// The text of one file, decoded; a fault names the first line that is not
// UTF-8.
QString DecodeUtf8(const QByteArray& bytes, const QString& source) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString part = check.decode(QByteArrayView(bytes.constData() + start, end - start));
        Q_UNUSED(part);
        if (check.hasError())
            break;
        start = end + 1;
        ++line;
    }
    Fail(QCoreApplication::translate("Import", "%1:%2: the line is not valid UTF-8").arg(source).arg(line));
}

// One USFM file read into the builder.
class TUsfmFile {
public:
    TUsfmFile(const QString& source, TBibleBuilder& builder, QSet<QString>& unknown,
              const std::function<void(const QString&)>& warn, const TImportLog& log)
        : FSource(source), FBuilder(builder), FUnknown(unknown), FWarn(warn), FLog(log) {}

    void Read(const QString& text) {
        FText = text;
        const qsizetype size = FText.size();
        qsizetype i = 0;
        qsizetype nextCancelCheck = kCancelCheckChars;
        while (i < size) {
            if (i >= nextCancelCheck) {
                CheckCancelled(FLog);
                nextCancelCheck = i + kCancelCheckChars;
            }
            const QChar ch = FText[i];
            if (ch == u'\\') {
                i = Marker(i + 1);
                continue;
            }
            if (ch == u'\n')
                ++FLine;
            qsizetype end = i + 1;
            while (end < size && FText[end] != u'\\' && FText[end] != u'\n')
                ++end;
            Text(FText.sliced(i, end - i));
            i = end;
        }
        EndOfFile();
    }

private:
    // How much text is read between two looks at whether the caller asked
    // to stop.
    static constexpr qsizetype kCancelCheckChars = 1 << 20;

    enum class EMode {
        Text,    // verse text
        Drop,    // a heading or front line
        Title,   // a Psalm's title
        Skipped, // a book outside the 66, up to the next \id
    };

    QString Where() const { return Where(FLine); }
    QString Where(int line) const { return FSource + u':' + QString::number(line); }

    // Reads the marker whose name starts at `i`; returns where the text
    // after it starts.
    qsizetype Marker(qsizetype i) {
        const qsizetype size = FText.size();
        if (i < size && FText[i] == u'+')
            ++i; // a character marker nested in another
        const qsizetype start = i;
        while (i < size && (FText[i].isLetterOrNumber() || FText[i] == u'-') && FText[i].unicode() < 128)
            ++i;
        const QStringView name = FText.sliced(start, i - start);
        if (i < size && FText[i] == u'*') {
            Closing(name);
            return i + 1;
        }
        // One blank after an opening marker belongs to the marker.
        if (i < size && IsBlank(FText[i])) {
            if (FText[i] == u'\n')
                ++FLine;
            ++i;
        }
        return Opening(name, i);
    }

    // The word starting at or after `i` (blanks skipped); `i` moves past it.
    QString Word(qsizetype& i) {
        const qsizetype size = FText.size();
        while (i < size && IsBlank(FText[i]) && FText[i] != u'\n')
            ++i;
        const qsizetype start = i;
        while (i < size && !IsBlank(FText[i]) && FText[i] != u'\\')
            ++i;
        return FText.sliced(start, i - start).toString();
    }

    qsizetype Opening(QStringView name, qsizetype i) {
        FCapture = nullptr;
        if (FMode == EMode::Skipped && name != QLatin1String("id"))
            return i;
        if (name == QLatin1String("id"))
            return Id(i);
        if (!FInBook)
            Fail(QCoreApplication::translate("Import", "%1: \\%2 before the \\id line that names the book")
                     .arg(Where(), name));
        if (name == QLatin1String("c") || name == QLatin1String("v")) {
            if (!FSpan.name.isEmpty())
                Fail(QCoreApplication::translate(
                         "Import", "%1: \\%2 inside \\%3 opened on line %4 and not closed with \\%3*")
                         .arg(Where(), name, FSpan.name)
                         .arg(FSpan.line));
            if (FSpan.milestone)
                Fail(QCoreApplication::translate(
                         "Import", "%1: \\%2 inside \\%3 opened on line %4 and not closed with \\*")
                         .arg(Where(), name, FSpan.marker)
                         .arg(FSpan.line));
            return name == QLatin1String("c") ? Chapter(i) : Verse(i);
        }
        if (!FSpan.name.isEmpty())
            return i; // everything inside a note is dropped
        if (name.endsWith(QLatin1String("-s")) || name.endsWith(QLatin1String("-e"))) {
            FSpan = {QString(), FLine, true, name.toString()}; // a milestone, up to its \*
            return i;
        }
        const QStringView base = BaseName(name);
        if (IsDroppedSpan(name)) {
            FSpan = {name.toString(), FLine, false, QString()};
            return i;
        }
        if (IsCharacter(name)) {
            FCharacters.push_back({name.toString(), FLine, false});
            ++FOpenCharacters[FCharacters.back().name];
            return i;
        }
        if (IsParagraph(base)) {
            Separate();
            if (FMode != EMode::Text)
                FMode = EMode::Text;
            return i;
        }
        if (IsDroppedParagraph(base)) {
            Separate();
            FMode = EMode::Drop;
            // The book's running head and its names in the table of contents.
            if (name == QLatin1String("h"))
                FCapture = &FHead;
            else if (name == QLatin1String("toc2"))
                FCapture = &FShortToc;
            else if (name == QLatin1String("toc1"))
                FCapture = &FLongToc;
            return i;
        }
        if (name == QLatin1String("d")) {
            Separate();
            FMode = EMode::Title;
            return i;
        }
        if (!FUnknown.contains(name.toString())) {
            FUnknown.insert(name.toString());
            FWarn(QCoreApplication::translate("Import", "%1: unknown marker \\%2 left out (its text is kept)")
                      .arg(Where(), name));
        }
        return i;
    }

    void Closing(QStringView name) {
        if (FMode == EMode::Skipped)
            return;
        if (FSpan.milestone) {
            if (name.isEmpty())
                FSpan = {};
            return;
        }
        if (!FSpan.name.isEmpty()) {
            if (name == FSpan.name)
                FSpan = {};
            return;
        }
        if (name.isEmpty())
            return; // the end of a self-closing milestone such as \ts\*
        // The count of open markers of each name tells at once whether the
        // marker closes one; a closing marker that closes nothing costs no
        // walk down the open ones.
        const auto open = FOpenCharacters.find(name.toString());
        if (open != FOpenCharacters.end() && open.value() > 0) {
            for (;;) {
                const QString top = FCharacters.back().name;
                FCharacters.pop_back();
                --FOpenCharacters[top];
                if (top == name)
                    return;
            }
        }
        const QString key = name.toString() + u'*';
        if (!FUnknown.contains(key)) {
            FUnknown.insert(key);
            FWarn(QCoreApplication::translate("Import", "%1: \\%2* closes nothing and is left out")
                      .arg(Where(), name));
        }
    }

    qsizetype Id(qsizetype i) {
        CheckClosed(QCoreApplication::translate("Import", "the next \\id"));
        EndBook();
        const int line = FLine;
        const QString code = Word(i);
        const int book = BookFromCode(code);
        FInBook = true;
        FMode = EMode::Drop; // the rest of the \id line describes the file
        if (book == 0) {
            FWarn(QCoreApplication::translate("Import",
                                              "%1: book \"%2\" is not one of the 66 books and is skipped")
                      .arg(Where(line), code));
            FMode = EMode::Skipped;
            return i;
        }
        FBuilder.BeginBook(book, code, FSource, Where(line));
        FChapter = 0;
        FBookOpen = true;
        FIdText.clear();
        FHead.clear();
        FShortToc.clear();
        FLongToc.clear();
        FCapture = &FIdText; // the rest of the line often names the text
        return i;
    }

    qsizetype Chapter(qsizetype i) {
        EndVerse();
        EndChapter();
        const QString word = Word(i);
        const int c = PositiveNumber(word);
        if (c == 0)
            Fail(QCoreApplication::translate("Import",
                                             "%1: %2: \\c needs a chapter number from 1, found \"%3\"")
                     .arg(Where(), FBuilder.CurrentBookText(), word));
        FBuilder.BeginChapter(c, Where());
        FChapter = c;
        FMode = EMode::Text;
        return i;
    }

    qsizetype Verse(qsizetype i) {
        EndVerse();
        const QString word = Word(i);
        const qsizetype dash = word.indexOf(u'-');
        const int v = PositiveNumber(dash < 0 ? QStringView(word) : QStringView(word).first(dash));
        const int last = dash < 0 ? v : PositiveNumber(QStringView(word).sliced(dash + 1));
        if (v == 0 || last < v)
            Fail(QCoreApplication::translate(
                     "Import", "%1: %2 %3: \\v needs a verse number or a range such as 3-4, found \"%4\"")
                     .arg(Where(), FBuilder.CurrentBookText())
                     .arg(FChapter)
                     .arg(word));
        if (FChapter == 0)
            Fail(QCoreApplication::translate("Import", "%1: %2: verse %3 before the first \\c")
                     .arg(Where(), FBuilder.CurrentBookText())
                     .arg(v));
        if (last - v > kMaxVerse)
            Fail(QCoreApplication::translate("Import", "%1: %2 %3: verse range %4 is too long")
                     .arg(Where(), FBuilder.CurrentBookText())
                     .arg(FChapter)
                     .arg(word));
        FVerse = v;
        FVerseLast = last;
        FVerseWhere = Where();
        if (!FTitle.IsEmpty()) {
            if (!FVerseText.Append(FTitle.Take()))
                FBuilder.FailVerseTooLong(v, FVerseWhere);
            FVerseText.Separate();
        }
        FMode = EMode::Text;
        return i;
    }

    void Text(QStringView text) {
        if (!FInBook) {
            if (!Joined(text).isEmpty())
                Fail(QCoreApplication::translate("Import", "%1: text before the \\id line: not a USFM book")
                         .arg(Where()));
            return;
        }
        if (FCapture && FMode == EMode::Drop && FSpan.name.isEmpty() && !FSpan.milestone) {
            *FCapture += text;
            return;
        }
        if (FMode == EMode::Skipped || FMode == EMode::Drop || !FSpan.name.isEmpty() || FSpan.milestone)
            return;
        if (!FCharacters.empty() && FCharacters.back().attributes)
            return;
        if (!FCharacters.empty()) {
            // "\w word|lemma="..."\w*": what follows the bar is attributes.
            const qsizetype bar = text.indexOf(u'|');
            if (bar >= 0) {
                FCharacters.back().attributes = true;
                text = text.first(bar);
            }
        }
        if (FMode == EMode::Title && FVerse == 0) {
            if (!FTitle.Append(text))
                FBuilder.FailVerseTooLong(0, Where());
            return;
        }
        if (FVerse != 0) {
            if (!FVerseText.Append(text))
                FBuilder.FailVerseTooLong(FVerse, FVerseWhere);
            return;
        }
        for (QChar ch : text) {
            if (!IsBlank(ch)) {
                if (!FOutsideWarned) {
                    FOutsideWarned = true;
                    FWarn(QCoreApplication::translate("Import", "%1: %2: text outside any verse is left out")
                              .arg(Where(), FBuilder.InBook() ? FBuilder.CurrentBookText() : FSource));
                }
                return;
            }
        }
    }

    // A paragraph break between words.
    void Separate() {
        if (FVerse != 0)
            FVerseText.Separate();
        else if (FMode == EMode::Title)
            FTitle.Separate();
    }

    void EndVerse() {
        if (FVerse == 0)
            return;
        FBuilder.AddBridgedVerse(FVerse, FVerseLast, FVerseText.Take(), FVerseWhere);
        FVerse = 0;
        FVerseLast = 0;
    }

    void EndChapter() {
        if (!FTitle.Take().isEmpty())
            FWarn(
                QCoreApplication::translate("Import", "%1: %2 %3: a title with no verse after it is left out")
                    .arg(Where(), FBuilder.CurrentBookText())
                    .arg(FChapter));
    }

    // The first line of a captured front line, blanks made one.
    static QString FrontLine(const QString& text) { return text.section(u'\n', 0, 0).simplified(); }

    void EndBook() {
        EndVerse();
        FCapture = nullptr;
        if (FBookOpen) {
            EndChapter();
            for (const QString* name : {&FHead, &FShortToc, &FLongToc}) {
                if (!FrontLine(*name).isEmpty()) {
                    FBuilder.SetOwnName(FrontLine(*name));
                    break;
                }
            }
            if (FBuilder.Metadata().name.isEmpty())
                FBuilder.Metadata().name = FrontLine(FIdText);
            FBuilder.EndBook();
        }
        FBookOpen = false;
        FChapter = 0;
        FOutsideWarned = false;
    }

    // A note or span still open where the book ends is a fault: the file is
    // most likely cut off, and the text after it would be lost.
    void CheckClosed(const QString& end) const {
        if (FMode == EMode::Skipped)
            return;
        if (FSpan.milestone)
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1: \\%2 opened here is not closed by \\* before %3: the file may be cut short")
                     .arg(Where(FSpan.line), FSpan.marker, end));
        if (!FSpan.name.isEmpty())
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1: \\%2 opened here is not closed before %3 (\\%2* missing): the file may be "
                     "cut short")
                     .arg(Where(FSpan.line), FSpan.name, end));
        if (!FCharacters.empty())
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1: \\%2 opened here is not closed before %3 (\\%2* missing): the file may be "
                     "cut short")
                     .arg(Where(FCharacters.back().line), FCharacters.back().name, end));
    }

    void EndOfFile() {
        CheckClosed(QCoreApplication::translate("Import", "the end of the file"));
        if (!FInBook)
            Fail(QCoreApplication::translate("Import", "%1: no \\id line: not a USFM book").arg(FSource));
        EndBook();
    }

    struct TSpan {
        QString name; // of a note or dropped span
        int line = 0;
        bool milestone = false;
        QString marker; // of a milestone
    };
    struct TCharacter {
        QString name;
        int line = 0;
        bool attributes = false; // past the '|'
    };

    QString FSource;
    TBibleBuilder& FBuilder;
    QSet<QString>& FUnknown;
    const std::function<void(const QString&)>& FWarn;
    const TImportLog& FLog;

    QStringView FText; // the file, decoded
    int FLine = 1;
    EMode FMode = EMode::Drop;
    bool FInBook = false;   // an \id line was read
    bool FBookOpen = false; // ... and named one of the 66 books
    bool FOutsideWarned = false;
    int FChapter = 0;
    int FVerse = 0; // the verse being read, 0 between verses
    int FVerseLast = 0;
    QString FVerseWhere;
    TVerseText FVerseText;
    TVerseText FTitle; // a title waiting for the chapter's first verse
    TSpan FSpan;       // an open note, dropped span or milestone
    // The front line being read whose text is kept, if any: the rest of the
    // \id line, \h, \toc2 or \toc1.
    QString* FCapture = nullptr;
    QString FIdText, FHead, FShortToc, FLongToc;
    std::vector<TCharacter> FCharacters;
    QHash<QString, int> FOpenCharacters; // how many of FCharacters have each name
};

struct TZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Reads one zip entry whole. A damaged entry is refused: the entry is read
// to its end, where libzip checks its CRC, and must hold exactly the size
// the archive gives it. An entry larger than an input file may be is
// refused before it is inflated, and one that inflates past its stated size,
// as soon as it does.
QByteArray ReadZipEntry(zip_t* zip, zip_uint64_t index, const QString& source) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        Fail(QCoreApplication::translate("Import", "%1: cannot read: %2")
                 .arg(source, QString::fromUtf8(zip_strerror(zip))));
    if (stat.size > kMaxInputFileBytes)
        FailTooLarge(source);
    std::unique_ptr<zip_file_t, TZipFileCloser> file(zip_fopen_index(zip, index, 0));
    if (!file)
        Fail(QCoreApplication::translate("Import", "%1: cannot open: %2")
                 .arg(source, QString::fromUtf8(zip_strerror(zip))));
    const auto damaged = [&source](const QString& why) {
        Fail(
            QCoreApplication::translate("Import", "%1: the zip entry is damaged (%2); the archive is refused")
                .arg(source, why));
    };
    // One byte more than stated is asked for: the read that finds the end
    // is the one that checks the CRC.
    QByteArray bytes(static_cast<qsizetype>(stat.size) + 1, Qt::Uninitialized);
    zip_uint64_t have = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), bytes.data() + have, stat.size + 1 - have);
        if (read < 0)
            damaged(QString::fromUtf8(zip_file_strerror(file.get())));
        if (read == 0)
            break;
        have += static_cast<zip_uint64_t>(read);
        if (have > stat.size)
            damaged(
                QCoreApplication::translate("Import", "it holds more than the %1 bytes the archive states")
                    .arg(stat.size));
    }
    if (have != stat.size)
        damaged(QCoreApplication::translate("Import", "%1 bytes where the archive states %2")
                    .arg(have)
                    .arg(stat.size));
    bytes.truncate(static_cast<qsizetype>(have));
    return bytes;
}

} // namespace

bool IsUsfmFileName(QStringView name) {
    return name.endsWith(u".usfm", Qt::CaseInsensitive) || name.endsWith(u".sfm", Qt::CaseInsensitive);
}

void TUsfmReader::ReadFile(const QByteArray& bytes, const QString& source) {
    const std::function<void(const QString&)> warn = [this](const QString& text) {
        import::Warn(FLog, text);
    };
    if (static_cast<std::size_t>(bytes.size()) > kMaxInputFileBytes)
        FailTooLarge(source);
    TUsfmFile(source, FBuilder, FUnknownMarkers, warn, FLog).Read(DecodeUtf8(bytes, source));
}

TImportedBible ReadUsfmFolder(const QString& folder, const TImportLog& log) {
    const QDir dir(folder);
    if (!dir.exists())
        Fail(QCoreApplication::translate("Import", "%1: no such folder").arg(folder));
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (IsUsfmFileName(name))
            names += name;
    }
    if (names.isEmpty())
        Fail(QCoreApplication::translate("Import", "%1: no .usfm or .sfm files in the folder").arg(folder));
    TBibleBuilder builder(log);
    TUsfmReader reader(builder, log);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        reader.ReadFile(ReadInputFile(path), path);
    }
    return builder.Finish(folder);
}

TImportedBible ReadUsfmZip(const QString& path, const TImportLog& log) {
    int error = 0;
    const QByteArray native = QFile::encodeName(path);
    std::unique_ptr<zip_t, TZipCloser> zip(zip_open(native.constData(), ZIP_RDONLY, &error));
    if (!zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        Fail(QCoreApplication::translate("Import", "%1: cannot open the zip file: %2").arg(path, reason));
    }

    // The book files, at the top of the archive or in one folder inside it.
    struct TEntry {
        QString name;
        zip_uint64_t index;
    };
    std::vector<TEntry> entries;
    QString folder;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
        if (!raw)
            continue;
        const QString name = QString::fromUtf8(raw);
        const qsizetype slash = name.lastIndexOf(u'/');
        const QString base = name.sliced(slash + 1);
        if (!IsUsfmFileName(base) || base.startsWith(u'.') || name.startsWith(u"__MACOSX/"))
            continue;
        const QString dir = name.first(slash + 1);
        if (entries.empty())
            folder = dir;
        else if (dir != folder)
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1: USFM files in more than one folder (\"%2\" and \"%3\"); give one text a zip")
                     .arg(path, folder.isEmpty() ? QStringLiteral("/") : folder, dir));
        entries.push_back({name, static_cast<zip_uint64_t>(i)});
    }
    if (entries.empty())
        Fail(QCoreApplication::translate("Import", "%1: no .usfm or .sfm files in the zip file").arg(path));
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.name < b.name; });

    TBibleBuilder builder(log);
    TUsfmReader reader(builder, log);
    for (const TEntry& entry : entries) {
        const QString source = path + u'/' + entry.name;
        CheckCancelled(log);
        reader.ReadFile(ReadZipEntry(zip.get(), entry.index, source), source);
    }
    return builder.Finish(path);
}

} // namespace lumeria::import
