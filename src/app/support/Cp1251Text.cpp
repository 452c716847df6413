/*
 * Turns byte text into QString for display: Windows-1251 goes through Cp1251ToUnicode byte by
 * byte, UTF-8 through Qt's decoder, and the caller's encoding picks the way.
 */
#include "support/Cp1251Text.h"

#include "core/cp1251.h"

namespace lumeria::app {

QString FromCp1251(std::string_view text) {
    // Sized up front and left unfilled, since the loop writes every position exactly once.
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* p = out.data();
    for (unsigned char byte : text)
        *p++ = QChar(static_cast<char16_t>(Cp1251ToUnicode(byte)));
    return out;
}

QString FromBookText(std::string_view text, ETextEncoding encoding) {
    if (encoding == ETextEncoding::Utf8)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return FromCp1251(text);
}

} // namespace lumeria::app
