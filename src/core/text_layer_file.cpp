/*
 * Turns a book's layer into the text of its layer file and back, and parses the markup that marks
 * carry. The text is a version line, the number of chapters, a table with the place and length of
 * each chapter's block, then the blocks, one mark to a line. One chapter is read by seeking to its
 * table line and its block; a whole book and the scan for Strong's numbers take the file into
 * memory first and go through the same table. A missing file is an ordinary answer, while damage
 * is thrown as an exception naming the file. No state outlives a call.
 */
#include "core/text_layer_file.h"

#include "core/bible.h"
#include "core/errors.h"
#include "core/limits.h"
#include "core/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lumeria {

namespace {

// The digit is the form's version. ParseHead compares the rest of the line apart from it, to tell
// a file of another version from a file of another kind.
constexpr std::string_view kFirstLine = "Lumeria text layer 1\n";
constexpr std::string_view kChaptersWord = "chapters ";
// "0000000123 0000000004\n"
constexpr std::size_t kDigits = 10;
// Two numbers of ten digits, the blank between them and the line end: 22 bytes. As each line has
// this width, chapter c's line starts at tableStart + 22 * (c - 1). With 150 chapters the head
// takes 21 + 13 = 34 bytes, so the line of chapter 3 is at 34 + 44 = 78.
constexpr std::size_t kTableLine = 2 * kDigits + 2;
// The first two lines at most: the version line and "chapters 150".
constexpr std::size_t kHeadBytes = kFirstLine.size() + kChaptersWord.size() + 4;

// Always throws, so the parsers go straight on after a failed check without returning a status:
// what follows a call may rely on the condition checked.
[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
    throw EBookFormatError("File " + path + ": the layer file is damaged: " + what);
}

// An open file, closed when it goes.
class TFile {
public:
    // Takes over the descriptor. -1 is accepted, so the result of OpenLayerFile can be wrapped
    // first and tested afterwards through Get.
    explicit TFile(int fd) : FFd(fd) {}
    ~TFile() {
        if (FFd >= 0) {
#ifdef _WIN32
            ::_close(FFd);
#else
            ::close(FFd);
#endif
        }
    }
    // A copy would close the same descriptor a second time, by when the number may belong to
    // another file.
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    int Get() const {
        return FFd;
    }

private:
    int FFd;
};

// The file's size, or -1.
long long FileSize(int fd) {
#ifdef _WIN32
    return ::_filelengthi64(fd);
#else
    // The size is taken from the open descriptor, not from the path, so it is that of the very
    // file being read even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
#endif
}

// Reads `size` bytes at `offset` into `out`; fewer only at the end of the
// file. False on a read error.
bool ReadAt(int fd, std::size_t offset, std::size_t size, std::string& out) {
    out.resize(size);
    std::size_t got = 0;
#ifdef _WIN32
    // Here the read starts at the descriptor's own position, which has to be moved first; pread
    // below takes the offset itself and leaves the position alone.
    if (::_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0)
        return false;
#endif
    while (got < size) {
#ifdef _WIN32
        const int n = ::_read(fd, out.data() + got, static_cast<unsigned>(size - got));
#else
        const ssize_t n = ::pread(fd, out.data() + got, size - got, static_cast<off_t>(offset + got));
        // A signal that came before any byte was read is no failure: the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
#endif
        if (n < 0)
            return false;
        // End of the file. This is still success, with `out` cut to what was got; callers have to
        // compare its size with what they asked for.
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

// Opens a layer file: -1 when there is none; throws when it is there but
// cannot be opened.
int OpenLayerFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd >= 0)
        return fd;
    // These tests read the errno left by the open, so no other call may come between. A path that
    // leads through something that is no directory counts as a missing file too.
    if (errno == ENOENT || errno == ENOTDIR)
        return -1;
    if (errno == EINVAL)
        throw EFOpenError("Cannot open file " + path + ": not a regular file");
    throw EFOpenError("Cannot open file " + path);
}

// A decimal number of at most ten digits, without a sign or leading zeros
// (fixed-width fields pass `padded`); false when `text` is none or the
// number passes `max`.
bool ParseNumber(std::string_view text, std::uint64_t max, std::uint64_t& value, bool padded = false) {
    // The limit of ten digits also keeps the sum below from overflowing: 9999999999 fits easily in
    // 64 bits. Without `padded`, "0" is a number but "07" is not, so a value has just one
    // spelling.
    if (text.empty() || text.size() > kDigits || (!padded && text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return value <= max;
}

// Fills the digits from the last to the first, so 76 becomes "0000000076". A value of more than
// ten digits would lose its leading ones; offsets and sizes must stay below that.
void AppendPadded(std::string& out, std::size_t value) {
    char digits[kDigits];
    for (std::size_t i = kDigits; i-- > 0; value /= 10)
        digits[i] = static_cast<char>('0' + value % 10);
    out.append(digits, kDigits);
}

// A tab ends a field and a line end ends a mark, so neither may stand in a field as itself; the
// backslash is doubled because it opens the escapes. The bytes of a UTF-8 character beyond ASCII
// are all 0x80 or above and pass unchanged.
void AppendEscaped(std::string& out, const std::string& field) {
    for (const char ch : field) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += ch;
        }
    }
}

// The reverse of AppendEscaped, accepting the escapes it writes and no others. When it returns
// false, `out` may hold the part decoded so far.
bool Unescape(std::string_view field, std::string& out) {
    if (field.find('\\') == std::string_view::npos) {
        out.assign(field);
        return true;
    }
    out.clear();
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char ch = field[i];
        if (ch != '\\') {
            out += ch;
            continue;
        }
        // A backslash as the field's last byte has nothing to stand for; testing here also keeps
        // field[i] below within the field.
        if (++i == field.size())
            return false;
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '0':
            out += '\0';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool IsRow(ELayerKind kind) {
    return kind == ELayerKind::Heading || kind == ELayerKind::Title;
}

// Marks that cover no text, for which `end` must equal `begin`. Headings and titles count here as
// well, and ParseBlock further holds them to byte 0.
bool IsPoint(ELayerKind kind) {
    return kind != ELayerKind::JesusWords && kind != ELayerKind::Strong;
}

// The order of text_layer.h: by verse, a verse's rows first, then by begin.
bool Before(const TLayerMark& a, const TLayerMark& b) {
    // Two marks of one verse with equal `begin`, or two rows above one verse, come before each
    // other in neither direction, so they may stand in the file in either order.
    if (a.verse != b.verse)
        return a.verse < b.verse;
    if (IsRow(a.kind) != IsRow(b.kind))
        return IsRow(a.kind);
    return a.begin < b.begin;
}

// The first two lines: the number of chapters and where the table starts.
void ParseHead(const std::string& path, std::string_view head, std::size_t& chapters,
               std::size_t& tableStart) {
    if (head.substr(0, kFirstLine.size()) != kFirstLine) {
        // Compares without the last three bytes (blank, digit, line end), so a first line "Lumeria
        // text layer 2" is reported as another version, not as a foreign file.
        if (head.substr(0, kFirstLine.size() - 3) == kFirstLine.substr(0, kFirstLine.size() - 3))
            Damaged(path, "a version of the layer file this program does not read");
        Damaged(path, "it does not begin as a layer file");
    }
    head.remove_prefix(kFirstLine.size());
    const std::size_t end = head.find('\n');
    std::uint64_t count = 0;
    // The order of the tests matters: once the word matches and a line end is found, `end` is at
    // least the word's length, so the subtraction cannot wrap. A count too long for the head
    // leaves no line end in it and is refused here.
    if (head.substr(0, kChaptersWord.size()) != kChaptersWord || end == std::string_view::npos ||
        !ParseNumber(head.substr(kChaptersWord.size(), end - kChaptersWord.size()), kMaxChapters, count))
        Damaged(path, "the second line is not the number of chapters");
    chapters = static_cast<std::size_t>(count);
    tableStart = kFirstLine.size() + end + 1;
}

// Where chapter c's block is, from its line of the table.
void ParseTableLine(const std::string& path, std::string_view line, int c, std::size_t tableEnd,
                    std::size_t fileSize, std::size_t& offset, std::size_t& length) {
    std::uint64_t o = 0;
    std::uint64_t l = 0;
    // The size is tested first because the next tests index the line; a line cut short by the end
    // of the file ends here. Both numbers are held to kMaxLayerFileBytes, so their sum below
    // cannot overflow.
    if (line.size() != kTableLine || line[kDigits] != ' ' || line[kTableLine - 1] != '\n' ||
        !ParseNumber(line.substr(0, kDigits), kMaxLayerFileBytes, o, true) ||
        !ParseNumber(line.substr(kDigits + 1, kDigits), kMaxLayerFileBytes, l, true))
        Damaged(path, "the table's line for chapter " + std::to_string(c) + " is not two numbers");
    // A block may not start inside the head or the table, nor run past the end of the file. The
    // callers take the block out by these two numbers without testing them again.
    if (o < tableEnd || o + l > fileSize)
        Damaged(path, "chapter " + std::to_string(c) + " is said to be outside the file");
    offset = static_cast<std::size_t>(o);
    length = static_cast<std::size_t>(l);
}

// The marks of chapter c from its block.
void ParseBlock(const std::string& path, std::string_view block, int c, TChapterLayer& out,
                const std::vector<std::uint32_t>* verseBytes) {
    const auto chapterText = [c]() { return "chapter " + std::to_string(c); };
    // Room for the number sign, up to six digits and the line end. Chapter 12's block must begin
    // with "#12" and a line end, which catches a table line that points at another chapter's
    // block.
    char opening[8] = "#";
    const std::string number = std::to_string(c);
    std::size_t openingSize = 1;
    for (const char ch : number)
        opening[openingSize++] = ch;
    opening[openingSize++] = '\n';
    if (block.substr(0, openingSize) != std::string_view(opening, openingSize))
        Damaged(path, "the block of " + chapterText() + " does not begin with its number");
    // An empty block has already failed the test above, so back() has a byte to look at. The line
    // end it demands is what stops the field scan below, which has no other bound.
    if (block.back() != '\n')
        Damaged(path, "the block of " + chapterText() + " does not end with a line end");
    block.remove_prefix(openingSize);
    out.clear();
    // Counts the line ends, one to a mark, to reserve the vector once. After the last line end the
    // search covers zero bytes and yields null, which ends the loop.
    std::size_t lines = 0;
    for (const char* at = block.data();
         (at = static_cast<const char*>(
              std::memchr(at, '\n', static_cast<std::size_t>(block.data() + block.size() - at))));
         ++at)
        ++lines;
    out.reserve(lines);
    int line = 0;
    // The message names the chapter and the mark; made only when needed.
    const auto fail = [&](const std::string& what) {
        Damaged(path, chapterText() + ", mark " + std::to_string(line) + ": " + what);
    };
    // The block ends with a line end: each line's scan stops there.
    const char* p = block.data();
    const char* const stop = p + block.size();
    while (p != stop) {
        ++line;
        // Where each field starts; the next one's start (or the line's end)
        // ends it. Left unset past the fields found.
        const char* starts[7];
        // Six fields end in five tabs and a line end, and each of these adds a start, so a good
        // line leaves count at 7. Further tabs are counted but not stored, so a line with too many
        // fields is refused without writing past the array.
        std::size_t count = 0;
        starts[count++] = p;
        for (;; ++p) {
            if (*p != '\t' && *p != '\n')
                continue;
            if (count < 7)
                starts[count] = p + 1;
            ++count;
            if (*p == '\n')
                break;
        }
        ++p;
        if (count != 7)
            fail("not six fields");
        // The next start lies one past the tab or line end that closes the field, hence the - 1.
        const auto field = [&starts](std::size_t i) {
            return std::string_view(starts[i], static_cast<std::size_t>(starts[i + 1] - starts[i] - 1));
        };
        const std::string_view fields[6] = {field(0), field(1), field(2), field(3), field(4), field(5)};
        std::uint64_t verse = 0;
        std::uint64_t kind = 0;
        std::uint64_t begin = 0;
        std::uint64_t end64 = 0;
        // One verse more than a chapter may have is let through, for a heading or title standing
        // after the last verse. For example, the fields 3, 6, 5, 9, G26 and N-NSF are a Strong's
        // mark on bytes 5 to 8 of verse 3.
        if (!ParseNumber(fields[0], kMaxChapterVerses + 1, verse) || verse == 0)
            fail("no verse number");
        if (!ParseNumber(fields[1], static_cast<std::uint64_t>(ELayerKind::Strong), kind) || kind == 0)
            fail("no kind of mark");
        if (!ParseNumber(fields[2], kMaxVerseBytes, begin) ||
            !ParseNumber(fields[3], kMaxVerseBytes, end64) || end64 < begin)
            fail("its place is past the verse");
        // The mark joins `out` before its remaining checks, so when one of them throws, `out` is
        // left with the marks read so far and this one.
        out.emplace_back();
        TLayerMark& m = out.back();
        m.kind = static_cast<ELayerKind>(kind);
        m.verse = static_cast<int>(verse);
        m.begin = static_cast<std::uint32_t>(begin);
        m.end = static_cast<std::uint32_t>(end64);
        if (IsPoint(m.kind) && m.end != m.begin)
            fail("a note or a heading spans text");
        if (IsRow(m.kind) && m.begin != 0)
            fail("a heading stands inside a verse");
        // With the lengths of the chapter's verses at hand, marks are held to the real text and
        // not just to the general limits. In a chapter of 25 verses a heading at verse 26 is
        // accepted, a footnote there refused.
        if (verseBytes) {
            const std::size_t verses = verseBytes->size();
            const bool rowAfterLast = IsRow(m.kind) && m.verse == static_cast<int>(verses) + 1;
            if (static_cast<std::size_t>(m.verse) > verses && !rowAfterLast)
                fail("the chapter has no verse " + std::to_string(m.verse));
            // A row after the last verse has no length to look up, so it must be excluded before
            // the index is used. The index is otherwise in range: the verse is at least 1 and was
            // just tested against the count.
            if (!rowAfterLast && m.end > (*verseBytes)[static_cast<std::size_t>(m.verse - 1)])
                fail("its place is past the verse");
        }
        if (!Unescape(fields[4], m.text) || !Unescape(fields[5], m.extra))
            fail("a backslash stands for no character");
        // Comparing each mark with its neighbour is enough to prove the whole chapter ordered.
        // Marks of equal place pass, since only one that belongs strictly earlier is refused.
        if (out.size() > 1 && Before(m, out[out.size() - 2]))
            fail("out of order");
    }
}

} // namespace

// "Book1.boo" gives "Book1.layer". The ending is compared with letter case, and any other name
// just gets the suffix: "Book1.BOO" gives "Book1.BOO.layer".
std::string LayerPathFor(const std::string& bookPath) {
    constexpr std::string_view ext = ".boo";
    if (bookPath.size() >= ext.size() && bookPath.compare(bookPath.size() - ext.size(), ext.size(), ext) == 0)
        return bookPath.substr(0, bookPath.size() - ext.size()) + ".layer";
    return bookPath + ".layer";
}

// Marks are written in the order given and are not checked, so they must already be sorted as
// text_layer.h says: the readers that build a layer refuse a chapter out of order. A chapter
// without marks still gets a block, holding just its number.
std::string LayerFileText(const TBookLayer& layer) {
    std::vector<std::string> blocks;
    blocks.reserve(layer.size());
    for (std::size_t c = 0; c < layer.size(); ++c) {
        std::string block = "#" + std::to_string(c + 1) + "\n";
        for (const TLayerMark& m : layer[c]) {
            block += std::to_string(m.verse);
            block += '\t';
            block += std::to_string(static_cast<int>(m.kind));
            block += '\t';
            block += std::to_string(m.begin);
            block += '\t';
            block += std::to_string(m.end);
            block += '\t';
            AppendEscaped(block, m.text);
            block += '\t';
            AppendEscaped(block, m.extra);
            block += '\n';
        }
        blocks.push_back(std::move(block));
    }
    std::string out(kFirstLine);
    out += kChaptersWord;
    out += std::to_string(layer.size());
    out += '\n';
    // The blocks are built first because the table stands before them and needs their sizes. With
    // two empty chapters the head is 32 bytes and the table 44, so the first block is at 76 and,
    // being 3 bytes long, puts the second at 79.
    std::size_t offset = out.size() + kTableLine * layer.size();
    for (const std::string& block : blocks) {
        AppendPadded(out, offset);
        out += ' ';
        AppendPadded(out, block.size());
        out += '\n';
        offset += block.size();
    }
    for (const std::string& block : blocks)
        out += block;
    return out;
}

// False means there is no layer file. A chapter the table does not list gives true and an empty
// `out`, though the head has been checked by then. Damage in other chapters goes unnoticed, as
// their table lines and blocks are not read.
bool ReadChapterLayer(const std::string& path, int chapter, TChapterLayer& out,
                      const std::vector<std::uint32_t>* verseBytes) {
    out.clear();
    const TFile file(OpenLayerFile(path));
    if (file.Get() < 0)
        return false;
    const long long size = FileSize(file.Get());
    if (size < 0)
        throw EFOpenError("Cannot read file " + path);
    if (static_cast<unsigned long long>(size) > kMaxLayerFileBytes)
        Damaged(path, "it is larger than " + std::to_string(kMaxLayerFileBytes) + " bytes");
    const auto fileSize = static_cast<std::size_t>(size);
    std::string bytes;
    if (!ReadAt(file.Get(), 0, kHeadBytes, bytes))
        throw EFOpenError("Cannot read file " + path);
    std::size_t chapters = 0;
    std::size_t tableStart = 0;
    ParseHead(path, bytes, chapters, tableStart);
    // Tested against the file's size before the table is used, so that a count of chapters the
    // file has no room for is reported as damage.
    const std::size_t tableEnd = tableStart + kTableLine * chapters;
    if (tableEnd > fileSize)
        Damaged(path, "the table of chapters is cut short");
    if (chapter < 1 || static_cast<std::size_t>(chapter) > chapters)
        return true;
    if (!ReadAt(file.Get(), tableStart + kTableLine * static_cast<std::size_t>(chapter - 1), kTableLine,
                bytes))
        throw EFOpenError("Cannot read file " + path);
    std::size_t offset = 0;
    std::size_t length = 0;
    ParseTableLine(path, bytes, chapter, tableEnd, fileSize, offset, length);
    if (!ReadAt(file.Get(), offset, length, bytes))
        throw EFOpenError("Cannot read file " + path);
    // The table line was checked against the size taken earlier, so a shorter read means the file
    // has shrunk since.
    if (bytes.size() != length)
        Damaged(path, "it is shorter than its table says");
    ParseBlock(path, bytes, chapter, out, verseBytes);
    return true;
}

namespace {

// The whole layer file at `path` into `bytes`, with the number of chapters
// its table lists and where the table starts; false when there is no file.
bool ReadWholeLayer(const std::string& path, std::string& bytes, std::size_t& chapters,
                    std::size_t& tableStart) {
    const TFile file(OpenLayerFile(path));
    if (file.Get() < 0)
        return false;
    const long long size = FileSize(file.Get());
    if (size < 0)
        throw EFOpenError("Cannot read file " + path);
    if (static_cast<unsigned long long>(size) > kMaxLayerFileBytes)
        Damaged(path, "it is larger than " + std::to_string(kMaxLayerFileBytes) + " bytes");
    // One byte more than the size: a file that grew while it was read is
    // refused rather than taken half.
    if (!ReadAt(file.Get(), 0, static_cast<std::size_t>(size) + 1, bytes))
        throw EFOpenError("Cannot read file " + path);
    if (bytes.size() != static_cast<std::size_t>(size))
        Damaged(path, "it changed while it was read");
    // The head is cut to the same length that ReadChapterLayer reads, so both ways of reading
    // judge the second line alike.
    ParseHead(path, std::string_view(bytes).substr(0, kHeadBytes), chapters, tableStart);
    if (tableStart + kTableLine * chapters > bytes.size())
        Damaged(path, "the table of chapters is cut short");
    return true;
}

} // namespace

// An empty result stands both for a missing file and for one that lists no chapters. One damaged
// chapter makes the whole read throw.
TBookLayer ReadBookLayer(const std::string& path) {
    std::string bytes;
    std::size_t chapters = 0;
    std::size_t tableStart = 0;
    if (!ReadWholeLayer(path, bytes, chapters, tableStart))
        return {};
    const std::string_view all(bytes);
    const std::size_t tableEnd = tableStart + kTableLine * chapters;
    TBookLayer layer(chapters);
    for (std::size_t c = 0; c < chapters; ++c) {
        std::size_t offset = 0;
        std::size_t length = 0;
        const int number = static_cast<int>(c) + 1;
        ParseTableLine(path, all.substr(tableStart + kTableLine * c, kTableLine), number, tableEnd,
                       all.size(), offset, length);
        // No verse lengths are given, so places are checked against the general limits, not
        // against the book's text.
        ParseBlock(path, all.substr(offset, length), number, layer[c], nullptr);
    }
    return layer;
}

// A layer may list many chapters and still hold no mark, so its size alone does not answer this.
bool HasLayerMarks(const TBookLayer& layer) {
    for (const TChapterLayer& chapter : layer) {
        if (!chapter.empty())
            return true;
    }
    return false;
}

// Makes plain text fit to stand between tags. Quotation marks are left as they are, and ParseRuns
// refuses one inside a link's target.
std::string EscapeLayerText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
    return out;
}

namespace {

// The entity at the start of `text` ("&amp;"...): its character and length,
// or 0.
std::size_t Entity(std::string_view text, char& ch) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
    for (const auto& [name, value] : kEntities) {
        if (text.substr(0, name.size()) == name) {
            ch = value;
            return name.size();
        }
    }
    return 0;
}

// Text with its entities decoded; false on a bare `&`, `<` or `>`.
bool DecodeText(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if (ch == '<' || ch == '>')
            return false;
        if (ch != '&') {
            out += ch;
            ++i;
            continue;
        }
        char decoded = 0;
        const std::size_t length = Entity(text.substr(i), decoded);
        if (length == 0)
            return false;
        out += decoded;
        i += length;
    }
    return true;
}

// `open` is the stack of elements not yet closed and `look` the style they give to the text being
// gathered. False means that the markup breaks the form somewhere; `runs` may then hold the part
// before that place.
bool ParseRuns(std::string_view markup, std::vector<TMarkupRun>& runs) {
    enum ETag { Italic, Bold, Ref };
    std::vector<ETag> open;
    TMarkupRun look;
    std::string text;
    auto flush = [&]() {
        if (text.empty())
            return;
        // Text in the same style as the last run is joined to it, so an empty italic element
        // between "a" and "b" still leaves the one run "ab".
        if (!runs.empty() && runs.back().italic == look.italic && runs.back().bold == look.bold &&
            runs.back().to == look.to) {
            runs.back().text += text;
        } else {
            look.text = text;
            runs.push_back(look);
            look.text.clear();
        }
        text.clear();
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::size_t lt = markup.find('<', i);
        if (!DecodeText(markup.substr(i, lt == std::string_view::npos ? std::string_view::npos : lt - i),
                        text))
            return false;
        if (lt == std::string_view::npos)
            break;
        const std::size_t gt = markup.find('>', lt);
        if (gt == std::string_view::npos)
            return false;
        const std::string_view tag = markup.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        // The text gathered so far belongs to the style before this tag, so it has to be put away
        // before `look` changes below.
        flush();
        const auto count = [&open](ETag t) {
            std::size_t n = 0;
            for (const ETag o : open)
                n += o == t;
            return n;
        };
        if (tag == "i" || tag == "b") {
            open.push_back(tag == "i" ? Italic : Bold);
        } else if (tag == "/i" || tag == "/b") {
            // An element must be closed by its own tag before those around it, so overlapping
            // italics and bold are refused.
            if (open.empty() || open.back() != (tag == "/i" ? Italic : Bold))
                return false;
            open.pop_back();
        } else if (tag == "/ref") {
            if (open.empty() || open.back() != Ref)
                return false;
            open.pop_back();
            look.to.clear();
        } else {
            constexpr std::string_view opening = "ref to=\"";
            // The least size asks for one character between the quotes. An empty target is
            // refused, and the closing quote cannot be the opening one read twice. Links do not
            // nest, which is why the closing tag can simply clear the target.
            if (tag.substr(0, opening.size()) != opening || tag.size() < opening.size() + 2 ||
                tag.back() != '"' || count(Ref) > 0)
                return false;
            const std::string_view value = tag.substr(opening.size(), tag.size() - opening.size() - 1);
            std::string to;
            if (value.find('"') != std::string_view::npos || !DecodeText(value, to))
                return false;
            open.push_back(Ref);
            look.to = std::move(to);
        }
        // Counted anew from the stack, so that closing an inner italic element leaves the text
        // italic while an outer one is still open.
        look.italic = count(Italic) > 0;
        look.bold = count(Bold) > 0;
    }
    if (!open.empty())
        return false;
    flush();
    return true;
}

} // namespace

std::vector<TMarkupRun> ParseLayerMarkup(std::string_view markup) {
    std::vector<TMarkupRun> runs;
    if (markup.empty())
        return runs;
    // One fault anywhere gives up the styles of the whole text: the runs already found are dropped
    // and the markup becomes a single run as written, its entities not decoded.
    if (!ParseRuns(markup, runs)) {
        runs.clear();
        TMarkupRun plain;
        plain.text = std::string(markup);
        runs.push_back(std::move(plain));
    }
    return runs;
}

namespace {

// A number of at most ten digits, without leading zeros, and the tab after
// it, read from `p` (the line goes on to a line end): where the next field
// starts, or null when it is none or passes `max`.
const char* NumberField(const char* p, std::uint64_t max, std::uint64_t& value) {
    const char* const first = p;
    std::uint64_t v = 0;
    // The cast turns characters below '0' into large values, so one comparison finds the end of
    // the digits: a tab (9 - 48) becomes 217. Too many digits may wrap the sum, but their number
    // is tested below and refuses them whatever it came to.
    for (; static_cast<unsigned char>(*p - '0') < 10; ++p)
        v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    const auto digits = p - first;
    if (*p != '\t' || digits == 0 || digits > static_cast<std::ptrdiff_t>(kDigits) ||
        (digits > 1 && *first == '0') || v > max)
        return nullptr;
    value = v;
    return p + 1;
}

[[noreturn]] void DamagedMark(const std::string& path, int chapter) {
    Damaged(path, "chapter " + std::to_string(chapter) + ": a mark is damaged");
}

} // namespace

// Marks are passed on as they are read, so a visitor may have been given some before damage
// further on throws. True means that a file was read, even when it holds no Strong's mark.
bool ReadStrongMarks(const std::string& path, const TStrongMarkVisitor& visit) {
    std::string bytes;
    std::size_t chapters = 0;
    std::size_t tableStart = 0;
    if (!ReadWholeLayer(path, bytes, chapters, tableStart))
        return false;
    const std::string_view all(bytes);
    const std::size_t tableEnd = tableStart + kTableLine * chapters;
    std::string unescaped;
    for (std::size_t c = 0; c < chapters; ++c) {
        std::size_t offset = 0;
        std::size_t length = 0;
        const int number = static_cast<int>(c) + 1;
        ParseTableLine(path, all.substr(tableStart + kTableLine * c, kTableLine), number, tableEnd,
                       all.size(), offset, length);
        std::string_view block = all.substr(offset, length);
        const std::string opening = "#" + std::to_string(number) + "\n";
        // The first test also refuses an empty block, on which back() must not be called. What is
        // left after the opening is either empty or ends with a line end, and the scans below rely
        // on that to stop.
        if (block.substr(0, opening.size()) != opening || block.back() != '\n')
            Damaged(path, "the block of chapter " + std::to_string(number) + " is not one");
        block.remove_prefix(opening.size());
        // Each line read only as far as its kind unless it is a Strong's
        // mark; the message of a damaged line is made only then.
        const char* p = block.data();
        const char* const end = p + block.size(); // after a line end
        while (p != end) {
            std::uint64_t verse = 0;
            std::uint64_t kind = 0;
            std::uint64_t begin = 0;
            std::uint64_t last = 0;
            p = NumberField(p, kMaxChapterVerses + 1, verse);
            // NumberField reads through the pointer it is given, so its null must not be passed on
            // to the next call.
            p = p != nullptr && verse != 0
                    ? NumberField(p, static_cast<std::uint64_t>(ELayerKind::Strong), kind)
                    : nullptr;
            if (p == nullptr || kind == 0)
                DamagedMark(path, number);
            if (kind != static_cast<std::uint64_t>(ELayerKind::Strong)) {
                // The search cannot fail: `p` stands after the tab that follows the kind, and the
                // block ends with a line end. What it skips is not checked here.
                p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))) + 1;
                continue;
            }
            p = NumberField(p, kMaxVerseBytes, begin);
            p = p != nullptr ? NumberField(p, kMaxVerseBytes, last) : nullptr;
            if (p == nullptr || last < begin)
                DamagedMark(path, number);
            const char* const text = p;
            bool escaped = false;
            for (; *p != '\t' && *p != '\n'; ++p)
                escaped |= *p == '\\';
            // A line end here means that the field for the morphology is missing.
            if (*p != '\t')
                DamagedMark(path, number);
            std::string_view numbers(text, static_cast<std::size_t>(p - text));
            // The morphology, to the line's end, without a field after it
            // (a few letters: no call is worth making for them).
            while (*++p != '\n')
                if (*p == '\t')
                    DamagedMark(path, number);
            ++p;
            if (escaped) {
                if (!Unescape(numbers, unescaped))
                    DamagedMark(path, number);
                numbers = unescaped;
            }
            // `numbers` looks into the file's bytes, or into a string used again for the next
            // escaped mark, so a visitor has to copy what it wants to keep beyond the call.
            visit(number, static_cast<int>(verse), static_cast<std::uint32_t>(begin),
                  static_cast<std::uint32_t>(last), numbers);
        }
    }
    return true;
}

} // namespace lumeria
