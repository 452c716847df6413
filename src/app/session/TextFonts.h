// The font each text's verses are drawn in. By default the family chosen for
// the text's script (core/text_script.h) where it is installed, else the
// list's own font; the reader may choose another for a text, kept in the
// settings ([Fonts] <text id>, as QFont gives it). A chosen font's size is
// its size at the program's own text size: the reader's text size scales
// every column alike.
#pragma once

#include "core/text_script.h"
#include "widgets/VerseList.h"

#include <QFont>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace lumeria::app {

// The font chosen for text `id`; none when the reader chose none.
std::optional<QFont> StoredTextFont(const QString& id);
// Keeps `font` for text `id`; none goes back to the default.
void StoreTextFont(const QString& id, const std::optional<QFont>& font);

// The family the program draws `script` in: the first of its families that
// the system has; empty for the list's own font.
QString ScriptFamily(const TTextScript& script);

// How the verses of text `id` in language `language` are drawn; `sample` is
// some of its text (UTF-8), which tells its script where the tag does not.
TColumnLook TextLook(const QString& id, std::string_view language, std::string_view sample);
// The same with the font chosen for the text already read (StoredTextFont).
TColumnLook TextLook(const std::optional<QFont>& chosen, std::string_view language, std::string_view sample);
// The same with the text's script already judged (ScriptOfText).
TColumnLook TextLook(const std::optional<QFont>& chosen, const TTextScript& script);

// The font of a look at the program's own text size (VerseFont()): what the
// font dialog starts from.
QFont LookFont(const TColumnLook& look);

} // namespace lumeria::app
