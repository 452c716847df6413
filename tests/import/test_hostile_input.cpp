// Hostile and damaged input: each reader refuses it with a message that
// names the place, and holds no more memory meanwhile than a small multiple
// of the largest book (checked here in a child process with a limit on its
// address space; the time each takes is measured in bench_import). The
// fixtures are made at test time, the SWORD ones from the installed KJV
// module.
#include "core/cp1251.h"
#include "format_writer.h"
#include "import/builder.h"
#include "import/importer.h"
#include "import/osis.h"
#include "import/sword.h"
#include "import/usfm.h"
#include "import/xml.h"
#include "memory_limit.h"
#include "qt_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <zip.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace imp = lumeria::import;
namespace fs = std::filesystem;
using lumeria::test::InChildWithLimit;
using lumeria::test::Q;
using lumeria::test::ReadBytes;
using lumeria::test::TempDir;

namespace {

// The error message of `read`; empty when it succeeded.
std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
        return {};
    } catch (const imp::EImportError& e) {
        return e.what();
    }
}

// What the tests hold the reading of a hostile input to: 256 MiB above what
// the process held before, 64 times the largest book file.
constexpr std::uint64_t kMemoryBound = 256u << 20;

void ExpectParts(const std::string& message, const std::vector<std::string>& parts) {
    ASSERT_FALSE(message.empty());
    for (const auto& part : parts)
        EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' not in: " << message;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// One USFM file read into a builder of its own.
struct TUsfmRead {
    std::vector<std::string> warnings;
    imp::TImportLog log;
    imp::TBibleBuilder builder{log};

    TUsfmRead() {
        log.warning = [this](const QString& text) { warnings.push_back(text.toStdString()); };
    }
    std::string Read(const std::string& text) {
        imp::TUsfmReader reader(builder, log);
        return ErrorOf([&] {
            reader.ReadFile(QByteArray::fromStdString(text), QStringLiteral("input.usfm"));
            builder.EndBook();
        });
    }
    // Genesis 1 as read, in Windows-1251.
    std::vector<std::string> Genesis1() const { return builder.Books().books[0].chapters.at(0); }
};

TEST(HostileZip, DamagedOrOversizedEntryIsRefusedNamingIt) {
    TempDir dir;
    const std::string genesis = "\\id GEN\n\\c 1\n\\v 1 В начале сотворил Бог небо и землю.\n";
    struct Case {
        const char* name;
        std::function<void(std::string& zip)> damage;
        std::vector<std::string> message;
    };
    const fs::path file = dir.Path() / "text.zip";
    const auto crcBytes = [&file] {
        int error = 0;
        zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY, &error);
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(zip, 0, 0, &stat);
        zip_discard(zip);
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>((stat.crc >> (8 * i)) & 0xFF);
        return bytes;
    };
    const std::vector<Case> cases = {
        {"one byte of the stored text flipped",
         [](std::string& zip) { zip[zip.find("сотворил") + 1] ^= 1; },
         {"text.zip/usfm/01-GEN.usfm", "damaged", "CRC"}},
        {"a wrong CRC in both headers",
         [&crcBytes](std::string& zip) {
             const std::string crc = crcBytes();
             std::string wrong = crc;
             wrong[0] = static_cast<char>(wrong[0] ^ 1);
             for (std::size_t at; (at = zip.find(crc)) != std::string::npos;)
                 zip.replace(at, 4, wrong);
         },
         {"text.zip/usfm/01-GEN.usfm", "damaged", "CRC"}},
    };
    lumeria::test::WriteZip(file, {{"usfm/01-GEN.usfm", genesis}}, true);
    // The sound archive reads past Genesis to the books it lacks.
    EXPECT_NE(ErrorOf([&] { imp::ReadUsfmZip(Q(file)); }).find("books missing"), std::string::npos);
    const std::string sound = ReadBytes(file);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::string bytes = sound;
        tc.damage(bytes);
        dir.Write("text.zip", bytes);
        ExpectParts(ErrorOf([&] { imp::ReadUsfmZip(Q(file)); }), tc.message);
    }

    // An entry larger than an input file may be: a few kilobytes of zip,
    // refused before any of it is inflated.
    lumeria::test::WriteZip(file, {{"usfm/01-GEN.usfm", genesis + std::string(40u << 20, 'x')}});
    ASSERT_LT(fs::file_size(file), 1u << 20);
    ExpectParts(InChildWithLimit(kMemoryBound, [&] { return ErrorOf([&] { imp::ReadUsfmZip(Q(file)); }); }),
                {"text.zip/usfm/01-GEN.usfm", "larger than 16777216 bytes"});
}

TEST(HostileUsfm, CharacterMarkersClosedInAnyOrder) {
    // Closing markers are matched by a count of the open ones: these are the
    // ways a closing marker can meet them.
    struct Case {
        const char* name;
        std::string verse;
        std::string text;    // verse 1 as read, or
        std::string message; // a part of the error
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"a closing marker closes the ones opened inside it", "\\add a \\nd b\\add* c", "a b c", {}, {}},
        {"one that closes nothing is left out", "\\add a\\nd* b\\add*", "a b", {}, "\\nd* closes nothing"},
        {"the same marker nested", "\\add a \\+add b\\+add* c\\add* d", "a b c d", {}, {}},
        {"what stays open after one that closed nothing is named",
         "\\add a \\nd* b",
         {},
         "\\add opened here is not closed",
         {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        TUsfmRead usfm;
        const std::string error = usfm.Read("\\id GEN\n\\c 1\n\\v 1 " + tc.verse + "\n");
        if (!tc.message.empty()) {
            EXPECT_NE(error.find(tc.message), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        EXPECT_EQ(usfm.Genesis1(), std::vector<std::string>{tc.text});
        EXPECT_EQ(usfm.warnings.size(), tc.warning.empty() ? 0u : 1u);
        if (!tc.warning.empty() && !usfm.warnings.empty()) {
            EXPECT_NE(usfm.warnings[0].find(tc.warning), std::string::npos) << usfm.warnings[0];
        }
    }
}

TEST(HostileUsfm, CancelIsSeenWithinABook) {
    // A fault after verse 300 of one long chapter: a reader that looks at
    // the cancel only between books meets the fault first.
    std::string text = "\\id GEN\n\\c 1\n";
    for (int v = 1; v <= 300; ++v)
        text += "\\v " + std::to_string(v) + " стих\n";
    text += "\\v 1 again\n";
    TUsfmRead usfm;
    usfm.log.cancelled = [] { return true; };
    imp::TUsfmReader reader(usfm.builder, usfm.log);
    EXPECT_THROW(reader.ReadFile(QByteArray::fromStdString(text), QStringLiteral("input.usfm")),
                 imp::EImportCancelled);
}

// The four ways a verse longer than the verse limit comes: in one piece of
// 64 MiB, or in small pieces that add up past the limit. Each is refused
// while it is read, holding far less than the verse.
class HostileVerse : public ::testing::Test {
protected:
    // Writes `text` as the whole input of `format` and reads it.
    std::string Read(const std::string& format, const std::string& text) {
        const fs::path input = dir.Path() / format;
        fs::remove_all(input);
        if (format == "usfm" || format == "text") {
            dir.Write(format + "/01-Gen." + (format == "usfm" ? "usfm" : "txt"), text);
        } else {
            dir.Write(format, text);
        }
        return InChildWithLimit(kMemoryBound, [&] {
            return ErrorOf([&] {
                if (format == "usfm")
                    imp::ReadUsfmFolder(Q(input));
                else if (format == "text")
                    imp::ReadTextFolder(Q(input));
                else if (format == "osis")
                    imp::ReadOsis(Q(input));
                else
                    imp::ReadZefania(Q(input));
            });
        });
    }

    static std::string Wrap(const std::string& format, const std::string& verse) {
        if (format == "usfm")
            return "\\id GEN\n\\c 1\n\\v 1 " + verse + "\n";
        if (format == "text")
            return "Gen 1:1 " + verse + "\n";
        if (format == "osis")
            return "<osis><verse osisID=\"Gen.1.1\">" + verse + "</verse></osis>\n";
        return "<XMLBIBLE><BIBLEBOOK bnumber=\"1\"><CHAPTER cnumber=\"1\"><VERS vnumber=\"1\">" + verse +
               "</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>\n";
    }

    TempDir dir;
};

TEST_F(HostileVerse, RefusedAsSoonAsItPassesTheLimit) {
    const std::string huge(64u << 20, 'x');
    struct Case {
        std::string format;
        std::string verse;
        std::vector<std::string> message;
    };
    const std::vector<Case> cases = {
        {"usfm", huge, {"01-Gen.usfm", "larger than 16777216 bytes, the limit for one input file"}},
        {"text", huge, {"01-Gen.txt:1", "longer than"}},
        {"osis", huge, {"osis:1", "text without markup longer than 1048576 bytes"}},
        {"zefania", huge, {"zefania:1", "text without markup longer than 1048576 bytes"}},
        {"usfm", Repeat("\\add xxxxxxxxx\\add* ", 7000), {"01-Gen.usfm:3", "Бытие (GEN) 1:1", "65536 bytes"}},
        {"osis", Repeat("<hi>xxxxxxxxx</hi> ", 7000), {"osis:1", "Бытие (Gen) 1:1", "65536 bytes"}},
        {"zefania", Repeat("<STYLE>xxxxxxxxx</STYLE> ", 7000), {"zefania:1", "Бытие (1) 1:1", "65536 bytes"}},
        // Blanks at the ends of a Zefania verse are layout: a verse at the
        // limit with blanks after it is read (to the books missing), and
        // refused when text follows them.
        {"zefania", std::string(65536, 'x') + Repeat(" <BR/> ", 20000), {"books missing"}},
        {"zefania",
         std::string(65536, 'x') + Repeat(" <BR/> ", 20000) + "y",
         {"Бытие (1) 1:1", "65536 bytes"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.format + " verse of " + std::to_string(tc.verse.size()) + " bytes");
        ExpectParts(Read(tc.format, Wrap(tc.format, tc.verse)), tc.message);
    }
}

TEST(HostileXml, GuardRefusesWhatTheReaderWouldChokeOn) {
    TempDir dir;
    std::string attributes;
    for (int i = 0; i < 40000; ++i)
        attributes += " a" + std::to_string(i) + "=\"1\"";
    const std::string nul = std::string("\n<verse osisID=\"Gen.1.1\">te") + '\0' + "xt</verse>\n";
    struct Case {
        const char* name;
        std::string format;
        std::string xml;
        std::vector<std::string> message;
    };
    const std::vector<Case> cases = {
        {"40,000 attributes on the root",
         "osis",
         "<osis" + attributes + "/>",
         {"bible.xml:1", "more than 256 attributes"}},
        {"40,000 attributes on the root",
         "zefania",
         "<XMLBIBLE" + attributes + "/>",
         {"bible.xml:1", "more than 256 attributes"}},
        {"40,000 attributes inside",
         "osis",
         "<osis>\n<verse osisID=\"Gen.1.1\"" + attributes + ">x</verse></osis>",
         {"bible.xml:2", "more than 256 attributes"}},
        {"a NUL in a verse",
         "osis",
         "<?xml version=\"1.0\"?>\n<osis>" + nul + "</osis>",
         {"bible.xml:3", "a NUL character"}},
        {"a NUL in a verse",
         "zefania",
         "<XMLBIBLE>\n<BIBLEBOOK bnumber=\"1\"><CHAPTER cnumber=\"1\">\n<VERS vnumber=\"1\">a" +
             std::string(1, '\0') + "</VERS></CHAPTER></BIBLEBOOK></XMLBIBLE>",
         {"bible.xml:3", "a NUL character"}},
        {"a comment of 2 MiB",
         "osis",
         "<osis><!--" + std::string(2u << 20, 'c') + "--></osis>",
         {"bible.xml:1", "a comment longer than 1048576 bytes"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.format + ": " + tc.name);
        const fs::path file = dir.Write("bible.xml", tc.xml);
        ExpectParts(ErrorOf([&] {
                        if (tc.format == "osis")
                            imp::ReadOsis(Q(file));
                        else
                            imp::ReadZefania(Q(file));
                    }),
                    tc.message);
    }
    // The root is still told when what is refused comes after it.
    dir.Write("bible.xml", cases[3].xml);
    EXPECT_EQ(imp::XmlRootName(Q(dir.Path() / "bible.xml")), QStringLiteral("osis"));
}

TEST(HostileXml, GuardReadsSixteenBitFiles) {
    // In UTF-16 the letter "м" (U+043C) has a byte '<' (0x3C): the guard
    // must look at characters, not bytes.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<osis><verse osisID=\"Gen.1.1\" a=\"м\">мама мыла "
        "раму</verse></osis>\n");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        QByteArray bytes = encoder.encode(xml);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        imp::TImportLog log;
        imp::TBibleBuilder builder(log);
        ASSERT_EQ(ErrorOf([&] {
                      imp::ReadOsisDocument(buffer, QStringLiteral("bible.xml"), builder, log);
                      builder.EndBook();
                  }),
                  "");
        EXPECT_EQ(builder.Books().books[0].chapters.at(0).at(0), lumeria::Cp1251("мама мыла раму"));
    }
}

// A copy of the installed KJV module under another name, in a library of
// the test's own, for the tests to damage.
class HostileSword : public ::testing::Test {
protected:
    void SetUp() override {
        if (!imp::SwordAvailable())
            GTEST_SKIP() << "built without libsword";
        const fs::path kjv = "/usr/share/sword/modules/texts/ztext/engKJV2006eb";
        if (!fs::exists("/usr/share/sword/mods.d/engKJV2006eb.conf") || !fs::is_directory(kjv))
            GTEST_SKIP() << "the SWORD module sword-text-kjv is not installed";
        std::string conf = ReadBytes("/usr/share/sword/mods.d/engKJV2006eb.conf");
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"[engKJV2006eb]", "[LumeriaHostile]"},
              {"modules/texts/ztext/engKJV2006eb/", "modules/texts/ztext/hostile/"}}) {
            const std::size_t at = conf.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            conf.replace(at, from.size(), to);
        }
        dir.Write("library/mods.d/hostile.conf", conf);
        fs::create_directories(Data());
        for (const auto& entry : fs::directory_iterator(kjv))
            fs::copy_file(entry.path(), Data() / entry.path().filename());
    }

    fs::path Data() const { return dir.Path() / "library/modules/texts/ztext/hostile"; }

    std::string Import() {
        const QString conf = Q(dir.Path() / "library/mods.d/hostile.conf");
        return InChildWithLimit(kMemoryBound, [&] { return ErrorOf([&] { imp::ReadSword(conf); }); });
    }

    // Rewrites the little-endian number of `width` bytes at `offset` of a
    // data file.
    void Patch(const std::string& name, std::size_t offset, std::uint32_t value, int width = 4) const {
        std::string bytes = ReadBytes(Data() / name);
        ASSERT_LE(offset + static_cast<std::size_t>(width), bytes.size());
        for (int i = 0; i < width; ++i)
            bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        dir.Write(fs::relative(Data() / name, dir.Path()).string(), bytes);
    }

    static std::uint32_t Number(const std::string& bytes, std::size_t at) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return n;
    }

    // Rewrites the text of block n of the Old Testament: `edit` changes it
    // (keeping its length) given the offset and size of each verse in it; the
    // block is compressed again and put at the end of ot.bzz.
    void EditBlock(
        std::uint32_t n,
        const std::function<void(std::string& text,
                                 const std::vector<std::pair<std::size_t, std::size_t>>& verses)>& edit) {
        const std::string index = ReadBytes(Data() / "ot.bzv");
        std::vector<std::pair<std::size_t, std::size_t>> verses;
        for (std::size_t at = 0; at + 10 <= index.size(); at += 10) {
            const std::size_t size = static_cast<unsigned char>(index[at + 8]) |
                                     static_cast<std::size_t>(static_cast<unsigned char>(index[at + 9])) << 8;
            if (Number(index, at) == n && size > 0)
                verses.emplace_back(Number(index, at + 4), size);
        }
        const std::string blocks = ReadBytes(Data() / "ot.bzs");
        std::string data = ReadBytes(Data() / "ot.bzz");
        const std::uint32_t length = Number(blocks, n * 12 + 8);
        // qUncompress takes zlib data after the length, four bytes big-endian.
        QByteArray packed(4, '\0');
        for (int i = 0; i < 4; ++i)
            packed[i] = static_cast<char>((length >> (8 * (3 - i))) & 0xFF);
        packed += QByteArray::fromStdString(data.substr(Number(blocks, n * 12), Number(blocks, n * 12 + 4)));
        std::string text = qUncompress(packed).toStdString();
        ASSERT_EQ(text.size(), length);
        edit(text, verses);
        const QByteArray again = qCompress(QByteArray::fromStdString(text)).mid(4);
        Patch("ot.bzs", n * 12, static_cast<std::uint32_t>(data.size()));
        Patch("ot.bzs", n * 12 + 4, static_cast<std::uint32_t>(again.size()));
        data += again.toStdString();
        dir.Write(fs::relative(Data() / "ot.bzz", dir.Path()).string(), data);
    }

    TempDir dir;
};

TEST_F(HostileSword, DamagedModuleIsRefusedBeforeTheLibraryReadsIt) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::vector<std::string> message;
    };
    // ot.bzs: start, size and length of each block (12 bytes); ot.bzv: block,
    // offset and size of each verse (4, 4 and 2 bytes).
    const std::vector<Case> cases = {
        {"garbage in place of the compressed data",
         [this] {
             std::string bytes = ReadBytes(Data() / "ot.bzz");
             std::mt19937 random(7);
             for (char& byte : bytes)
                 byte = static_cast<char>(random() & 0xFF);
             dir.Write(fs::relative(Data() / "ot.bzz", dir.Path()).string(), bytes);
         },
         {"hostile/ot.bzz", "does not decompress", "the module is damaged"}},
        {"a block 4 GB long",
         [this] { Patch("ot.bzs", 12 + 8, 0xFFFFFFF0u); },
         {"ot.bzs", "block 1 is given"}},
        {"a block past the end of the data",
         [this] { Patch("ot.bzs", 12, 0x7FFFFFFFu); },
         {"ot.bzs", "block 1 lies past the end of ot.bzz"}},
        {"a verse in a block that is not there",
         [this] { Patch("ot.bzv", 3 * 10, 5000); },
         {"ot.bzv", "entry 3 names block 5000 of 40"}},
        {"a verse past the end of its block",
         [this] { Patch("ot.bzv", 3 * 10 + 4, 0x00FFFFFFu); },
         {"ot.bzv", "entry 3 points past the end of its block"}},
        {"an index cut short",
         [this] { fs::resize_file(Data() / "ot.bzv", fs::file_size(Data() / "ot.bzv") - 3); },
         {"ot.bzv", "no whole number of 10-byte entries"}},
        // Blocks that decompress as their index says but hold blanks, as a
        // module whose data cannot be read gives.
        {"a book with no text",
         [this] { EditBlock(1, [](std::string& text, const auto&) { text.assign(text.size(), ' '); }); },
         {"Бытие (Gen)", "51 of the first 51 verses read are empty"}},
        {"a short book with no text (Obadiah, block 31)",
         [this] { EditBlock(31, [](std::string& text, const auto&) { text.assign(text.size(), ' '); }); },
         {"Авдий (Obad)", "every verse of the book is empty"}},
        {"one verse in ten empty",
         [this] {
             EditBlock(1, [](std::string& text, const auto& verses) {
                 for (std::size_t i = 0; i < verses.size(); i += 10)
                     text.replace(verses[i].first, verses[i].second, std::string(verses[i].second, ' '));
             });
         },
         {"hostile.conf", "verses read are empty"}},
    };
    const std::string sound = ReadBytes(Data() / "ot.bzz");
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        for (const char* name : {"ot.bzs", "ot.bzv", "ot.bzz"})
            fs::copy_file("/usr/share/sword/modules/texts/ztext/engKJV2006eb/" + std::string(name),
                          Data() / name, fs::copy_options::overwrite_existing);
        tc.damage();
        ExpectParts(Import(), tc.message);
    }
}

} // namespace
