// Renders the About box into a PNG file:
//
//     lumeria-screenshot about OUTPUT.png
//
// Runs on any Qt platform (QT_QPA_PLATFORM=offscreen needs no display);
// QT_SCALE_FACTOR=2 gives a picture at twice the size.
#include "About.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3 || std::strcmp(argv[1], "about") != 0) {
        std::fprintf(stderr, "usage: lumeria-screenshot about OUTPUT.png\n");
        return 2;
    }
    TfAbout box;
    box.show();
    QApplication::processEvents();
    const QPixmap picture = box.grab();
    if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
