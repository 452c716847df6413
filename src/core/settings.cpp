#include "core/settings.h"

#include <cstdint>

namespace lumeria {

bool ParseInt32(std::string_view text, std::int32_t& out) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // The magnitude is gathered as a negative number, which has room for
    // the lowest value, -2147483648.
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 - (c - '0');
        if (value < INT32_MIN)
            return false;
    }
    if (!negative && value < -INT32_MAX)
        return false;
    out = static_cast<std::int32_t>(negative ? value : -value);
    return true;
}

} // namespace lumeria
