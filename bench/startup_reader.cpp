// The reader's side of the start-up benchmark: the program's own start on a
// given Books folder, with its settings in a given folder, reporting as the
// probe does. Linked as the program is, so that loading it costs the same.
//
//     bench_startup_reader <books> <settings folder> [<columns> [study]]
//
// With <columns>, the window must show that many texts side by side; with
// "study", the study pane must be open with an entry on show.
#include "lumeria_access.h"
#include "reader_fixture.h"
#include "startup_probe.h"
#include "support/Application.h"
#include "support/Guard.h"
#include "widgets/StudyPane.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace lumeria::app;
using lumeria::test::Parts;

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: bench_startup_reader <books> <settings folder> [<columns> [study]]\n");
        return 2;
    }
    lumeria::bench::TStartupProbe app(argc, argv);
    lumeria::app::SetUpApplication();
    lumeria::test::RedirectSettings(QString::fromLocal8Bit(argv[2]));
    // The marks database, opened after the first paint, beside the settings.
    qputenv("XDG_DATA_HOME", QByteArray(argv[2]) + "/data");
    // A failure would wait for a message box nobody can close.
    lumeria::app::SetErrorPresenter([](const QString& text) {
        std::fprintf(stderr, "failure: %s\n", qPrintable(text));
        std::_Exit(2);
    });
    const std::unique_ptr<TfLumeria> window =
        lumeria::app::StartReadingWindow(QString::fromLocal8Bit(argv[1]));
    if (Parts(*window).ListBox()->Count() != 180) {
        std::fprintf(stderr, "the window shows %d verses, not 180\n", Parts(*window).ListBox()->Count());
        return 3;
    }
    const int columns = argc >= 4 ? std::atoi(argv[3]) : 1;
    if (Parts(*window).ListBox()->ColumnCount() != columns) {
        std::fprintf(stderr, "the window shows %d columns, not %d\n", Parts(*window).ListBox()->ColumnCount(),
                     columns);
        return 3;
    }
    if (argc == 5 &&
        (!Parts(*window).StudyPane()->isVisible() || Parts(*window).StudyPane()->ShownText().size() < 100)) {
        std::fprintf(stderr, "the study pane is not open on an entry\n");
        return 3;
    }
    app.Watch(Parts(*window).ListBox()->viewport());
    return QApplication::exec();
}
