// The main window: the reading window of the program.
#pragma once

#include <QMainWindow>

class TfLumeria : public QMainWindow {
    Q_OBJECT
public:
    explicit TfLumeria(QWidget* parent = nullptr);
};
