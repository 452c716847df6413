/*
 * Provides a tool bar of flat buttons that repeat while held, show their own tooltips and can be
 * dragged with the bar to another edge of the window. A button turns mouse input into the clicked
 * signal, which runs its handler. The bar watches its buttons through an event filter, and
 * PointerAt drives the two tooltip timers from that. A press on bare surface leads through
 * UpdateDrag to EndDrag, which emits dockRequested; the dock panel then turns its layout and the
 * bar's orientation. The functions at the end build the standard bar from a table and enable its
 * chapter buttons by name.
 */
#include "SpeedBar.h"

#include "Guard.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

// The glyphs live in a static library, so their registration is made
// explicit rather than left to a static initialiser the linker may drop.
static void InitResources() {
    // The macro declares a function in the scope where it is expanded, so it has to stand outside
    // a namespace; EnsureResources calls this wrapper from inside one.
    Q_INIT_RESOURCE(resources);
}

using lumeria::TDockEdge;
using lumeria::app::Guarded;

namespace {

QRect ToQRect(const lumeria::TBox& r) {
    return {r.left, r.top, r.width, r.height};
}

// A one-pixel frame: `topLeft` colour along the top and left, `bottomRight`
// along the bottom and right.
void DrawFrame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so the corners shared by both pairs, top right and bottom left, take this
    // colour.
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

QFont CaptionFont(const QFont& base) {
    QFont f(base);
    f.setPixelSize(11);
    return f;
}

} // namespace

// ---- TSpeedItem --------------------------------------------------------------

TSpeedItem::TSpeedItem(TSpeedBar* bar, const QString& name, int tag, int left)
    : QAbstractButton(bar), FTag(tag), FLeft(left) {
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive just while a button is held, and the tooltip's wait
    // could not restart as the pointer moves.
    setMouseTracking(true);
    setFixedSize(lumeria::kButtonSize, lumeria::kButtonSize);
    FRepeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&FRepeatTimer, &QTimer::timeout, this, [this] { Guarded([&] { RepeatTimerFired(); }); });
    // Every click runs the handler: the mouse's, the repeat's and click().
    connect(this, &QAbstractButton::clicked, this, [this] { Guarded([&] { RunOnClick(); }); });
}

// `left` is the offset along the bar, whichever way the bar runs; ItemRect turns it into a
// position for the current orientation. Under a parent that is not a TSpeedBar the offset is
// merely stored.
void TSpeedItem::SetLeft(int left) {
    FLeft = left;
    if (auto* bar = qobject_cast<TSpeedBar*>(parentWidget()))
        move(ToQRect(lumeria::ItemRect(left, bar->IsVertical())).topLeft());
}

void TSpeedItem::SetGlyph(const QIcon& glyph, QSize size) {
    setIcon(glyph);
    FGlyphSize = size;
    update();
}

void TSpeedItem::SetHint(const QString& hint) {
    FHint = hint;
    setAccessibleName(ShortHint());
}

QString TSpeedItem::ShortHint() const {
    const std::string utf8 = FHint.toStdString();
    // The result is a view and not a string, so the UTF-8 copy is held in a local until the view
    // has been converted.
    const std::string_view s = lumeria::ShortHint(utf8);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QSize TSpeedItem::sizeHint() const {
    return {lumeria::kButtonSize, lumeria::kButtonSize};
}

void TSpeedItem::paintEvent(QPaintEvent*) {
    Guarded([&] {
        QPainter p(this);
        const QPalette& pal = palette();
        const QRect r = rect().adjusted(0, 0, -1, -1);
        // Flat: no border unless the pointer is over an enabled button.
        if (FDown)
            DrawFrame(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        else if (isEnabled() && (FHover || FHeld))
            DrawFrame(p, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));

        // The glyph above the caption, the two centred as one block with one
        // pixel between them. A glyph too tall to leave room for the caption is
        // drawn smaller.
        const QRect inner = rect().adjusted(1, 1, -1, -1);
        const QString caption = text();
        const QFont font = CaptionFont(this->font());
        const QFontMetrics fm(font);
        const int captionHeight = caption.isEmpty() ? 0 : fm.height();
        const int spacing = caption.isEmpty() ? 0 : 1;
        QSize glyph = FGlyphSize;
        // With an inner height of 34 and a caption 14 high, 34 - 14 - 1 leaves 19, so a 32 by 32
        // glyph shrinks to 19 by 19 and the block fills the 34 exactly. When no room is left at
        // all the glyph keeps its size.
        const int room = inner.height() - captionHeight - spacing;
        if (glyph.height() > room && room > 0)
            glyph = glyph.scaled(glyph.width(), room, Qt::KeepAspectRatio);
        const int blockHeight = glyph.height() + spacing + captionHeight;
        const QPoint shift = FDown ? QPoint(1, 1) : QPoint(0, 0);
        const int top = inner.top() + (inner.height() - blockHeight) / 2;
        const QRect glyphRect(inner.left() + (inner.width() - glyph.width()) / 2, top, glyph.width(),
                              glyph.height());
        icon().paint(&p, glyphRect.translated(shift), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        if (!caption.isEmpty()) {
            // QRect::bottom() is the last row inside the rectangle, so one is added to reach the
            // row below the glyph before the spacing is counted.
            const QRect textRect =
                QRect(inner.left(), glyphRect.bottom() + 1 + spacing, inner.width(), captionHeight)
                    .translated(shift);
            p.setFont(font);
            if (isEnabled()) {
                p.setPen(pal.color(QPalette::ButtonText));
                p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, caption);
            } else {
                // Engraved, like the greyed glyph.
                p.setPen(pal.color(QPalette::Light));
                p.drawText(textRect.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop, caption);
                p.setPen(pal.color(QPalette::Disabled, QPalette::ButtonText));
                p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, caption);
            }
        }
    });
}

// The base class's handler is not called here or in the move and release handlers, so it raises no
// clicked of its own; the signal comes from Click, on release or from the repeat timer.
void TSpeedItem::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        FHeld = FDown = true;
        update();
        if (FAllowTimer)
            FRepeatTimer.start(lumeria::kRepeatInitPause);
    });
}

void TSpeedItem::mouseMoveEvent(QMouseEvent* event) {
    Guarded([&] {
        if (!FHeld) {
            // Let the bar see the move (for its tooltips).
            event->ignore();
            return;
        }
        const bool over = rect().contains(event->position().toPoint());
        if (over != FDown) {
            // Off the button it is drawn raised and the repeats pause; the
            // timer keeps its pace, so they resume at its next step.
            FDown = over;
            update();
        }
    });
}

// A release over the button clicks even when repeats have run: a hold in which the timer clicked
// three times runs the handler four times. A release off the button clicks nothing.
void TSpeedItem::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton || !FHeld) {
            event->ignore();
            return;
        }
        FRepeatTimer.stop();
        const bool over = rect().contains(event->position().toPoint());
        // The press is closed before Click, because the handler may open a dialog with its own
        // event loop or disable this button. No member is touched after Click returns.
        FHeld = FDown = false;
        FHover = over;
        update();
        if (over)
            Click();
    });
}

void TSpeedItem::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click is ignored, so a double-click runs
    // the command once. The release that follows finds the button not held.
    event->accept();
}

void TSpeedItem::enterEvent(QEnterEvent*) {
    Guarded([&] {
        FHover = true;
        update();
    });
}

void TSpeedItem::leaveEvent(QEvent*) {
    Guarded([&] {
        FHover = false;
        update();
    });
}

// A disabled button gets no release event, so a press still open has to be ended here, or the
// timer would run on and the button stay drawn sunken. This happens when a repeating command
// disables its own button.
void TSpeedItem::changeEvent(QEvent* event) {
    Guarded([&] {
        if (event->type() == QEvent::EnabledChange && !isEnabled())
            CancelPress();
    });
    QAbstractButton::changeEvent(event);
}

// A hidden button would miss its release in the same way, so the press is dropped without a click.
void TSpeedItem::hideEvent(QHideEvent* event) {
    Guarded([&] { CancelPress(); });
    QAbstractButton::hideEvent(event);
}

void TSpeedItem::CancelPress() {
    FRepeatTimer.stop();
    if (FHeld || FDown) {
        FHeld = FDown = false;
        update();
    }
}

// The first shot comes after kRepeatInitPause, and this sets the steady pace for the shots after
// it. The start() in mousePressEvent brings the longer pause back for the next press. While the
// pointer is off the button the timer goes on firing but clicks nothing.
void TSpeedItem::RepeatTimerFired() {
    FRepeatTimer.setInterval(lumeria::kRepeatInterval);
    if (FHeld && FDown && isEnabled() && isVisible())
        Click();
}

// Raises the signal directly and not through click(), which would go through the base class's own
// down state, not FDown. The enabled test that click() makes is therefore up to the callers.
void TSpeedItem::Click() {
    emit clicked(false);
}

void TSpeedItem::RunOnClick() {
    if (!FOnClick)
        return;
    // The handler may destroy this button, so the catch block asks the pointer before it touches a
    // member.
    QPointer<TSpeedItem> self(this);
    try {
        FOnClick(*this);
    } catch (...) {
        // A failed command ends the repeat; the press is over as far as this
        // button is concerned (the message box takes the mouse).
        if (self)
            CancelPress();
        lumeria::app::HandleException(std::current_exception());
    }
}

// ---- The outline of a dragged bar ---------------------------------------------

// Drawn over the parent of the bar: the target strip's border, three pixels
// thick, as a dotted pattern that inverts what lies beneath.
class TSpeedBar::TOutline : public QWidget {
public:
    explicit TOutline(QWidget* host) : QWidget(host) {
        // The outline covers its whole host and lies above the other children, so it lets the
        // mouse through. Without a system background the host's contents stay visible wherever
        // paintEvent draws nothing.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(host->rect());
        raise();
        show();
    }

    QRect Outline() const { return FOutline; }
    void SetOutline(const QRect& r) {
        if (r == FOutline)
            return;
        // Just the frames are repainted, not the area they enclose. The old frame has to be queued
        // before FOutline changes, because Frame works from the rectangle it is given.
        update(Frame(FOutline));
        FOutline = r;
        update(Frame(FOutline));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        Guarded([&] {
            if (FOutline.isEmpty())
                return;
            QPainter p(this);
            // XOR with white inverts a pixel and a second XOR restores it, so the sides must not
            // overlap: the dots in a shared corner would cancel out.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setPen(Qt::NoPen);
            p.setBrush(QBrush(Qt::white, Qt::Dense4Pattern));
            p.setBrushOrigin(0, 0);
            for (const QRect& side : Sides(FOutline))
                p.drawRect(side);
        });
    }

private:
    static constexpr int kWidth = 3;

    // The top and bottom sides take the full width and the left and right ones fit between them. A
    // 100 by 40 strip gives two sides of 100 by 3 and two of 3 by 34. The clamp to 0 keeps the
    // upright sides of a very low strip from getting a negative height.
    static std::vector<QRect> Sides(const QRect& r) {
        const int w = std::min(kWidth, r.width()), h = std::min(kWidth, r.height());
        return {
            QRect(r.left(), r.top(), r.width(), h),
            QRect(r.left(), r.bottom() - h + 1, r.width(), h),
            QRect(r.left(), r.top() + h, w, std::max(0, r.height() - 2 * h)),
            QRect(r.right() - w + 1, r.top() + h, w, std::max(0, r.height() - 2 * h)),
        };
    }
    static QRegion Frame(const QRect& r) {
        QRegion region;
        if (!r.isEmpty())
            for (const QRect& side : Sides(r))
                region += side;
        return region;
    }

    QRect FOutline;
};

// ---- The tooltip ---------------------------------------------------------------

// The bar keeps its tooltips' timing to itself (the pauses differ from the
// platform's, and disabled buttons have tooltips too), so it shows them in a
// window of its own that looks like the platform's.
class TSpeedBar::THintWindow : public QLabel {
public:
    explicit THintWindow(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
        setObjectName(QStringLiteral("SpeedBarHint"));
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setTextFormat(Qt::PlainText);
        setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The tooltip is a window of its own, and activating it would take the keyboard focus from
        // the window being used.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }

    // Shows `text` below and to the right of the pointer at `global`, kept
    // on the pointer's screen.
    void ShowAt(QPoint global, const QString& text) {
        setText(text);
        // The size has to be settled before the placement below, which reads width() and height().
        adjustSize();
        QPoint pos = global + QPoint(2, 16);
        if (const QScreen* screen = QGuiApplication::screenAt(global)) {
            const QRect area = screen->availableGeometry();
            // QRect::right() is the last column inside, hence the + 1. On a screen 1920 wide, a
            // tooltip 200 wide for a pointer at x 1800 would end at 2002, so it moves left to
            // 1720.
            if (pos.x() + width() > area.right() + 1)
                pos.setX(area.right() + 1 - width());
            // Near the bottom the tooltip goes above the pointer instead of sliding up over it.
            // With a screen 1080 high, a pointer at y 1070 and a height of 20, 1086 + 20 is too
            // low, so y becomes 1070 - 4 - 20 = 1046.
            if (pos.y() + height() > area.bottom() + 1)
                pos.setY(global.y() - 4 - height());
            pos.setX(std::max(pos.x(), area.left()));
            pos.setY(std::max(pos.y(), area.top()));
        }
        move(pos);
        show();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        Guarded([&] {
            QStylePainter p(this);
            QStyleOptionFrame opt;
            opt.initFrom(this);
            p.drawPrimitive(QStyle::PE_PanelTipLabel, opt);
            // QLabel opens its own painter on this widget, and two painters cannot be active on
            // one widget at a time.
            p.end();
            QLabel::paintEvent(event);
        });
    }
};

// ---- TSpeedBar -----------------------------------------------------------------

TSpeedBar::TSpeedBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SpeedBar"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    FHintShowTimer.setSingleShot(true);
    FHintShowTimer.setTimerType(Qt::PreciseTimer);
    FHintHideTimer.setSingleShot(true);
    FHintHideTimer.setTimerType(Qt::PreciseTimer);
    connect(&FHintShowTimer, &QTimer::timeout, this, [this] { Guarded([&] { ShowHint(); }); });
    connect(&FHintHideTimer, &QTimer::timeout, this, [this] {
        Guarded([&] {
            HideHint();
            // Marks the tooltip as used up, so further moves over the same button do not bring it
            // back; going to another button or leaving the bar clears the mark.
            FHintCancelled = true;
        });
    });
    SetVertical(false);
}

TSpeedBar::~TSpeedBar() {
    // The outline is a child of the bar's parent and not of the bar, so it would outlive a bar
    // destroyed in the middle of a drag. Without a drag the pointer is null and the delete does
    // nothing.
    delete FOutline.data();
}

void TSpeedBar::AddItem(TSpeedItem* item) {
    if (item->parentWidget() != this)
        item->setParent(this);
    // The filter sees a button's events before the button does. That is how the pointer is
    // followed over disabled buttons as well, whose own move handler is not called.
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

// Fixes the size across the bar and frees it along the bar. Both limits are set in both branches
// because those of the former orientation have to go: a bar turned upright would otherwise keep
// kBarThickness as its maximum height.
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
        item->setGeometry(ToQRect(lumeria::ItemRect(item->Left(), FVertical)));
}

// Takes the furthest end and not a sum, so the order of the buttons and gaps between them do not
// matter. isHidden() is used because isVisible() is false for the buttons until the bar itself is
// shown, and the length is needed before that. The last standard button, at 299, gives 299 +
// kButtonSize + 3.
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
        // This just arms the drag. UpdateDrag starts it once the pointer has gone far enough from
        // the point noted here.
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
        if (event->buttons() == Qt::NoButton)
            PointerAt(VisibleItemAt(event->position().toPoint()), global, true);
    });
}

void TSpeedBar::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton)
            return;
        // A press that did not become a drag leaves this false, and EndDrag then returns at once.
        // Otherwise the edge is worked out again for the release point, which may differ from that
        // of the last move.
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
        // PointerAt returns early when no button was under the pointer, so the mark is cleared
        // here as well; a press on the bare surface may have set it.
        FHintCancelled = false;
    });
}

// A hidden bar cannot count on a release event, so a drag in progress is dropped without docking
// and the tooltip state starts afresh.
void TSpeedBar::hideEvent(QHideEvent* event) {
    Guarded([&] {
        HideHint();
        FHintItem = nullptr;
        FSurfacePressed = false;
        EndDrag(false);
    });
    QWidget::hideEvent(event);
}

bool TSpeedBar::eventFilter(QObject* watched, QEvent* event) {
    auto* item = qobject_cast<TSpeedItem*>(watched);
    // A button moved to another parent still has this filter installed, so its events are passed
    // over here.
    if (item == nullptr || item->parentWidget() != this)
        return QWidget::eventFilter(watched, event);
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
    // Only the platform's tooltip request is swallowed; the other events go on to the button,
    // which needs them for its presses and hover state.
    return event->type() == QEvent::ToolTip;
}

// ---- Tooltips ----

void TSpeedBar::PointerAt(TSpeedItem* item, QPoint global, bool moved) {
    // Updated even when the function returns early below, so the tooltip opens where the pointer
    // came to rest and not where it entered the button.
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
    // Resets FHintUp, which is why it was read into `wasUp` first.
    HideHint();
    FHintItem = item;
    // A press silences the tooltip of the button it hit, not that of the next one.
    FHintCancelled = false;
    if (item == nullptr)
        return;
    FHintPause = wasUp ? lumeria::kHintShortPause : lumeria::kHintPause;
    FHintShowTimer.start(FHintPause);
}

void TSpeedBar::ShowHint() {
    // The button or the bar may have been hidden while the timer ran.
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

// Unlike HideHint alone, this also keeps the tooltip from returning while the pointer stays on the
// same button.
void TSpeedBar::CancelHint() {
    HideHint();
    FHintCancelled = true;
}

// ---- Dragging ----

void TSpeedBar::UpdateDrag(QPoint global) {
    QWidget* host = parentWidget();
    if (!FAllowDrag || host == nullptr)
        return;
    if (!FDragging) {
        // Measured from the press and not from the last move, so a slow drag made of tiny steps
        // gets over the threshold too.
        const QPoint d = global - FPressGlobal;
        if (!lumeria::DragStarted(d.x(), d.y()))
            return;
        FDragging = true;
        setCursor(Qt::SizeAllCursor);
        FOutline = new TOutline(host);
    }
    // The edge and the strip are reckoned in the host's coordinates, which are the outline's too,
    // since it covers the host from its origin.
    const QPoint at = host->mapFromGlobal(global);
    FDragEdge = lumeria::DockEdgeAt(host->width(), host->height(), at.x(), at.y());
    FOutline->SetOutline(ToQRect(lumeria::DockStrip(FDragEdge, host->width(), host->height())));
}

void TSpeedBar::EndDrag(bool dock) {
    if (!FDragging)
        return;
    // The drag is fully wound up before the signal goes out, because the receiver moves and
    // resizes the bar, and events raised by that must not find a drag still open.
    FDragging = false;
    delete FOutline.data();
    unsetCursor();
    if (dock)
        emit dockRequested(FDragEdge);
}

// ---- TDockPanel ----------------------------------------------------------------

TDockPanel::TDockPanel(TSpeedBar* bar, QWidget* parent) : QWidget(parent), FBar(bar) {
    FLayout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    // Adding the bar to the layout makes the panel its parent, and so the host whose edges
    // UpdateDrag measures against.
    FLayout->addWidget(FBar);
    connect(FBar, &TSpeedBar::dockRequested, this, [this](TDockEdge edge) { Guarded([&] { Dock(edge); }); });
    Dock(TDockEdge::deTop);
}

// The panel owns its client: the former one is deleted when another takes its place, and null
// leaves the bar alone in the panel. The stretch of 1 gives the client the space the bar does not
// use.
void TDockPanel::SetClient(QWidget* client) {
    if (FClient == client)
        return;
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
    // Applies the new arrangement at once instead of waiting for the event loop.
    FLayout->activate();
}

// ---- The standard bar ------------------------------------------------------------

namespace lumeria::app {

namespace {

void EnsureResources() {
    // The static is initialised on the first call only, so later calls cost nothing; the comma
    // supplies a value, as InitResources returns none.
    static const bool done = (InitResources(), true);
    (void)done;
}

struct ItemDef {
    const char* name;
    int tag;
    // Offset along the bar. The visible buttons stand 37 apart starting at 3, so the eighth is at
    // 3 + 7 * 37 = 262; a new one has to keep clear of its neighbours, as nothing spaces them out.
    int left;
    bool repeat;
    bool visible;
    const char* glyph; // resource path, or null
    int glyphSize;
    QString caption;
    QString hint;
};

} // namespace

// The visible buttons share the one handler, which is passed the button clicked and can tell them
// apart by tag. The tags do not follow the order on the bar.
TSpeedBar* CreateStandardSpeedBar(TSpeedItem::ClickHandler navigation, QWidget* parent) {
    EnsureResources();
    const ItemDef defs[] = {
        {"bSelectBook", 3, 3, false, true, ":/glyphs/book.svg", 32, QStringLiteral("?"),
         QStringLiteral("Выбрать книгу|")},
        {"bFirstChapter", 1, 40, false, true, ":/glyphs/first.svg", 20, {}, QStringLiteral("Первая глава|")},
        {"bPrevChapter", 2, 77, true, true, ":/glyphs/prev.svg", 20, {}, QStringLiteral("Предыдущая глава|")},
        {"bGotoChapter",
         7,
         114,
         false,
         true,
         ":/glyphs/goto.svg",
         20,
         {},
         QStringLiteral("Перейти на главу...")},
        {"bNextChapter", 4, 151, true, true, ":/glyphs/next.svg", 20, {}, QStringLiteral("Следующая глава|")},
        {"bLastChapter",
         5,
         188,
         false,
         true,
         ":/glyphs/last.svg",
         20,
         {},
         QStringLiteral("Последняя глава|")},
        {"bClipboard",
         8,
         225,
         false,
         true,
         ":/glyphs/clipboard.svg",
         20,
         {},
         QStringLiteral("Поместить в буфер обмена")},
        {"SpeedItem1", 9, 262, false, true, ":/glyphs/about.svg", 20, {}, QStringLiteral("О программе...|")},
        {"bSearch", 10, 299, false, true, ":/glyphs/search.svg", 20, {}, QStringLiteral("Поиск (Ctrl+F)|")},
        // Kept for its number; never shown and runs nothing.
        {"bLinks", 6, 225, false, false, nullptr, 20, {}, QStringLiteral("Ссылки")},
    };
    auto* bar = new TSpeedBar(parent);
    for (const ItemDef& d : defs) {
        auto* item = new TSpeedItem(bar, QString::fromLatin1(d.name), d.tag, d.left);
        if (d.glyph != nullptr)
            item->SetGlyph(QIcon(QString::fromLatin1(d.glyph)), QSize(d.glyphSize, d.glyphSize));
        item->setText(d.caption);
        item->SetHint(d.hint);
        item->SetAllowTimer(d.repeat);
        // The explicit hide() matters, since a child would otherwise appear together with the bar.
        // The hidden entry has the same offset as bClipboard, and Length and VisibleItemAt skip
        // it.
        if (d.visible)
            item->SetOnClick(navigation);
        else
            item->hide();
        bar->AddItem(item);
    }
    return bar;
}

// Finds the buttons by object name, so a name changed in the table above has to change here too;
// one that is not found is skipped. Disabling a button that is being held also ends its repeat,
// through changeEvent, so holding bNextChapter stops once NextChapter is false.
void ApplyChapterButtons(TSpeedBar& bar, const TChapterCommands& commands) {
    const std::pair<const char*, bool> states[] = {
        {"bFirstChapter", commands.FirstChapter}, {"bPrevChapter", commands.PrevChapter},
        {"bNextChapter", commands.NextChapter},   {"bLastChapter", commands.LastChapter},
        {"bGotoChapter", commands.GotoChapter},
    };
    for (const auto& [name, enabled] : states)
        if (TSpeedItem* item = bar.FindItem(QString::fromLatin1(name)))
            item->setEnabled(enabled);
}

QIcon ProgramIcon() {
    // The icon may be wanted before a bar has been created, so the resources are registered from
    // here as well.
    EnsureResources();
    return QIcon(QStringLiteral(":/icons/lumeria.svg"));
}

} // namespace lumeria::app
