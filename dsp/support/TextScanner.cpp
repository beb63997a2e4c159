/*
 * Cuts tokens and numbers out of a text by moving the caller's cursor and copying what it passed
 * into the scanner's one buffer. SkipWhile does the moving, and TakeWhile adds the copying for
 * spans and words. Numbers go in layers: TextScannerFloat calls TextScannerDouble, which takes the
 * text from TextScannerNumber and the value from NumberTextParse. Returned pointers lead into that
 * buffer, so a caller must use or copy a token before scanning the next.
 */
#include "support/TextScanner.h"

#include "support/NumberText.h"

#include <cstring>

namespace {

constexpr char kWhite[] = " \t\n\r";
constexpr char kBlanks[] = " \t";

/// strchr would find the terminator of the set itself.
bool InSet(char c, const char* set) {
    return c != '\0' && std::strchr(set, c) != nullptr;
}

/// Moves the cursor past a run of characters that pass the test; returns the run's length.
template <class Test>
size_t SkipWhile(const char** cursor, Test test) {
    const char* const start = *cursor;
    // The end of the text is tested here because the negated tests of TextScannerTakeUntil and
    // TextScannerWord accept a NUL and would run past it.
    while (**cursor != '\0' && test(**cursor)) {
        ++*cursor;
    }
    return static_cast<size_t>(*cursor - start);
}

/// Consumes a run as `SkipWhile` and collects it in the buffer.
template <class Test>
const char* TakeWhile(TextScanner* s, const char** cursor, Test test) {
    const char* const start = *cursor;
    TextScannerReset(s);
    // SkipWhile returns the full length of the run while the append may cut it: a run of 200
    // characters moves the cursor by 200 and leaves 127 in the buffer.
    TextScannerAppend(s, start, SkipWhile(cursor, test));
    return s->buf;
}

} // namespace

void TextScannerInit(TextScanner* s) {
    s->flags = 0;
    TextScannerReset(s);
}

void TextScannerFree(TextScanner* s) {
    TextScannerReset(s);
}

bool TextScannerIsWhite(char c) {
    return InSet(c, kWhite);
}
bool TextScannerIsBlank(char c) {
    return InSet(c, kBlanks);
}
bool TextScannerIsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool TextScannerIsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool TextScannerIsIdentChar(char c) {
    return TextScannerIsLetter(c) || TextScannerIsDigit(c);
}
bool TextScannerIsWord(const char* text) {
    // The loop below would accept an empty text.
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (!TextScannerIsLetter(*text)) {
            return false;
        }
    }
    return true;
}

void TextScannerReset(TextScanner* s) {
    s->cur = s->buf;
    TextScannerTerminate(s);
}

void TextScannerTerminate(TextScanner* s) {
    *s->cur = '\0';
}

void TextScannerAppendChar(TextScanner* s, char c) {
    // The last character goes to buf[126] at most, which leaves buf[127] for the terminator.
    const bool full = static_cast<size_t>(s->cur - s->buf) >= TextScanner::capacity - 1;
    if (!full) {
        *s->cur++ = c;
        TextScannerTerminate(s);
    }
}

void TextScannerAppend(TextScanner* s, const char* src, size_t len) {
    // With 120 characters held, room is 7, and a longer source is cut to that.
    const size_t room = TextScanner::capacity - 1 - static_cast<size_t>(s->cur - s->buf);
    const size_t kept = len < room ? len : room;
    std::memcpy(s->cur, src, kept);
    s->cur += kept;
    TextScannerTerminate(s);
}

void TextScannerSkipWhite(const char** cursor) {
    SkipWhile(cursor, TextScannerIsWhite);
}

void TextScannerSkipBlanks(const char** cursor) {
    SkipWhile(cursor, TextScannerIsBlank);
}

const char* TextScannerTakeOneOf(TextScanner* s, const char** cursor, const char* set) {
    TextScannerReset(s);
    if (InSet(**cursor, set)) {
        TextScannerAppendChar(s, *(*cursor)++);
    }
    return s->buf;
}

const char* TextScannerTakeSpan(TextScanner* s, const char** cursor, const char* set) {
    return TakeWhile(s, cursor, [set](char c) { return InSet(c, set); });
}

const char* TextScannerTakeUntil(TextScanner* s, const char** cursor, const char* set) {
    return TakeWhile(s, cursor, [set](char c) { return !InSet(c, set); });
}

const char* TextScannerWord(TextScanner* s, const char** cursor) {
    TextScannerSkipBlanks(cursor);
    return TakeWhile(s, cursor, [](char c) { return !TextScannerIsWhite(c); });
}

bool TextScannerNumber(TextScanner* s, const char** cursor, char** out) {
    const auto isMinus = [](char c) { return c == '-'; };
    const auto isPoint = [](char c) { return c == '.'; };
    // Emptied first and filled only once the whole number is accepted, so that each failure below
    // leaves an empty text.
    TextScannerReset(s);
    TextScannerSkipWhite(cursor);
    const char* const start = *cursor;

    SkipWhile(cursor, isMinus);
    const size_t integerDigits = SkipWhile(cursor, TextScannerIsDigit);
    SkipWhile(cursor, isPoint);
    const size_t fractionDigits = SkipWhile(cursor, TextScannerIsDigit);
    // One side of the point is enough: "5." and ".5" pass, while "-" and "." fail.
    if (integerDigits == 0 && fractionDigits == 0) {
        return false;
    }
    const bool hasExponent = **cursor == 'e' || **cursor == 'E';
    // An 'e' right after the digits commits the scan to an exponent, so "2em" fails instead of
    // giving 2 with "em" left over.
    if (hasExponent) {
        ++*cursor;
        if (**cursor == '+' || **cursor == '-') {
            ++*cursor;
        }
        if (SkipWhile(cursor, TextScannerIsDigit) == 0) {
            return false;
        }
    }
    TextScannerAppend(s, start, static_cast<size_t>(*cursor - start));
    if (out) {
        *out = s->buf;
    }
    return true;
}

bool TextScannerDouble(TextScanner* s, const char** cursor, double* out) {
    char* text = nullptr;
    if (!TextScannerNumber(s, cursor, &text)) {
        return false;
    }
    const bool mustEndAtWhite = (s->flags & kTextScannerNumberEndsAtWhite) != 0;
    const char next = **cursor;
    // "12dB" gives 12 with the cursor on the 'd' when the flag is clear, and fails when it is set.
    // Unlike a failed scan, this failure leaves "12" in the buffer.
    if (mustEndAtWhite && next != '\0' && !TextScannerIsWhite(next)) {
        return false;
    }
    if (out) {
        *out = NumberTextParse(text);
    }
    return true;
}

bool TextScannerFloat(TextScanner* s, const char** cursor, float* out) {
    double value = 0.0;
    // On failure the caller's value stays as it was.
    if (!TextScannerDouble(s, cursor, &value)) {
        return false;
    }
    if (out) {
        *out = static_cast<float>(value);
    }
    return true;
}
