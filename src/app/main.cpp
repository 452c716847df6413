// Program entry: the application object, its title, the windows, the loop.
#include "Main.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Лумерия"));
    TfLumeria fLumeria;
    fLumeria.showMaximized();
    return QApplication::exec();
}
