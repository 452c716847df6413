/*
 * Punctuates failure messages for display.
 */
#include "core/errors.h"

namespace lumeria {

std::string ErrorBoxText(const std::string& message) {
    // Unsigned comparison lets UTF-8 endings (0x80 and above) get the stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + '.';
    return message;
}

} // namespace lumeria
