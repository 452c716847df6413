// The study pane: the entry shown once the selection changes (a frame is
// 16 ms), for Matthew Henry's commentary on John 1 (two entries on
// passages, one after the other) and for Spurgeon's longest entry, Psalm
// 119 of the KJV (the Synodal Psalm 118), against a shorter one; and a
// Strong's entry shown on a click of a tagged word. Each is timed up to the
// pane painted.
//
// The main text is the shared Synodal text, imported at start; the Debian
// modules sword-comm-mhcc, sword-comm-tdavid and sword-dict-strongs-greek
// are imported beside it. Everything lives in a private folder.
#include "import/library.h"
#include "lumeria_access.h"
#include "reader_fixture.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "temp_dir.h"
#include "widgets/DictionaryPage.h"
#include "widgets/StudyPane.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTextBrowser>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace lumeria::app;
using lumeria::test::Parts;

namespace {

struct Fixture {
    lumeria::test::TempDir dir;
    QString books, config;
    Fixture() {
        books = QString::fromStdString((dir.Path() / "Books").string());
        config = QString::fromStdString((dir.Path() / "config").string());
        namespace import = lumeria::import;
        import::ImportText(QStringLiteral(LUMERIA_TEST_DATA_DIR "/synodal"), books,
                           QString::fromLatin1(import::kMainTextId), {});
        import::ImportText(QStringLiteral("sword:MHCC"), books, QStringLiteral("mhcc"), {});
        import::ImportText(QStringLiteral("sword:TDavid"), books, QStringLiteral("tdavid"), {});
        import::ImportText(QStringLiteral("sword:StrongsGreek"), books, QStringLiteral("greek"), {});
    }
};

Fixture* gFixture = nullptr;

void WaitExposed(QWidget& w) {
    while (!w.windowHandle() || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

// The window at chapter `chapter` of book `book`, the pane open on
// `commentary`.
std::unique_ptr<TfLumeria> OpenWindow(int book, int chapter, const char* commentary) {
    lumeria::test::RedirectSettings(gFixture->config);
    lumeria::test::WriteSettingsFile(
        QStringLiteral("[General]\nBook=%1\nChapter=%2\n[Study]\nCommentary=%3\n")
            .arg(book)
            .arg(chapter)
            .arg(QLatin1String(commentary))
            .toUtf8());
    auto w = std::make_unique<TfLumeria>(nullptr, gFixture->books);
    w->resize(1280, 800);
    w->show();
    Parts(*w).StudyPane()->show();
    WaitExposed(*w);
    return w;
}

void Select(TfLumeria& w, int verse) {
    TVerseList* list = Parts(w).ListBox();
    const QModelIndex index = list->model()->index(verse - 1, 0);
    list->selectionModel()->select(QItemSelection(index, index), QItemSelectionModel::ClearAndSelect);
}

void Paint(TStudyPane& pane) {
    pane.View()->viewport()->repaint();
}

// The selection moved to verse `first` of `chapter` from verse `second`,
// whose entry differs: the move to `first` timed up to the pane painted
// (the first part of a long entry; the rest follows while idle, untimed,
// with the move back).
void MoveTo(benchmark::State& state, int book, int chapter, int first, int second, const char* commentary,
            const QString& expected) {
    auto w = OpenWindow(book, chapter, commentary);
    TStudyPane& pane = *Parts(*w).StudyPane();
    for (auto _ : state) {
        Select(*w, first);
        Paint(pane);
        state.PauseTiming();
        if (!pane.windowTitle().contains(expected)) {
            state.SkipWithError(qPrintable(QStringLiteral("the pane shows ") + pane.windowTitle()));
            return;
        }
        Select(*w, second);
        Paint(pane);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// John 1:1 (MHCC on 1:1-5) from 1:6 (on 1:6-14).
void BM_MhccEntry(benchmark::State& state) {
    MoveTo(state, 43, 1, 1, 6, "mhcc", QStringLiteral("1:1–5"));
}
BENCHMARK(BM_MhccEntry)->Unit(benchmark::kMillisecond);

// Synodal Psalm 118:1 (Spurgeon on Psalm 119, 1.5 MB of markup) from 118:2,
// which has no entry of its own.
void BM_SpurgeonPsalm119(benchmark::State& state) {
    MoveTo(state, 19, 118, 1, 2, "tdavid", QStringLiteral("KJV 119"));
}
BENCHMARK(BM_SpurgeonPsalm119)->Unit(benchmark::kMillisecond);

// A Strong's-tagged word clicked: G26 and G25 in turn, each painted.
void BM_StrongEntry(benchmark::State& state) {
    auto w = OpenWindow(43, 1, "mhcc");
    TStudyPane& pane = *Parts(*w).StudyPane();
    bool love = false;
    for (auto _ : state) {
        love = !love;
        emit Parts(*w).ListBox()->StrongActivated(love ? QStringLiteral("G26") : QStringLiteral("G25"), {});
        pane.Dictionary()->View()->viewport()->repaint();
    }
    if (!pane.windowTitle().endsWith(QStringLiteral("G25")) &&
        !pane.windowTitle().endsWith(QStringLiteral("G26")))
        state.SkipWithError(qPrintable(QStringLiteral("the pane shows ") + pane.windowTitle()));
}
BENCHMARK(BM_StrongEntry)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lumeria::app::SetUpApplication();
    lumeria::app::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::exit(2);
    });
    if (!QFileInfo(QStringLiteral(LUMERIA_TEST_DATA_DIR "/synodal")).isDir()) {
        std::fprintf(stderr, "needs the shared Synodal text\n");
        return 2;
    }
    for (const char* conf : {"mhcc.conf", "tdavid.conf", "strongsgreek.conf"})
        if (!QFileInfo::exists(QStringLiteral("/usr/share/sword/mods.d/") + QLatin1String(conf))) {
            std::fprintf(stderr, "needs the SWORD modules sword-comm-mhcc, sword-comm-tdavid and "
                                 "sword-dict-strongs-greek\n");
            return 2;
        }
    Fixture fixture;
    gFixture = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
