// The parts of the import the format readers share: the checks every input
// goes through, whatever its format. Internal to the import library.
#pragma once

#include "core/cp1251.h"
#include "core/limits.h"
#include "core/text_layer_file.h"
#include "import/book_file.h"
#include "import/file_ops.h"
#include "import/importer.h"
#include "import/regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lumeria::import {

// Verse numbers above this are taken for a fault of the input: no chapter
// comes near it, and a gap up to such a number would be filled with blanks.
inline constexpr int kMaxVerse = 999;
static_assert(kMaxVerse <= kMaxChapterVerses, "the import must refuse what the reader refuses");

[[noreturn]] inline void Fail(const QString& message) {
    throw EImportError(message.toStdString());
}

// The most one input file, or one zip entry, of a format read whole may hold
// (a USFM file, a text-folder file): a book at the book file limit, in
// UTF-8 (two bytes a Cyrillic letter) and with its markup, fits four times
// over. What is larger is refused before it is read.
inline constexpr std::size_t kMaxInputFileBytes = 4 * kMaxBookFileBytes;
// The most bytes one line of an input read line by line may hold: a verse at
// the verse limit in UTF-8 (at most three bytes a Windows-1251 character)
// with its reference and blanks.
inline constexpr std::size_t kMaxInputLineBytes = 3 * kMaxVerseBytes + 1024;

// Refuses an input file (or zip entry) larger than kMaxInputFileBytes.
[[noreturn]] inline void FailTooLarge(const QString& source) {
    Fail(QCoreApplication::translate(
             "Import", "%1: larger than %2 bytes, the limit for one input file (a book file holds at most %3 "
                       "bytes)")
             .arg(source)
             .arg(kMaxInputFileBytes)
             .arg(kMaxBookFileBytes));
}

// Opens a file of an input folder for reading: only a regular file is read
// (a named pipe among them would hold the import until someone wrote to it).
inline void OpenInputFile(QFile& file, const QString& path) {
    const int error = OpenRegularFile(file);
    if (error == EINVAL)
        Fail(QCoreApplication::translate("Import",
                                         "%1: not a regular file (a named pipe or a device is not read)")
                 .arg(path));
    if (error != 0)
        Fail(QCoreApplication::translate("Import", "%1: cannot open: %2")
                 .arg(path, QString::fromStdString(ErrorText(error))));
}

// The bytes of an input file read whole; a file larger than
// kMaxInputFileBytes is refused before it is read, and one that grows past it
// while it is read, as soon as it does.
inline QByteArray ReadInputFile(const QString& path) {
    QFile file(path);
    OpenInputFile(file, path);
    if (!file.isSequential() && static_cast<std::uint64_t>(file.size()) > kMaxInputFileBytes)
        FailTooLarge(path);
    // Read in pieces into a buffer of the file's size, never one of the
    // limit's: that is held for every file.
    QByteArray bytes;
    if (!file.isSequential())
        bytes.reserve(static_cast<qsizetype>(file.size()) + 1);
    char piece[1 << 16];
    qint64 n = 0;
    while ((n = file.read(piece, sizeof piece)) > 0) {
        bytes.append(piece, static_cast<qsizetype>(n));
        if (static_cast<std::size_t>(bytes.size()) > kMaxInputFileBytes)
            FailTooLarge(path);
    }
    if (n < 0 || file.error() != QFileDevice::NoError)
        Fail(QCoreApplication::translate("Import", "%1: cannot read: %2").arg(path, file.errorString()));
    return bytes;
}

inline QString CodePointText(char32_t code) {
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

// The lines of an input file read one at a time, so that only one is held:
// a line longer than kMaxInputLineBytes is refused as soon as it passes the
// limit.
class TInputLines {
public:
    explicit TInputLines(const QString& path) : FFile(path), FPath(path) { OpenInputFile(FFile, path); }

    // The next line, without its line end, valid up to the next call; false
    // at the end of the file.
    bool Next(QByteArrayView& line) {
        if (FFile.atEnd())
            return false;
        ++FNumber;
        // The line, its CR LF and one byte more at most, and a NUL.
        if (FBuffer.isEmpty())
            FBuffer.resize(static_cast<qsizetype>(kMaxInputLineBytes) + 4);
        const qint64 read = FFile.readLine(FBuffer.data(), FBuffer.size());
        if (read < 0 || FFile.error() != QFileDevice::NoError)
            Fail(
                QCoreApplication::translate("Import", "%1: cannot read: %2").arg(FPath, FFile.errorString()));
        line = QByteArrayView(FBuffer.constData(), read);
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (static_cast<std::size_t>(line.size()) > kMaxInputLineBytes)
            Fail(QCoreApplication::translate(
                     "Import",
                     "%1:%2: the line is longer than %3 bytes, the limit for a line (a verse holds at most "
                     "%4 bytes)")
                     .arg(FPath)
                     .arg(FNumber)
                     .arg(kMaxInputLineBytes)
                     .arg(kMaxVerseBytes));
        return true;
    }

    // The number of the line Next gave last, from 1.
    int Number() const { return FNumber; }

private:
    QFile FFile;
    QString FPath;
    QByteArray FBuffer;
    int FNumber = 0;
};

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
            Fail(QCoreApplication::translate(
                     "Import", "%1: %2 (%3): the book appears a second time (first in %4 as \"%5\")")
                     .arg(where, BookName(number), inputName, book.source, book.inputName));
        book.number = number;
        book.inputName = inputName;
        book.source = source;
        book.encoding = FBible.encoding;
        FBook = &book;
        FWhere = where;
        FBookBytes = 2 * (GetBookName(number).size() + 2);
        FLayerBytes = 0;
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
            Fail(QCoreApplication::translate("Import", "%1: %2 %3: chapter %3 repeats")
                     .arg(where, BookText(*FBook))
                     .arg(c));
        if (c < last)
            Fail(QCoreApplication::translate("Import", "%1: %2 %3: chapter %3 comes after chapter %4")
                     .arg(where, BookText(*FBook))
                     .arg(c)
                     .arg(last));
        if (c > kMaxChapters)
            Fail(QCoreApplication::translate("Import", "%1: %2 %3: a book has at most %4 chapters")
                     .arg(where, BookText(*FBook))
                     .arg(c)
                     .arg(kMaxChapters));
        for (int missing = last + 1; missing < c; ++missing) {
            Warn(QCoreApplication::translate("Import",
                                             "%1: %2 %3: chapter missing, written as an empty chapter")
                     .arg(where, BookText(*FBook))
                     .arg(missing));
            FBook->chapters.emplace_back();
        }
        FBook->chapters.emplace_back();
        FBook->layer.resize(FBook->chapters.size());
        FChapterWhere = where;
        FBookBytes += 2 * (c - last);
    }

    // Adds verse v to the current chapter. `text` is the verse as read;
    // a missing verse is written as a blank line so that the numbering of
    // the rest holds, and so is an empty one, which would read as a
    // chapter break.
    //
    // `marks` are the layer's marks in the verse, placed by UTF-16
    // positions in `input`: they are carried through to byte offsets of the
    // line as stored (the layout marks dropped, NFC, the encoding), kept
    // inside it, and go to the book's layer in the layer's order, after the
    // headings waiting for this verse. A position inside a letter that NFC
    // joins with its neighbour moves out of it: a mark's begin to the
    // letter's start, its end to the letter's end. A blank verse keeps its
    // notes (at its start) but no spans. Headings and titles go through
    // AddHeading.
    void AddVerse(int v, const QString& input, const QString& where,
                  const std::vector<TVerseMark>& marks = {}) {
        if (++FVersesRead % 256 == 0)
            CheckCancelled(FLog); // a long book stops as soon as asked, too
        std::vector<qsizetype> layout;
        const QString text = WithoutLayoutMarks(input, marks.empty() ? nullptr : &layout);
        std::vector<std::string>& verses = FBook->chapters.back();
        const int chapter = ChapterCount();
        const int last = static_cast<int>(verses.size());
        const QString ref = QStringLiteral("%1 %2:%3").arg(BookText(*FBook)).arg(chapter).arg(v);
        if (v == last)
            Fail(QCoreApplication::translate("Import", "%1: %2: verse %3 repeats").arg(where, ref).arg(v));
        if (v < last)
            Fail(QCoreApplication::translate("Import", "%1: %2: verse %3 comes after verse %4")
                     .arg(where, ref)
                     .arg(v)
                     .arg(last));
        if (v > kMaxVerse)
            Fail(QCoreApplication::translate("Import", "%1: %2: verse number out of range (1..%3)")
                     .arg(where, ref)
                     .arg(kMaxVerse));
        if (v == last + 2)
            Warn(QCoreApplication::translate("Import", "%1: %2: verse %3 missing, written as a blank line")
                     .arg(where, ref)
                     .arg(last + 1));
        else if (v > last + 2)
            Warn(QCoreApplication::translate("Import", "%1: %2: verses %3-%4 missing, written as blank lines")
                     .arg(where, ref)
                     .arg(last + 1)
                     .arg(v - 1));
        if (text.isEmpty())
            Warn(QCoreApplication::translate("Import", "%1: %2: empty verse, written as a blank line")
                     .arg(where, ref));
        FBookBytes += 3 * static_cast<std::size_t>(v - 1 - last); // the blank lines
        verses.resize(static_cast<std::size_t>(v - 1), std::string(" "));
        std::string encoded = Encode(text, where, ref);
        verses.push_back(std::move(encoded));
        // What the reader would refuse is refused here, where the input's
        // line can be named.
        if (verses.back().size() > kMaxVerseBytes)
            Fail(QCoreApplication::translate("Import",
                                             "%1: %2: the verse is %3 bytes long, over the limit of %4 bytes")
                     .arg(where, ref)
                     .arg(verses.back().size())
                     .arg(kMaxVerseBytes));
        FBookBytes += verses.back().size() + 2;
        if (FBookBytes > kMaxBookFileBytes)
            Fail(QCoreApplication::translate(
                     "Import", "%1: %2: the book file would be larger than %3 bytes, the limit for a book")
                     .arg(where, BookText(*FBook))
                     .arg(kMaxBookFileBytes));
        if (!marks.empty() || !FPendingRows.empty())
            PlaceMarks(v, input, text, layout, marks, where, ref);
    }

    // A section heading or a title (`kind` Heading or Title; `markup` layer
    // markup) standing above the next verse added to the current chapter;
    // one still waiting when the chapter ends stands after its last verse,
    // and one before the book's first chapter, above that chapter's first
    // verse. Outside a book it is dropped, and an empty one too.
    void AddHeading(ELayerKind kind, const QString& markup, const QString& where = {}) {
        if (!IsRow(kind))
            Fail(
                QStringLiteral("%1: a mark of kind %2 is no heading").arg(where).arg(static_cast<int>(kind)));
        if (!FBook || markup.isEmpty())
            return;
        TLayerMark row;
        row.kind = kind;
        row.text = markup.toStdString();
        CheckMarkSize(row, where, QStringLiteral("%1 %2").arg(BookText(*FBook)).arg(ChapterCount()));
        FPendingRows.push_back(std::move(row));
    }

    // Adds verses first..last (a bridge, "3-4") of the current chapter: the
    // text goes to the first, the others are left blank, with a warning.
    void AddBridgedVerse(int first, int last, const QString& text, const QString& where,
                         const std::vector<TVerseMark>& marks = {}) {
        AddVerse(first, text, where, marks);
        if (last > first)
            Warn(QCoreApplication::translate(
                     "Import",
                     "%1: %2 %3:%4-%5: bridged verses: the text goes to verse %4, the rest are left "
                     "blank")
                     .arg(where, BookText(*FBook))
                     .arg(ChapterCount())
                     .arg(first)
                     .arg(last));
        for (int v = first + 1; v <= last; ++v)
            AddVerse(v, QStringLiteral(" "), where);
    }

    // What the source says of the whole text, as far as it has been read.
    TTextManifest& Metadata() { return FBible.metadata; }

    // The text's own name for the current book ("Psalms"), where its source
    // has one.
    void SetOwnName(const QString& name) {
        if (FBook)
            FBook->ownName = name.simplified();
    }

    // `text` without the marks some sources carry for the layout of the
    // page rather than as text (the pilcrow of a new paragraph), and
    // without the blanks those leave.
    // With `positions`, each position of `text` (0..size) is given its
    // position in what is returned (a blank that goes, that of the blank
    // left in its place or of the text after it); left empty when nothing
    // changes.
    static QString WithoutLayoutMarks(const QString& text, std::vector<qsizetype>* positions = nullptr) {
        if (!text.contains(QChar(0x00B6)))
            return text;
        // The pilcrows go, then the blanks are made as QString::simplified
        // makes them: none at the ends, one for each run.
        QString out;
        out.reserve(text.size());
        if (positions)
            positions->assign(static_cast<std::size_t>(text.size()) + 1, 0);
        bool blank = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (ch != QChar(0x00B6) && !ch.isSpace()) {
                if (blank && !out.isEmpty())
                    out += u' ';
                blank = false;
            } else if (ch != QChar(0x00B6)) {
                blank = true;
            }
            if (positions)
                (*positions)[static_cast<std::size_t>(i)] = out.size();
            if (ch != QChar(0x00B6) && !ch.isSpace())
                out += ch;
        }
        if (positions)
            positions->back() = out.size();
        return out;
    }

    // Refuses verse v of the current chapter (0: the title before its first
    // verse) while it is read, as soon as it passes the verse limit.
    [[noreturn]] void FailVerseTooLong(int v, const QString& where) const {
        const QString book = FBook ? BookText(*FBook) : QString();
        const QString ref = v > 0 ? QStringLiteral("%1 %2:%3").arg(book).arg(ChapterCount()).arg(v)
                                  : QStringLiteral("%1 %2 (title)").arg(book).arg(ChapterCount());
        Fail(QCoreApplication::translate("Import", "%1: %2: the verse is longer than the limit of %3 bytes")
                 .arg(where, ref)
                 .arg(kMaxVerseBytes));
    }

    // Ends the current book; a book must hold at least one chapter.
    void EndBook() {
        if (!FBook)
            return;
        CheckCancelled(FLog);
        EndChapter();
        FPendingRows.clear();
        if (FBook->chapters.empty())
            Fail(QCoreApplication::translate("Import", "%1: %2: the book has no chapters")
                     .arg(FWhere, BookText(*FBook)));
        ++FBooksRead;
        if (FLog.book) {
            // The book goes on (to be written) at once; of its text only the
            // verse counts stay.
            FLog.book(*FBook);
            FBook->verseCounts = FBook->VerseCounts();
            std::vector<std::vector<std::string>>().swap(FBook->chapters);
            TBookLayer().swap(FBook->layer);
        }
        if (FLog.progress) {
            const std::vector<int> counts = FBook->VerseCounts();
            int verses = 0;
            for (const int count : counts)
                verses += count;
            TImportProgress progress;
            progress.step = FBooksRead;
            progress.total = kBookCount;
            progress.text = QCoreApplication::translate("Import", "%1 %2: %3 chapters, %4 verses (%5)")
                                .arg(FBook->number, 2)
                                .arg(BookName(FBook->number))
                                .arg(counts.size())
                                .arg(verses)
                                .arg(QFileInfo(FBook->source).fileName());
            FLog.progress(progress);
        }
        FBook = nullptr;
    }

    // Ends the input: every one of the 66 books must be there; in a text of
    // the library (TImportLog::libraryText), one at least, and each book it
    // lacks is passed on as a book of no chapter.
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
        if (FLog.libraryText && missing.size() < kBookCount) {
            for (TImportedBook& book : FBible.books) {
                if (book.number != 0)
                    continue;
                book.number = static_cast<int>(&book - FBible.books.data()) + 1;
                book.encoding = FBible.encoding;
                if (FLog.book)
                    FLog.book(book);
            }
            return std::move(FBible);
        }
        if (!missing.isEmpty()) {
            const QString message =
                (missing.size() == 1 ? QCoreApplication::translate("Import", "%1: book missing: %2")
                                     : QCoreApplication::translate("Import", "%1: books missing: %2"))
                    .arg(input, missing.join(QStringLiteral(", ")));
            // Some books are there: a text the library would take.
            if (missing.size() < kBookCount)
                throw EImportNotForBooksFolder(message.toStdString());
            Fail(message);
        }
        return std::move(FBible);
    }

    // The books read so far.
    const TImportedBible& Books() const { return FBible; }

    QString CurrentBookText() const { return FBook ? BookText(*FBook) : QString(); }

    static QString BookName(int n) { return QString::fromUtf8(BookNames[static_cast<std::size_t>(n - 1)]); }
    static QString BookText(const TImportedBook& book) {
        return QStringLiteral("%1 (%2)").arg(BookName(book.number), book.inputName);
    }

private:
    static bool IsRow(ELayerKind kind) { return kind == ELayerKind::Heading || kind == ELayerKind::Title; }
    static bool IsSpan(ELayerKind kind) {
        return kind == ELayerKind::JesusWords || kind == ELayerKind::Strong;
    }

    // A mark's text and markup are held to the verse limit, and the book's
    // layer to the layer file's.
    void CheckMarkSize(const TLayerMark& mark, const QString& where, const QString& ref) {
        if (mark.text.size() > kMaxVerseBytes || mark.extra.size() > kMaxVerseBytes)
            Fail(QCoreApplication::translate(
                     "Import", "%1: %2: a note or a heading is longer than the limit of %3 bytes")
                     .arg(where, ref)
                     .arg(kMaxVerseBytes));
        // Its line in the layer file: the text, and the numbers and tabs.
        FLayerBytes += mark.text.size() + mark.extra.size() + 32;
        if (FLayerBytes > kMaxLayerFileBytes / 2) // escapes may double the text
            Fail(QCoreApplication::translate(
                     "Import", "%1: %2: the book's notes and marks would pass %3 bytes, the limit for a book")
                     .arg(where, ref)
                     .arg(kMaxLayerFileBytes / 2));
    }

    // Puts the headings waiting for verse v and the verse's `marks` into
    // the chapter's layer (see AddVerse). `text` is `input` without its
    // layout marks, `layout` the positions of `input` in it (empty: the
    // same).
    void PlaceMarks(int v, const QString& input, const QString& text, const std::vector<qsizetype>& layout,
                    const std::vector<TVerseMark>& marks, const QString& where, const QString& ref) {
        TChapterLayer& layer = FBook->layer.back();
        for (TLayerMark& row : FPendingRows) {
            row.verse = v;
            layer.push_back(std::move(row));
        }
        FPendingRows.clear();
        if (marks.empty())
            return;
        // Each mark's begin and end, as positions of `text`.
        std::vector<qsizetype> points;
        std::vector<char> toEnd; // an end moves to the end of a joined letter
        points.reserve(2 * marks.size());
        toEnd.reserve(2 * marks.size());
        for (const TVerseMark& mark : marks) {
            if (IsRow(mark.kind))
                Fail(QStringLiteral("%1: %2: a heading is passed as a mark of the verse").arg(where, ref));
            const qsizetype begin = std::clamp<qsizetype>(mark.begin, 0, input.size());
            const qsizetype end =
                IsSpan(mark.kind) ? std::clamp<qsizetype>(mark.end, begin, input.size()) : begin;
            points.push_back(layout.empty() ? begin : layout[static_cast<std::size_t>(begin)]);
            toEnd.push_back(0);
            points.push_back(layout.empty() ? end : layout[static_cast<std::size_t>(end)]);
            toEnd.push_back(1);
        }
        const QString nfc = text.normalized(QString::NormalizationForm_C);
        if (nfc != text)
            MapThroughNfc(text, nfc, points, toEnd);
        // The byte offsets of positions of `nfc` in the line.
        const std::string& line = FBook->chapters.back().back();
        const bool blank = text.isEmpty();
        const bool utf8 = FBible.encoding == ETextEncoding::Utf8;
        std::vector<std::uint32_t> bytes;
        if (utf8) {
            bytes.assign(static_cast<std::size_t>(nfc.size()) + 1, 0);
            std::uint32_t at = 0;
            for (qsizetype i = 0; i < nfc.size(); ++i) {
                const char16_t unit = nfc[i].unicode();
                if (QChar::isHighSurrogate(unit) && i + 1 < nfc.size() && nfc[i + 1].isLowSurrogate()) {
                    bytes[static_cast<std::size_t>(i) + 1] = at; // inside the pair: before it
                    at += 4;
                    bytes[static_cast<std::size_t>(++i) + 1] = at;
                    continue;
                }
                at += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
                bytes[static_cast<std::size_t>(i) + 1] = at;
            }
        }
        const std::size_t limit = blank ? 0 : line.size();
        const auto toByte = [&](qsizetype p) {
            const std::size_t byte = utf8 ? bytes[static_cast<std::size_t>(p)] : static_cast<std::size_t>(p);
            return static_cast<std::uint32_t>(std::min(byte, limit));
        };
        const std::size_t first = layer.size();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const TVerseMark& mark = marks[i];
            if (blank && IsSpan(mark.kind))
                continue;
            TLayerMark kept;
            kept.kind = mark.kind;
            kept.verse = v;
            kept.begin = toByte(points[2 * i]);
            kept.end = IsSpan(mark.kind) ? std::max(kept.begin, toByte(points[2 * i + 1])) : kept.begin;
            kept.text = mark.text.toStdString();
            kept.extra = mark.extra.toStdString();
            CheckMarkSize(kept, where, ref);
            layer.push_back(std::move(kept));
        }
        std::stable_sort(layer.begin() + static_cast<std::ptrdiff_t>(first), layer.end(),
                         [](const TLayerMark& a, const TLayerMark& b) { return a.begin < b.begin; });
    }

    // Carries `points`, positions of `text`, to positions of `nfc`, its NFC
    // form. The text is normalised piece by piece between the points, each
    // point first moved to where normalisation cannot join what stands on
    // its two sides (a begin back, an end on, `toEnd`). Should the pieces
    // not make `nfc` after all, every begin goes to the start and every end
    // to the end.
    static void MapThroughNfc(const QString& text, const QString& nfc, std::vector<qsizetype>& points,
                              const std::vector<char>& toEnd) {
        const qsizetype n = text.size();
        const auto codeLength = [&text, n](qsizetype p) -> qsizetype {
            return text[p].isHighSurrogate() && p + 1 < n && text[p + 1].isLowSurrogate() ? 2 : 1;
        };
        const auto boundary = [&](qsizetype p) {
            if (p <= 0 || p >= n)
                return true;
            if (text[p].isLowSurrogate() && text[p - 1].isHighSurrogate())
                return false;
            const qsizetype length = codeLength(p);
            const char32_t code =
                length == 2 ? QChar::surrogateToUcs4(text[p], text[p + 1]) : text[p].unicode();
            if (QChar::combiningClass(code) != 0)
                return false;
            const qsizetype before =
                p >= 2 && text[p - 1].isLowSurrogate() && text[p - 2].isHighSurrogate() ? 2 : 1;
            const QString left = text.mid(p - before, before);
            const QString right = text.mid(p, length);
            return (left + right).normalized(QString::NormalizationForm_C) ==
                   left.normalized(QString::NormalizationForm_C) +
                       right.normalized(QString::NormalizationForm_C);
        };
        std::vector<qsizetype> cuts{0, n};
        for (std::size_t i = 0; i < points.size(); ++i) {
            qsizetype p = points[i];
            while (!boundary(p))
                p += toEnd[i] ? 1 : -1;
            points[i] = p;
            cuts.push_back(p);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        QString joined;
        joined.reserve(nfc.size());
        std::vector<qsizetype> at(cuts.size());
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            at[k] = joined.size();
            if (k + 1 < cuts.size())
                joined += text.mid(cuts[k], cuts[k + 1] - cuts[k]).normalized(QString::NormalizationForm_C);
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (joined != nfc)
                points[i] = toEnd[i] ? nfc.size() : 0;
            else
                points[i] = at[static_cast<std::size_t>(
                    std::lower_bound(cuts.begin(), cuts.end(), points[i]) - cuts.begin())];
        }
    }

    void EndChapter() {
        // A heading after the chapter's last verse stands below it.
        if (FBook && !FBook->chapters.empty()) {
            for (TLayerMark& row : FPendingRows) {
                row.verse = static_cast<int>(FBook->chapters.back().size()) + 1;
                FBook->layer.back().push_back(std::move(row));
            }
            FPendingRows.clear();
        }
        if (FBook && !FBook->chapters.empty() && FBook->chapters.back().empty())
            Warn(QCoreApplication::translate("Import", "%1: %2 %3: chapter has no verses")
                     .arg(FChapterWhere, BookText(*FBook))
                     .arg(ChapterCount()));
    }

    void Warn(const QString& message) const { import::Warn(FLog, message); }

    // The verse as one line of the book file: normalised to NFC (a letter
    // and its marks as one character where Unicode has one), in Windows-1251
    // while the text's letters all have a byte there, else in UTF-8. A
    // letter Windows-1251 lacks turns a text that may be UTF-8 to UTF-8 (the
    // current book too) and stops any other import, naming the letter.
    std::string Encode(const QString& input, const QString& where, const QString& ref) {
        if (input.isEmpty())
            return " ";
        const QString text = input.normalized(QString::NormalizationForm_C);
        std::string out;
        out.reserve(static_cast<std::size_t>(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t code = text[i].unicode();
            if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            if (code == u'\r' || code == u'\n')
                Fail(QCoreApplication::translate("Import", "%1: %2: the verse text holds a line break")
                         .arg(where, ref));
            if (code == 0)
                Fail(QCoreApplication::translate("Import", "%1: %2: the verse text holds a NUL character")
                         .arg(where, ref));
            if (FBible.encoding == ETextEncoding::Utf8)
                continue;
            const int byte = UnicodeToCp1251(code);
            if (byte < 0 && !FLog.libraryText)
                throw EImportNotForBooksFolder(
                    QCoreApplication::translate(
                        "Import", "%1: %2: character %3 (%4) is not in Windows-1251, the encoding of the "
                                  "Books folder; import the text into the library instead")
                        .arg(where, ref, QString::fromUcs4(&code, 1), CodePointText(code))
                        .toStdString());
            if (byte < 0)
                TurnToUtf8();
            else
                out += static_cast<char>(byte);
        }
        if (FBible.encoding == ETextEncoding::Utf8)
            return text.toUtf8().toStdString();
        return out;
    }

    // The text from here on in UTF-8: the verses of the current book so far
    // are decoded from Windows-1251; the books it has passed on stay as they
    // came, each with its encoding, for the writer to turn.
    void TurnToUtf8() {
        FBible.encoding = ETextEncoding::Utf8;
        if (!FBook || FBook->encoding == ETextEncoding::Utf8)
            return;
        FBook->encoding = ETextEncoding::Utf8;
        TurnLayerToUtf8(FBook->layer, FBook->chapters);
        FBookBytes = 2 * (GetBookName(FBook->number).size() + 2);
        for (auto& chapter : FBook->chapters) {
            FBookBytes += 2;
            for (std::string& verse : chapter) {
                verse = Cp1251ToUtf8(verse);
                FBookBytes += verse.size() + 2;
            }
        }
    }

    const TImportLog& FLog;
    TImportedBible FBible;
    TImportedBook* FBook = nullptr;
    QString FWhere;                       // where the current book began
    QString FChapterWhere;                // where the current chapter began
    std::size_t FBookBytes = 0;           // the size of the current book's file so far
    std::size_t FLayerBytes = 0;          // about the size of the current book's layer file so far
    std::vector<TLayerMark> FPendingRows; // headings waiting for the next verse
    int FBooksRead = 0;
    int FVersesRead = 0;
};

// A positive decimal number, or 0.
inline int PositiveNumber(QStringView text) {
    if (text.isEmpty() || text.size() > 9)
        return 0;
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return 0;
    }
    return text.toInt();
}

// Blanks and line ends between words.
inline bool IsBlank(QChar ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\f' || ch == u'\v';
}

// Text with every run of blanks and line ends made one blank, none at the
// ends.
inline QString Joined(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (QChar ch : text) {
        if (IsBlank(ch)) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += u' ';
        blank = false;
        out += ch;
    }
    return out;
}

// The text of a verse (or a Psalm title) as a reader collects it piece by
// piece, joined as it comes (see Joined), so that a verse past the verse
// limit is refused while it is read rather than once all of it is in memory.
class TVerseText {
public:
    // Adds `text`; false as soon as the verse is longer than the verse limit
    // (one Windows-1251 byte a character) allows.
    [[nodiscard]] bool Append(QStringView text) {
        for (QChar ch : text) {
            if (IsBlank(ch)) {
                FBlank = true;
                continue;
            }
            if (FBlank && !FText.isEmpty())
                FText += u' ';
            FBlank = false;
            FText += ch;
            if (static_cast<std::size_t>(FText.size()) > kMaxVerseBytes)
                return false;
        }
        return true;
    }
    // A break between words.
    void Separate() { FBlank = true; }
    bool IsEmpty() const { return FText.isEmpty(); }
    // The text read so far, blanks waiting for the next word left out.
    const QString& Text() const { return FText; }
    // The length of the text read so far, not counting blanks waiting for a
    // character after them.
    qsizetype Size() const { return FText.size(); }
    // The text read so far; the collector is left empty.
    QString Take() {
        FBlank = false;
        return std::exchange(FText, QString());
    }

private:
    QString FText;
    bool FBlank = false; // blanks since the last character
};

} // namespace lumeria::import
