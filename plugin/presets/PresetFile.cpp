#include "presets/PresetFile.h"

#include "support/NumberText.h"
#include "support/TextScanner.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr char kHeaderWord[] = "preset";
constexpr int32_t kValuesPerRow = 6;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

/// Bytes of one read of a line; a longer line takes several.
constexpr int kChunkBytes = 1024;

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

/// The file's lines, each read whole, counted from 1.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}

    bool Next() {
        start_ = std::ftell(file_);
        line_.clear();
        char chunk[kChunkBytes];
        bool read = false;
        while (std::fgets(chunk, kChunkBytes, file_)) {
            read = true;
            line_ += chunk;
            if (!line_.empty() && line_.back() == '\n') {
                break;
            }
        }
        if (!read) {
            return false;
        }
        ++number_;
        text_ = line_.c_str();
        const bool startsWithMark = number_ == 1 && line_.starts_with(kByteOrderMark);
        if (startsWithMark) {
            text_ += std::strlen(kByteOrderMark);
            start_ += static_cast<long>(std::strlen(kByteOrderMark));
        }
        return true;
    }
    /// The line, its break included, without a byte order mark.
    const char* Text() const { return text_; }
    int Number() const { return number_; }
    /// Where the line's text begins in the file.
    long Start() const { return start_; }

private:
    std::FILE* file_;
    std::string line_;
    const char* text_ = "";
    int number_ = 0;
    long start_ = 0;
};

/// The values of a header, copied out of its line.
struct Header {
    std::string name;
    std::string plug;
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
            header->name.assign(value, length);
        } else if (std::strcmp(key, "plug") == 0) {
            header->plug.assign(value, length);
        } else if (std::strcmp(key, "version") == 0) {
            header->version = ReadInt(value, length);
        } else if (std::strcmp(key, "numparam") == 0) {
            header->numparam = ReadInt(value, length);
        }
    }
}

bool IsBlank(const char* line) {
    TextScannerSkipWhite(&line);
    return *line == '\0';
}

/// Fills the record's values from the lines that follow its header: numbers
/// one after another, a line left at the first character that cannot start
/// one. Where values are due, a line that is no value line ends the record as
/// incomplete: a header, even a damaged one, must not lend the short record
/// the values of the next. A header turned into a comment is read past, but
/// its record's values then leave numbers over on the line that completes the
/// short one. Without a comment in between, the rest of that line is ignored.
bool ReadValues(TextScanner* scanner, LineReader* lines, PresetRecord* record, char* errorText) {
    int32_t stored = 0;
    bool pastComment = false;
    const auto incomplete = [&](int32_t count) {
        return Fail(errorText, "incomplete preset (%d of %d values), line %d", static_cast<int>(count),
                    static_cast<int>(record->numparam), lines->Number());
    };
    while (stored < record->numparam) {
        if (!lines->Next()) {
            return Fail(errorText, "unexpected EOF, line %d", lines->Number());
        }
        const char* cursor = lines->Text();
        if (*cursor == ';') {
            pastComment = true;
            continue;
        }
        if (IsBlank(cursor)) {
            continue;
        }
        const int32_t storedBefore = stored;
        char* number = nullptr;
        while (stored < record->numparam && TextScannerNumber(scanner, &cursor, &number)) {
            record->values[stored++] = StoredValue(NumberTextParse(number));
        }
        if (stored == storedBefore) {
            return incomplete(stored); // no value line
        }
        const bool leftOver = stored == record->numparam && TextScannerNumber(scanner, &cursor, nullptr);
        if (pastComment && leftOver) {
            return incomplete(storedBefore);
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

bool PresetFileFormat(const PresetRecord* record, std::string* out) {
    const bool writable = record && record->numparam >= 0 && record->numparam <= kPresetMaxValues &&
                          (record->numparam == 0 || record->values);
    if (!writable) {
        return false;
    }
    char name[kPresetTextMaxBytes + 1];
    char plug[kPresetTextMaxBytes + 3];
    PresetFileTextAsWritten(record->name, name, sizeof name);
    PlugAsWritten(record->plug, plug, sizeof plug);
    char header[sizeof "preset name = \"\", plug = , version = -2147483648, numparam = 4096\n" + sizeof name +
                sizeof plug];
    std::snprintf(header, sizeof header, "preset name = \"%s\", plug = %s, version = %d, numparam = %d\n",
                  name, plug, static_cast<int>(record->version), static_cast<int>(record->numparam));
    out->append(header);
    for (int32_t i = 0; i < record->numparam; ++i) {
        char number[32];
        NumberTextFormat(number, sizeof number, WrittenValue(record->values[i]), 6, NumberStyle::kGeneral);
        const bool endsRow = i % kValuesPerRow == kValuesPerRow - 1 || i == record->numparam - 1;
        out->append(number);
        out->push_back(endsRow ? '\n' : ' ');
    }
    return true;
}

bool PresetFileWrite(std::FILE* file, const PresetRecord* record) {
    std::string text;
    if (!file || !PresetFileFormat(record, &text)) {
        return false;
    }
    return std::fputs(text.c_str(), file) >= 0 && std::fflush(file) == 0 && !std::ferror(file);
}

bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText) {
    return PresetFileRead(file, out, errorText, static_cast<PresetFileLayout*>(nullptr));
}

bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText, long* completeEnd) {
    PresetFileLayout layout;
    const bool complete = PresetFileRead(file, out, errorText, &layout);
    if (completeEnd) {
        *completeEnd = layout.completeEnd;
    }
    return complete;
}

bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText, PresetFileLayout* layout) {
    if (errorText) {
        errorText[0] = '\0';
    }
    PresetFileLayout found;
    found.textBegin = std::ftell(file);
    found.completeEnd = found.textBegin;
    const auto give = [&](bool complete) {
        if (layout) {
            *layout = std::move(found);
        }
        return complete;
    };
    LineReader lines(file);
    TextScanner scanner;
    while (lines.Next()) {
        if (lines.Number() == 1) {
            found.textBegin = found.completeEnd = lines.Start();
        }
        const char* cursor = lines.Text();
        if (*cursor == ';') {
            continue;
        }
        const char* const word = TextScannerWord(&scanner, &cursor);
        if (*word == '\0') {
            continue;
        }
        if (std::strcmp(word, kHeaderWord) != 0) {
            return give(Fail(errorText, "unknown command '%s', line %d", word, lines.Number()));
        }

        const long begin = lines.Start();
        Header header;
        if (!ReadHeader(&scanner, cursor, lines.Number(), &header, errorText)) {
            return give(false);
        }
        if (header.numparam < 0 || header.numparam > kPresetMaxValues) {
            return give(Fail(errorText, "bad numparam %d, line %d", static_cast<int>(header.numparam),
                             lines.Number()));
        }
        PresetRecordHandle record(
            PresetRecordCreate(header.name.c_str(), header.plug.c_str(), header.version, header.numparam));
        if (!record) {
            return give(Fail(errorText, "out of memory, line %d", lines.Number()));
        }
        if (!ReadValues(&scanner, &lines, record.get(), errorText)) {
            return give(false);
        }
        RecordListAppend(out, record.release());
        found.completeEnd = std::ftell(file);
        found.records.push_back({begin, found.completeEnd});
    }
    return give(true);
}
