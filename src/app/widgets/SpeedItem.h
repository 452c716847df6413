// A button of the toolbar: a flat picture button with an optional caption
// under the picture.
//
// Each button carries a command number, its Tag, and runs its OnClick
// handler with itself as the sender when it is clicked. Buttons with
// auto-repeat run it again while they are held. A button can show a QAction:
// its glyph, tooltip and enabled state then follow the action's.
//
// The bar a button stands on places it and tells it which way the bar runs;
// the button knows nothing else of its bar.
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAction;
class QPainter;

namespace lumeria::app {

class TSpeedItem : public QAbstractButton {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(TSpeedItem& sender)>;

    // A button of `bar` named `name` (its object name) with command number
    // `tag`, standing `left` pixels along the bar.
    TSpeedItem(QWidget* bar, const QString& name, int tag, int left);

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    // The position along the bar: the left of a horizontal bar's button, the
    // top of a vertical bar's.
    int Left() const { return FLeft; }
    void SetLeft(int left);
    // Whether the bar stands vertical; set by the bar, which lays the
    // buttons out.
    bool BarVertical() const { return FBarVertical; }
    void SetBarVertical(bool vertical);

    // The picture; drawn at `size` (or smaller when a caption needs the room).
    void SetGlyph(const QIcon& glyph, QSize size);
    QSize GlyphSize() const { return FGlyphSize; }

    // The full hint, "short|long"; only the short part is shown.
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint);
    QString ShortHint() const;

    // Shows `action`: its icon as the glyph (drawn at `glyphSize`), its
    // tooltip as the hint, and its enabled state, now and whenever they
    // change. The click is left to the OnClick handler.
    void SetAction(QAction* action, QSize glyphSize);
    QAction* Action() const { return FAction; }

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
    void SyncWithAction();

    int FTag = 0;
    int FLeft = 0;
    bool FBarVertical = false;
    QPointer<QAction> FAction;
    QString FHint;
    QSize FGlyphSize{20, 20};
    bool FAllowTimer = false;
    bool FHeld = false;  // pressed by the left button, not yet released
    bool FDown = false;  // held with the pointer over the button
    bool FHover = false; // the pointer is over the button
    QTimer FRepeatTimer;
    ClickHandler FOnClick;
};

// A one-pixel frame: `topLeft` colour along the top and left, `bottomRight`
// along the bottom and right.
void DrawFrame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight);

} // namespace lumeria::app
