// The reading window's costs on the longest chapter, Psalm 118 (176 verses):
// showing it, refilling it on a resize, and the baseline these are held to,
// measuring those 176 verses alone in the list's font. (The start of a new
// process is measured by bench_startup.)
//
// The Psalter is read from the shared test data and written, in
// Windows-1251, to a private Books folder at start; nothing is kept.
#include "Application.h"
#include "Guard.h"
#include "Main.h"
#include "VerseList.h"
#include "core/cp1251.h"
#include "reader_fixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPsalm = 118;

// The Psalter as a book file: chapter c holds the verses of Psalm c.
std::string PsalterBook() {
    const std::string path = std::string(LUMERIA_TEST_DATA_DIR) + "/synodal/19-Ps.txt";
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(2);
    }
    std::map<int, std::vector<std::string>> psalms;
    std::string line;
    while (std::getline(in, line)) {
        // "Ps C:V text"
        const std::size_t space = line.find(' ');
        const std::size_t colon = line.find(':', space);
        const std::size_t text = line.find(' ', colon);
        if (space == std::string::npos || colon == std::string::npos || text == std::string::npos)
            continue;
        std::string verse;
        if (!lumeria::Utf8ToCp1251(line.substr(text + 1), verse))
            continue;
        psalms[std::stoi(line.substr(space + 1, colon - space - 1))].push_back(verse);
    }
    std::string book = lumeria::Cp1251("Псалтирь") + "\r\n";
    for (const auto& [number, verses] : psalms) {
        book += "\r\n";
        for (const auto& v : verses)
            book += v + "\r\n";
    }
    return book + "-\r\n"; // the closing line, which belongs to no chapter
}

struct Fixture {
    lumeria::test::TempDir dir;
    QString books, config;
    Fixture() {
        dir.Write("Books/Book19.boo", PsalterBook());
        books = QString::fromStdString((dir.Path() / "Books").string());
        config = QString::fromStdString((dir.Path() / "config").string());
    }
};

Fixture* gFixture = nullptr;

// Stores the reading position Psalm 118 in a settings folder of the run's own.
void UseSettings(const QString& folder) {
    lumeria::test::RedirectSettings(folder);
    QSettings s;
    s.setValue("Book", 19);
    s.setValue("Chapter", kPsalm);
}

void WaitExposed(QWidget& w) {
    while (!w.windowHandle() || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

std::unique_ptr<TfLumeria> OpenWindow() {
    auto w = std::make_unique<TfLumeria>(nullptr, gFixture->books);
    w->resize(1024, 768);
    w->show();
    WaitExposed(*w);
    if (w->CurBook() != 19 || w->CurChapter() != kPsalm || w->ListBox->Count() != 176) {
        std::fprintf(stderr, "the window is not at Psalm 118 (%d:%d, %d verses)\n", w->CurBook(),
                     w->CurChapter(), w->ListBox->Count());
        std::exit(2);
    }
    return w;
}

// Baseline: the 176 verses measured alone, in the list's font at its width.
void BM_Measure176Verses(benchmark::State& state) {
    auto w = OpenWindow();
    std::vector<QString> verses;
    for (int i = 0; i < w->ListBox->Count(); ++i)
        verses.push_back(w->ListBox->Text(i));
    const QFontMetrics fm(w->ListBox->font());
    const int width = w->ListBox->TextWidth();
    for (auto _ : state) {
        int total = 0;
        for (const QString& v : verses)
            total += fm.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap, v).height();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_Measure176Verses)->Unit(benchmark::kMicrosecond);

// ShowChapter(118), paired with the 2 verses of Psalm 117 so that 118 is not
// the chapter on show (that call would be refused); the pair is timed.
void BM_ShowChapterPsalm118(benchmark::State& state) {
    auto w = OpenWindow();
    for (auto _ : state) {
        w->ShowChapter(kPsalm - 1);
        w->ShowChapter(kPsalm);
    }
}
BENCHMARK(BM_ShowChapterPsalm118)->Unit(benchmark::kMicrosecond);

// The same, up to the list painted on screen (layout and the visible verses).
void BM_ShowChapterPsalm118Painted(benchmark::State& state) {
    auto w = OpenWindow();
    for (auto _ : state) {
        w->ShowChapter(kPsalm - 1);
        w->ShowChapter(kPsalm);
        w->ListBox->viewport()->repaint();
    }
}
BENCHMARK(BM_ShowChapterPsalm118Painted)->Unit(benchmark::kMicrosecond);

// A resize of the main window by one pixel: the chapter is measured again.
void BM_ResizeRefillPsalm118(benchmark::State& state) {
    auto w = OpenWindow();
    int width = 1024;
    for (auto _ : state) {
        width = width == 1024 ? 1023 : 1024;
        w->resize(width, 768);
    }
    if (w->CurChapter() != kPsalm || w->ListBox->Count() != 176)
        state.SkipWithError("the chapter changed");
}
BENCHMARK(BM_ResizeRefillPsalm118)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Everything runs offscreen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A failure would wait for a message box nobody can close.
    lumeria::app::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::exit(2);
    });
    QApplication app(argc, argv);
    lumeria::app::SetUpApplication();
    Fixture fixture;
    gFixture = &fixture;
    UseSettings(fixture.config);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
