// The memory the study pane takes: the resident memory the process gains
// when the pane opens a commentary of the library and shows an entry,
// printed against the size of the commentary's store files. The stores are
// read by seek, so the gain should be the book's table and the entry on
// show, not the files. MHCC and Spurgeon's Treasury of David, imported at
// start from the Debian modules into a library of the program's own (those
// not installed are left out, with a note); for Spurgeon also its longest
// Psalm entry, looked for in the store. Prints its figures (not a Google
// Benchmark program).
#include "core/study_texts.h"
#include "import/library.h"
#include "reader_fixture.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "temp_dir.h"
#include "widgets/StudyPane.h"

#include <QApplication>
#include <QTextBrowser>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace lumeria;
using namespace lumeria::app;

namespace {

constexpr int kPsalms = 19;

struct TCommentaryCase {
    QString id;
    QString folder;
    TVerseRef shown;                    // the entry measured
    std::size_t bytes = 0;              // the measured entry's markup
    int lastChapter = 0, lastVerse = 0; // the end of its range
};

struct TFixture {
    test::TempDir dir;
    QString books;
    std::vector<TCommentaryCase> commentaries;
};
TFixture* gFixture = nullptr;

bool ModuleInstalled(const char* conf) {
    return std::filesystem::exists(std::string("/usr/share/sword/mods.d/") + conf);
}

// The resident memory of the process, in bytes.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::uintmax_t FolderBytes(const QString& folder) {
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString()))
        if (entry.is_regular_file())
            total += entry.file_size();
    return total;
}

// The entry with the most markup the commentary has on the Psalms.
TCommentaryCase LongestPsalmEntry(const QString& id, const QString& folder) {
    const TCommentary commentary(folder.toStdString());
    TCommentaryCase found{id, folder, {}, 0};
    for (const TCommentaryRange& range : commentary.Ranges(kPsalms)) {
        const TVerseRef here{kPsalms, range.chapter, range.verse};
        if (range.verse > 0) {
            const auto entry = commentary.EntryFor(kPsalms, range.chapter, range.verse);
            if (entry && entry->markup.size() > found.bytes) {
                found.bytes = entry->markup.size();
                found.shown = here;
                found.lastChapter = entry->lastChapter;
                found.lastVerse = entry->lastVerse;
            }
        }
    }
    return found;
}

void ShowAndPaint(TStudyPane& pane, const TVerseRef& verse) {
    pane.ShowVerse("KJV", verse);
    pane.View()->viewport()->repaint();
}

// The memory the pane takes for a commentary opened and Psalm 23:1 shown,
// and then for the longest entry when it is another one.
void ReportPaneMemory() {
    TStudyPane pane;
    pane.resize(420, 900);
    pane.show();
    QApplication::processEvents();
    const auto report = [](const TCommentaryCase& c, const char* what, std::size_t before) {
        std::fprintf(stdout, "%s %s: resident memory %+.2f MB; the store's files %.2f MB\n", qPrintable(c.id),
                     what, (static_cast<double>(ResidentBytes()) - static_cast<double>(before)) / 1e6,
                     static_cast<double>(FolderBytes(c.folder)) / 1e6);
    };
    for (const TCommentaryCase& c : gFixture->commentaries) {
        malloc_trim(0);
        std::size_t before = ResidentBytes();
        pane.SetCommentaries({{c.id, c.id, c.folder}});
        ShowAndPaint(pane, {kPsalms, 23, 1});
        QApplication::processEvents();
        report(c, "opened, Ps 23:1 shown", before);
        if (c.shown != TVerseRef{kPsalms, 23, 1}) {
            malloc_trim(0);
            before = ResidentBytes();
            ShowAndPaint(pane, c.shown);
            report(c,
                   ("Ps " + std::to_string(c.shown.chapter) + ":" + std::to_string(c.shown.verse) +
                    " shown after it, its first part drawn")
                       .c_str(),
                   before);
            // The rest of a long entry is drawn while the program is idle.
            for (qsizetype drawn = -1; drawn != pane.ShownText().size();) {
                drawn = pane.ShownText().size();
                for (int i = 0; i < 10; ++i)
                    QApplication::processEvents();
            }
            const std::string what = "Ps " + std::to_string(c.shown.chapter) + ":" +
                                     std::to_string(c.shown.verse) + " (to " + std::to_string(c.lastChapter) +
                                     ":" + std::to_string(c.lastVerse) + ", " + std::to_string(c.bytes) +
                                     " bytes of markup) drawn whole";
            report(c, what.c_str(), before);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication();
    SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "bench_study_memory: %s\n", text.toLocal8Bit().constData());
        std::exit(2);
    });
    TFixture fixture;
    gFixture = &fixture;
    fixture.books = QString::fromStdString((fixture.dir.Path() / "Books").string());
    std::filesystem::create_directories(fixture.dir.Path() / "Books");
    test::RedirectSettings(QString::fromStdString((fixture.dir.Path() / "config").string()));
    struct TModule {
        const char* conf;
        const char* input;
        const char* id;
    };
    for (const TModule& m :
         {TModule{"mhcc.conf", "sword:MHCC", "mhcc"}, TModule{"tdavid.conf", "sword:TDavid", "tdavid"}}) {
        if (!ModuleInstalled(m.conf)) {
            std::fprintf(stderr, "bench_study_memory: the SWORD module %s is not installed; left out\n",
                         m.conf);
            continue;
        }
        const QString id = QString::fromLatin1(m.id);
        try {
            import::ImportText(QString::fromLatin1(m.input), fixture.books, id, {});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_study_memory: the import of %s failed: %s\n", m.input, e.what());
            return 1;
        }
        const QString folder = import::TextFolder(fixture.books, id);
        if (id == QLatin1String("tdavid"))
            fixture.commentaries.push_back(LongestPsalmEntry(id, folder));
        else
            fixture.commentaries.push_back({id, folder, {kPsalms, 23, 1}, 0});
    }
    ReportPaneMemory();
    return 0;
}
