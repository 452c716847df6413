#include "support/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lumeria::app {

void PlaceTextOnClipboard(std::string_view text) {
    // One replacement: setText puts a new content holding only this text.
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace lumeria::app
