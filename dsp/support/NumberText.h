#pragma once
/// Numbers as text, the same in every locale. The host process may run under a
/// locale with a decimal comma, where the runtime's atof reads "0.5" as 0 and
/// printf writes "0,5": texts that users type, that value kinds parse and that
/// the presets file stores must not change their meaning with it. Any thread;
/// nothing is allocated.

#include <cstddef>

/// The value of a decimal text as atof gives it in the C locale: leading white
/// space, one optional sign, digits with an optional point, an optional
/// exponent, or "inf" / "nan"; the longest such prefix counts, and a text
/// without one gives 0. A magnitude beyond the double range gives +-HUGE_VAL,
/// one below it +-0. Hexadecimal texts are not read: "0x1A" gives 0.
double NumberTextParse(const char* text);

/// The two printf conversions that texts meant to be read back use.
enum class NumberStyle {
    kGeneral, ///< "%.*g": `precision` significant digits, trailing zeros dropped
    kFixed,   ///< "%.*f": `precision` digits after the point
};

/// Writes `value` as printf would with the style's conversion in the C locale
/// (a negative precision is taken as 6) into `out`, NUL-terminated. Returns the
/// length of the text, or 0 when it does not fit in `size` bytes, in which case
/// `out` holds the empty text (when `size` allows even that).
size_t NumberTextFormat(char* out, size_t size, double value, int precision, NumberStyle style);
