// The embossed text label: a caption drawn raised, inset or with a drop
// shadow, sized to its text, with an accelerator that moves the focus to an
// associated control and with mouse enter and leave notifications.
//
// The label paints on its parent's surface: opaque (its area filled with
// Color) unless Transparent is on. The drawing and sizing rules live in the
// core (TExtLabelModel); this widget supplies the canvas on QPainter and
// QFontMetrics.
#pragma once

#include "core/extlabel.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>

namespace lumeria::app {

class TCustomExtLabel : public QWidget, private lumeria::TExtLabelHost {
    Q_OBJECT
public:
    explicit TCustomExtLabel(QWidget* parent = nullptr);
    ~TCustomExtLabel() override;

    // Distance of the shadow of dtShadow, -50..50; other values are ignored
    // (with dtShadow the label is still refitted and repainted).
    int ShadowIndent() const { return FModel.ShadowIndent(); }
    void SetShadowIndent(int value) { FModel.SetShadowIndent(value); }
    lumeria::TDrawType DrawType() const { return FModel.DrawType(); }
    void SetDrawType(lumeria::TDrawType value) { FModel.SetDrawType(value); }
    lumeria::TColor LightColor() const { return FModel.LightColor(); }
    void SetLightColor(lumeria::TColor value) { FModel.SetLightColor(value); }
    lumeria::TColor DarkColor() const { return FModel.DarkColor(); }
    void SetDarkColor(lumeria::TColor value) { FModel.SetDarkColor(value); }
    lumeria::TAlignment Alignment() const { return FModel.Alignment(); }
    void SetAlignment(lumeria::TAlignment value) { FModel.SetAlignment(value); }
    bool AutoSize() const { return FModel.AutoSize(); }
    void SetAutoSize(bool value) { FModel.SetAutoSize(value); }
    bool WordWrap() const { return FModel.WordWrap(); }
    void SetWordWrap(bool value) { FModel.SetWordWrap(value); }
    bool ShowAccelChar() const { return FModel.ShowAccelChar(); }
    void SetShowAccelChar(bool value) { FModel.SetShowAccelChar(value); }
    bool Transparent() const { return FModel.Transparent(); }
    void SetTransparent(bool value);
    // The background of an opaque label; clBtnFace, the default, is the
    // parent's background colour.
    lumeria::TColor Color() const { return FModel.Color(); }
    void SetColor(lumeria::TColor value) { FModel.SetColor(value); }
    // The colour of the text; the face, size and style are the widget's font.
    lumeria::TColor FontColor() const { return FModel.FontColor(); }
    void SetFontColor(lumeria::TColor value) { FModel.SetFontColor(value); }

    // The caption. It is held in Windows-1251; characters the code page
    // lacks become "?".
    QString Caption() const;
    void SetCaption(const QString& text);
    const std::string& CaptionCp1251() const { return FModel.Caption(); }
    void SetCaptionCp1251(std::string text) { FModel.SetCaption(std::move(text)); }

    // The control that gets the focus when the accelerator is typed; not
    // owned, and forgotten when it is destroyed.
    QWidget* FocusControl() const { return FFocusControl.data(); }
    void SetFocusControl(QWidget* control) { FFocusControl = control; }

    // Sizes the label to its caption when AutoSize is on.
    void FitBounds() { FModel.FitBounds(); }

    // The accelerator test for a character offered by the window: when it is
    // this label's accelerator and the focus control can take the focus, the
    // control gets the focus and the character is consumed (true).
    bool DialogChar(QChar typed);

    // Whether a widget can take the focus: it lies in a window, and it and
    // each of its parents below the window are shown and enabled.
    static bool CanTakeFocus(const QWidget* control);

signals:
    void MouseEnter(TCustomExtLabel* sender);
    void MouseLeave(TCustomExtLabel* sender);
    // A left click: pressed and released on the label.
    void Click(TCustomExtLabel* sender);

protected:
    // Raise MouseEnter / MouseLeave; a descendant overrides them to react
    // without the signals.
    virtual void NotifyMouseEnter();
    virtual void NotifyMouseLeave();

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // TExtLabelHost
    lumeria::TRect Bounds() const override;
    bool Enabled() const override;
    void Invalidate() override;
    void SetBounds(const lumeria::TRect& bounds) override;
    std::unique_ptr<lumeria::TLabelCanvas> MeasureCanvas() override;

    lumeria::TExtLabelModel FModel{*this};
    QPointer<QWidget> FFocusControl;
    bool FPressed = false;
};

class TExtLabel : public TCustomExtLabel {
    Q_OBJECT
public:
    using TCustomExtLabel::TCustomExtLabel;
};

// The colour a TColor stands for, system colours taken from the palette.
QColor ToQColor(TColor color, const QPalette& palette);

} // namespace lumeria::app
