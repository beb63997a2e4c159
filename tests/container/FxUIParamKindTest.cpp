/*
 * Checks how each kind of parameter turns a value into text and typed text back into a value. Two
 * tables hold the expectations, one for values shown and one for texts typed, and two helpers walk
 * them, so that the same rows run once in the default locale and once in one with a decimal comma.
 * The later tests leave the tables and build their own cases: units, hand-made format strings,
 * buffers too short for the text, and kinds made from null pointers. Numbers are compared exactly,
 * without a tolerance.
 */
#include "container/FxUIParamKind.h"

#include "common/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// The full text, unit included. The buffer has the size the formatters are meant for, so nothing
// is cut here; cutting has its own test below.
std::string Text(FxUIKind id, float v) {
    char out[kFxUITextSize];
    FxUIParamKindFormat(FxUIParamKindOf(id), v, out, sizeof out);
    return out;
}

// The text without its unit, for the kinds that have one.
std::string Number(FxUIKind id, float v) {
    char out[kFxUITextSize];
    FxUIParamKindFormatNumber(FxUIParamKindOf(id), v, out, sizeof out);
    return out;
}

float Parse(FxUIKind id, const char* text) {
    return FxUIParamKindParse(FxUIParamKindOf(id), text);
}

// NaN serves as the mark because no row expects NaN from a parse.
constexpr float kNotReadBack = NAN; // a choice's name, which is not read back as its index

// What each kind shows for a value, the number alone, and what the shown
// text reads back as.
const struct TextCase {
    FxUIKind kind;
    // May lie outside the choices or between them. A list picks by the whole part, so look-ahead
    // 2.5 shows "2 ms", but lists differ beyond their ends: learn time 9 stays at the last name,
    // look-ahead 4 goes back to "Off", and `kKnee3` shows "Hard" for -1 where `kKneeTable` shows
    // "Soft".
    float value;
    const char* text;
    // Not always `text` less its unit: 2500 Hz is "2.50 kHz" in full but "2500" as a number, and
    // 0.5 ms gives "0.50 ms" but "0". Choices and ratios repeat the full text.
    const char* number;
    // What `text` parses to, so the rounding of the display shows in it: 9999 Hz is printed as
    // "10.00 kHz" and comes back as 10000.
    float readsBack;
} kTextCases[] = {
    {FxUIKind::kLearnTime, 4.0f, "1 sec", "1 sec", kNotReadBack},
    {FxUIKind::kLearnTime, 7.9f, "Manual", "Manual", kNotReadBack},
    {FxUIKind::kLearnTime, 9.0f, "Manual", "Manual", kNotReadBack},
    {FxUIKind::kLearnTime, -1.0f, "50 msec", "50 msec", kNotReadBack},
    {FxUIKind::kLearnTime, NAN, "50 msec", "50 msec", kNotReadBack},
    {FxUIKind::kLookAhead, 0.0f, "Off", "Off", kNotReadBack},
    {FxUIKind::kLookAhead, 2.5f, "2 ms", "2 ms", kNotReadBack},
    {FxUIKind::kLookAhead, 3.0f, "5 ms", "5 ms", kNotReadBack},
    {FxUIKind::kLookAhead, 4.0f, "Off", "Off", kNotReadBack},
    {FxUIKind::kLookAhead, -1.0f, "Off", "Off", kNotReadBack},
    {FxUIKind::kKnee3, -0.5f, "Soft", "Soft", kNotReadBack},
    {FxUIKind::kKnee3, 1.0f, "Medium", "Medium", kNotReadBack},
    {FxUIKind::kKnee3, 5.0f, "Hard", "Hard", kNotReadBack},
    {FxUIKind::kKnee3, -1.0f, "Hard", "Hard", kNotReadBack},
    {FxUIKind::kKneeTable, 0.0f, "Soft", "Soft", kNotReadBack},
    {FxUIKind::kKneeTable, 5.0f, "Hard", "Hard", kNotReadBack},
    {FxUIKind::kKneeTable, -1.0f, "Soft", "Soft", kNotReadBack},
    {FxUIKind::kScale, 1.0f, "1.000 x", "1.000", 1.0f},
    {FxUIKind::kHzKilo, 440.0f, "440 Hz", "440", 440.0f},
    {FxUIKind::kHzKilo, 1000.0f, "1.00 kHz", "1000", 1000.0f},
    {FxUIKind::kHzKilo, 2500.0f, "2.50 kHz", "2500", 2500.0f},
    {FxUIKind::kHzKilo, 9999.0f, "10.00 kHz", "9999", 10000.0f},
    {FxUIKind::kHzKilo, 10000.0f, "10.0 kHz", "10000", 10000.0f},
    {FxUIKind::kHzKilo, 12000.0f, "12.0 kHz", "12000", 12000.0f},
    {FxUIKind::kMsAuto, 0.5f, "0.50 ms", "0", 0.5f},
    {FxUIKind::kMsAuto, 0.999f, "1.00 ms", "1", 1.0f},
    {FxUIKind::kMsAuto, 2.0f, "2.0 ms", "2", 2.0f},
    {FxUIKind::kMsAuto, 9.99f, "10.0 ms", "10", 10.0f},
    {FxUIKind::kMsAuto, 10.0f, "10 ms", "10", 10.0f},
    {FxUIKind::kHzWidth, 5.0f, "5.00 Hz", "5.00", 5.0f},
    {FxUIKind::kHzWidth, 9.996f, "10.0 Hz", "10.0", 10.0f},
    {FxUIKind::kHzWidth, 50.0f, "50.0 Hz", "50.0", 50.0f},
    {FxUIKind::kHzWidth, 99.96f, "100 Hz", "100", 100.0f},
    {FxUIKind::kMs, 10.0f, "10 ms", "10", 10.0f},
    {FxUIKind::kOnOff, 1.0f, "On", "On", 1.0f},
    {FxUIKind::kOnOff, 0.5f, "On", "On", 1.0f},
    {FxUIKind::kOnOff, 0.49f, "Off", "Off", 0.0f},
    {FxUIKind::kOctaves, 0.1f, "0.100 oct", "0.100", 0.1f},
    {FxUIKind::kDbGate, -40.0f, "-40.0 dB", "-40.0", -40.0f},
    {FxUIKind::kHzFine, 5.0f, "5.0000 Hz", "5.0000", 5.0f},
    {FxUIKind::kHzFine, 60.0f, "60.000 Hz", "60.000", 60.0f},
    {FxUIKind::kHzFine, 500.0f, "500.00 Hz", "500.00", 500.0f},
    {FxUIKind::kHzFine, 5000.0f, "5000.0 Hz", "5000.0", 5000.0f},
    {FxUIKind::kHzFine, 50000.0f, "50000 Hz", "50000", 50000.0f},
    {FxUIKind::kDb, -12.0f, "-12.0 dB", "-12.0", -12.0f},
    {FxUIKind::kDb, 0.25f, "0.2 dB", "0.2", 0.2f}, // half to even, as printf
    {FxUIKind::kCount, 3.0f, "3", "3", 3.0f},
    {FxUIKind::kRatio, 4.0f, "1:4.0", "1:4.0", 4.0f},
    {FxUIKind::kRatio, 2.5f, "1:2.5", "1:2.5", 2.5f},
};

// Texts that users type, and what each kind reads them as.
const struct ParseCase {
    FxUIKind kind;
    const char* text;
    // Text in which the kind finds no number expects 0, not an error. A suffix scales the number:
    // "0.5 s" is 500 for a kind that counts in ms, and "5k" is 5000 for one in Hz.
    float value;
} kParseCases[] = {
    {FxUIKind::kHzKilo, "19", 19000.0f}, // below 20 Hz means kHz
    {FxUIKind::kHzKilo, "20", 20.0f},
    {FxUIKind::kHzKilo, "0", 0.0f},
    {FxUIKind::kHzKilo, "5k", 5000.0f},
    {FxUIKind::kHzKilo, "25k", 25000.0f},
    {FxUIKind::kHzKilo, "2.5 kHz", 2500.0f},
    {FxUIKind::kHzKilo, "kHz", 0.0f},
    {FxUIKind::kMsAuto, "0.5 s", 500.0f},
    {FxUIKind::kMsAuto, "10 ms", 10.0f},
    {FxUIKind::kMs, "2S", 2000.0f},
    {FxUIKind::kMs, "", 0.0f},
    {FxUIKind::kOnOff, "on", 1.0f},
    {FxUIKind::kOnOff, "oN", 1.0f},
    {FxUIKind::kOnOff, "1", 0.0f},
    {FxUIKind::kOnOff, "On ", 0.0f},
    {FxUIKind::kOnOff, "O", 0.0f},
    {FxUIKind::kDbGate, "12", -12.0f}, // the minus sign may be left out
    {FxUIKind::kDbGate, "-12", -12.0f},
    {FxUIKind::kDbGate, "dB", 0.0f},
    {FxUIKind::kRatio, "2:3", 3.0f},
    {FxUIKind::kRatio, "1:", 0.0f},
    {FxUIKind::kDb, "+3", 3.0f},
    {FxUIKind::kDb, "gain +3 dB", 3.0f},
    {FxUIKind::kDb, "+.5", 0.5f},
    {FxUIKind::kDb, "-12.5 dB", -12.5f},
    {FxUIKind::kDb, "x-2", -2.0f},
    {FxUIKind::kDb, "++3", 0.0f}, // one plus sign only, as atof
    {FxUIKind::kDb, "+-3", 0.0f},
    {FxUIKind::kDb, "+ 3", 0.0f},
    {FxUIKind::kDb, "loud", 0.0f},
    {FxUIKind::kCount, " 3 harmonics", 3.0f},
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide those after it; the message names
// the kind by its number.
void ExpectEveryText() {
    for (const TextCase& c : kTextCases) {
        const int kind = static_cast<int>(c.kind);
        EXPECT_EQ(Text(c.kind, c.value), c.text) << "kind " << kind << " at " << c.value;
        EXPECT_EQ(Number(c.kind, c.value), c.number) << "kind " << kind << " at " << c.value;
        // NaN is unequal to itself, so the mark has to be found with `isnan`; passed on to
        // EXPECT_EQ, it would fail on each such row.
        if (!std::isnan(c.readsBack)) {
            EXPECT_EQ(Parse(c.kind, c.text), c.readsBack) << "kind " << kind << " reading " << c.text;
        }
    }
}

void ExpectEveryParse() {
    for (const ParseCase& c : kParseCases) {
        EXPECT_EQ(Parse(c.kind, c.text), c.value)
            << "kind " << static_cast<int>(c.kind) << " reading " << c.text;
    }
}

TEST(FxUIParamKind, EveryKindShowsItsValuesAndReadsTheTextBack) {
    ExpectEveryText();
}

TEST(FxUIParamKind, EveryKindReadsWhatUsersType) {
    ExpectEveryParse();
}

TEST(FxUIParamKind, TextsReadBackTheSameUnderADecimalCommaLocale) {
    // Kept in a named variable to the end of the test, so that both table walks run while it
    // lives.
    const testlocale::DecimalCommaLocale locale;
    if (!locale.active()) {
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    }
    char printed[32];
    // Proves that printf itself now writes a comma. Without this check the walks could pass in the
    // old locale and show nothing.
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    ASSERT_STREQ(printed, "0,5") << "the locale is not in force";
    ExpectEveryText();
    ExpectEveryParse();
}

TEST(FxUIParamKind, TheUnitStandsAloneAndOnlyWhereTheKindHasOne) {
    const struct {
        FxUIKind kind;
        const char* unit;
    } cases[] = {{FxUIKind::kDb, "dB"},  {FxUIKind::kHzKilo, "Hz"}, {FxUIKind::kScale, "x"},
                 {FxUIKind::kOnOff, ""}, {FxUIKind::kRatio, ""},    {FxUIKind::kLearnTime, ""}};
    for (const auto& c : cases) {
        char unit[kFxUITextSize];
        // The unit is asked for at a value, since it can depend on it: at 1 `kHzKilo` answers
        // "Hz", while its full text from 1000 up says "kHz".
        FxUIParamKindFormatUnit(FxUIParamKindOf(c.kind), 1.0f, unit, sizeof unit);
        EXPECT_STREQ(unit, c.unit) << static_cast<int>(c.kind);
    }
}

TEST(FxUIParamKind, FormatsArePrintedAsPrintfPrintsTheFormsItUnderstands) {
    const struct {
        const char* format;
        double value;
        // Where true, snprintf gives the expected text. Where false it cannot be asked: "%d" would
        // be handed a double and "%.1f/%.0f" has two conversions for one argument, both undefined.
        // Forms the formatter does not know are expected back unchanged.
        bool asPrintf; ///< else the text below
        const char* text;
    } cases[] = {
        {"%g", 0.5, true, nullptr},
        {"%.3g", 1234.5, true, nullptr},
        {"%f", 1.5, true, nullptr},
        {"%.f", 2.5, true, nullptr},
        {"a%.2fb", 1.0, true, nullptr},
        {"%.1f%%", 50.0, true, nullptr},
        {"%.0f", -0.4, true, nullptr},
        {"%.2f", 1e30, true, nullptr},
        {"plain", 1.0, true, nullptr},
        {"%d", 3.0, false, "%d"},
        {"%", 3.0, false, "%"},
        {"%5.1f", 3.0, false, "%5.1f"},
        {"%.1f/%.0f", 2.25, false, "2.2/2"}, // every conversion takes the value
    };
    for (const auto& c : cases) {
        // Only the format is given, so the result depends on nothing else in the kind.
        const FxUIParamKind kind = FxUIParamKindMake(nullptr, c.format, nullptr, nullptr, nullptr);
        char text[kFxUITextSize];
        FxUIParamKindFormatNumber(&kind, static_cast<float>(c.value), text, sizeof text);
        char expected[kFxUITextSize];
        if (c.asPrintf) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            // The formatter receives a float, so the expected value goes through float too. At
            // 1e30 the nearest float and the double differ, and "%.2f" would print the difference.
            std::snprintf(expected, sizeof expected, c.format,
                          static_cast<double>(static_cast<float>(c.value)));
#pragma GCC diagnostic pop
        } else {
            std::snprintf(expected, sizeof expected, "%s", c.text);
        }
        EXPECT_STREQ(text, expected) << c.format;
    }
}

TEST(FxUIParamKind, TextsAreCutToTheBuffer) {
    const struct {
        FxUIKind kind;
        float value;
        // Counts the terminating zero: size 5 leaves four characters of "-12.0 dB", "-12.", and
        // size 1 leaves an empty string. A new row must stay below `kFxUITextSize`, as the byte at
        // this index is read back.
        size_t size;
        const char* text;
    } cases[] = {
        {FxUIKind::kDb, -12.0f, 5, "-12."},     {FxUIKind::kDb, -12.0f, 7, "-12.0 "},
        {FxUIKind::kHzKilo, 2500.0f, 4, "2.5"}, {FxUIKind::kLearnTime, 7.0f, 3, "Ma"},
        {FxUIKind::kDb, -12.0f, 1, ""},
    };
    for (const auto& c : cases) {
        char out[kFxUITextSize];
        // A known filler makes a write past the given size visible, even that of a lone
        // terminator.
        std::fill(std::begin(out), std::end(out), 'z');
        FxUIParamKindFormat(FxUIParamKindOf(c.kind), c.value, out, c.size);
        EXPECT_STREQ(out, c.text) << c.size;
        EXPECT_EQ(out[c.size], 'z') << "written beyond the buffer of " << c.size;
    }
}

TEST(FxUIParamKind, AKindBuiltFromNothingShowsNothingAndReadsNumbers) {
    const FxUIParamKind empty = FxUIParamKindMake(nullptr, nullptr, nullptr, nullptr, nullptr);
    // The same answers are expected of a kind made of nulls and of no kind at all. The cast gives
    // both list entries one type, without which the loop would not compile.
    for (const FxUIParamKind* kind : {&empty, static_cast<const FxUIParamKind*>(nullptr)}) {
        // Starts with old text, so a formatter that returned without writing would be noticed.
        char text[kFxUITextSize] = "old";
        FxUIParamKindFormat(kind, 3.0f, text, sizeof text);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(FxUIParamKindParse(kind, "+3 dB"), 3.0f);
        EXPECT_EQ(FxUIParamKindParse(kind, nullptr), 0.0f);
    }
    // Null strings are stored as empty ones, while the null function pointer stays null.
    EXPECT_STREQ(empty.unit, "");
    EXPECT_STREQ(empty.format, "");
    EXPECT_EQ(empty.unitFn, nullptr);
    EXPECT_EQ(empty.reserved, nullptr);
}

} // namespace
