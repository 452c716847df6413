/*
 * Keeps the properties of a text label, draws its caption in flat, shadowed, raised or inserted
 * style, and fits the label's bounds to the text. Setters store a value and then ask the host for
 * a repaint, a new fit or both, depending on what the value affects. Painting and measuring share
 * DrawCaption, told apart by DT_CALCRECT, so both handle the caption and the style offsets alike.
 * The host supplies the bounds, the enabled state and the measuring canvas.
 */
#include "core/extlabel.h"

#include "core/cp1251.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace lumeria {

namespace {

TTextFlags AlignmentFlag(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify:
        return DT_RIGHT;
    case taCenter:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

TTextFlags WordWrapFlag(bool wordWrap) {
    return wordWrap ? DT_WORDBREAK : 0;
}

// The lower-case code point of a letter of the code page; other code points
// come back unchanged.
char32_t LowerCase(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) // Ѐ..Џ (Ё, Ђ, Є, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ)
        return c + 0x50;
    if (c >= 0x0410 && c <= 0x042F) // А..Я
        return c + 0x20;
    if (c == 0x0490) // Ґ
        return 0x0491;
    return c;
}

} // namespace

// Only the first ampersand counts: "Save &As" gives 'A', while "Save&" has nothing after it and
// gives 0.
char AcceleratorOf(std::string_view caption) {
    const std::size_t amp = caption.find('&');
    if (amp == std::string_view::npos || amp + 1 >= caption.size())
        return 0;
    return caption[amp + 1];
}

bool SameLetterIgnoringCase(char a, char b) {
    if (a == b)
        return true;
    // Compared as code points because the letters are Windows-1251 bytes: 0xC0 and 0xE0 both
    // become U+0430 and match.
    return LowerCase(Cp1251ToUnicode(static_cast<unsigned char>(a))) ==
           LowerCase(Cp1251ToUnicode(static_cast<unsigned char>(b)));
}

// A value out of range is dropped and the old indent stays. Only the shadow style draws or
// measures with the indent, so other styles need no refresh.
void TExtLabelModel::SetShadowIndent(std::int32_t value) {
    if (value >= kShadowIndentMin && value <= kShadowIndentMax)
        FShadowIndent = value;
    if (FDrawType == dtShadow) {
        FitBounds();
        FHost.Invalidate();
    }
}

void TExtLabelModel::SetDrawType(TDrawType value) {
    FDrawType = value;
    // The margin and the drawing offsets depend on the style, so the bounds are fitted again.
    FitBounds();
    FHost.Invalidate();
}

void TExtLabelModel::SetLightColor(TColor value) {
    FLightColor = value;
    FHost.Invalidate();
}

void TExtLabelModel::SetDarkColor(TColor value) {
    FDarkColor = value;
    FHost.Invalidate();
}

void TExtLabelModel::SetAlignment(TAlignment value) {
    if (value == FAlignment)
        return;
    // The bounds stay as they are; the alignment decides which edge is held at the next fit.
    FAlignment = value;
    FHost.Invalidate();
}

void TExtLabelModel::SetShowAccelChar(bool value) {
    if (value == FShowAccelChar)
        return;
    FShowAccelChar = value;
    FHost.Invalidate();
}

void TExtLabelModel::SetTransparent(bool value) {
    if (value == FTransparent)
        return;
    FTransparent = value;
    FHost.Invalidate();
}

void TExtLabelModel::SetColor(TColor value) {
    if (value == FColor)
        return;
    FColor = value;
    FHost.Invalidate();
}

void TExtLabelModel::SetAutoSize(bool value) {
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    // Switching on fits at once; switching off leaves the current bounds, because FitBounds then
    // returns early.
    FitBounds();
}

void TExtLabelModel::SetWordWrap(bool value) {
    if (value == FWordWrap)
        return;
    FWordWrap = value;
    FitBounds();
}

void TExtLabelModel::SetCaption(std::string value) {
    if (value == FCaption)
        return;
    FCaption = std::move(value);
    FHost.Invalidate();
    FitBounds();
}

void TExtLabelModel::SetFontColor(TColor value) {
    if (value == FFontColor)
        return;
    FFontColor = value;
    FontChanged();
}

void TExtLabelModel::FontChanged() {
    FHost.Invalidate();
    FitBounds();
}

void TExtLabelModel::Paint(TLabelCanvas& canvas) const {
    const TRect b = FHost.Bounds();
    // Drawing uses the label's own coordinates, so only the size of the host bounds matters here.
    TRect rect = TRect::Sized(0, 0, b.Width(), b.Height());
    if (!FTransparent)
        canvas.FillRect(rect, FColor);
    canvas.ClearBrush();
    DrawCaption(canvas, rect, DT_EXPANDTABS | DT_WORDBREAK | AlignmentFlag(FAlignment));
}

void TExtLabelModel::DrawCaption(TLabelCanvas& canvas, TRect& rect, TTextFlags flags) const {
    // The caption is drawn from a fixed buffer: no allocation per paint.
    char buffer[kCaptionDrawLimit + 1];
    // A longer caption is cut to the buffer. Measuring takes the same path, so the bounds fit the
    // text that is really drawn.
    std::size_t length = std::min(FCaption.size(), kCaptionDrawLimit);
    std::memcpy(buffer, FCaption.data(), length);
    buffer[length] = '\0';

    const bool measuring = (flags & DT_CALCRECT) != 0;
    // A lone "&" counts as empty too when it would only mark an accelerator.
    if (measuring && (length == 0 || (FShowAccelChar && length == 1 && buffer[0] == '&'))) {
        // Measure one blank instead, so an empty caption still has a height.
        buffer[0] = ' ';
        buffer[1] = '\0';
        length = 1;
    }
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;

    const int n = static_cast<int>(length);
    auto draw = [&](TColor color) {
        canvas.SetFontColor(color);
        if (measuring)
            canvas.MeasureText(buffer, n, rect, flags);
        else
            canvas.DrawText(buffer, n, rect, flags);
    };
    // Moves only the top left corner; Right and Bottom stay. The raised and inserted styles use
    // shifts that add up to zero, so their last pass, the caption in its own colour, lies at the
    // starting corner above the offset copies.
    auto corner = [&rect](std::int32_t d) {
        rect.Left += d;
        rect.Top += d;
    };

    canvas.SetFont();
    // A disabled label gets a single grey pass without relief, whatever its style.
    if (!FHost.Enabled()) {
        draw(clGrayText);
        return;
    }
    switch (FDrawType) {
    case dtNone:
        draw(FFontColor);
        break;
    case dtShadow:
        // With indent 3 the dark copy lies at (3,3) and the text at (0,0). With -3 this shift is
        // skipped: the dark copy stays at (0,0) and the next shift takes the text to (3,3).
        if (FShadowIndent > 0)
            corner(FShadowIndent);
        draw(FDarkColor);
        corner(-FShadowIndent);
        draw(FFontColor);
        break;
    case dtLightRaised:
        corner(-1);
        draw(FLightColor);
        corner(+1);
        draw(FFontColor);
        break;
    case dtHeavyRaised:
        corner(-1);
        draw(FLightColor);
        corner(+2);
        draw(FDarkColor);
        corner(-1);
        draw(FFontColor);
        break;
    case dtLightInsert:
        corner(+1);
        draw(FLightColor);
        corner(-1);
        draw(FFontColor);
        break;
    case dtHeavyInsert:
        corner(+1);
        draw(FLightColor);
        corner(-2);
        draw(FDarkColor);
        corner(+1);
        draw(FFontColor);
        break;
    default:
        draw(FFontColor);
        break;
    }
}

void TExtLabelModel::FitBounds() {
    if (FLoading || !FAutoSize)
        return;
    const TRect old = FHost.Bounds();
    // The present width is offered to the measurement, so with word wrap on the text is broken to
    // the width the label has now.
    TRect rect = TRect::Sized(0, 0, old.Width(), old.Height());
    {
        // The inner block releases the measuring canvas before the host's bounds are changed.
        std::unique_ptr<TLabelCanvas> canvas = FHost.MeasureCanvas();
        DrawCaption(*canvas, rect, DT_CALCRECT | DT_EXPANDTABS | WordWrapFlag(FWordWrap));
    }
    // Leaves room for the displaced copies. The indent's absolute value is used because a negative
    // one moves the text itself right and down.
    const std::int32_t margin = FDrawType == dtShadow ? std::abs(FShadowIndent) : 2;
    const std::int32_t width = rect.Right + margin;
    // Right-justified labels keep their right edge: with old.Right 200 and a new width of 80, left
    // becomes 120. Other alignments keep the left edge.
    const std::int32_t left = FAlignment == taRightJustify ? old.Right - width : old.Left;
    FHost.SetBounds(TRect::Sized(left, old.Top, width, rect.Bottom + margin));
}

bool TExtLabelModel::MatchesAccelerator(char typed) const {
    if (!FHost.Enabled() || !FShowAccelChar)
        return false;
    const char accel = AcceleratorOf(FCaption);
    // The zero test keeps a typed NUL character from matching a caption that has no accelerator.
    return accel != 0 && SameLetterIgnoringCase(typed, accel);
}

} // namespace lumeria
