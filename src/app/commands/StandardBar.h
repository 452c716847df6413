// The reading window's toolbar as the program uses it.
#pragma once

class QWidget;

namespace lumeria::app {

class TCommandTable;
class TSpeedBar;

// Builds the reading window's bar from the buttons of the command table:
// choose a book, first, previous, go to, next and last chapter, copy, About,
// search, texts, bookmarks (and the hidden links item), with their places
// and auto-repeat. Each visible button shows its command's action (glyph,
// tooltip, enabled state) and a click triggers it; `commands` outlives the
// bar.
TSpeedBar* CreateStandardSpeedBar(TCommandTable& commands, QWidget* parent = nullptr);

} // namespace lumeria::app
