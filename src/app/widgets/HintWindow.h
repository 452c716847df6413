// The toolbar's tooltip window. The bar keeps its tooltips' timing to itself
// (the pauses differ from the platform's, and disabled buttons have tooltips
// too), so it shows them in a window of its own that looks like the
// platform's.
#pragma once

#include <QLabel>

namespace lumeria::app {

class THintWindow : public QLabel {
public:
    explicit THintWindow(QWidget* owner);

    // Shows `text` below and to the right of the pointer at `global`, kept
    // on the pointer's screen.
    void ShowAt(QPoint global, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumeria::app
