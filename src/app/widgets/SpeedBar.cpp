/*
 * Arranges the buttons along the bar, times their tooltips and turns a drag of the bar's surface
 * into a request to dock. Pointer moves come from the bar's own handlers and from an event filter
 * on the buttons; both end in PointerAt, which starts the show timer, and ShowHint then starts the
 * hide timer. A press on the surface prepares a drag, UpdateDrag begins and follows it, and
 * EndDrag closes it. The bar does not dock itself: it emits dockRequested with the edge.
 */
#include "widgets/SpeedBar.h"

#include "support/Geometry.h"
#include "support/Guard.h"
#include "widgets/DragOutline.h"
#include "widgets/HintWindow.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace lumeria::app {

TSpeedBar::TSpeedBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SpeedBar"));
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves with no button down would not arrive, and the tooltips depend on
    // them.
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    FHintShowTimer.setSingleShot(true);
    FHintShowTimer.setTimerType(Qt::PreciseTimer);
    FHintHideTimer.setSingleShot(true);
    FHintHideTimer.setTimerType(Qt::PreciseTimer);
    connect(&FHintShowTimer, &QTimer::timeout, this, [this] { Guarded([&] { ShowHint(); }); });
    // An expired tooltip counts as cancelled, so small moves over the same button do not bring it
    // back.
    connect(&FHintHideTimer, &QTimer::timeout, this, [this] {
        Guarded([&] {
            HideHint();
            FHintCancelled = true;
        });
    });
    SetVertical(false);
}

TSpeedBar::~TSpeedBar() {
    // The outline is created on the bar's parent, so a bar destroyed in mid-drag removes it here.
    // The pointer is null when no drag is on, and deleting null does nothing.
    delete FOutline.data();
}

void TSpeedBar::AddItem(TSpeedItem* item) {
    if (item->parentWidget() != this)
        item->setParent(this);
    // The buttons receive their own mouse events; the filter is how the bar learns of them.
    item->installEventFilter(this);
    FItems.push_back(item);
    PlaceItems();
    updateGeometry();
}

TSpeedItem* TSpeedBar::FindItem(const QString& name) const {
    for (TSpeedItem* item : FItems)
        if (item->objectName() == name)
            return item;
    return nullptr;
}

TSpeedItem* TSpeedBar::ItemByTag(int tag) const {
    for (TSpeedItem* item : FItems)
        if (item->Tag() == tag)
            return item;
    return nullptr;
}

// The thickness is fixed by equal minimum and maximum, and the length is left free. Both limits
// are set each time, so nothing remains of the other orientation's.
void TSpeedBar::SetVertical(bool vertical) {
    FVertical = vertical;
    if (vertical) {
        setMinimumSize(lumeria::kBarThickness, 0);
        setMaximumSize(lumeria::kBarThickness, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setMinimumSize(0, lumeria::kBarThickness);
        setMaximumSize(QWIDGETSIZE_MAX, lumeria::kBarThickness);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    PlaceItems();
    updateGeometry();
    update();
}

void TSpeedBar::PlaceItems() {
    for (TSpeedItem* item : FItems)
        item->SetBarVertical(FVertical);
}

// The far end of the furthest item that is not hidden, plus 3. It takes the maximum, so the order
// in which items were added does not matter, and gaps between them count. With no such item the
// length is 3.
int TSpeedBar::Length() const {
    int length = 0;
    for (TSpeedItem* item : FItems)
        if (!item->isHidden())
            length = std::max(length, item->Left() + lumeria::kButtonSize);
    return length + 3;
}

QSize TSpeedBar::sizeHint() const {
    return FVertical ? QSize(lumeria::kBarThickness, Length()) : QSize(Length(), lumeria::kBarThickness);
}

QSize TSpeedBar::minimumSizeHint() const {
    // The length may shrink to nothing, so a long row of buttons does not keep the window from
    // getting narrower.
    return FVertical ? QSize(lumeria::kBarThickness, 0) : QSize(0, lumeria::kBarThickness);
}

QRect TSpeedBar::DragOutline() const {
    return FOutline ? FOutline->Outline() : QRect();
}

void TSpeedBar::paintEvent(QPaintEvent*) {
    Guarded([&] {
        QPainter p(this);
        const QPalette& pal = palette();
        const QRect r = rect().adjusted(0, 0, -1, -1);
        // A sunken outer and a raised inner bevel, one pixel each.
        DrawFrame(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        DrawFrame(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark));
    });
}

TSpeedItem* TSpeedBar::VisibleItemAt(QPoint pos) const {
    for (TSpeedItem* item : FItems)
        if (!item->isHidden() && item->geometry().contains(pos))
            return item;
    return nullptr;
}

void TSpeedBar::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        CancelHint();
        // Only the bar's own surface starts a drag; a press on a (disabled)
        // button does nothing.
        if (event->button() != Qt::LeftButton || VisibleItemAt(event->position().toPoint()) != nullptr) {
            return;
        }
        // This only prepares a drag; UpdateDrag starts it once the pointer is far enough from this
        // point.
        FSurfacePressed = true;
        FPressGlobal = event->globalPosition().toPoint();
    });
}

void TSpeedBar::mouseMoveEvent(QMouseEvent* event) {
    Guarded([&] {
        const QPoint global = event->globalPosition().toPoint();
        if (FSurfacePressed && (event->buttons() & Qt::LeftButton)) {
            UpdateDrag(global);
            return;
        }
        // A move that a button ignored arrives here too, so the item is looked up and not taken to
        // be the surface.
        if (event->buttons() == Qt::NoButton)
            PointerAt(VisibleItemAt(event->position().toPoint()), global, true);
    });
}

void TSpeedBar::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton)
            return;
        // Read before the last update, so a release that itself crosses the drag threshold does
        // not dock. For a drag already on, the update takes the edge from the point of release.
        const bool dock = FDragging;
        if (FDragging)
            UpdateDrag(event->globalPosition().toPoint());
        FSurfacePressed = false;
        EndDrag(dock);
    });
}

void TSpeedBar::leaveEvent(QEvent*) {
    Guarded([&] {
        PointerAt(nullptr, FHintPos, false);
        // PointerAt returns early when the pointer was already on the surface, so the cancelled
        // state is cleared here as well.
        FHintCancelled = false;
    });
}

void TSpeedBar::hideEvent(QHideEvent* event) {
    Guarded([&] {
        HideHint();
        FHintItem = nullptr;
        FSurfacePressed = false;
        // Hiding the bar in mid-drag drops the drag without a dock request.
        EndDrag(false);
    });
    QWidget::hideEvent(event);
}

bool TSpeedBar::eventFilter(QObject* watched, QEvent* event) {
    auto* item = qobject_cast<TSpeedItem*>(watched);
    if (item == nullptr || item->parentWidget() != this)
        return QWidget::eventFilter(watched, event);
    // A filter runs before the button handles the event itself, so moves over a disabled button
    // are seen here although the button drops them.
    Guarded([&] {
        switch (event->type()) {
        case QEvent::Enter: {
            const auto* e = static_cast<QEnterEvent*>(event);
            PointerAt(item, e->globalPosition().toPoint(), false);
            break;
        }
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (e->buttons() == Qt::NoButton)
                PointerAt(item, e->globalPosition().toPoint(), true);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            CancelHint();
            break;
        case QEvent::ToolTip:
            // The bar shows the tooltips, with its own timing.
            event->accept();
            break;
        default:
            break;
        }
    });
    // Returning true for ToolTip keeps Qt from showing its own; other events go on to the button.
    return event->type() == QEvent::ToolTip;
}

// ---- Tooltips ----

void TSpeedBar::PointerAt(TSpeedItem* item, QPoint global, bool moved) {
    // Updated even when the item stays the same, so the tooltip appears where the pointer came to
    // rest.
    FHintPos = global;
    if (item == FHintItem) {
        // Resting means not moving: a move before the tooltip is up starts the
        // wait again.
        if (item != nullptr && moved && !FHintUp && !FHintCancelled)
            FHintShowTimer.start(FHintPause);
        return;
    }
    // Moving on from a button whose tooltip is up shows the next one sooner.
    const bool wasUp = FHintUp;
    // This clears FHintUp, which is why it was read first.
    HideHint();
    FHintItem = item;
    FHintCancelled = false;
    if (item == nullptr)
        return;
    // The short pause needs a direct step between buttons. Crossing the surface hides the tooltip,
    // so the next button waits the full pause. The value is kept because moves restart the timer
    // with it.
    FHintPause = wasUp ? lumeria::kHintShortPause : lumeria::kHintPause;
    FHintShowTimer.start(FHintPause);
}

void TSpeedBar::ShowHint() {
    // The item may have been hidden or destroyed while the timer ran.
    if (!FHintItem || FHintItem->isHidden() || !isVisible())
        return;
    const QString text = FHintItem->ShortHint();
    if (text.isEmpty())
        return;
    if (!FHintWindow)
        FHintWindow = new THintWindow(this);
    FHintWindow->ShowAt(FHintPos, text);
    FHintUp = true;
    FHintHideTimer.start(lumeria::kHintHidePause);
}

QString TSpeedBar::HintText() const {
    return FHintUp && FHintWindow && FHintWindow->isVisible() ? FHintWindow->text() : QString();
}

void TSpeedBar::HideHint() {
    FHintShowTimer.stop();
    FHintHideTimer.stop();
    FHintUp = false;
    if (FHintWindow)
        FHintWindow->hide();
}

void TSpeedBar::CancelHint() {
    // Unlike HideHint alone, this also keeps moves over the same item from starting the wait
    // again.
    HideHint();
    FHintCancelled = true;
}

// ---- Dragging ----

void TSpeedBar::UpdateDrag(QPoint global) {
    QWidget* host = parentWidget();
    if (!FAllowDrag || host == nullptr)
        return;
    if (!FDragging) {
        const QPoint d = global - FPressGlobal;
        if (!lumeria::DragStarted(d.x(), d.y()))
            return;
        FDragging = true;
        setCursor(Qt::SizeAllCursor);
        FOutline = new TDragOutline(host);
    }
    // The edge and the strip are worked out in the parent's coordinates, since the strip covers
    // part of the parent.
    const QPoint at = host->mapFromGlobal(global);
    FDragEdge = lumeria::DockEdgeAt(host->width(), host->height(), at.x(), at.y());
    FOutline->SetOutline(lumeria::app::ToQRect(lumeria::DockStrip(FDragEdge, host->width(), host->height())));
}

void TSpeedBar::EndDrag(bool dock) {
    if (!FDragging)
        return;
    // The drag is fully closed before the signal. If a receiver hides the bar, hideEvent calls
    // EndDrag again and finds nothing left to do.
    FDragging = false;
    delete FOutline.data();
    unsetCursor();
    if (dock)
        emit dockRequested(FDragEdge);
}

} // namespace lumeria::app
