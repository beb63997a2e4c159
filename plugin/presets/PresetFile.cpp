#include "presets/PresetFile.h"

#include "support/NumberText.h"
#include "support/TextScanner.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kHeaderWord[] = "preset";
constexpr int32_t kValuesPerRow = 6;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

/// Bytes of a read, its terminator included. The longest header the writer
/// makes, a quoted name and plug of the longest kept length with the widest
/// numbers, fits in one read, so that every header written is read whole.
constexpr int kLineBytes = 1024;
constexpr size_t kLongestHeader =
    sizeof "preset name = \"\", plug = \"\", version = -2147483648, numparam = 4096\n" +
    2 * kPresetTextMaxBytes;
static_assert(kLongestHeader < kLineBytes);

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool IsUtf8Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

/// atoi's reading of a value (white space, one sign, digits, whatever
/// follows) without its undefined overflow: a number beyond the int range
/// saturates.
int32_t ReadInt(const char* text, size_t length) {
    constexpr int64_t kMagnitudeLimit = int64_t{INT32_MAX} + 1;
    const char* p = text;
    const char* const end = text + length;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
        ++p;
    }
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) {
        ++p;
    }
    int64_t magnitude = 0;
    for (; p < end && TextScannerIsDigit(*p); ++p) {
        magnitude = std::min(magnitude * 10 + (*p - '0'), kMagnitudeLimit);
    }
    return static_cast<int32_t>(negative ? -magnitude : std::min<int64_t>(magnitude, INT32_MAX));
}

/// A record holds finite values only.
float StoredValue(double v) {
    return static_cast<float>(std::clamp(v, -double{FLT_MAX}, double{FLT_MAX}));
}

float WrittenValue(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, -FLT_MAX, FLT_MAX);
}

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
bool Fail(char* errorText, const char* format, ...) {
    if (errorText) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(errorText, kPresetErrorTextSize, format, args);
        va_end(args);
    }
    return false;
}

/// The file's lines, as pieces of at most kLineBytes - 1 bytes, counted from 1.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}

    bool Next() {
        if (!std::fgets(buf_, kLineBytes, file_)) {
            return false;
        }
        ++number_;
        text_ = buf_;
        const bool startsWithMark = number_ == 1 && std::strncmp(buf_, kByteOrderMark, 3) == 0;
        if (startsWithMark) {
            text_ += 3;
        }
        return true;
    }
    const char* Text() const { return text_; }
    int Number() const { return number_; }

private:
    std::FILE* file_;
    char buf_[kLineBytes] = {};
    const char* text_ = buf_;
    int number_ = 0;
};

/// A value of a header, copied out of its line.
struct HeaderText {
    char text[kLineBytes] = {};

    void Assign(const char* begin, size_t length) {
        std::memcpy(text, begin, length);
        text[length] = '\0';
    }
};

struct Header {
    HeaderText name;
    HeaderText plug;
    int32_t version = 0;
    int32_t numparam = 0;
};

/// Reads the key = value pairs that follow the word "preset" on its line.
bool ReadHeader(TextScanner* scanner, const char* cursor, int line, Header* header, char* errorText) {
    for (;;) {
        TextScannerSkipWhite(&cursor);
        if (*cursor == '\0') {
            return true;
        }
        const char* const key = TextScannerWord(scanner, &cursor);
        TextScannerSkipWhite(&cursor);
        if (*cursor != '=') {
            return Fail(errorText, "expected '=', line %d", line);
        }
        ++cursor;
        TextScannerSkipWhite(&cursor);

        const char* value = cursor;
        size_t length = 0;
        if (*cursor == '"') {
            const char* const closing = std::strchr(cursor + 1, '"');
            if (!closing) {
                return Fail(errorText, "unterminated string, line %d", line);
            }
            value = cursor + 1;
            length = static_cast<size_t>(closing - value);
            cursor = closing + 1;
        } else {
            length = std::strcspn(cursor, ",\r\n");
            cursor += length;
        }
        if (*cursor == ',') {
            ++cursor;
        }

        if (std::strcmp(key, "name") == 0) {
            header->name.Assign(value, length);
        } else if (std::strcmp(key, "plug") == 0) {
            header->plug.Assign(value, length);
        } else if (std::strcmp(key, "version") == 0) {
            header->version = ReadInt(value, length);
        } else if (std::strcmp(key, "numparam") == 0) {
            header->numparam = ReadInt(value, length);
        }
    }
}

/// True for a record's header line: no comment, and "preset" its first word.
/// Then `cursor` is left after that word.
bool IsHeader(TextScanner* scanner, const char** cursor) {
    return **cursor != ';' && std::strcmp(TextScannerWord(scanner, cursor), kHeaderWord) == 0;
}

/// Fills the record's values from the lines that follow its header: numbers
/// one after another, a line left at the first character that cannot start
/// one, the rest of the last line ignored. A header where values are due ends
/// the record as incomplete: it begins the next record, which must not lend
/// the short one its values.
bool ReadValues(TextScanner* scanner, LineReader* lines, PresetRecord* record, char* errorText) {
    int32_t stored = 0;
    while (stored < record->numparam) {
        if (!lines->Next()) {
            return Fail(errorText, "unexpected EOF, line %d", lines->Number());
        }
        const char* cursor = lines->Text();
        const char* word = cursor;
        if (IsHeader(scanner, &word)) {
            return Fail(errorText, "incomplete preset (%d of %d values), line %d", static_cast<int>(stored),
                        static_cast<int>(record->numparam), lines->Number());
        }
        char* number = nullptr;
        while (stored < record->numparam && TextScannerNumber(scanner, &cursor, &number)) {
            record->values[stored++] = StoredValue(NumberTextParse(number));
        }
    }
    return true;
}

/// The plug as written: bare, as the format shows it, unless it would not
/// read back so.
void PlugAsWritten(const char* plug, char* out, size_t outSize) {
    char text[kPresetTextMaxBytes + 1];
    PresetFileTextAsWritten(plug, text, sizeof text);
    const bool needsQuotes = std::strchr(text, ',') != nullptr || text[0] == ' ';
    std::snprintf(out, outSize, needsQuotes ? "\"%s\"" : "%s", text);
}

} // namespace

void PresetFileTextAsWritten(const char* text, char* out, size_t outSize) {
    if (outSize == 0) {
        return;
    }
    const char* const source = text ? text : "";
    const size_t limit = std::min(kPresetTextMaxBytes, outSize - 1);
    size_t length = std::min(std::strlen(source), limit);
    // Back off to the start of a character that the cut would split.
    constexpr size_t kLongestSequence = 4;
    for (size_t back = 1; back < kLongestSequence && length > 0; ++back) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(source[length]))) {
            break;
        }
        --length;
    }
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(source[i]);
        out[i] = IsControl(c) ? ' ' : c == '"' ? '\'' : source[i];
    }
    out[length] = '\0';
}

bool PresetFileWrite(std::FILE* file, const PresetRecord* record) {
    const bool writable = file && record && record->numparam >= 0 && record->numparam <= kPresetMaxValues &&
                          (record->numparam == 0 || record->values);
    if (!writable) {
        return false;
    }
    char name[kPresetTextMaxBytes + 1];
    char plug[kPresetTextMaxBytes + 3];
    PresetFileTextAsWritten(record->name, name, sizeof name);
    PlugAsWritten(record->plug, plug, sizeof plug);
    if (std::fprintf(file, "preset name = \"%s\", plug = %s, version = %d, numparam = %d\n", name, plug,
                     static_cast<int>(record->version), static_cast<int>(record->numparam)) < 0) {
        return false;
    }
    for (int32_t i = 0; i < record->numparam; ++i) {
        char number[32];
        NumberTextFormat(number, sizeof number, WrittenValue(record->values[i]), 6, NumberStyle::kGeneral);
        const bool endsRow = i % kValuesPerRow == kValuesPerRow - 1 || i == record->numparam - 1;
        if (std::fputs(number, file) < 0 || std::fputc(endsRow ? '\n' : ' ', file) == EOF) {
            return false;
        }
    }
    return std::fflush(file) == 0 && !std::ferror(file);
}

bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText) {
    return PresetFileRead(file, out, errorText, nullptr);
}

bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText, long* completeEnd) {
    if (errorText) {
        errorText[0] = '\0';
    }
    if (completeEnd) {
        *completeEnd = std::ftell(file);
    }
    LineReader lines(file);
    TextScanner scanner;
    while (lines.Next()) {
        const char* cursor = lines.Text();
        if (*cursor == ';') {
            continue;
        }
        const char* const word = TextScannerWord(&scanner, &cursor);
        if (*word == '\0') {
            continue;
        }
        if (std::strcmp(word, kHeaderWord) != 0) {
            return Fail(errorText, "unknown command '%s', line %d", word, lines.Number());
        }

        Header header;
        if (!ReadHeader(&scanner, cursor, lines.Number(), &header, errorText)) {
            return false;
        }
        if (header.numparam < 0 || header.numparam > kPresetMaxValues) {
            return Fail(errorText, "bad numparam %d, line %d", static_cast<int>(header.numparam),
                        lines.Number());
        }
        PresetRecordHandle record(
            PresetRecordCreate(header.name.text, header.plug.text, header.version, header.numparam));
        if (!record) {
            return Fail(errorText, "out of memory, line %d", lines.Number());
        }
        if (!ReadValues(&scanner, &lines, record.get(), errorText)) {
            return false;
        }
        RecordListAppend(out, record.release());
        if (completeEnd) {
            *completeEnd = std::ftell(file);
        }
    }
    return true;
}
