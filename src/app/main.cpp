// Program entry: the application object, its title, the windows, the loop.
#include "Guard.h"
#include "Main.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(lumeria::app::ApplicationTitle());
    TfLumeria fLumeria;
    fLumeria.showMaximized();
    return QApplication::exec();
}
