#include "Main.h"

#include "Guard.h"

TfLumeria::TfLumeria(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(lumeria::app::ApplicationTitle());
    setGeometry(237, 114, 459, 375);
}
