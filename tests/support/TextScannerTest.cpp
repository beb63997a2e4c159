/*
 * Checks a scanner that reads tokens from C strings: a call moves the caller's cursor over the
 * text it consumes and collects the token in the scanner's own fixed buffer. Most tests are tables
 * that give an input, the expected token and the text left at the cursor, so they pin down what is
 * consumed as well as what is returned. The later tests cover tokens longer than the buffer, the
 * append and reset calls beneath, and the character classes.
 */
#include "support/TextScanner.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// The rule is looser than a C number in places and stricter in others: repeated signs and points
// are taken, as in "--5" and "1..5", but a leading plus is not, and an exponent once begun needs
// digits, so "1e" fails although "1" alone would pass. A failure empties the buffer yet can still
// move the cursor, as "1e+x" leaves only "x". A caller that wants to try another reading must save
// the cursor first.
TEST(TextScanner, NumbersFollowTheSignDigitsPointDigitsExponentRule) {
    const struct {
        const char* input;
        bool found;
        const char* number; ///< the buffer afterwards
        const char* rest;   ///< the text at the cursor afterwards
    } cases[] = {
        {" -12.5e+3x", true, "-12.5e+3", "x"},
        {"\n\t 42 dB", true, "42", " dB"},
        {".5", true, ".5", ""},
        {"7.", true, "7.", ""},
        {"1E-2,3", true, "1E-2", ",3"},
        {"--5", true, "--5", ""},
        {"1..5", true, "1..5", ""},
        {"1e5e5", true, "1e5", "e5"},
        {"0x1A", true, "0", "x1A"},
        {"+5", false, "", "+5"},
        {"-", false, "", ""},
        {"-.e5", false, "", "e5"},
        {"1e", false, "", ""},
        {"1e+x", false, "", "x"},
        {"dB", false, "", "dB"},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        TextScanner s;
        const char* cursor = c.input;
        char* out = nullptr;
        EXPECT_EQ(TextScannerNumber(&s, &cursor, &out), c.found) << c.input;
        EXPECT_STREQ(s.buf, c.number) << c.input;
        EXPECT_STREQ(cursor, c.rest) << c.input;
        // On success the result points into the scanner's buffer, so it lasts only as long as the
        // scanner and its current contents.
        EXPECT_EQ(out, c.found ? s.buf : nullptr) << c.input;
    }
}

TEST(TextScanner, DoublesAreTheNumbersAtofReads) {
    // atof takes its decimal point from the locale; under one with a comma it would read "0.1" as
    // 0 and the expected values would be wrong.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // Some of these are accepted by the scanner but cut short by atof: "--5" gives 0 and "1..5"
    // gives 1. The last is subnormal as a double and becomes 0 as a float.
    for (const char* text : {"-12.5e+3", "0.1", ".5", "7.", "--5", "1..5", "-0", "3.4e38", "1e-310"}) {
        TextScanner s;
        const char* cursor = text;
        // None of the texts has the value -1, so an output that was never written fails the
        // comparison.
        double d = -1.0;
        ASSERT_TRUE(TextScannerDouble(&s, &cursor, &d)) << text;
        EXPECT_EQ(d, std::atof(text)) << text;
        cursor = text;
        float f = -1.0f;
        ASSERT_TRUE(TextScannerFloat(&s, &cursor, &f)) << text;
        EXPECT_EQ(f, static_cast<float>(std::atof(text))) << text;
    }
}

// With the flag set, a number must be followed by white space or the end of the text. A refused
// number is still consumed: the cursor stands at "dB", not back at "3.5dB".
TEST(TextScanner, NumberEndingFlagRefusesAUnitStuckToTheNumber) {
    const struct {
        int32_t flags;
        const char* input;
        bool found;
        double value;
        const char* rest;
    } cases[] = {
        {0, "3.5dB", true, 3.5, "dB"},
        {kTextScannerNumberEndsAtWhite, "3.5dB", false, 0.0, "dB"},
        {kTextScannerNumberEndsAtWhite, "3.5 dB", true, 3.5, " dB"},
        {kTextScannerNumberEndsAtWhite, "3.5\r\n", true, 3.5, "\r\n"},
        {kTextScannerNumberEndsAtWhite, "3.5", true, 3.5, ""},
    };
    for (const auto& c : cases) {
        TextScanner s;
        s.flags = c.flags;
        const char* cursor = c.input;
        double value = 0.0;
        EXPECT_EQ(TextScannerDouble(&s, &cursor, &value), c.found) << c.input;
        EXPECT_EQ(value, c.value) << c.input;
        EXPECT_STREQ(cursor, c.rest) << c.input;
    }
}

// Leading spaces and tabs are skipped but a line break is not, so at the end of a line the word
// comes back empty and the cursor stays there. That keeps a read for one line from taking a word
// of the next.
TEST(TextScanner, WordsStopAtWhiteSpaceAndSkipOnlyBlanks) {
    const struct {
        const char* input;
        const char* word;
        const char* rest;
    } cases[] = {
        {"  alpha\tbeta", "alpha", "\tbeta"},
        {"\t preset name", "preset", " name"},
        {"alpha\r\n", "alpha", "\r\n"},
        {"\nalpha", "", "\nalpha"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        TextScanner s;
        const char* cursor = c.input;
        EXPECT_STREQ(TextScannerWord(&s, &cursor), c.word) << c.input;
        EXPECT_STREQ(cursor, c.rest) << c.input;
    }
}

TEST(TextScanner, TakesCollectWhatTheyConsumeAndNeverPassTheEnd) {
    using Take = const char* (*)(TextScanner*, const char**, const char*);
    // TakeOneOf takes at most one character, TakeSpan a run of characters from the set, and
    // TakeUntil stops in front of the first one from the set or at the end of the text.
    const struct {
        Take take;
        const char* input;
        const char* set;
        const char* token;
        const char* rest;
    } cases[] = {
        {TextScannerTakeOneOf, "=5", "=", "=", "5"},
        {TextScannerTakeOneOf, "5", "=", "", "5"},
        {TextScannerTakeOneOf, "", "=", "", ""},
        {TextScannerTakeSpan, "  \t x", " \t", "  \t ", "x"},
        {TextScannerTakeSpan, "aab", "ab", "aab", ""},
        {TextScannerTakeUntil, "Pellago 6, version", ",\r\n", "Pellago 6", ", version"},
        {TextScannerTakeUntil, "no quote", "\"", "no quote", ""},
    };
    for (const auto& c : cases) {
        TextScanner s;
        // Text after the terminator makes an overrun visible: a cursor that passed the null would
        // no longer read as an empty rest. A set search in the manner of strchr also matches the
        // null itself, so the end needs its own check.
        const std::string text = std::string(c.input) + '\0' + "beyond the end";
        const char* cursor = text.c_str();
        EXPECT_STREQ(c.take(&s, &cursor, c.set), c.token) << c.input;
        EXPECT_STREQ(cursor, c.rest) << c.input;
    }
}

TEST(TextScanner, SkipsKnowWhiteSpaceFromBlanks) {
    const char* const text = " \t\r\n x";
    const char* cursor = text;
    TextScannerSkipBlanks(&cursor);
    EXPECT_STREQ(cursor, "\r\n x");
    TextScannerSkipWhite(&cursor);
    EXPECT_STREQ(cursor, "x");
}

TEST(TextScanner, OverlongTokensAreConsumedWholeButKeepTheirFirst127Characters) {
    const std::string digits(200, '7');
    const std::string letters(300, 'a');
    const struct {
        const char* name;
        std::string input;
        const char* (*scan)(TextScanner*, const char**);
    } cases[] = {
        {"number", digits,
         [](TextScanner* s, const char** cursor) -> const char* {
             // The number scan returns a bool, so it is wrapped to hand back the token like the
             // others.
             return TextScannerNumber(s, cursor, nullptr) ? s->buf : nullptr;
         }},
        {"word", letters, TextScannerWord},
        {"span", letters,
         [](TextScanner* s, const char** cursor) { return TextScannerTakeSpan(s, cursor, "a"); }},
        {"until", letters,
         [](TextScanner* s, const char** cursor) { return TextScannerTakeUntil(s, cursor, ","); }},
    };
    for (const auto& c : cases) {
        TextScanner s;
        const char* cursor = c.input.c_str();
        const char* token = c.scan(&s, &cursor);
        ASSERT_NE(token, nullptr) << c.name;
        EXPECT_EQ(std::string(token), c.input.substr(0, TextScanner::capacity - 1)) << c.name;
        // The excess is dropped from the buffer but not left at the cursor, where it would be read
        // as the next token.
        EXPECT_EQ(*cursor, '\0') << c.name;
    }
}

TEST(TextScanner, AppendingKeepsTheBufferBoundedAndTerminated) {
    TextScanner s;
    const std::string chunk(100, 'x');
    TextScannerAppend(&s, chunk.c_str(), chunk.size());
    // Only 27 of these 100 characters still fit into the 127 places, and the 'y' after them is
    // dropped.
    TextScannerAppend(&s, chunk.c_str(), chunk.size());
    TextScannerAppendChar(&s, 'y');
    EXPECT_EQ(std::string(s.buf), std::string(TextScanner::capacity - 1, 'x'));
    TextScannerReset(&s);
    TextScannerAppendChar(&s, 'y');
    EXPECT_STREQ(s.buf, "y");
    s.flags = kTextScannerNumberEndsAtWhite;
    // Init also puts the flags back to 0, so options must be set after it.
    TextScannerInit(&s);
    EXPECT_EQ(s.flags, 0);
    EXPECT_STREQ(s.buf, "");
    EXPECT_EQ(s.cur, s.buf);
}

TEST(TextScanner, CharacterClasses) {
    const struct {
        char c;
        bool white, blank, digit, letter, ident;
    } cases[] = {
        {' ', true, true, false, false, false},      {'\t', true, true, false, false, false},
        {'\n', true, false, false, false, false},    {'\r', true, false, false, false, false},
        {'\0', false, false, false, false, false},   {'7', false, false, true, false, true},
        {'_', false, false, false, true, true},      {'Q', false, false, false, true, true},
        {'z', false, false, false, true, true},      {'-', false, false, false, false, false},
        {'\xE9', false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Printed as unsigned, so that '\xE9' shows as 233 and not as a negative number where char
        // is signed.
        const int code = static_cast<unsigned char>(c.c);
        EXPECT_EQ(TextScannerIsWhite(c.c), c.white) << code;
        EXPECT_EQ(TextScannerIsBlank(c.c), c.blank) << code;
        EXPECT_EQ(TextScannerIsDigit(c.c), c.digit) << code;
        EXPECT_EQ(TextScannerIsLetter(c.c), c.letter) << code;
        EXPECT_EQ(TextScannerIsIdentChar(c.c), c.ident) << code;
    }
    EXPECT_TRUE(TextScannerIsWord("mon_gain"));
    EXPECT_FALSE(TextScannerIsWord(""));
    // A word here is letters and underscores only; the digit rules it out, although digits count
    // as identifier characters above.
    EXPECT_FALSE(TextScannerIsWord("gain2"));
}

} // namespace
