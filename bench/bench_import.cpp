// Reading the whole real text in each input format the import takes. The
// per-book text folder of the shared test data is converted at start into a
// USFM folder, a USFM zip, an OSIS file and a Zefania file in a temporary
// folder (nothing is kept), and each is read in full with the import's
// checks, as lumeria-import does before it writes anything. The USFM, OSIS
// and Zefania inputs carry headings, notes and Psalm titles (and the
// Zefania one a Strong's number a verse), which the readers keep in the
// text's layer.
//
// Each format should read within 3 times the time of the text folder
// (BM_ReadTextFolder).
//
// BM_ImportKjvModule imports the installed King James SWORD module
// (sword-text-kjv) into a text of the library, as lumeria-import does:
// read through libsword with its notes, titles, words of Jesus and Strong's
// numbers, and written. Its time is compared with the same benchmark built
// from a tree before the layer was kept (the KJV import with its layer at
// most 1.5 times the import without).
//
// The BM_Hostile* cases, which need no real text, time inputs made to cost a
// reader time out of all proportion to their size; each must be refused (or
// read) in well under a second.
#include "bench_text.h"
#include "format_writer.h"
#include "import/builder.h"
#include "import/importer.h"
#include "import/library.h"
#include "import/osis.h"
#include "import/sword.h"
#include "import/usfm.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void ReadAll(benchmark::State& state, const std::filesystem::path& input) {
    const QString path = QString::fromStdString(input.string());
    std::int64_t verses = 0;
    for (auto _ : state) {
        const lumeria::import::TImportedBible bible = lumeria::import::ReadInput(path);
        verses += bible.VerseCount();
    }
    state.SetItemsProcessed(verses);
}

// Reads `input` with `read` in each iteration; the run fails unless it is
// refused.
template <typename F> void Refused(benchmark::State& state, F read) {
    for (auto _ : state) {
        try {
            read();
            state.SkipWithError("the hostile input was not refused");
            return;
        } catch (const lumeria::import::EImportError&) {
        }
    }
}

void RegisterHostile(const lumeria::test::TempDir& dir) {
    // 1 MB of USFM: 50,000 character markers left open, then 100,000
    // closing markers that close none of them.
    std::string usfm = "\\id GEN\n\\c 1\n\\v 1 ";
    for (int i = 0; i < 50000; ++i)
        usfm += "\\add x ";
    for (int i = 0; i < 100000; ++i)
        usfm += "\\nd* ";
    benchmark::RegisterBenchmark("BM_HostileUsfmClosingMarkers", [usfm](benchmark::State& state) {
        Refused(state, [&usfm] {
            const lumeria::import::TImportLog log;
            lumeria::import::TBibleBuilder builder(log);
            lumeria::import::TUsfmReader(builder, log)
                .ReadFile(QByteArray::fromStdString(usfm), QStringLiteral("bench.usfm"));
        });
    })->Unit(benchmark::kMillisecond);

    // The words of Jesus opened 20,000 times over, then 998 verses, each
    // opening a character marker inside a note and outside: the spans that
    // run on over a verse are marked in each, at no cost for each one open.
    // The words before a reference are looked at for a book's name four at
    // most.
    std::string spans = "\\id GEN\n\\c 1\n\\v 1 ";
    for (int i = 0; i < 20000; ++i)
        spans += "\\wj \\add x ";
    for (int v = 2; v < 1000; ++v)
        spans += "\\v " + std::to_string(v) + " y \\f + \\+it a \\+bd* b\\f* \\+it z ";
    // And a cross reference of 30,000 words before its one reference.
    spans += "\\c 2\n\\v 1 x\\x - \\xt ";
    for (int i = 0; i < 30000; ++i)
        spans += "a ";
    spans += "Ps 23:1\\x*\n";
    benchmark::RegisterBenchmark("BM_HostileUsfmOpenSpans", [spans](benchmark::State& state) {
        Refused(state, [&spans] {
            const lumeria::import::TImportLog log;
            lumeria::import::TBibleBuilder builder(log);
            lumeria::import::TUsfmReader(builder, log)
                .ReadFile(QByteArray::fromStdString(spans), QStringLiteral("bench.usfm"));
        });
    })->Unit(benchmark::kMillisecond);

    // A zip of some 60 KB holding one entry of 60 MiB.
    const std::filesystem::path zip = dir.Path() / "bomb.zip";
    lumeria::test::WriteZip(zip, {{"01-GEN.usfm", "\\id GEN\n" + std::string(60u << 20, 'x')}});
    benchmark::RegisterBenchmark("BM_HostileUsfmZipEntry", [zip](benchmark::State& state) {
        Refused(state, [&zip] { lumeria::import::ReadUsfmZip(QString::fromStdString(zip.string())); });
    })->Unit(benchmark::kMillisecond);

    // An OSIS root element with 40,000 attributes, and an OSIS verse of
    // 64 MiB.
    std::string attributes = "<osis";
    for (int i = 0; i < 40000; ++i)
        attributes += " a" + std::to_string(i) + "=\"1\"";
    const std::filesystem::path many = dir.Write("attributes.xml", attributes + "/>");
    const std::filesystem::path verse = dir.Write(
        "verse.xml", "<osis><verse osisID=\"Gen.1.1\">" + std::string(64u << 20, 'x') + "</verse></osis>");
    for (const auto& [name, file] :
         {std::pair{"BM_HostileOsisAttributes", many}, {"BM_HostileOsisVerse", verse}}) {
        const std::filesystem::path path = file;
        benchmark::RegisterBenchmark(name, [path](benchmark::State& state) {
            Refused(state, [&path] { lumeria::import::ReadOsis(QString::fromStdString(path.string())); });
        })->Unit(benchmark::kMillisecond);
    }
}

void RegisterSword(const lumeria::test::TempDir& dir) {
    if (!lumeria::import::SwordAvailable() ||
        !std::filesystem::exists("/usr/share/sword/mods.d/engKJV2006eb.conf"))
        return;
    const QString books = QString::fromStdString((dir.Path() / "Books").string());
    benchmark::RegisterBenchmark("BM_ImportKjvModule", [books](benchmark::State& state) {
        for (auto _ : state) {
            const lumeria::import::TImportSummary summary = lumeria::import::ImportText(
                QStringLiteral("sword:engKJV2006eb"), books, QStringLiteral("kjv"), {}, {});
            benchmark::DoNotOptimize(summary.books);
        }
    })->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    lumeria::test::TempDir dir;
    RegisterHostile(dir);
    RegisterSword(dir);
    const std::filesystem::path source = lumeria::test::BenchSourceText("bench_import");
    if (source.empty()) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    try {
        const auto books = lumeria::test::ReadSourceBooks(source);
        lumeria::test::WriteUsfmFolder(books, dir.Path() / "usfm");
        lumeria::test::WriteUsfmZip(books, dir.Path() / "synodal.zip");
        lumeria::test::WriteOsis(books, dir.Path() / "synodal.xml");
        lumeria::test::WriteZefania(books, dir.Path() / "zefania.xml");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_import: converting the text failed: %s\n", e.what());
        return 1;
    }

    const struct {
        const char* name;
        std::filesystem::path input;
    } inputs[] = {
        {"BM_ReadTextFolder", source},
        {"BM_ReadUsfmFolder", dir.Path() / "usfm"},
        {"BM_ReadUsfmZip", dir.Path() / "synodal.zip"},
        {"BM_ReadOsis", dir.Path() / "synodal.xml"},
        {"BM_ReadZefania", dir.Path() / "zefania.xml"},
    };
    for (const auto& input : inputs) {
        const std::filesystem::path path = input.input;
        benchmark::RegisterBenchmark(input.name, [path](benchmark::State& state) {
            ReadAll(state, path);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
