// The reading window's toolbar as the program uses it.
#pragma once

#include "core/reader.h"
#include "widgets/SpeedItem.h"

class QWidget;

namespace lumeria::app {

class TSpeedBar;

// Builds the reading window's bar: choose a book, first, previous, go to,
// next and last chapter, copy, About (and the hidden links item), with their
// glyphs, numbers, hints and auto-repeat. Every visible item runs
// `navigation` when clicked.
TSpeedBar* CreateStandardSpeedBar(TSpeedItem::ClickHandler navigation, QWidget* parent = nullptr);

// Enables the chapter items of the standard bar as given.
void ApplyChapterButtons(TSpeedBar& bar, const TChapterCommands& commands);

} // namespace lumeria::app
