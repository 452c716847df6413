/*
 * Shows a hint that looks like the style's own tooltip, with the tooltip palette and font, and
 * takes neither focus nor mouse events. ShowAt sets the text and the size first, because keeping
 * the hint within the screen depends on both.
 */
#include "widgets/HintWindow.h"

#include "support/Guard.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace lumeria::app {

THintWindow::THintWindow(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setObjectName(QStringLiteral("SpeedBarHint"));
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setTextFormat(Qt::PlainText);
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void THintWindow::ShowAt(QPoint global, const QString& text) {
    setText(text);
    adjustSize();
    QPoint pos = global + QPoint(2, 16);
    if (const QScreen* screen = QGuiApplication::screenAt(global)) {
        const QRect area = screen->availableGeometry();
        if (pos.x() + width() > area.right() + 1)
            pos.setX(area.right() + 1 - width());
        // A hint too low for the screen goes above the point: with the area ending at 1040, a
        // point at 1030 and a height of 20, it moves from 1046 to 1006.
        if (pos.y() + height() > area.bottom() + 1)
            pos.setY(global.y() - 4 - height());
        pos.setX(std::max(pos.x(), area.left()));
        pos.setY(std::max(pos.y(), area.top()));
    }
    move(pos);
    show();
}

void THintWindow::paintEvent(QPaintEvent* event) {
    Guarded([&] {
        QStylePainter p(this);
        QStyleOptionFrame opt;
        opt.initFrom(this);
        p.drawPrimitive(QStyle::PE_PanelTipLabel, opt);
        // QLabel opens its own painter on this widget, so this one must end first.
        p.end();
        QLabel::paintEvent(event);
    });
}

} // namespace lumeria::app
