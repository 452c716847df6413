// Ctrl with a letter, whatever the keyboard layout: with the Russian layout
// active the letter keys give Cyrillic letters, and Ctrl+K arrives as Ctrl+Л,
// which matches no shortcut and no key a widget knows. Such a key is taken as
// the Latin letter of the same key.
#pragma once

class QKeyEvent;

namespace lumeria::app {

// The Latin letter key (Qt::Key_A..Qt::Key_Z) of the key pressed in
// `event`: the native virtual key when it names a Latin letter (the platform
// tells which key it is, whatever the layout), else the Latin letter on the
// same key of the Russian (ЙЦУКЕН) layout as the event's Cyrillic letter; 0
// when neither gives one.
int LatinLetterKey(const QKeyEvent& event);

// Makes every Ctrl+letter key that arrives with a non-Latin letter work as
// its Latin letter, for shortcuts and widgets alike: once per application
// (later calls do nothing).
void InstallLatinKeys();

} // namespace lumeria::app
