// A panel holding a speed bar docked at one of its edges and a client widget
// taking the rest. It follows the bar's dockRequested signal, so a dragged
// bar lands where it was dropped. Made to be a main window's central widget.
#pragma once

#include "core/toolbar.h"

#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace lumeria::app {

class TSpeedBar;

class TDockPanel : public QWidget {
    Q_OBJECT
public:
    // Takes `bar` as a child, docked at the top.
    explicit TDockPanel(TSpeedBar* bar, QWidget* parent = nullptr);

    TSpeedBar* Bar() const { return FBar; }
    // Places `client` beside the bar (the previous client is deleted).
    void SetClient(QWidget* client);
    QWidget* Client() const { return FClient; }

    lumeria::TDockEdge Edge() const { return FEdge; }
    void Dock(lumeria::TDockEdge edge);

private:
    TSpeedBar* FBar;
    QPointer<QWidget> FClient;
    QBoxLayout* FLayout;
    lumeria::TDockEdge FEdge = lumeria::TDockEdge::deTop;
};

} // namespace lumeria::app
