#include "import/sword.h"

#include "import/builder.h"
#include "import/osis_inline.h"
#include "import/sword_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#ifdef LUMERIA_WITH_SWORD
#include <gbfosis.h>
#include <listkey.h>
#include <markupfiltmgr.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <thmlosis.h>
#include <utilxml.h>
#include <versekey.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#endif

namespace lumeria::import {

#ifdef LUMERIA_WITH_SWORD

namespace {

// The module name a .conf file defines: its first "[Name]" line.
QString ModuleNameOfConf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail(QCoreApplication::translate("Import", "%1: cannot open: %2").arg(path, file.errorString()));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() > 2)
            return line.sliced(1, line.size() - 2);
    }
    Fail(QCoreApplication::translate("Import", "%1: no [module name] line: not a SWORD module's .conf file")
             .arg(path));
}

// What the module's .conf says of the text.
TTextManifest ModuleMetadata(sword::SWModule& module) {
    auto entry = [&module](const char* key) {
        const char* value = module.getConfigEntry(key);
        return value ? QString::fromUtf8(value).trimmed() : QString();
    };
    TTextManifest metadata;
    metadata.name = entry("Description");
    metadata.shortName = entry("Abbreviation");
    if (metadata.shortName.isEmpty())
        metadata.shortName = QString::fromUtf8(module.getName());
    metadata.language = entry("Lang");
    metadata.versification = entry("Versification");
    if (metadata.versification.isEmpty())
        metadata.versification = QStringLiteral("KJV"); // the library's own default
    return metadata;
}

// The sizes the module's files are checked against before libsword reads
// them, which it does trusting every size its indexes give (and it asks for
// a buffer many times a block's compressed size to inflate it in). The
// largest block of the installed modules is 1.3 MB (the KJV's Psalms with
// their Strong's numbers).
constexpr std::uint64_t kMaxBlockBytes = 16u << 20;
// The most bytes one verse of a module may take with its markup.
constexpr std::uint64_t kMaxVerseEntryBytes = 1u << 20;
// A module is refused as soon as more of its verses read so far are empty
// than kEmptyAllowance and one in kMaxEmptyShare of them: its data cannot be
// read. The installed WEB module, which leaves out the verses the critical
// text omits, has 5 empty verses in 31,100.
constexpr int kEmptyAllowance = 50;
constexpr int kMaxEmptyShare = 100;
// More entries in a testament's index than any versification has verses.
constexpr std::uint64_t kMaxIndexEntries = 100000;

// A module's data files, checked against each other before libsword reads
// any of them: every verse and block its indexes name lies within the data
// the module has, and is no larger than the limits above; where the data is
// compressed with zlib, every block inflates to the size its index gives.
class TModuleFiles {
public:
    TModuleFiles(const sword::SWModule& module, const QString& source, const TImportLog& log)
        : FSource(source), FLog(log) {
        const auto entry = [&module](const char* key) {
            const char* value = module.getConfigEntry(key);
            return value ? QString::fromUtf8(value) : QString();
        };
        FFolder = entry("AbsoluteDataPath");
        FDriver = entry("ModDrv").toLower();
        FZlib = entry("CompressType").compare(QLatin1String("ZIP"), Qt::CaseInsensitive) == 0 &&
                entry("CipherKey").isEmpty();
    }

    void Check() {
        if (FFolder.isEmpty())
            Fail(QCoreApplication::translate("Import", "%1: the module names no folder for its data")
                     .arg(FSource));
        for (const char* testament : {"ot", "nt"}) {
            if (FDriver == QLatin1String("ztext") || FDriver == QLatin1String("ztext4"))
                CheckCompressed(QLatin1String(testament), FDriver == QLatin1String("ztext4") ? 4 : 2);
            else if (FDriver == QLatin1String("rawtext") || FDriver == QLatin1String("rawtext4"))
                CheckRaw(QLatin1String(testament), FDriver == QLatin1String("rawtext4") ? 4 : 2);
            else
                Fail(QCoreApplication::translate(
                         "Import", "%1: the module's driver \"%2\" is not one of a Bible text's (zText, "
                                   "zText4, RawText, RawText4)")
                         .arg(FSource, FDriver));
        }
    }

private:
    struct TBlock {
        std::uint64_t start = 0, size = 0, length = 0;
    };

    QString Path(const QString& name) const { return QDir(FFolder).filePath(name); }

    [[noreturn]] void Damaged(const QString& file, const QString& why) const {
        Fail(QCoreApplication::translate("Import", "%1: %2: %3: the module is damaged")
                 .arg(FSource, Path(file), why));
    }

    // The entries of an index file of `width` bytes each, read in pieces.
    template <typename F> void ForEachEntry(const QString& name, int width, F&& each) const {
        QFile file(Path(name));
        if (!file.open(QIODevice::ReadOnly))
            Fail(QCoreApplication::translate("Import", "%1: cannot open: %2")
                     .arg(Path(name), file.errorString()));
        const auto size = static_cast<std::uint64_t>(file.size());
        if (size % static_cast<std::uint64_t>(width) != 0)
            Damaged(name,
                    QCoreApplication::translate("Import", "%1 bytes is no whole number of %2-byte entries")
                        .arg(size)
                        .arg(width));
        if (size / static_cast<std::uint64_t>(width) > kMaxIndexEntries)
            Damaged(name,
                    QCoreApplication::translate("Import", "more entries than any versification has verses"));
        std::uint64_t index = 0;
        while (!file.atEnd()) {
            const QByteArray piece = file.read(static_cast<qint64>(width) * 4096);
            if (piece.isEmpty() || piece.size() % width != 0)
                Fail(QCoreApplication::translate("Import", "%1: cannot read: %2")
                         .arg(Path(name), file.errorString()));
            for (qsizetype at = 0; at < piece.size(); at += width)
                each(index++, reinterpret_cast<const unsigned char*>(piece.constData() + at));
        }
    }

    static std::uint64_t Number(const unsigned char* bytes, int width) {
        std::uint64_t n = 0;
        for (int i = width - 1; i >= 0; --i)
            n = (n << 8) | bytes[i];
        return n;
    }

    // Whether a testament's files are there: a module may hold one of the two.
    bool Present(const QStringList& names) const {
        int present = 0;
        for (const QString& name : names)
            present += QFileInfo::exists(Path(name)) ? 1 : 0;
        if (present != 0 && present != names.size())
            Fail(QCoreApplication::translate("Import", "%1: %2: the module's files %3 are not all there")
                     .arg(FSource, FFolder, names.join(QStringLiteral(", "))));
        return present != 0;
    }

    void CheckVerse(const QString& index, std::uint64_t n, std::uint64_t offset, std::uint64_t size,
                    std::uint64_t limit, const QString& within) const {
        if (size > kMaxVerseEntryBytes)
            Damaged(
                index,
                QCoreApplication::translate("Import", "entry %1 gives a verse of %2 bytes").arg(n).arg(size));
        if (offset + size > limit)
            Damaged(index, QCoreApplication::translate("Import", "entry %1 points past the end of %2")
                               .arg(n)
                               .arg(within));
    }

    // zText: blocks of verses compressed together (*.bzs: start, size and
    // length of each block; *.bzv: block, offset and size of each verse;
    // *.bzz: the blocks).
    void CheckCompressed(const QString& t, int verseSizeWidth) {
        const QString blocks = t + QLatin1String(".bzs"), verses = t + QLatin1String(".bzv"),
                      data = t + QLatin1String(".bzz");
        if (!Present({blocks, verses, data}))
            return;
        const auto dataSize = static_cast<std::uint64_t>(QFileInfo(Path(data)).size());
        std::vector<TBlock> list;
        ForEachEntry(blocks, 12, [&](std::uint64_t n, const unsigned char* e) {
            const TBlock block{Number(e, 4), Number(e + 4, 4), Number(e + 8, 4)};
            if (block.size > kMaxBlockBytes || block.length > kMaxBlockBytes)
                Damaged(blocks,
                        QCoreApplication::translate("Import", "block %1 is given %2 bytes, %3 uncompressed")
                            .arg(n)
                            .arg(block.size)
                            .arg(block.length));
            if (block.start + block.size > dataSize)
                Damaged(blocks, QCoreApplication::translate("Import", "block %1 lies past the end of %2")
                                    .arg(n)
                                    .arg(data));
            list.push_back(block);
        });
        ForEachEntry(verses, 8 + verseSizeWidth, [&](std::uint64_t n, const unsigned char* e) {
            const std::uint64_t block = Number(e, 4);
            const std::uint64_t size = Number(e + 8, verseSizeWidth);
            if (size == 0)
                return; // an empty verse reads nothing
            if (block >= list.size())
                Damaged(verses, QCoreApplication::translate("Import", "entry %1 names block %2 of %3")
                                    .arg(n)
                                    .arg(block)
                                    .arg(list.size()));
            CheckVerse(verses, n, Number(e + 4, 4), size, list[block].length,
                       QCoreApplication::translate("Import", "its block"));
        });
        if (FZlib)
            Inflate(data, list);
    }

    // Each block inflated in turn, to the length its index gives.
    void Inflate(const QString& data, const std::vector<TBlock>& blocks) const {
        QFile file(Path(data));
        if (!file.open(QIODevice::ReadOnly))
            Fail(QCoreApplication::translate("Import", "%1: cannot open: %2")
                     .arg(Path(data), file.errorString()));
        QByteArray out;
        for (std::size_t n = 0; n < blocks.size(); ++n) {
            const TBlock& block = blocks[n];
            if (block.size == 0)
                continue;
            CheckCancelled(FLog);
            if (!file.seek(static_cast<qint64>(block.start)))
                Fail(QCoreApplication::translate("Import", "%1: cannot read: %2")
                         .arg(Path(data), file.errorString()));
            const QByteArray in = file.read(static_cast<qint64>(block.size));
            if (static_cast<std::uint64_t>(in.size()) != block.size)
                Fail(QCoreApplication::translate("Import", "%1: cannot read: %2")
                         .arg(Path(data), file.errorString()));
            out.resize(static_cast<qsizetype>(block.length) + 1);
            uLongf length = static_cast<uLongf>(out.size());
            const int result =
                uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                           reinterpret_cast<const Bytef*>(in.constData()), static_cast<uLong>(in.size()));
            if (result == Z_BUF_ERROR && length == static_cast<uLongf>(out.size()))
                Damaged(data, QCoreApplication::translate(
                                  "Import", "block %1 decompresses past the %2 bytes its index gives")
                                  .arg(n)
                                  .arg(block.length));
            if (result != Z_OK)
                Damaged(data, QCoreApplication::translate("Import", "block %1 does not decompress (%2)")
                                  .arg(n)
                                  .arg(QString::fromUtf8(zError(result))));
            if (length != block.length)
                Damaged(data, QCoreApplication::translate(
                                  "Import", "block %1 decompresses to %2 bytes, not the %3 its index gives")
                                  .arg(n)
                                  .arg(length)
                                  .arg(block.length));
        }
    }

    // RawText: the verses as they are (*.vss: offset and size of each verse,
    // the data in a file named by the testament alone).
    void CheckRaw(const QString& t, int verseSizeWidth) {
        const QString verses = t + QLatin1String(".vss");
        if (!Present({verses, t}))
            return;
        const auto dataSize = static_cast<std::uint64_t>(QFileInfo(Path(t)).size());
        ForEachEntry(verses, 4 + verseSizeWidth, [&](std::uint64_t n, const unsigned char* e) {
            const std::uint64_t size = Number(e + 4, verseSizeWidth);
            if (size != 0)
                CheckVerse(verses, n, Number(e, 4), size, dataSize, t);
        });
    }

    QString FSource;
    const TImportLog& FLog;
    QString FFolder;
    QString FDriver;
    bool FZlib = false;
};

// The character of UTF-8 text that starts at `at`; 0 where there is none.
char32_t CharAt(const QByteArray& text, qsizetype at) {
    if (at < 0 || at >= text.size())
        return 0;
    qsizetype length = 1;
    while (length < 4 && at + length < text.size() &&
           (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
        ++length;
    const QString decoded = QString::fromUtf8(text.constData() + at, length);
    return decoded.isEmpty() ? 0 : decoded.toUcs4().value(0);
}

// The start of the character before `at` outside markup; -1 where there is
// none.
qsizetype TextBefore(const QByteArray& text, qsizetype at) {
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (text[i] == '>') {
            i = text.lastIndexOf('<', i);
            if (i < 0)
                return -1;
            continue;
        }
        while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            --i;
        return i;
    }
    return -1;
}

// The start of the character at or after `at` outside markup; -1 where there
// is none.
qsizetype TextAfter(const QByteArray& text, qsizetype at) {
    for (qsizetype i = at; i < text.size(); ++i) {
        if (text[i] != '<')
            return i;
        i = text.indexOf('>', i);
        if (i < 0)
            return -1;
    }
    return -1;
}

// The text on one side of a note in a verse's markup: the word it touches,
// or the one character there when that is no letter or digit.
QString Side(const QByteArray& raw, qsizetype at, bool before) {
    QString side;
    for (;;) {
        at = before ? TextBefore(raw, at) : TextAfter(raw, at);
        const char32_t ch = CharAt(raw, at);
        if (ch == 0)
            break;
        const bool word = QChar::isLetterOrNumber(ch);
        if (!word && !side.isEmpty())
            break;
        const QString text = QString::fromUcs4(&ch, 1);
        side = before ? text + side : side + text;
        if (!word)
            break;
        if (!before)
            at += QString::fromUcs4(&ch, 1).toUtf8().size();
    }
    return side;
}

// A lemma that lists several Strong's numbers under one scheme prefix
// (`lemma="strong:H5315 H2416"`, as the Reina-Valera module writes them):
// with Strong's numbers switched off, libsword's filter takes away only the
// prefixed number and its plain text then writes the others out as words
// ("hay vida <H2416>"). The entry with each bare number given the prefix, so
// that every one of them goes; an empty array when no lemma needs it.
QByteArray WithSchemeOnEveryStrongsNumber(const QByteArray& raw) {
    QByteArray out;
    qsizetype copied = 0;
    qsizetype at = raw.indexOf("lemma=\"");
    while (at >= 0) {
        const qsizetype valueStart = at + 7;
        const qsizetype valueEnd = raw.indexOf('"', valueStart);
        if (valueEnd < 0)
            break;
        // Each blank-separated token of the value that is a bare H or G and
        // digits.
        qsizetype token = valueStart;
        while (token < valueEnd) {
            qsizetype end = raw.indexOf(' ', token);
            if (end < 0 || end > valueEnd)
                end = valueEnd;
            const bool bare = end - token >= 2 && (raw[token] == 'H' || raw[token] == 'G') &&
                              std::all_of(raw.constData() + token + 1, raw.constData() + end,
                                          [](char c) { return c >= '0' && c <= '9'; });
            if (bare) {
                out.append(raw.constData() + copied, token - copied);
                out.append("strong:");
                copied = token;
            }
            token = end + 1;
        }
        at = raw.indexOf("lemma=\"", valueEnd);
    }
    if (copied == 0)
        return {};
    out.append(raw.constData() + copied, raw.size() - copied);
    return out;
}

// Where a verse's markup holds a note right between two words
// ("knew</w><note>...</note><w>Eve"), the library drops the note and with
// it the only thing between them ("knewEve"): the two are found in the text
// it gives and a blank put back between them. A note after a blank or an
// opening bracket or quote, or before punctuation, has nothing to put back.
QString KeepBlanksOfNotes(const QByteArray& raw, QString text) {
    qsizetype from = 0;
    qsizetype start = raw.indexOf("<note");
    while (start >= 0) {
        const qsizetype tagEnd = raw.indexOf('>', start);
        if (tagEnd < 0)
            break;
        qsizetype end = tagEnd + 1;
        if (raw[tagEnd - 1] != '/') {
            const qsizetype close = raw.indexOf("</note>", tagEnd);
            if (close < 0)
                break;
            end = close + 7;
        }
        const QString before = Side(raw, start, true);
        const QString after = Side(raw, end, false);
        start = raw.indexOf("<note", end);
        if (before.isEmpty() || after.isEmpty())
            continue;
        const char32_t last = before.toUcs4().back();
        const char32_t first = after.toUcs4().front();
        const auto opening = [](char32_t ch) {
            return QChar::category(ch) == QChar::Punctuation_Open ||
                   QChar::category(ch) == QChar::Punctuation_InitialQuote;
        };
        if (QChar::isSpace(last) || opening(last) || !(QChar::isLetterOrNumber(first) || opening(first)))
            continue;
        const qsizetype at = text.indexOf(before + after, from);
        if (at < 0)
            continue;
        text.insert(at + before.size(), u' ');
        from = at + before.size() + 1;
    }
    return text;
}

// The attributes of a tag of a module's markup, as libsword parses them.
class TTagAttributes final : public TOsisAttributes {
public:
    explicit TTagAttributes(const sword::XMLTag& tag) : FTag(tag) {}
    QString Value(const char* name) const override {
        const char* value = FTag.getAttribute(name);
        return value ? QString::fromUtf8(value) : QString();
    }

private:
    const sword::XMLTag& FTag;
};

// Text of a module's markup with its character references read.
QString DecodedText(QByteArrayView bytes) {
    QString text = QString::fromUtf8(bytes);
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype semicolon = text[i] == u'&' ? text.indexOf(u';', i) : -1;
        if (semicolon < 0 || semicolon - i > 10) {
            out += text[i];
            continue;
        }
        const QStringView name = QStringView(text).sliced(i + 1, semicolon - i - 1);
        char32_t code = 0;
        if (name == u"amp")
            code = u'&';
        else if (name == u"lt")
            code = u'<';
        else if (name == u"gt")
            code = u'>';
        else if (name == u"quot")
            code = u'"';
        else if (name == u"apos")
            code = u'\'';
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint n = name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X"))
                               ? name.sliced(2).toUInt(&ok, 16)
                               : name.sliced(1).toUInt(&ok, 10);
            if (ok && n > 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF))
                code = n;
        }
        if (code == 0) {
            out += text[i];
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = semicolon;
    }
    return out;
}

// Feeds the OSIS markup of one verse's entry to the inline reader, tag by
// tag as libsword's own filters read it.
void ReadEntryMarkup(QByteArrayView raw, TOsisInline& reader) {
    qsizetype at = 0;
    std::string tagText;
    while (at < raw.size()) {
        const qsizetype open = raw.indexOf('<', at);
        const qsizetype textEnd = open < 0 ? raw.size() : open;
        if (textEnd > at)
            reader.Text(DecodedText(raw.sliced(at, textEnd - at)));
        if (open < 0)
            break;
        const qsizetype close = raw.indexOf('>', open);
        if (close < 0)
            break; // a tag cut short: the rest is no text
        at = close + 1;
        if (close - open < 2 || raw[open + 1] == '!' || raw[open + 1] == '?')
            continue;
        tagText.assign(raw.data() + open, static_cast<std::size_t>(close - open + 1));
        const sword::XMLTag tag(tagText.c_str());
        const QString name = QString::fromUtf8(tag.getName());
        if (name.isEmpty())
            continue;
        if (tag.isEndTag()) {
            reader.End(name);
        } else {
            reader.Start(name, TTagAttributes(tag));
            if (tag.isEmpty())
                reader.End(name);
        }
    }
}

// Where each character of `mine` stands in `theirs`, the same text but for
// its blanks, the case of some letters (libsword writes the name of God in
// capitals) and the few characters one side has and the other lacks (the
// blank put back where a note stood, markup libsword renders as text of its
// own): matched character by character, blanks left out, and resumed past a
// difference at the nearest place where a few characters match again.
std::vector<qsizetype> AlignText(const QString& mine, const QString& theirs) {
    constexpr qsizetype kWindow = 24;
    constexpr int kAgain = 4; // characters that must match to resume
    const qsizetype m = mine.size(), n = theirs.size();
    std::vector<qsizetype> at(static_cast<std::size_t>(m), 0);
    const auto equal = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    // Whether mine from i and theirs from j match for kAgain characters
    // (blanks left out), or to the end of either.
    const auto again = [&](qsizetype i, qsizetype j) {
        for (int k = 0; k < kAgain; ++k) {
            while (i < m && IsBlank(mine[i]))
                ++i;
            while (j < n && IsBlank(theirs[j]))
                ++j;
            if (i >= m || j >= n)
                return k > 0 || (i >= m && j >= n);
            if (!equal(mine[i++], theirs[j++]))
                return false;
        }
        return true;
    };
    qsizetype i = 0, j = 0;
    while (i < m) {
        while (j < n && IsBlank(theirs[j]))
            ++j;
        if (IsBlank(mine[i])) {
            at[static_cast<std::size_t>(i++)] = j;
            continue;
        }
        if (j < n && equal(mine[i], theirs[j])) {
            at[static_cast<std::size_t>(i++)] = j++;
            continue;
        }
        // The nearest place past the difference where the two match again:
        // characters of theirs skipped, of mine, or of both (a letter
        // written otherwise).
        qsizetype skipMine = -1, skipTheirs = -1;
        for (qsizetype k = 1; k <= kWindow && skipMine < 0; ++k) {
            for (qsizetype a = 0; a <= k; ++a) {
                if (i + a <= m && j + (k - a) <= n && again(i + a, j + k - a)) {
                    skipMine = a;
                    skipTheirs = k - a;
                    break;
                }
            }
        }
        if (skipMine < 0) {
            skipMine = 1; // no match near: taken for a letter written otherwise
            skipTheirs = j < n ? 1 : 0;
        }
        for (qsizetype k = 0; k < skipMine; ++k)
            at[static_cast<std::size_t>(i + k)] = j;
        i += skipMine;
        j += skipTheirs;
    }
    return at;
}

// The marks of a verse as read from its markup, placed in the verse's text
// as libsword renders it (see AlignText).
std::vector<TVerseMark> PlacedMarks(const TOsisVerse& read, const QString& verse) {
    std::vector<TVerseMark> marks;
    if (read.marks.empty())
        return marks;
    const std::vector<qsizetype> at = AlignText(read.text, verse);
    const auto after = [&](qsizetype p) { // the place after character p - 1
        return p <= 0 ? qsizetype(0) : std::min(at[static_cast<std::size_t>(p - 1)] + 1, verse.size());
    };
    marks.reserve(read.marks.size());
    for (const TInlineMark& mark : read.marks) {
        TVerseMark placed{mark.kind, 0, 0, mark.text, mark.extra};
        if (mark.begin == mark.end) {
            placed.begin = placed.end = after(mark.begin);
        } else {
            placed.begin = at[static_cast<std::size_t>(mark.begin)];
            placed.end = std::max(placed.begin, after(mark.end));
        }
        marks.push_back(std::move(placed));
    }
    return marks;
}

// The places a reference of a module names without an osisRef ("Isaiah
// 57:15; 66:2"), read by libsword in the module's numbering, each piece of
// the text a link to its place; empty where libsword reads none, or not as
// many as the pieces.
QString ReferenceMarkup(const sword::VerseKey& numbering, const char* context, const QString& text) {
    sword::VerseKey parser(numbering);
    const QByteArray bytes = text.toUtf8();
    sword::ListKey list = parser.parseVerseList(bytes.constData(), context, true);
    std::vector<QString> targets;
    for (int n = 0; n < list.getCount(); ++n) {
        const auto* key = dynamic_cast<const sword::VerseKey*>(list.getElement(n));
        if (!key)
            return {};
        targets.push_back(QString::fromUtf8(key->getOSISRefRangeText()));
    }
    if (targets.empty())
        return {};
    // The pieces of the text, between the separators of a list.
    std::vector<std::pair<qsizetype, qsizetype>> pieces;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u';' && text[i] != u',')
            continue;
        if (!QStringView(text).sliced(begin, i - begin).trimmed().isEmpty())
            pieces.emplace_back(begin, i);
        begin = i + 1;
    }
    QString out;
    if (pieces.size() != targets.size()) {
        // Each place libsword read, named as it names it.
        for (int n = 0; n < list.getCount(); ++n) {
            if (!out.isEmpty())
                out += QLatin1String("; ");
            out += QStringLiteral("<ref to=\"%1\">%2</ref>")
                       .arg(targets[static_cast<std::size_t>(n)],
                            EscapedLayerText(QString::fromUtf8(list.getElement(n)->getShortText())));
        }
        return out;
    }
    qsizetype done = 0;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        qsizetype first = pieces[n].first, last = pieces[n].second;
        while (first < last && IsBlank(text[first]))
            ++first;
        while (last > first && IsBlank(text[last - 1]))
            --last;
        out += EscapedLayerText(QStringView(text).sliced(done, first - done));
        out += QStringLiteral("<ref to=\"%1\">%2</ref>")
                   .arg(targets[n], EscapedLayerText(QStringView(text).sliced(first, last - first)));
        done = last;
    }
    out += EscapedLayerText(QStringView(text).sliced(done));
    return out;
}

bool IsBibleModule(const sword::SWModule& module) {
    return QString::fromUtf8(module.getType()) == QLatin1String(sword::SWMgr::MODTYPE_BIBLES);
}

QString InstalledBibles(sword::SWMgr& manager) {
    QStringList names;
    for (const auto& [name, module] : manager.getModules()) {
        if (module && IsBibleModule(*module))
            names += QString::fromUtf8(name.c_str());
    }
    return names.isEmpty() ? QCoreApplication::translate("Import", "none") : names.join(QStringLiteral(", "));
}

[[noreturn]] void FailEmpty(const QString& source, const QString& book, int empty, int verses) {
    Fail(QCoreApplication::translate(
             "Import", "%1: %2: %3 of the first %4 verses read are empty, more than %5 and one in %6: the "
                       "module's data is damaged")
             .arg(source, book)
             .arg(empty)
             .arg(verses)
             .arg(kEmptyAllowance)
             .arg(kMaxEmptyShare));
}

void ReadModule(sword::SWModule& module, const QString& source, TBibleBuilder& builder,
                const TImportLog& log) {
    auto warn = [&log](const QString& text) {
        if (log.warning)
            log.warning(text);
    };
    std::unique_ptr<sword::SWKey> created(module.createKey());
    auto* key = dynamic_cast<sword::VerseKey*>(created.get());
    if (!key)
        Fail(QCoreApplication::translate("Import", "%1: the module has no verse keys").arg(source));
    key->setIntros(false);
    const QString versification = QString::fromUtf8(key->getVersificationSystem());
    module.setKey(*key);
    // Verses linked to the one before (a bridge) come once, with the first
    // number; the builder leaves the others blank.
    module.setSkipConsecutiveLinks(true);

    // What each verse carries beside its text is read from its markup; the
    // verse's text stays the plain text libsword renders.
    const char markup = module.getMarkup();
    const TSwordEntryReader entries(markup == sword::FMT_OSIS   ? TSwordEntryReader::EMarkup::Osis
                                    : markup == sword::FMT_THML ? TSwordEntryReader::EMarkup::ThML
                                    : markup == sword::FMT_GBF  ? TSwordEntryReader::EMarkup::Gbf
                                                                : TSwordEntryReader::EMarkup::None);
    QByteArray context; // the verse being read, for references within its book and chapter
    TOsisInlineSettings settings;
    // The module's text keeps no Psalm title in its verses, whatever its
    // numbering: a title is kept beside them.
    settings.psalmTitleAsMark = true;
    settings.resolveReferences = [key, &context](const QString& text) {
        return ReferenceMarkup(*key, context.constData(), text);
    };
    TOsisInline reader(std::move(settings));

    QSet<QString> skipped;
    QString bookName;
    int book = 0;
    int chapter = 0;
    // Verses read and those of them empty, in the book and in all: a module
    // whose data cannot be read gives empty verses, which must not pass for a
    // text.
    int bookVerses = 0, bookEmpty = 0, verses = 0, empty = 0;
    const auto endBook = [&] {
        if (book != 0 && bookVerses > 0 && bookEmpty == bookVerses)
            Fail(QCoreApplication::translate(
                     "Import", "%1: %2: every verse of the book is empty: the module has no text for it, or "
                               "its data is damaged")
                     .arg(source, builder.CurrentBookText()));
        bookVerses = 0;
        bookEmpty = 0;
    };
    for (module.setPosition(sword::TOP); !module.popError(); module.increment()) {
        const auto* at = dynamic_cast<const sword::VerseKey*>(module.getKey());
        if (!at)
            Fail(QCoreApplication::translate("Import", "%1: the module has no verse keys").arg(source));
        const QString name = QString::fromUtf8(at->getOSISBookName());
        const int c = at->getChapter();
        const int v = at->getVerse();
        const QString where = QStringLiteral("%1 (%2.%3.%4)").arg(source, name).arg(c).arg(v);
        if (name != bookName) {
            endBook();
            bookName = name;
            book = BookFromAbbreviation(name);
            if (book == 0) {
                if (!skipped.contains(name)) {
                    skipped.insert(name);
                    warn(QCoreApplication::translate(
                             "Import", "%1: book \"%2\" is not one of the 66 books and is skipped")
                             .arg(source, name));
                }
                continue;
            }
            builder.BeginBook(book, name, source, where);
            builder.SetOwnName(QString::fromUtf8(at->getBookName()));
            chapter = 0;
            if (book == kPsalterBook && !versification.startsWith(QLatin1String("Synodal")))
                warn(QCoreApplication::translate(
                         "Import",
                         "%1: the Psalms keep the module's numbering (%2 versification), which differs "
                         "from the Synodal one")
                         .arg(source, versification));
        }
        if (book == 0 || c < 1 || v < 1)
            continue;
        if (c != chapter) {
            builder.BeginChapter(c, where);
            chapter = c;
        }
        const QByteArray raw(module.getRawEntry());
        const QByteArray prefixed = WithSchemeOnEveryStrongsNumber(raw);
        const sword::SWBuf text =
            prefixed.isEmpty() ? module.renderText()
                               : module.renderText(prefixed.constData(), static_cast<int>(prefixed.size()));
        QString rendered = QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.length()));
        if (raw.contains("<note"))
            rendered = KeepBlanksOfNotes(raw, std::move(rendered));
        const QString verse = Joined(rendered);
        TOsisVerse read;
        if (entries.Reads()) {
            context = at->getOSISRef();
            reader.BeginVerse(where);
            entries.Read(raw, at, reader);
            read = reader.EndVerse();
            read.marks = PlacedMarks(read, verse);
        }
        read.text = verse;
        ++bookVerses;
        ++verses;
        if (verse.isEmpty()) {
            ++bookEmpty;
            ++empty;
            if (empty > kEmptyAllowance + verses / kMaxEmptyShare)
                FailEmpty(source, builder.CurrentBookText(), empty, verses);
        }
        AddOsisVerse(builder, v, v, reader.TakeHeadings(), std::move(read), where);
    }
    endBook();
}

} // namespace

TSwordEntryReader::TSwordEntryReader(EMarkup markup) : FMarkup(markup) {
    if (markup == EMarkup::ThML)
        FToOsis = std::make_unique<sword::ThMLOSIS>();
    else if (markup == EMarkup::Gbf)
        FToOsis = std::make_unique<sword::GBFOSIS>();
}

TSwordEntryReader::~TSwordEntryReader() = default;

void TSwordEntryReader::Read(QByteArrayView entry, const sword::SWKey* key, TOsisInline& reader) const {
    if (FMarkup == EMarkup::None)
        return;
    if (FToOsis) {
        sword::SWBuf osis(entry.data(), static_cast<unsigned long>(entry.size()));
        {
            // The filters log each token of the markup they have no OSIS
            // for, as an error: that is no fault of the text.
            sword::SWLog* log = sword::SWLog::getSystemLog();
            const char level = log->getLogLevel();
            log->setLogLevel(0);
            FToOsis->processText(osis, key);
            log->setLogLevel(level);
        }
        ReadEntryMarkup(QByteArrayView(osis.c_str(), static_cast<qsizetype>(osis.length())), reader);
    } else {
        ReadEntryMarkup(entry, reader);
    }
    reader.FinishEntry();
}

bool SwordAvailable() {
    return true;
}

TSwordInput OpenSwordInput(const QString& input, sword::SWFilterMgr* filters) {
    std::unique_ptr<sword::SWFilterMgr> owned(filters);
    const bool isConf = input.endsWith(QLatin1String(".conf"), Qt::CaseInsensitive);
    TSwordInput opened;
    opened.name = input;
    opened.source = QStringLiteral("sword:") + input;
    if (isConf) {
        // A module library holds mods.d/NAME.conf beside the module data the
        // .conf names relative to the library.
        const QFileInfo conf(input);
        if (!conf.isFile())
            Fail(QCoreApplication::translate("Import", "%1: no such file").arg(input));
        const QDir modsDir = conf.absoluteDir();
        if (modsDir.dirName() != QLatin1String("mods.d"))
            Fail(QCoreApplication::translate(
                     "Import", "%1: a module's .conf file lies in the mods.d folder of its library")
                     .arg(input));
        opened.name = ModuleNameOfConf(input);
        QDir root = modsDir;
        root.cdUp();
        const QByteArray rootPath = QFile::encodeName(root.absolutePath() + u'/');
        opened.manager =
            std::make_unique<TSwordManager>(rootPath.constData(), true, owned.release(), false, false);
        opened.source = input;
    } else {
        if (opened.name.isEmpty())
            Fail(QCoreApplication::translate("Import", "sword: needs a module name, e.g. sword:KJV"));
        // The library looks in SWORD_PATH, ~/.sword and the system's folders.
        opened.manager = std::make_unique<TSwordManager>(owned.release());
    }
    return opened;
}

bool IsSwordInput(const QString& input) {
    return input.startsWith(QLatin1String("sword:")) ||
           input.endsWith(QLatin1String(".conf"), Qt::CaseInsensitive);
}

TImportedBible ReadSword(const QString& input, const TImportLog& log) {
    TSwordInput opened = OpenSwordInput(input, new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8));
    const std::unique_ptr<TSwordManager> manager = std::move(opened.manager);
    const QString name = opened.name;
    const QString source = opened.source;
    for (const char* option : {"Footnotes", "Cross-references", "Headings", "Strong's Numbers",
                               "Morphological Tags", "Lemmas", "Words of Christ in Red"})
        manager->setGlobalOption(option, "Off");

    const QByteArray moduleName = name.toUtf8();
    sword::SWModule* module = manager->getModule(moduleName.constData());
    if (!module)
        Fail(QCoreApplication::translate("Import",
                                         "%1: no SWORD module \"%2\" installed (Bible modules found: %3)")
                 .arg(source, name, InstalledBibles(*manager)));
    if (!IsBibleModule(*module))
        Fail(QCoreApplication::translate("Import", "%1: \"%2\" is not a Bible module (%3)")
                 .arg(source, name, QString::fromUtf8(module->getType())));
    TModuleFiles(*module, source, log).Check();
    TBibleBuilder builder(log);
    ReadModule(*module, source, builder, log);
    TImportedBible bible = builder.Finish(source);
    bible.metadata = ModuleMetadata(*module);
    return bible;
}

QList<TSwordBible> InstalledSwordBibles() {
    sword::SWMgr manager(new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8));
    QList<TSwordBible> bibles;
    // The library keeps its modules by name, in name order.
    for (const auto& [name, module] : manager.getModules()) {
        if (module && IsBibleModule(*module))
            bibles.append({QString::fromUtf8(name.c_str()), QString::fromUtf8(module->getDescription())});
    }
    return bibles;
}

#else

bool SwordAvailable() {
    return false;
}

TImportedBible ReadSword(const QString& input, const TImportLog&) {
    Fail(QCoreApplication::translate(
             "Import", "%1: this build of Lumeria reads no SWORD modules (built without libsword; "
                       "install libsword-dev and build again)")
             .arg(input.endsWith(QLatin1String(".conf"), Qt::CaseInsensitive)
                      ? input
                      : QStringLiteral("sword:") + input));
}

#endif

} // namespace lumeria::import
