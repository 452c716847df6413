// The toolbar: a bar of flat picture buttons (TSpeedItem) that lies along
// the top or bottom of the window or stands along its left or right edge, and
// can be dragged from one edge to another. The bar shows each button's short
// hint as its tooltip, on disabled buttons too.
#pragma once

#include "core/toolbar.h"
#include "widgets/SpeedItem.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace lumeria::app {

class TDragOutline;
class THintWindow;

class TSpeedBar : public QWidget {
    Q_OBJECT
public:
    explicit TSpeedBar(QWidget* parent = nullptr);
    ~TSpeedBar() override;

    // Adds a button (made with this bar as its parent).
    void AddItem(TSpeedItem* item);
    const std::vector<TSpeedItem*>& Items() const { return FItems; }
    TSpeedItem* FindItem(const QString& name) const;
    // The first item carrying `tag`, hidden ones included.
    TSpeedItem* ItemByTag(int tag) const;

    // Standing vertical (docked left or right) or lying horizontal.
    bool IsVertical() const { return FVertical; }
    void SetVertical(bool vertical);

    // Whether the bar can be dragged to another edge of its parent.
    bool AllowDrag() const { return FAllowDrag; }
    void SetAllowDrag(bool allow) { FAllowDrag = allow; }
    bool IsDragging() const { return FDragging; }
    // The target strip shown while dragging, in the parent's coordinates.
    QRect DragOutline() const;

    // The item under the pointer, and whether its tooltip is showing and with
    // what text (empty while none is).
    TSpeedItem* HintItem() const { return FHintItem; }
    bool IsHintUp() const { return FHintUp; }
    QString HintText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A drag ended over the strip along `edge` of the parent.
    void dockRequested(lumeria::TDockEdge edge);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceItems();
    int Length() const;
    TSpeedItem* VisibleItemAt(QPoint pos) const;
    // Tooltips: the pointer is at `pos` of the bar (`global` on the screen)
    // over `item` (or the bar's surface when null).
    void PointerAt(TSpeedItem* item, QPoint global, bool moved);
    void ShowHint();
    void HideHint();
    void CancelHint();
    // Dragging.
    void UpdateDrag(QPoint global);
    void EndDrag(bool dock);

    std::vector<TSpeedItem*> FItems;
    bool FVertical = false;
    bool FAllowDrag = true;

    // Tooltips.
    QPointer<TSpeedItem> FHintItem;
    QPoint FHintPos;
    bool FHintUp = false;        // the tooltip of FHintItem is showing
    bool FHintCancelled = false; // shown and expired, or a press: wait for another item
    int FHintPause = lumeria::kHintPause;
    QTimer FHintShowTimer;
    QTimer FHintHideTimer;
    QPointer<THintWindow> FHintWindow;

    // Dragging.
    bool FSurfacePressed = false;
    bool FDragging = false;
    QPoint FPressGlobal;
    lumeria::TDockEdge FDragEdge = lumeria::TDockEdge::deTop;
    QPointer<TDragOutline> FOutline;
};

} // namespace lumeria::app
