// The toolbar: a bar of flat picture buttons that lies along the top or
// bottom of the window or stands along its left or right edge, and can be
// dragged from one edge to another.
//
// Each button (TSpeedItem) carries a command number, its Tag, and runs its
// OnClick handler with itself as the sender when it is clicked. Buttons with
// auto-repeat run it again while they are held. The bar shows each button's
// short hint as its tooltip, on disabled buttons too.
#pragma once

#include "core/reader.h"
#include "core/toolbar.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QBoxLayout;
class TSpeedBar;

class TSpeedItem : public QAbstractButton {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(TSpeedItem& sender)>;

    // A button of `bar` named `name` (its object name) with command number
    // `tag`, standing `left` pixels along the bar.
    TSpeedItem(TSpeedBar* bar, const QString& name, int tag, int left);

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    // The position along the bar: the left of a horizontal bar's button, the
    // top of a vertical bar's.
    int Left() const { return FLeft; }
    void SetLeft(int left);

    // The picture; drawn at `size` (or smaller when a caption needs the room).
    void SetGlyph(const QIcon& glyph, QSize size);
    QSize GlyphSize() const { return FGlyphSize; }

    // The full hint, "short|long"; only the short part is shown.
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint);
    QString ShortHint() const;

    // Auto-repeat while held: first repeat after 500 ms, then every 100 ms.
    bool AllowTimer() const { return FAllowTimer; }
    void SetAllowTimer(bool allow) { FAllowTimer = allow; }

    // The handler of every click (by the mouse, by auto-repeat, by click()),
    // run with the item as the sender. An exception from it goes to the
    // program's default handler and stops a running auto-repeat.
    void SetOnClick(ClickHandler handler) { FOnClick = std::move(handler); }
    bool HasOnClick() const { return static_cast<bool>(FOnClick); }

    // True while the button is drawn pressed: held with the pointer over it.
    bool IsDrawnDown() const { return FDown; }
    // True while the left button holds it (over it or not).
    bool IsHeld() const { return FHeld; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RepeatTimerFired();
    void CancelPress();
    // Emits clicked(), which runs the handler.
    void Click();
    void RunOnClick();

    int FTag = 0;
    int FLeft = 0;
    QString FHint;
    QSize FGlyphSize{20, 20};
    bool FAllowTimer = false;
    bool FHeld = false;  // pressed by the left button, not yet released
    bool FDown = false;  // held with the pointer over the button
    bool FHover = false; // the pointer is over the button
    QTimer FRepeatTimer;
    ClickHandler FOnClick;
};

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
    class TOutline;
    class THintWindow;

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
    QPointer<TOutline> FOutline;
};

// A panel holding a speed bar docked at one of its edges and a client widget
// taking the rest. It follows the bar's dockRequested signal, so a dragged
// bar lands where it was dropped. Made to be a main window's central widget.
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

namespace lumeria::app {

// Builds the reading window's bar: choose a book, first, previous, go to,
// next and last chapter, copy, About (and the hidden links item), with their
// glyphs, numbers, hints and auto-repeat. Every visible item runs
// `navigation` when clicked.
TSpeedBar* CreateStandardSpeedBar(TSpeedItem::ClickHandler navigation, QWidget* parent = nullptr);

// Enables the chapter items of the standard bar as given.
void ApplyChapterButtons(TSpeedBar& bar, const TChapterCommands& commands);

// The program icon.
QIcon ProgramIcon();

} // namespace lumeria::app
