#include "container/FxUIParamKind.h"

#include "support/ChoiceTables.h"
#include "support/NumberText.h"
#include "support/TextScanner.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

/// Builds a NUL-terminated text in a buffer of fixed size; what does not fit
/// is cut.
class TextSink {
public:
    TextSink(char* out, size_t size) : out_(out), size_(size) {
        if (size_ > 0) {
            out_[0] = '\0';
        }
    }

    void Append(const char* text, size_t n) {
        if (size_ == 0) {
            return;
        }
        const size_t kept = std::min(n, size_ - 1 - len_);
        std::memcpy(out_ + len_, text, kept);
        len_ += kept;
        out_[len_] = '\0';
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }

private:
    char* out_;
    size_t size_;
    size_t len_ = 0;
};

/// One printf conversion of the forms the kinds use, read at a '%'.
struct Conversion {
    bool understood = false;
    bool percentSign = false; ///< "%%"
    NumberStyle style = NumberStyle::kFixed;
    int precision = 6;
    const char* end = nullptr; ///< the first character after it
};

Conversion ReadConversion(const char* percent) {
    constexpr int kMaxPrecision = 99; // far beyond any text buffer; keeps the digits from overflowing
    Conversion c;
    const char* p = percent + 1;
    if (*p == '%') {
        c.understood = c.percentSign = true;
        c.end = p + 1;
        return c;
    }
    if (*p == '.') {
        c.precision = 0; // "%.f" is precision 0, as in printf
        for (++p; TextScannerIsDigit(*p); ++p) {
            c.precision = std::min(c.precision * 10 + (*p - '0'), kMaxPrecision);
        }
    }
    if (*p == 'f' || *p == 'g') {
        c.understood = true;
        c.style = *p == 'f' ? NumberStyle::kFixed : NumberStyle::kGeneral;
        c.end = p + 1;
    }
    return c;
}

/// `format` applied to v, as printf in the C locale for the forms understood
/// (see `FxUIParamKind::format`).
void FormatValue(char* out, size_t size, const char* format, double v) {
    TextSink sink(out, size);
    const char* p = format;
    while (const char* percent = std::strchr(p, '%')) {
        sink.Append(p, static_cast<size_t>(percent - p));
        const Conversion c = ReadConversion(percent);
        if (!c.understood) {
            sink.Append("%", 1);
            p = percent + 1;
            continue;
        }
        if (c.percentSign) {
            sink.Append("%", 1);
        } else {
            char number[kFxUITextSize];
            sink.Append(number, NumberTextFormat(number, sizeof number, v, c.precision, c.style));
        }
        p = c.end;
    }
    sink.Append(p);
}

void CopyText(char* out, size_t size, const char* text) {
    TextSink(out, size).Append(text);
}

// ---- Text functions

/// A format for values below a bound; the last step of a table takes the rest
/// (also a value that is not a number). The value shown is v / divisor.
struct SizeStep {
    double below;
    const char* format;
    double divisor = 1.0;
};
constexpr double kRest = std::numeric_limits<double>::infinity();

// The step is decided on the value itself, before it is divided or rounded:
// 9999 Hz shows as 10.00 kHz, 0.999 ms as 1.00 ms.
constexpr SizeStep kHzKiloSteps[] = {
    {1000.0, "%.0f Hz"}, {10000.0, "%.2f kHz", 1000.0}, {kRest, "%.1f kHz", 1000.0}};
constexpr SizeStep kMsAutoSteps[] = {{1.0, "%.2f ms"}, {10.0, "%.1f ms"}, {kRest, "%.0f ms"}};
// Fewer decimals as the value grows, so that as many digits show at every
// size; each bound is where the longer form would round up into the next decade.
constexpr SizeStep kHzWidthSteps[] = {{9.995, "%.2f"}, {99.95, "%.1f"}, {kRest, "%.0f"}};
constexpr SizeStep kHzFineSteps[] = {
    {9.99995, "%.4f"}, {99.9995, "%.3f"}, {999.995, "%.2f"}, {9999.95, "%.1f"}, {kRest, "%.0f"}};

template <const auto& Steps>
void BySizeText(const FxUIParamKind*, float v, char* out, size_t size) {
    const double d = v;
    const SizeStep* step =
        std::find_if(std::begin(Steps), std::end(Steps) - 1, [d](const SizeStep& s) { return d < s.below; });
    FormatValue(out, size, step->format, d / step->divisor);
}

void LearnTimeText(const FxUIParamKind*, float v, char* out, size_t size) {
    CopyText(out, size, kLearnTimeChoices[ChoiceIndex(v, std::size(kLearnTimeChoices))].text);
}

void LookAheadText(const FxUIParamKind*, float v, char* out, size_t size) {
    // Only the indexes of the table have a text of their own; any other value shows as off.
    const int i = ChoiceTrunc(v, 0, static_cast<int>(std::size(kLookAheadChoices)));
    const bool listed = i < static_cast<int>(std::size(kLookAheadChoices));
    CopyText(out, size, kLookAheadChoices[listed ? i : 0].text);
}

void Knee3Text(const FxUIParamKind*, float v, char* out, size_t size) {
    // Values that truncate to 0 and 1 are soft and medium; everything else, negative values too, is hard.
    constexpr int kHard = 2;
    const int i = ChoiceTrunc(v, -1, kHard);
    CopyText(out, size, kKneeChoices[i >= 0 ? i : kHard].text);
}

void KneeTableText(const FxUIParamKind*, float v, char* out, size_t size) {
    CopyText(out, size, kKneeChoices[ChoiceIndex(v, std::size(kKneeChoices))].text);
}

void OnOffText(const FxUIParamKind*, float v, char* out, size_t size) {
    CopyText(out, size, v >= 0.5f ? "On" : "Off");
}

// ---- Parsers: each reads its number from the start of the text, white space
// skipped, by the scanner's rule; no number gives 0.

double LeadingNumber(const char** cursor) {
    TextScanner s;
    double v = 0.0;
    return TextScannerDouble(&s, cursor, &v) ? v : 0.0;
}

/// True when a run of the characters of `set` follows, after white space.
bool TakeSuffix(const char** cursor, const char* set) {
    TextScanner s;
    TextScannerSkipWhite(cursor);
    return *TextScannerTakeSpan(&s, cursor, set) != '\0';
}

float HzKiloParse(const FxUIParamKind*, const char* text) {
    // The frequencies of this kind start at 20 Hz, so a smaller number can only mean kHz.
    constexpr double kLowestHz = 20.0;
    const double v = LeadingNumber(&text);
    const bool kilo = TakeSuffix(&text, "kK");
    return static_cast<float>(v < kLowestHz || kilo ? v * 1000.0 : v);
}

float MsSecondsParse(const FxUIParamKind*, const char* text) {
    const double v = LeadingNumber(&text);
    const bool seconds = TakeSuffix(&text, "sS");
    return static_cast<float>(seconds ? v * 1000.0 : v);
}

float OnTestParse(const FxUIParamKind*, const char* text) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const bool on = upper(text[0]) == 'O' && upper(text[1]) == 'N' && text[2] == '\0';
    return on ? 1.0f : 0.0f;
}

float NegativeDbParse(const FxUIParamKind*, const char* text) {
    // A gate threshold is always below full scale; the minus sign may be left out.
    const double v = LeadingNumber(&text);
    return static_cast<float>(v > 0.0 ? -v : v);
}

float AfterColonParse(const FxUIParamKind*, const char* text) {
    // A ratio shows as "1:4"; the number that counts is the one after the colon.
    const char* const colon = std::strchr(text, ':');
    const char* cursor = colon ? colon + 1 : text;
    return static_cast<float>(LeadingNumber(&cursor));
}

float DefaultParse(const char* text) {
    TextScanner s;
    const char* cursor = text;
    TextScannerTakeUntil(&s, &cursor, "+-0123456789.");
    // Users type "+3" for a gain. The scanner takes only minus signs, so one
    // plus sign directly before the number is taken here.
    const bool plusSign = cursor[0] == '+' && (TextScannerIsDigit(cursor[1]) || cursor[1] == '.');
    if (plusSign) {
        ++cursor;
    }
    return static_cast<float>(LeadingNumber(&cursor));
}

constexpr FxUIParamKind kNoKind{};

const FxUIParamKind& KindOrNone(const FxUIParamKind* kind) {
    return kind ? *kind : kNoKind;
}

} // namespace

// In the order of `FxUIKind`, which the texts' tests check kind by kind.
constexpr FxUIParamKind kFxUIParamKinds[kFxUIKindNum] = {
    FxUIParamKindMake(nullptr, nullptr, &LearnTimeText, nullptr, nullptr),                // kLearnTime
    FxUIParamKindMake(nullptr, nullptr, &LookAheadText, nullptr, nullptr),                // kLookAhead
    FxUIParamKindMake(nullptr, nullptr, &Knee3Text, nullptr, nullptr),                    // kKnee3
    FxUIParamKindMake(nullptr, nullptr, &KneeTableText, nullptr, nullptr),                // kKneeTable
    FxUIParamKindMake("x", "%.3f", nullptr, nullptr, nullptr),                            // kScale
    FxUIParamKindMake("Hz", "%.0f", nullptr, &BySizeText<kHzKiloSteps>, &HzKiloParse),    // kHzKilo
    FxUIParamKindMake("ms", "%.0f", nullptr, &BySizeText<kMsAutoSteps>, &MsSecondsParse), // kMsAuto
    FxUIParamKindMake("Hz", "%.3f", &BySizeText<kHzWidthSteps>, nullptr, nullptr),        // kHzWidth
    FxUIParamKindMake("ms", "%.0f", nullptr, nullptr, &MsSecondsParse),                   // kMs
    FxUIParamKindMake(nullptr, nullptr, &OnOffText, nullptr, &OnTestParse),               // kOnOff
    FxUIParamKindMake("oct", "%.3f", nullptr, nullptr, nullptr),                          // kOctaves
    FxUIParamKindMake("dB", "%.1f", nullptr, nullptr, &NegativeDbParse),                  // kDbGate
    FxUIParamKindMake("Hz", "%.3f", &BySizeText<kHzFineSteps>, nullptr, nullptr),         // kHzFine
    FxUIParamKindMake("dB", "%.1f", nullptr, nullptr, nullptr),                           // kDb
    FxUIParamKindMake(nullptr, "%.0f", nullptr, nullptr, nullptr),                        // kCount
    FxUIParamKindMake(nullptr, "1:%.1f", nullptr, nullptr, &AfterColonParse),             // kRatio
};

void FxUIParamKindFormat(const FxUIParamKind* kind, float v, char* out, size_t outSize) {
    const FxUIParamKind& k = KindOrNone(kind);
    if (k.textFn) {
        k.textFn(&k, v, out, outSize);
        return;
    }
    char number[kFxUITextSize];
    char unit[kFxUITextSize];
    FxUIParamKindFormatNumber(kind, v, number, sizeof number);
    FxUIParamKindFormatUnit(kind, v, unit, sizeof unit);
    TextSink sink(out, outSize);
    sink.Append(number);
    if (unit[0] != '\0') {
        sink.Append(" ", 1);
        sink.Append(unit);
    }
}

void FxUIParamKindFormatNumber(const FxUIParamKind* kind, float v, char* out, size_t outSize) {
    const FxUIParamKind& k = KindOrNone(kind);
    if (k.numberFn) {
        k.numberFn(&k, v, out, outSize);
    } else {
        FormatValue(out, outSize, k.format, v);
    }
}

void FxUIParamKindFormatUnit(const FxUIParamKind* kind, float v, char* out, size_t outSize) {
    const FxUIParamKind& k = KindOrNone(kind);
    if (k.unitFn) {
        k.unitFn(&k, v, out, outSize);
    } else {
        CopyText(out, outSize, k.unit);
    }
}

float FxUIParamKindParse(const FxUIParamKind* kind, const char* text) {
    const FxUIParamKind& k = KindOrNone(kind);
    const char* const t = text ? text : "";
    return k.parseFn ? k.parseFn(&k, t) : DefaultParse(t);
}
