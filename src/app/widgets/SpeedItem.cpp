/*
 * Draws a flat button with a glyph above its caption and turns presses and timed repeats into
 * clicks. FHeld lasts from press to release, while FDown follows whether the pointer is over the
 * button in that time; painting and repeating depend on them. The release and the repeat timer
 * both emit clicked, which leads to RunOnClick and the FOnClick handler. When an action is set,
 * its icon, tooltip and enabled state are copied at once and again on each change.
 */
#include "widgets/SpeedItem.h"

#include "core/toolbar.h"
#include "support/Geometry.h"
#include "support/Guard.h"

#include <QAction>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <string>
#include <string_view>

namespace lumeria::app {

// The second colour is drawn last, so it also takes the top right and bottom left corners. Light
// before dark looks raised, and the two swapped look sunken.
void DrawFrame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

namespace {

QFont CaptionFont(const QFont& base) {
    QFont f(base);
    // Set in pixels because the button's size is fixed in pixels too, whatever size the base font
    // has.
    f.setPixelSize(11);
    return f;
}

} // namespace

// Only the size is set here. The button gets its place from SetLeft or SetBarVertical, and
// TSpeedBar::AddItem calls the latter.
TSpeedItem::TSpeedItem(QWidget* bar, const QString& name, int tag, int left)
    : QAbstractButton(bar), FTag(tag), FLeft(left) {
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFixedSize(lumeria::kButtonSize, lumeria::kButtonSize);
    // The timer is not single-shot: once started it goes on firing until a release or CancelPress
    // stops it.
    FRepeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&FRepeatTimer, &QTimer::timeout, this, [this] { Guarded([&] { RepeatTimerFired(); }); });
    // Every click runs the handler: the mouse's, the repeat's and click().
    connect(this, &QAbstractButton::clicked, this, [this] { Guarded([&] { RunOnClick(); }); });
}

void TSpeedItem::SetLeft(int left) {
    FLeft = left;
    setGeometry(lumeria::app::ToQRect(lumeria::ItemRect(FLeft, FBarVertical)));
}

// FLeft is the distance along the bar in either orientation, so turning the bar needs no new
// positions from the caller.
void TSpeedItem::SetBarVertical(bool vertical) {
    FBarVertical = vertical;
    setGeometry(lumeria::app::ToQRect(lumeria::ItemRect(FLeft, FBarVertical)));
}

void TSpeedItem::SetAction(QAction* action, QSize glyphSize) {
    // The old action's changes must no longer reach this button; this also prevents a double
    // connection when the same action is set twice.
    if (FAction)
        disconnect(FAction, nullptr, this, nullptr);
    FAction = action;
    FGlyphSize = glyphSize;
    if (action != nullptr)
        connect(action, &QAction::changed, this, [this] { Guarded([&] { SyncWithAction(); }); });
    // With a null action this returns at once, and the button keeps the icon, hint and enabled
    // state it had.
    SyncWithAction();
}

void TSpeedItem::SyncWithAction() {
    if (!FAction)
        return;
    // The action's text is not copied, so the caption stays what was set on the button.
    setIcon(FAction->icon());
    SetHint(FAction->toolTip());
    setEnabled(FAction->isEnabled());
    update();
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
    // Kept in a local because the view below may point into it until the result is converted.
    const std::string utf8 = FHint.toStdString();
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
        // With an inner height of 36 and a caption of 14, the room is 36 - 14 - 1 = 21, so a glyph
        // of 24 by 24 is drawn 21 by 21. Without a caption the whole inner height is room. When no
        // room is left, the glyph keeps its size.
        const int room = inner.height() - captionHeight - spacing;
        if (glyph.height() > room && room > 0)
            glyph = glyph.scaled(glyph.width(), room, Qt::KeepAspectRatio);
        const int blockHeight = glyph.height() + spacing + captionHeight;
        // A pressed button's glyph and caption move one pixel right and down together.
        const QPoint shift = FDown ? QPoint(1, 1) : QPoint(0, 0);
        const int top = inner.top() + (inner.height() - blockHeight) / 2;
        const QRect glyphRect(inner.left() + (inner.width() - glyph.width()) / 2, top, glyph.width(),
                              glyph.height());
        icon().paint(&p, glyphRect.translated(shift), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        if (!caption.isEmpty()) {
            // QRect::bottom() is the last row inside the rectangle, hence the 1 before the
            // spacing. A glyph from row 1 with height 21 ends at row 21, and the caption starts at
            // row 23.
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
                // The light copy goes first, one pixel off, so that the grey text lies on top of
                // it.
                p.drawText(textRect.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop, caption);
                p.setPen(pal.color(QPalette::Disabled, QPalette::ButtonText));
                p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, caption);
            }
        }
    });
}

void TSpeedItem::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        // The press itself does not click; a click comes with the release or with a repeat.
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
        // The button keeps the mouse while it is pressed, so moves outside its rectangle arrive
        // here too.
        const bool over = rect().contains(event->position().toPoint());
        if (over != FDown) {
            // Off the button it is drawn raised and the repeats pause; the
            // timer keeps its pace, so they resume at its next step.
            FDown = over;
            update();
        }
    });
}

void TSpeedItem::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton || !FHeld) {
            event->ignore();
            return;
        }
        FRepeatTimer.stop();
        const bool over = rect().contains(event->position().toPoint());
        // The press is cleared and the timer stopped before the click, because the handler may run
        // long or open a dialog.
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

void TSpeedItem::changeEvent(QEvent* event) {
    Guarded([&] {
        // A disabled button gets no release, so without this it would stay held and look pressed.
        if (event->type() == QEvent::EnabledChange && !isEnabled())
            CancelPress();
    });
    QAbstractButton::changeEvent(event);
}

void TSpeedItem::hideEvent(QHideEvent* event) {
    Guarded([&] { CancelPress(); });
    QAbstractButton::hideEvent(event);
}

// Ends a press without a click. The timer is stopped in every case, and a repaint is asked for
// only when the look may have changed.
void TSpeedItem::CancelPress() {
    FRepeatTimer.stop();
    if (FHeld || FDown) {
        FHeld = FDown = false;
        update();
    }
}

void TSpeedItem::RepeatTimerFired() {
    // The first firing comes after the longer start time given in mousePressEvent; from here on
    // the repeat interval holds. The timer also runs while the pointer is off the button, but then
    // no click follows.
    FRepeatTimer.setInterval(lumeria::kRepeatInterval);
    if (FHeld && FDown && isEnabled() && isVisible())
        Click();
}

void TSpeedItem::Click() {
    // Emits clicked alone, without the pressed and released signals that QAbstractButton::click()
    // would send around it.
    emit clicked(false);
}

void TSpeedItem::RunOnClick() {
    if (!FOnClick)
        return;
    // The handler may destroy this button. The guarded pointer is then null, and the catch block
    // leaves the members alone.
    QPointer<TSpeedItem> self(this);
    try {
        FOnClick(*this);
    } catch (...) {
        // A failed command ends the repeat; the press is over as far as this
        // button is concerned (the message box takes the mouse).
        if (self)
            CancelPress();
        // The repeat has to be stopped before this, since a message box runs an event loop in
        // which the timer could fire again.
        lumeria::app::HandleException(std::current_exception());
    }
}

} // namespace lumeria::app
