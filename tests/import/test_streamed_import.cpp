// The import writes each book as soon as it has been read, so that it holds
// one book's text at a time, whatever the size of the input; the new set
// still takes the old one's place all or nothing.
#include "format_writer.h"
#include "import/importer.h"
#include "import/sword.h"
#include "memory_limit.h"
#include "qt_path.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace imp = lumeria::import;
namespace fs = std::filesystem;
using lumeria::test::InChildMeasured;
using lumeria::test::Q;
using lumeria::test::ReadBytes;
using lumeria::test::TempDir;

namespace {

const std::string kOldBook = "old\r\n\r\nverse\r\nold\r\n";

// The folder's files by name, with their bytes.
std::map<std::string, std::string> Content(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

int BookFiles(const fs::path& folder) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        count += name.rfind("Book", 0) == 0 && entry.path().extension() == ".boo";
    }
    return count;
}

// What an import leaves beside the books folder `books` besides it.
std::vector<std::string> Beside(const fs::path& books) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(books.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("." + books.filename().string(), 0) == 0)
            names.push_back(name);
    }
    return names;
}

std::string ErrorOf(const std::function<void()>& run) {
    try {
        run();
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

class StreamedImport : public ::testing::TestWithParam<std::string> {
protected:
    fs::path Out() const { return dir.Path() / "Books"; }

    void WriteOldSet() const {
        fs::remove_all(Out());
        for (int n = 1; n <= 66; ++n)
            dir.Write("Books/Book" + std::to_string(n) + ".boo", kOldBook);
        dir.Write("Books/notes.txt", "the user's own file");
    }

    QString Input() {
        if (GetParam() == "sword")
            return QStringLiteral("sword:engKJV2006eb");
        return Q(lumeria::test::WriteMadeUpText(GetParam(), dir.Path() / "in", 2, 3, "слово"));
    }

    TempDir dir;
};

// Each book is in the new folder by the time its reading is reported, and
// the old set is replaced only at the end; a cancel or a fault after half
// the books leaves the old set and nothing beside it.
TEST_P(StreamedImport, EachBookIsWrittenAsItIsRead) {
    if (GetParam() == "sword" && !imp::SwordAvailable())
        GTEST_SKIP() << "built without libsword";
    if (GetParam() == "sword" && !fs::exists("/usr/share/sword/mods.d/engKJV2006eb.conf"))
        GTEST_SKIP() << "the SWORD module engKJV2006eb is not installed (sword-text-kjv)";
    const QString input = Input();
    const fs::path building = dir.Path() / ".Books.new";

    WriteOldSet();
    std::vector<std::string> seen; // per book read: the books then in the new folder, the old set
    imp::TImportLog log;
    log.progress = [&](const imp::TImportProgress& step) {
        if (step.phase != imp::TImportProgress::EPhase::Reading)
            return;
        const bool oldSetInPlace = ReadBytes(Out() / "Book1.boo") == kOldBook;
        seen.push_back(std::to_string(BookFiles(building)) + (oldSetInPlace ? "" : " (old set gone)"));
    };
    // The KJV turns to UTF-8 in Matthew: the books before it are written
    // again, and each book is still in the new folder when it is reported.
    log.libraryText = GetParam() == "sword";
    ASSERT_EQ(ErrorOf([&] { imp::ImportBible(input, Q(Out()), log); }), "");
    std::vector<std::string> expected;
    for (int k = 1; k <= 66; ++k)
        expected.push_back(std::to_string(k));
    EXPECT_EQ(seen, expected);
    const auto written = Content(Out());
    // The KJV's books carry notes and Strong's numbers: each has its layer
    // file beside it; the made-up texts have none.
    std::size_t layers = 0;
    for (const auto& file : written)
        layers += file.first.size() > 6 && file.first.substr(file.first.size() - 6) == ".layer" ? 1 : 0;
    EXPECT_EQ(layers, GetParam() == "sword" ? 66u : 0u);
    EXPECT_EQ(written.size() - layers, 67u);
    EXPECT_EQ(written.at("notes.txt"), "the user's own file");
    EXPECT_NE(written.at("Book1.boo"), kOldBook);
    EXPECT_NE(written.at("Book66.boo"), kOldBook);
    EXPECT_EQ(Beside(Out()), std::vector<std::string>{});

    // Stopped half-way, after 33 books were written.
    WriteOldSet();
    const auto old = Content(Out());
    int read = 0;
    imp::TImportLog stopping;
    stopping.progress = [&read](const imp::TImportProgress& step) {
        read += step.phase == imp::TImportProgress::EPhase::Reading;
    };
    stopping.cancelled = [&read] { return read >= 33; };
    EXPECT_THROW(imp::ImportBible(input, Q(Out()), stopping), imp::EImportCancelled);
    EXPECT_EQ(read, 33);
    EXPECT_EQ(Content(Out()), old);
    EXPECT_EQ(Beside(Out()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, StreamedImport,
                         ::testing::Values("text", "usfm", "zip", "osis", "zefania", "sword"));

// A fault found after most books were written (the last book missing): the
// old set stays, and nothing of the new one is left.
TEST(StreamedImportFault, ABookMissingAtTheEndLeavesTheOldSet) {
    TempDir dir;
    const fs::path input = lumeria::test::WriteMadeUpText("text", dir.Path() / "in", 2, 3, "слово");
    fs::remove(input / "66-Rev.txt");
    for (int n = 1; n <= 66; ++n)
        dir.Write("Books/Book" + std::to_string(n) + ".boo", kOldBook);
    const auto old = Content(dir.Path() / "Books");
    const std::string error = ErrorOf([&] { imp::ImportBible(Q(input), Q(dir.Path() / "Books")); });
    EXPECT_NE(error.find("(Rev)"), std::string::npos) << error;
    EXPECT_EQ(Content(dir.Path() / "Books"), old);
    EXPECT_EQ(Beside(dir.Path() / "Books"), std::vector<std::string>{});
}

// A whole text larger than the bound goes through an import in every format
// read from files taking at most 32 MiB at its peak (eight times the largest
// book file), in a child whose address space may not grow by more; reading
// the same text into memory whole takes more than the bound.
TEST(StreamedImportMemory, AWholeTextLargerThanTheBoundIsImported) {
    if (!lumeria::test::kMemoryLimited)
        GTEST_SKIP() << "memory is not measured under the sanitizers";
    constexpr std::uint64_t kBound = 32u << 20;
    // 66 books of 30 chapters of 280 verses of about 100 bytes: 0.85 MB a
    // book file, 56 MB in all.
    const std::string verse(90, 'w');
    for (const std::string format : {"text", "usfm", "osis", "zefania"}) {
        SCOPED_TRACE(format);
        TempDir dir;
        const fs::path input = lumeria::test::WriteMadeUpText(format, dir.Path(), 30, 280, verse);
        const fs::path out = dir.Path() / "Books";
        const auto import =
            InChildMeasured(kBound, [&] { return ErrorOf([&] { imp::ImportBible(Q(input), Q(out)); }); });
        EXPECT_EQ(import.result, "");
        EXPECT_LT(import.peak, kBound);
        std::cout << format << ": the import took " << (import.peak >> 10) << " KiB at its peak\n";
        std::uintmax_t total = 0;
        for (int n = 1; n <= 66; ++n)
            total += fs::file_size(out / ("Book" + std::to_string(n) + ".boo"));
        EXPECT_GT(total, kBound + kBound / 2);
        if (format == "text") {
            const auto whole =
                InChildMeasured(4 * kBound, [&] { return ErrorOf([&] { (void)imp::ReadInput(Q(input)); }); });
            EXPECT_GT(whole.peak, kBound) << whole.result << ": the whole text fits in the bound";
            std::cout << "the whole text read into memory took " << (whole.peak >> 10) << " KiB\n";
        }
    }
}

} // namespace
