// The start-up benchmark's yardstick: a plain Qt window, maximised, holding
// one word-wrapped list of the benchmark's 180 verses.
#include "startup_probe.h"

#include <QListWidget>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    lumeria::bench::TStartupProbe app(argc, argv);
    QMainWindow window;
    auto* list = new QListWidget(&window);
    list->setWordWrap(true);
    list->setUniformItemSizes(false);
    for (const std::string& verse : lumeria::bench::StartupVerses())
        list->addItem(QString::fromStdString(verse));
    window.setCentralWidget(list);
    app.Watch(list->viewport());
    window.showMaximized();
    return QApplication::exec();
}
