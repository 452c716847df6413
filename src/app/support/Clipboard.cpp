#include "support/Clipboard.h"

#include "support/Cp1251Text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lumeria::app {

void PlaceTextOnClipboard(std::string_view text) {
    // One replacement: setText puts a new content holding only this text.
    QGuiApplication::clipboard()->setText(FromCp1251(text));
}

} // namespace lumeria::app
