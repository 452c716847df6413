#include "Clipboard.h"

#include "core/cp1251.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lumeria::app {

void PlaceTextOnClipboard(std::string_view text) {
    // One replacement: setText puts a new content holding only this text.
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(Cp1251ToUtf16(text)));
}

} // namespace lumeria::app
