#include "support/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// True when the unsigned decimal text in [p, end), which the conversion found
/// out of range, is too large rather than too small: its decimal order, the
/// position of its first significant digit shifted by the exponent, is above 0.
/// Only the side matters, so the exponent is read saturated.
bool IsTooLarge(const char* p, const char* end) {
    constexpr long kExponentLimit = 100000;
    while (p < end && *p == '0') {
        ++p;
    }
    long order = 0;
    for (; p < end && IsDigit(*p); ++p) {
        ++order; // significant digits before the point
    }
    if (order == 0 && p < end && *p == '.') {
        for (++p; p < end && *p == '0'; ++p) {
            --order; // zeros after the point before the first significant digit
        }
    }
    while (p < end && *p != 'e' && *p != 'E') {
        ++p;
    }
    if (p < end) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) {
            ++p;
        }
        long exponent = 0;
        for (; p < end && IsDigit(*p); ++p) {
            exponent = std::min(exponent * 10 + (*p - '0'), kExponentLimit);
        }
        order += negative ? -exponent : exponent;
    }
    return order > 0;
}

} // namespace

double NumberTextParse(const char* text) {
    const char* p = text;
    while (IsCSpace(*p)) {
        ++p;
    }
    // from_chars takes a minus sign only; atof also takes one plus sign, but not two signs.
    if (*p == '+') {
        ++p;
        if (*p == '-' || *p == '+') {
            return 0.0;
        }
    }
    double value = 0.0;
    const char* const last = p + std::strlen(p);
    const auto [end, ec] = std::from_chars(p, last, value);
    if (ec == std::errc::invalid_argument) {
        return 0.0;
    }
    if (ec == std::errc::result_out_of_range) {
        const bool negative = *p == '-';
        const double magnitude = IsTooLarge(p + (negative ? 1 : 0), end) ? HUGE_VAL : 0.0;
        return negative ? -magnitude : magnitude;
    }
    return value;
}

size_t NumberTextFormat(char* out, size_t size, double value, int precision, NumberStyle style) {
    if (size == 0) {
        return 0;
    }
    const std::chars_format format =
        style == NumberStyle::kFixed ? std::chars_format::fixed : std::chars_format::general;
    const auto [end, ec] = std::to_chars(out, out + size - 1, value, format, precision < 0 ? 6 : precision);
    if (ec != std::errc()) {
        out[0] = '\0';
        return 0;
    }
    *end = '\0';
    return static_cast<size_t>(end - out);
}
