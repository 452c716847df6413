/*
 * Keeps a speed bar and a client widget in one box layout and docks the bar by turning the
 * layout's direction, so neither widget is ever taken out and put back. A dock request from the
 * bar and a direct call to Dock take the same path, which also sets the bar's orientation.
 */
#include "widgets/DockPanel.h"

#include "support/Guard.h"
#include "widgets/SpeedBar.h"

#include <QBoxLayout>

namespace lumeria::app {

using lumeria::TDockEdge;

TDockPanel::TDockPanel(TSpeedBar* bar, QWidget* parent) : QWidget(parent), FBar(bar) {
    FLayout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FLayout->addWidget(FBar);
    connect(FBar, &TSpeedBar::dockRequested, this, [this](TDockEdge edge) { Guarded([&] { Dock(edge); }); });
    Dock(TDockEdge::deTop);
}

void TDockPanel::SetClient(QWidget* client) {
    if (FClient == client)
        return;
    // Deleting the old client also takes it out of the layout; if it was destroyed elsewhere, the
    // QPointer is null and nothing is deleted.
    delete FClient.data();
    FClient = client;
    if (client != nullptr)
        FLayout->addWidget(client, 1);
}

void TDockPanel::Dock(TDockEdge edge) {
    FEdge = edge;
    // The bar is the layout's first widget, so each direction puts it at
    // the wanted edge with the client after it.
    switch (edge) {
    case TDockEdge::deTop:
        FLayout->setDirection(QBoxLayout::TopToBottom);
        break;
    case TDockEdge::deBottom:
        FLayout->setDirection(QBoxLayout::BottomToTop);
        break;
    case TDockEdge::deLeft:
        FLayout->setDirection(QBoxLayout::LeftToRight);
        break;
    case TDockEdge::deRight:
        FLayout->setDirection(QBoxLayout::RightToLeft);
        break;
    }
    FBar->SetVertical(lumeria::IsVerticalEdge(edge));
    FLayout->activate();
}

} // namespace lumeria::app
