#pragma once
/// The token scanner through which text becomes numbers and words: parameter
/// text entry, the value kinds' parsers and the presets file reader.
///
/// Every operation takes a cursor, a pointer to the reading position inside a
/// NUL-terminated text, and advances it past what it consumed. Tokens are
/// collected in the scanner's own buffer, which keeps at most
/// capacity - 1 = 127 characters of one token: characters beyond are consumed
/// but dropped, so no text can overrun it. A scanner belongs to one thread at
/// a time and allocates nothing; build it on the stack.

#include <cstddef>
#include <cstdint>

enum TextScannerFlag : int32_t {
    /// A number must be followed by white space or the end of the text.
    kTextScannerNumberEndsAtWhite = 1,
};

struct TextScanner {
    static constexpr size_t capacity = 128; ///< a token keeps at most capacity - 1 characters
    int32_t flags = 0;                      ///< `TextScannerFlag` bits
    char buf[capacity + 1] = {};            ///< the current token, always NUL-terminated
    char* cur = buf;                        ///< write position inside buf

    TextScanner() = default;
    // cur points into this scanner's own buffer.
    TextScanner(const TextScanner&) = delete;
    TextScanner& operator=(const TextScanner&) = delete;
};

/// Puts a scanner back in its initial state: flags 0, empty buffer.
void TextScannerInit(TextScanner* s);
/// Ends a scanner's use. The buffer is part of the scanner, so nothing is
/// released; the scanner is left empty.
void TextScannerFree(TextScanner* s);

/// White space is " \t\n\r"; blanks are " \t".
bool TextScannerIsWhite(char c);
bool TextScannerIsBlank(char c);
bool TextScannerIsDigit(char c);     ///< [0-9]
bool TextScannerIsLetter(char c);    ///< [A-Za-z_]
bool TextScannerIsIdentChar(char c); ///< [0-9A-Za-z_]
/// True for a non-empty text made of letters and underscores only.
bool TextScannerIsWord(const char* text);

/// The buffer: empty it, end it, add to it. Every append keeps it terminated.
void TextScannerReset(TextScanner* s);     ///< cur = buf
void TextScannerTerminate(TextScanner* s); ///< NUL at cur
void TextScannerAppendChar(TextScanner* s, char c);
void TextScannerAppend(TextScanner* s, const char* src, size_t len);

void TextScannerSkipWhite(const char** cursor);
void TextScannerSkipBlanks(const char** cursor);

/// Each collects what it consumed in the buffer, in place of what was there,
/// and returns the buffer. The end of the text is never in a set.
const char* TextScannerTakeOneOf(TextScanner* s, const char** cursor, const char* set); ///< one character
const char* TextScannerTakeSpan(TextScanner* s, const char** cursor, const char* set);  ///< while in set
const char* TextScannerTakeUntil(TextScanner* s, const char** cursor, const char* set); ///< until in set

/// Skips blanks (not line ends), then takes everything up to white space or the
/// end of the text. Returns the buffer: the empty text at a line end.
const char* TextScannerWord(TextScanner* s, const char** cursor);

/// Scans one number: white space, any run of '-' (no '+'), digits, any run of
/// '.', digits, and when an 'e' or 'E' follows, one optional sign and digits.
/// At least one digit before the exponent and one inside it are required.
/// On success the buffer holds the number's text, `out` (when not null)
/// points to it, and the cursor is on the first character after it. On
/// failure the buffer is empty and the cursor stays where the scan stopped:
/// "1e" fails with the cursor after the 'e', "+5" with it on the '+'.
bool TextScannerNumber(TextScanner* s, const char** cursor, char** out);

/// `TextScannerNumber`, then its value as `NumberTextParse` reads the text,
/// which is atof's value in any locale. With `kTextScannerNumberEndsAtWhite`,
/// a number followed by anything but white space or the end fails, and the
/// cursor stays after the number. `out` may be null.
bool TextScannerDouble(TextScanner* s, const char** cursor, double* out);
/// The same, rounded to float from the double value.
bool TextScannerFloat(TextScanner* s, const char** cursor, float* out);
