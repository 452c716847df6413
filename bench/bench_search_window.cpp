// The search window with every verse in its list: the query "и" (in some
// 23,000 verses) shown, the list painted, and a jump to the middle of the
// list painted. The real text is imported once at start into a temporary
// folder; runs on the offscreen platform.
#include "import/importer.h"
#include "support/Guard.h"
#include "temp_dir.h"
#include "windows/SearchWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace lumeria::app;

namespace {

lumeria::app::TSearchWindow* gWindow = nullptr;

// Runs the query and paints the list as the user would see it.
void BM_CommonWordShownAndPainted(benchmark::State& state) {
    for (auto _ : state) {
        gWindow->Query->setText(QStringLiteral("и"));
        gWindow->RunSearch();
        gWindow->Results->viewport()->repaint();
    }
    state.counters["rows"] = gWindow->Model().rowCount();
}

// A jump from the top of the long list to its middle and back, each painted.
void BM_ScrollThroughTheLongList(benchmark::State& state) {
    gWindow->Query->setText(QStringLiteral("и"));
    gWindow->RunSearch();
    const auto& model = gWindow->Model();
    const QModelIndex middle = model.index(model.rowCount() / 2, 0);
    const QModelIndex top = model.index(0, 0);
    for (auto _ : state) {
        gWindow->Results->scrollTo(middle, QAbstractItemView::PositionAtTop);
        gWindow->Results->viewport()->repaint();
        gWindow->Results->scrollTo(top, QAbstractItemView::PositionAtTop);
        gWindow->Results->viewport()->repaint();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    lumeria::app::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::exit(2);
    });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const std::filesystem::path source = std::filesystem::path(LUMERIA_TEST_DATA_DIR) / "synodal";
    if (!std::filesystem::is_directory(source)) {
        std::fprintf(stderr, "bench_search_window: the real text is not there (%s); nothing to measure\n",
                     source.string().c_str());
        return 0;
    }
    lumeria::test::TempDir dir;
    // The window's settings go to the temporary folder, never the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((dir.Path() / "config").string()));
    qputenv("XDG_CACHE_HOME", (dir.Path() / "cache").string().c_str());
    const auto books = dir.Path() / "Books";
    lumeria::import::ImportBible(QString::fromStdString(source.string()),
                                 QString::fromStdString(books.string()));

    lumeria::app::TSearchWindow window((books / "Book%d.boo").string(), [] { return 1; },
                                       [](int, int, int, int) {});
    window.resize(700, 500);
    window.show();
    // The index and its word forms ready, so nothing runs beside the
    // measurements and every query finds the same rows.
    while (!window.AreWordFormsReady())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    gWindow = &window;

    benchmark::RegisterBenchmark("BM_CommonWordShownAndPainted", BM_CommonWordShownAndPainted)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScrollThroughTheLongList", BM_ScrollThroughTheLongList)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
