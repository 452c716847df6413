/*
 * Joins the label model of the core to Qt. The model asks the widget for its bounds, repaints and
 * a measuring canvas through the host interface, and paints through a canvas that wraps a
 * QPainter. Captions are held as Windows-1251 bytes and decoded only when measured or drawn. One
 * event filter on the application, shared by the labels and kept while any exists, offers key
 * presses to the labels of the receiver's window, and the label that matches moves the focus to
 * its control.
 */
#include "widgets/ExtLabel.h"

#include "core/cp1251.h"
#include "support/Cp1251Text.h"
#include "support/Geometry.h"
#include "support/Guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace lumeria::app {

using lumeria::TColor;
using lumeria::TRect;
using lumeria::TTextFlags;

// A plain colour has red in its lowest byte, so 0x0000FF becomes red 255, green 0, blue 0. A
// system colour not listed here is drawn as window text.
QColor ToQColor(TColor color, const QPalette& palette) {
    if (!IsSystemColor(color))
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Active, QPalette::Base);
    case clBtnFace:
        return palette.color(QPalette::Active, QPalette::Window);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case clWindowText:
    default:
        return palette.color(QPalette::Active, QPalette::WindowText);
    }
}

namespace {

// The text rules of DrawTextA in Qt's terms.
int QtTextFlags(TTextFlags flags) {
    int qt = Qt::AlignTop;
    if (flags & lumeria::DT_CENTER)
        qt |= Qt::AlignHCenter;
    else if (flags & lumeria::DT_RIGHT)
        qt |= Qt::AlignRight;
    else
        qt |= Qt::AlignLeft;
    if (flags & lumeria::DT_WORDBREAK)
        qt |= Qt::TextWordWrap;
    if (flags & lumeria::DT_EXPANDTABS)
        qt |= Qt::TextExpandTabs;
    if (!(flags & lumeria::DT_NOPREFIX))
        qt |= Qt::TextShowMnemonic; // "&x" underlines x, "&&" is one "&"
    return qt;
}

// Decodes the bytes for Qt; CR LF and a lone CR end lines as LF does.
QString ShownText(const char* text, int length) {
    QString s = lumeria::app::FromCp1251(std::string_view(text, static_cast<std::size_t>(length)));
    // The pair is replaced first; otherwise its CR would become a second line end and each break
    // would leave an empty line.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// The canvas of one paint (with a painter) or of one measurement (without).
class TQtLabelCanvas : public lumeria::TLabelCanvas {
public:
    // The font is set from the start, so text can be measured even before SetFont is called.
    TQtLabelCanvas(const QWidget& label, QPainter* painter)
        : FLabel(label), FPainter(painter), FFont(label.font()) {}

    void FillRect(const TRect& rect, TColor color) override {
        if (FPainter)
            FPainter->fillRect(ToQRect(rect), lumeria::app::ToQColor(color, FLabel.palette()));
    }
    void ClearBrush() override {
        if (FPainter) {
            FPainter->setBrush(Qt::NoBrush);
            FPainter->setBackgroundMode(Qt::TransparentMode);
        }
    }
    void SetFont() override {
        FFont = FLabel.font();
        if (FPainter)
            FPainter->setFont(FFont);
    }
    void SetFontColor(TColor color) override {
        if (FPainter)
            FPainter->setPen(lumeria::app::ToQColor(color, FLabel.palette()));
    }
    void DrawText(const char* text, int length, const TRect& rect, TTextFlags flags) override {
        if (FPainter && length > 0)
            FPainter->drawText(ToQRect(rect), QtTextFlags(flags), ShownText(text, length));
    }
    // Only the size is taken from Qt, and the top left corner stays. Text 40 wide centred in a
    // rectangle from 0 to 100 is found at 30, yet the result runs from 0 to 40.
    void MeasureText(const char* text, int length, TRect& rect, TTextFlags flags) override {
        const QRect r =
            QFontMetrics(FFont).boundingRect(ToQRect(rect), QtTextFlags(flags), ShownText(text, length));
        rect.Right = rect.Left + r.width();
        rect.Bottom = rect.Top + r.height();
    }

private:
    const QWidget& FLabel;
    QPainter* FPainter;
    QFont FFont;
};

// The character a key press types, or a null character.
QChar TypedChar(const QKeyEvent& key) {
    // With modifiers held the text may be empty or a control character, so the key code stands in.
    // Letter codes are upper case, hence the lowering: Alt+F gives "f". Keys such as Escape have
    // codes above 0xFFFF and yield null.
    const QString text = key.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text.at(0);
    const int code = key.key();
    if (code >= 0x20 && code <= 0xFFFF && QChar(code).isPrint())
        return QChar(code).toLower();
    return QChar();
}

// Offers typed characters to the labels of a window, as a dialog offers its
// controls a possible accelerator: with Alt (Alt with the space bar excepted),
// or alone while the focused control does not take characters itself (a
// button) or nothing has the focus. The labels are asked in child order until
// one takes the character, which then goes no further.
class TAcceleratorDispatcher : public QObject {
public:
    // Returning true stops the key press before its receiver sees it, so a consumed accelerator
    // types nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        bool consumed = false;
        if (event->type() == QEvent::KeyPress)
            lumeria::app::Guarded([&] { consumed = Offer(watched, static_cast<QKeyEvent&>(*event)); });
        return consumed;
    }

private:
    static bool Offer(QObject* watched, const QKeyEvent& key) {
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (!receiver)
            return false;
        QWidget* window = receiver->window();
        QWidget* focus = window->focusWidget();
        // Only the first receiver: a key that the focused widget ignores is
        // passed on to its parents as the same event.
        if (receiver != (focus ? focus : window))
            return false;
        const QChar typed = TypedChar(key);
        if (typed.isNull())
            return false;
        // The keypad flag is dropped so that a digit typed there counts like one of the main keys.
        const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
        // Alt together with Ctrl or Meta is no accelerator; such a key falls to the branch below
        // and is refused there, which leaves AltGr characters to the focused control.
        const bool alt = (mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier));
        if (alt) {
            if (typed == QLatin1Char(' '))
                return false;
        } else {
            if (mods & ~Qt::ShiftModifier)
                return false;
            if (focus && !qobject_cast<QAbstractButton*>(focus))
                return false;
        }
        const auto labels = window->findChildren<TCustomExtLabel*>();
        for (TCustomExtLabel* label : labels)
            if (label->DialogChar(typed))
                return true;
        return false;
    }
};

// The dispatcher watches the application while any label exists.
int gLabelCount = 0;
// Made with the first label and deleted with the last, so it needs no parent.
TAcceleratorDispatcher* gDispatcher = nullptr;

// Calls must pair with LabelDestroyed, as the label's constructor and destructor do, or the filter
// would go too early or stay on.
void LabelCreated() {
    if (gLabelCount++ == 0 && QCoreApplication::instance()) {
        gDispatcher = new TAcceleratorDispatcher;
        QCoreApplication::instance()->installEventFilter(gDispatcher);
    }
}

void LabelDestroyed() {
    if (--gLabelCount == 0 && gDispatcher) {
        // The application object may already be gone when the last label dies; the dispatcher is
        // deleted all the same.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(gDispatcher);
        delete gDispatcher;
        gDispatcher = nullptr;
    }
}

// Working on whole code points makes a character stored as a surrogate pair one "?" and not two.
std::string ToCp1251(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t code : text.toUcs4()) {
        const int byte = lumeria::UnicodeToCp1251(code);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

} // namespace

TCustomExtLabel::TCustomExtLabel(QWidget* parent) : QWidget(parent) {
    // An opaque label paints its whole area: nothing of the parent is
    // painted under it first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setGeometry(lumeria::app::ToQRect(lumeria::kExtLabelInitialBounds));
    LabelCreated();
}

TCustomExtLabel::~TCustomExtLabel() {
    LabelDestroyed();
}

void TCustomExtLabel::SetTransparent(bool value) {
    // The attribute has to follow the model's flag: left on, Qt would not paint the parent beneath
    // a transparent label.
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    FModel.SetTransparent(value);
}

QString TCustomExtLabel::Caption() const {
    return lumeria::app::FromCp1251(FModel.Caption());
}

void TCustomExtLabel::SetCaption(const QString& text) {
    FModel.SetCaption(ToCp1251(text));
}

// The walk stops below the window, whose own state is not looked at, so a control in a window not
// shown yet can pass. A control that is itself a window is refused.
bool TCustomExtLabel::CanTakeFocus(const QWidget* control) {
    if (!control || control->isWindow())
        return false;
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden() || !w->isEnabled())
            return false;
    return true;
}

// False lets the dispatcher ask the next label. When two labels share an accelerator and the first
// one's control is disabled, the second still gets its turn.
bool TCustomExtLabel::DialogChar(QChar typed) {
    QWidget* target = FFocusControl.data();
    if (!target)
        return false;
    // Captions hold only code page characters, so one without a byte there cannot be an
    // accelerator.
    const int byte = lumeria::UnicodeToCp1251(typed.unicode());
    if (byte < 0 || !FModel.MatchesAccelerator(static_cast<char>(byte)))
        return false;
    if (!CanTakeFocus(target))
        return false;
    target->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void TCustomExtLabel::NotifyMouseEnter() {
    emit MouseEnter(this);
}

void TCustomExtLabel::NotifyMouseLeave() {
    emit MouseLeave(this);
}

void TCustomExtLabel::paintEvent(QPaintEvent*) {
    lumeria::app::Guarded([&] {
        QPainter painter(this);
        TQtLabelCanvas canvas(*this, &painter);
        FModel.Paint(canvas);
    });
}

void TCustomExtLabel::changeEvent(QEvent* event) {
    lumeria::app::Guarded([&] {
        QWidget::changeEvent(event);
        switch (event->type()) {
        case QEvent::FontChange:
            FModel.FontChanged();
            break;
        case QEvent::EnabledChange:
        // These touch how the label looks and not its font, so a repaint is enough.
        case QEvent::PaletteChange:
            update();
            break;
        default:
            break;
        }
    });
}

void TCustomExtLabel::enterEvent(QEnterEvent*) {
    lumeria::app::Guarded([&] { NotifyMouseEnter(); });
}

void TCustomExtLabel::leaveEvent(QEvent*) {
    lumeria::app::Guarded([&] { NotifyMouseLeave(); });
}

void TCustomExtLabel::mousePressEvent(QMouseEvent* event) {
    lumeria::app::Guarded([&] {
        if (event->button() == Qt::LeftButton)
            FPressed = true;
        QWidget::mousePressEvent(event);
    });
}

void TCustomExtLabel::mouseReleaseEvent(QMouseEvent* event) {
    lumeria::app::Guarded([&] {
        // Worked out before FPressed is cleared, and raised last, so that a slot finds the press
        // already over. A press that began elsewhere, or a release outside the label, is no click.
        const bool click =
            event->button() == Qt::LeftButton && FPressed && rect().contains(event->position().toPoint());
        if (event->button() == Qt::LeftButton)
            FPressed = false;
        QWidget::mouseReleaseEvent(event);
        if (click)
            emit Click(this);
    });
}

lumeria::TRect TCustomExtLabel::Bounds() const {
    return lumeria::app::ToTRect(geometry());
}

bool TCustomExtLabel::Enabled() const {
    return isEnabled();
}

void TCustomExtLabel::Invalidate() {
    update();
}

void TCustomExtLabel::SetBounds(const lumeria::TRect& b) {
    // A negative size is taken as zero.
    const QRect target(b.Left, b.Top, std::max(0, b.Width()), std::max(0, b.Height()));
    if (geometry() != target)
        setGeometry(target);
}

std::unique_ptr<lumeria::TLabelCanvas> TCustomExtLabel::MeasureCanvas() {
    // Without a painter the canvas measures but draws nothing, so the model can size the label
    // outside a paint event.
    return std::make_unique<TQtLabelCanvas>(*this, nullptr);
}

} // namespace lumeria::app
