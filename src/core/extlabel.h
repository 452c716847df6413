// The embossed text label without its windowing platform: its properties and
// their change rules, the drawing of the caption with the raised, inset or
// shadow effect, and the sizing of the label to its caption.
//
// The label draws and measures through TLabelCanvas, a handful of canvas
// operations with the text rules of DrawTextA; it reaches its window through
// TExtLabelHost (its bounds, the enabled state, invalidation, a canvas to
// measure with). The Qt widget supplies both; the unit tests record them.
#pragma once

#include "core/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumeria {

// A colour: 0x00BBGGRR, or a system colour (the high bit set, the system
// colour index in the low byte) that the canvas resolves.
using TColor = std::int32_t;

constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index));
}
constexpr TColor RGBColor(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}
constexpr bool IsSystemColor(TColor c) {
    return c < 0;
}

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clPurple = RGBColor(128, 0, 128);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clGrayText = SystemColor(17);

// Text-drawing flags, with the values of DrawTextA (the system headers define
// the same names with the same values on Windows).
using TTextFlags = std::uint16_t;
#ifndef DT_LEFT
constexpr TTextFlags DT_LEFT = 0x0000;
constexpr TTextFlags DT_CENTER = 0x0001;
constexpr TTextFlags DT_RIGHT = 0x0002;
constexpr TTextFlags DT_WORDBREAK = 0x0010;
constexpr TTextFlags DT_EXPANDTABS = 0x0040;
constexpr TTextFlags DT_CALCRECT = 0x0400;
constexpr TTextFlags DT_NOPREFIX = 0x0800;
#endif

enum TDrawType : std::uint8_t {
    dtNone,
    dtShadow,
    dtLightRaised,
    dtHeavyRaised,
    dtLightInsert,
    dtHeavyInsert
};

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// The canvas operations the label draws and measures with. Its origin is the
// label's top-left corner and its output is clipped to the label.
class TLabelCanvas {
public:
    virtual ~TLabelCanvas() = default;
    // Fills the rectangle with a solid colour.
    virtual void FillRect(const TRect& rect, TColor color) = 0;
    // Switches the text background off: glyphs are drawn without their cells.
    virtual void ClearBrush() = 0;
    // Takes over the label's font (face, size, style).
    virtual void SetFont() = 0;
    virtual void SetFontColor(TColor color) = 0;
    // Draws `length` bytes of Windows-1251 text into the rectangle by the rules
    // of DrawTextA: DT_LEFT / DT_CENTER / DT_RIGHT place it horizontally, it is
    // top-aligned, line ends always break lines, DT_WORDBREAK breaks between
    // words to fit the width, DT_EXPANDTABS expands tabs, and unless
    // DT_NOPREFIX is given "&" underlines the next character and "&&" draws
    // one "&". Output is clipped to the rectangle.
    virtual void DrawText(const char* text, int length, const TRect& rect, TTextFlags flags) = 0;
    // Measures the same text instead of drawing it: sets Right to Left plus
    // the width of the widest line and Bottom to Top plus the height of all
    // lines; with DT_WORDBREAK lines break within the width on entry.
    virtual void MeasureText(const char* text, int length, TRect& rect, TTextFlags flags) = 0;
};

// What the label needs of the window it lives in.
class TExtLabelHost {
public:
    virtual ~TExtLabelHost() = default;
    // The label's place in its parent.
    virtual TRect Bounds() const = 0;
    virtual bool Enabled() const = 0;
    // Schedules a repaint of the label's area.
    virtual void Invalidate() = 0;
    // Moves and resizes the label in one step; nothing happens when nothing
    // changes, otherwise the old and the new area are repainted.
    virtual void SetBounds(const TRect& bounds) = 0;
    // A canvas to measure with outside of painting, given back when released.
    virtual std::unique_ptr<TLabelCanvas> MeasureCanvas() = 0;
};

constexpr std::int32_t kShadowIndentMin = -50;
constexpr std::int32_t kShadowIndentMax = 50;
// At most this many characters of the caption are drawn and measured.
constexpr std::size_t kCaptionDrawLimit = 255;

// The character that follows the first "&" of the caption, or 0 when the
// caption has no "&" or its first "&" is its last character.
char AcceleratorOf(std::string_view caption);

// Compares two Windows-1251 characters without regard to case (Latin and
// Cyrillic letters, Ё and the other letters of the code page).
bool SameLetterIgnoringCase(char a, char b);

// The label's state and behaviour. Everything that draws, measures or sizes
// runs here; the host only supplies the platform.
class TExtLabelModel {
public:
    explicit TExtLabelModel(TExtLabelHost& host) : FHost(host) {}
    TExtLabelModel(const TExtLabelModel&) = delete;
    TExtLabelModel& operator=(const TExtLabelModel&) = delete;

    std::int32_t ShadowIndent() const { return FShadowIndent; }
    TDrawType DrawType() const { return FDrawType; }
    TColor LightColor() const { return FLightColor; }
    TColor DarkColor() const { return FDarkColor; }
    TAlignment Alignment() const { return FAlignment; }
    bool AutoSize() const { return FAutoSize; }
    bool WordWrap() const { return FWordWrap; }
    bool ShowAccelChar() const { return FShowAccelChar; }
    bool Transparent() const { return FTransparent; }
    // The caption in Windows-1251.
    const std::string& Caption() const { return FCaption; }
    TColor Color() const { return FColor; }
    TColor FontColor() const { return FFontColor; }
    bool Loading() const { return FLoading; }

    // Kept when within -50..50, ignored otherwise (silently). With dtShadow the
    // label is refitted and repainted in either case.
    void SetShadowIndent(std::int32_t value);
    // Always stored, refitted and repainted, even when unchanged.
    void SetDrawType(TDrawType value);
    // Always stored and repainted, even when unchanged.
    void SetLightColor(TColor value);
    void SetDarkColor(TColor value);
    // Stored and repainted when different.
    void SetAlignment(TAlignment value);
    void SetShowAccelChar(bool value);
    void SetTransparent(bool value);
    void SetColor(TColor value);
    // Stored and refitted when different.
    void SetAutoSize(bool value);
    void SetWordWrap(bool value);
    // A different caption is stored, repainted, then refitted.
    void SetCaption(std::string value);
    // The font colour is part of the font: a change repaints and refits.
    void SetFontColor(TColor value);
    // The font changed (face, size or style): repaint, then refit.
    void FontChanged();
    // While loading, refits are skipped; ending it does nothing of its own.
    void SetLoading(bool value) { FLoading = value; }

    // Paints the label: its background unless transparent, then the caption.
    void Paint(TLabelCanvas& canvas) const;
    // Draws the caption into `rect`, or measures it when `flags` holds
    // DT_CALCRECT (then only Right and Bottom are meaningful afterwards).
    void DrawCaption(TLabelCanvas& canvas, TRect& rect, TTextFlags flags) const;
    // Sizes the label to its caption when AutoSize is on.
    void FitBounds();
    // Whether a typed character is this label's accelerator: the label is
    // enabled, shows accelerators, and the character after the first "&"
    // of the whole caption equals `typed` regardless of case.
    bool MatchesAccelerator(char typed) const;

private:
    TExtLabelHost& FHost;
    std::int32_t FShadowIndent = 2;
    TDrawType FDrawType = dtLightRaised;
    TColor FLightColor = clWhite;
    TColor FDarkColor = clBlack;
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    bool FLoading = false;
    std::string FCaption;
    TColor FColor = clBtnFace;
    TColor FFontColor = clWindowText;
};

// The size a label is constructed with.
constexpr TRect kExtLabelInitialBounds = TRect::Sized(0, 0, 66, 18);

} // namespace lumeria
