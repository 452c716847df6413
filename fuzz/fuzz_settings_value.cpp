// libFuzzer target for the stored settings values read as text: any bytes
// as the value. ParseInt32 takes exactly an optional minus and decimal
// digits within 32 bits, checked against a plain digit-by-digit reading.
#include "core/settings.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumeria;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::int32_t got = 12345;
    const bool ok = ParseInt32(text, got);

    // The reference: the digits without leading zeros, compared as text
    // with the limit.
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.remove_prefix(1);
    bool wellFormed = !digits.empty();
    for (char c : digits)
        wellFormed = wellFormed && c >= '0' && c <= '9';
    if (!wellFormed) {
        fuzz::Check(!ok && got == 12345, "anything but a sign and digits is refused, the output untouched");
        return 0;
    }
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    const bool fits = digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
    fuzz::Check(ok == fits, "a number is taken exactly when it fits in 32 bits");
    if (ok) {
        const long long magnitude = std::stoll(std::string(digits));
        fuzz::Check(got == (negative ? -magnitude : magnitude), "the value");
    }
    return 0;
}
