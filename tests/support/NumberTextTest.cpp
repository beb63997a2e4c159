/*
 * Checks that numbers are read and written in the same form whatever the locale of the process is.
 * Reading is compared with a table of fixed values, and writing with the printf of the running
 * library, which is a valid reference only while the C locale is in force. The last test then sets
 * a locale with a decimal comma and repeats a few conversions, where printf itself would give
 * another text.
 */
#include "support/NumberText.h"
#include "common/DecimalCommaLocale.h"
#include "support/TextScanner.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

/// Bit for bit, so that signed zeros and infinities count.
bool SameDouble(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

std::string Format(double value, int precision, NumberStyle style) {
    // Large enough for the longest text of these tests: 1.5e300 in fixed style with 17 decimals
    // takes 301 + 1 + 17 = 319 characters.
    char text[512];
    NumberTextFormat(text, sizeof text, value, precision, style);
    return text;
}

std::string Printf(double value, int precision, NumberStyle style) {
    char text[512];
    std::snprintf(text, sizeof text, style == NumberStyle::kFixed ? "%.*f" : "%.*g", precision, value);
    return text;
}

using testlocale::DecimalCommaLocale;

/// A text and the value that atof gives it in the C locale, as the C standard
/// defines it: written out, since the Windows runtimes differ from it (the
/// older atof reads no "inf", MinGW's 64-bit strtod gives "--5" a sign).
struct ParseCase {
    const char* text;
    double value;
};

// Texts that the scanner accepts as numbers, and a few that atof meets elsewhere.
constexpr ParseCase kParseCases[] = {
    {"0.5", 0.5},
    {"-12.5e+3", -12500.0},
    {".5", 0.5},
    {"7.", 7.0},
    {"--5", 0.0},
    {"1..5", 1.0},
    {"..5", 0.0},
    {"-0", -0.0},
    {"1E-2", 1e-2},
    {"1e400", HUGE_VAL},
    {"-1e400", -HUGE_VAL},
    {"1e-400", 0.0},
    {"-1e-400", -0.0},
    {"1e-310", 1e-310},
    {"0e99999", 0.0},
    {"1e99999999999999999999", HUGE_VAL},
    {"0.0000000000000000000000000000000000000001e-300", 0.0},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    {"100000000000000000000000000000000000000000e-400", 0.0},
    {" \t\n+2.5", 2.5},
    {"+-1", 0.0},
    {"-inf", -HUGE_VAL},
    {"x1", 0.0},
};

TEST(NumberText, ReadsEveryTextAsAtofDoesInTheCLocale) {
    // With a null pointer setlocale just reports the current locale. The check stops the test if
    // another one has left its locale behind.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // Reading ends at the first character that cannot continue the number, so "1..5" gives 1 and
    // "--5" gives 0. Other rows try the exponent: one too long for an integer type still gives
    // infinity, a zero stays zero under a huge exponent, and 1e-310 must survive as a denormal.
    for (const ParseCase& c : kParseCases) {
        EXPECT_TRUE(SameDouble(NumberTextParse(c.text), c.value))
            << c.text << ": " << NumberTextParse(c.text) << " against " << c.value;
    }
}

TEST(NumberText, WritesAsPrintfDoesInTheCLocale) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    const double values[] = {0.0, -0.0, 0.5,         0.123456789, 1.0 / 3.0, -24.0,   100000.0,
                             1e6, 1e-5, 123456789.0, 1.5e300,     -2.5e-300, HUGE_VAL};
    for (const NumberStyle style : {NumberStyle::kGeneral, NumberStyle::kFixed}) {
        for (const double value : values) {
            // A precision of -1 counts for printf as not given, which means 6, and the formatter
            // must treat it alike.
            for (const int precision : {-1, 0, 1, 3, 6, 17}) {
                EXPECT_EQ(Format(value, precision, style), Printf(value, precision, style))
                    << value << " at precision " << precision;
            }
        }
    }
}

TEST(NumberText, TextsThatDoNotFitAreRefusedNotCut) {
    char text[8] = "old";
    // Rounded to six digits this is "0.123457", 8 characters, which with the terminator needs 9
    // bytes. The old text must give way to an empty one. "0.12345" below needs exactly 8 bytes and
    // fits.
    EXPECT_EQ(NumberTextFormat(text, sizeof text, 0.123456789, 6, NumberStyle::kGeneral), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(NumberTextFormat(text, sizeof text, 0.12345, 6, NumberStyle::kGeneral), 7u);
    EXPECT_STREQ(text, "0.12345");
    EXPECT_EQ(NumberTextFormat(text, 0, 1.0, 6, NumberStyle::kGeneral), 0u);
}

TEST(NumberText, NumbersMeanTheSameUnderADecimalCommaLocale) {
    const DecimalCommaLocale locale;
    if (!locale.active()) {
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    }
    char printed[32];
    std::snprintf(printed, sizeof printed, "%g", 0.5);
    // Without a comma in printf's own output the checks below would pass and prove nothing.
    ASSERT_STREQ(printed, "0,5") << "the locale is not in force";

    EXPECT_EQ(NumberTextParse("0.5"), 0.5);
    EXPECT_EQ(NumberTextParse("-12.5e+3"), -12500.0);
    TextScanner s;
    const char* cursor = "0.25 dB";
    float typed = 0.0f;
    EXPECT_TRUE(TextScannerFloat(&s, &cursor, &typed));
    EXPECT_EQ(typed, 0.25f);

    EXPECT_EQ(Format(0.123456789, 6, NumberStyle::kGeneral), "0.123457");
    EXPECT_EQ(Format(-2.5, 2, NumberStyle::kFixed), "-2.50");
    char written[32];
    // 17 significant digits are enough to identify any double, so reading the text back must give
    // the very same value, even for 1/3.
    NumberTextFormat(written, sizeof written, 1.0 / 3.0, 17, NumberStyle::kGeneral);
    EXPECT_EQ(NumberTextParse(written), 1.0 / 3.0) << written;
}

} // namespace
