/*
 * Draws a rectangle's border as four strips on a see-through child widget laid over its host.
 * SetOutline marks the strips of the old and the new rectangle for repainting, and paintEvent
 * fills the strips of the current one; both take them from Sides, so the area repainted matches
 * the area drawn.
 */
#include "widgets/DragOutline.h"

#include "support/Guard.h"

#include <QPainter>

#include <algorithm>

namespace lumeria::app {

TDragOutline::TDragOutline(QWidget* host) : QWidget(host) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host->rect());
    raise();
    show();
}

void TDragOutline::SetOutline(const QRect& r) {
    if (r == FOutline)
        return;
    update(Frame(FOutline));
    FOutline = r;
    update(Frame(FOutline));
}

void TDragOutline::paintEvent(QPaintEvent*) {
    Guarded([&] {
        if (FOutline.isEmpty())
            return;
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(Qt::white, Qt::Dense4Pattern));
        p.setBrushOrigin(0, 0);
        for (const QRect& side : Sides(FOutline))
            p.drawRect(side);
    });
}

// The top and bottom strips own the corners, as a pixel inverted twice would vanish: 100 by 20
// gives two strips of 100 by 3 and two of 3 by 14.
std::vector<QRect> TDragOutline::Sides(const QRect& r) {
    const int w = std::min(kWidth, r.width()), h = std::min(kWidth, r.height());
    return {
        QRect(r.left(), r.top(), r.width(), h),
        QRect(r.left(), r.bottom() - h + 1, r.width(), h),
        QRect(r.left(), r.top() + h, w, std::max(0, r.height() - 2 * h)),
        QRect(r.right() - w + 1, r.top() + h, w, std::max(0, r.height() - 2 * h)),
    };
}

QRegion TDragOutline::Frame(const QRect& r) {
    QRegion region;
    if (!r.isEmpty())
        for (const QRect& side : Sides(r))
            region += side;
    return region;
}

} // namespace lumeria::app
