#include "support/FoundWords.h"

#include <QPalette>

namespace lumeria::app {

QColor FoundWordColor(const QPalette& palette) {
    // Text lighter than its ground: a dark palette.
    const bool dark = palette.color(QPalette::Text).lightness() > palette.color(QPalette::Base).lightness();
    return dark ? QColor(110, 84, 0) : QColor(255, 226, 122);
}

} // namespace lumeria::app
