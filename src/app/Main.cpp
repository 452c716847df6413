#include "Main.h"

TfLumeria::TfLumeria(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Лумерия"));
    setGeometry(237, 114, 459, 375);
}
