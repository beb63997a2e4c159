#pragma once
/// A value kind: how the value of a UI parameter record reads as text and how
/// text reads back as a value. Each kind has a unit, a number format, and
/// optional functions that replace the number text, the whole text, the unit
/// text or the parse. The sixteen kinds of the engine are constant descriptors
/// shared by all records.
///
/// Numbers are written and read the same in every locale: a host under a
/// locale with a decimal comma still shows "0.5 s" and reads it back as 0.5.
/// Every function is re-entrant and allocates nothing; any thread.

#include <cstddef>

struct FxUIParamKind;

/// Bytes of the buffer for a value, unit or name text, the terminator included:
/// such texts have at most 127 characters.
inline constexpr size_t kFxUITextSize = 128;

/// Writes at most outSize - 1 characters and a terminating NUL.
using FxUIParamKindTextFn = void (*)(const FxUIParamKind* kind, float value, char* out, size_t outSize);
/// The value a text stands for, not limited to any range.
using FxUIParamKindParseFn = float (*)(const FxUIParamKind* kind, const char* text);

struct FxUIParamKind {
    FxUIParamKindTextFn unitFn = nullptr;   ///< the unit for a value; null: `unit`
    FxUIParamKindTextFn numberFn = nullptr; ///< the number alone; null: `format`
    FxUIParamKindTextFn textFn = nullptr;   ///< number and unit; when set, the only text used
    FxUIParamKindParseFn parseFn = nullptr; ///< null: the default parse
    const void* reserved = nullptr;         ///< always null
    const char* unit = "";                  ///< may be empty
    /// The number format, given the value as a double. Understood: literal text,
    /// "%%" for a percent sign, and the conversions "%f" and "%g" with an
    /// optional precision ("%.1f", "%.0f", "%g", "%.3g"), each written as
    /// printf writes it in the C locale. No flags, widths or other conversions:
    /// a '%' not followed by one of these forms stands for itself.
    const char* format = "";
};

/// A descriptor from its parts; a null unit or format becomes the empty text.
constexpr FxUIParamKind FxUIParamKindMake(const char* unit, const char* format, FxUIParamKindTextFn numberFn,
                                          FxUIParamKindTextFn textFn, FxUIParamKindParseFn parseFn) {
    FxUIParamKind kind;
    kind.numberFn = numberFn;
    kind.textFn = textFn;
    kind.parseFn = parseFn;
    kind.unit = unit ? unit : "";
    kind.format = format ? format : "";
    return kind;
}

/// The engine's kinds, in the order in which they are stored. Examples of the
/// full text are given for a few values.
enum class FxUIKind : int {
    kLearnTime, ///< choice: "50 msec" ... "5 sec", "Manual"
    kLookAhead, ///< choice: "Off", "1 ms", "2 ms", "5 ms"
    kKnee3,     ///< choice: 0 "Soft", 1 "Medium", anything else "Hard"
    kKneeTable, ///< choice, limited to 0..2: "Soft", "Medium", "Hard"
    kScale,     ///< "1.000 x"
    kHzKilo,    ///< "440 Hz", "2.50 kHz", "12.0 kHz"; reads "2.5 kHz" and any value below 20 as kHz
    kMsAuto,    ///< "0.50 ms", "2.0 ms", "10 ms"; reads "0.5 s" as 500
    kHzWidth,   ///< "5.00 Hz", "50.0 Hz", "500 Hz"
    kMs,        ///< "10 ms"; reads "0.5 s" as 500
    kOnOff,     ///< "On" from 0.5, else "Off"; reads "on" in any case as 1, anything else as 0
    kOctaves,   ///< "0.100 oct"
    kDbGate,    ///< "-40.0 dB"; reads 40 and -40 both as -40
    kHzFine,    ///< "60.000 Hz", "5.0000 Hz", "5000.0 Hz": five significant digits up to 9999.95
    kDb,        ///< "-12.0 dB"
    kCount,     ///< "3"
    kRatio,     ///< "1:4.0"; reads "1:4" and "4" both as 4
};
inline constexpr size_t kFxUIKindNum = 16;

/// The sixteen kinds, indexed by `FxUIKind`.
extern const FxUIParamKind kFxUIParamKinds[kFxUIKindNum];

inline const FxUIParamKind* FxUIParamKindOf(FxUIKind id) {
    return &kFxUIParamKinds[static_cast<size_t>(id)];
}

// In the functions below a null kind stands for a kind with every field
// empty: no text, and the default parse.

/// The full value text: the text function when the kind has one; otherwise
/// the number text, then a blank and the unit text when that is not empty.
void FxUIParamKindFormat(const FxUIParamKind* kind, float v, char* out, size_t outSize);
/// The number alone, for where the unit is shown separately.
void FxUIParamKindFormatNumber(const FxUIParamKind* kind, float v, char* out, size_t outSize);
/// The unit alone.
void FxUIParamKindFormatUnit(const FxUIParamKind* kind, float v, char* out, size_t outSize);

/// The value a text stands for, not limited to any range: the kind's parser
/// when it has one. The default parse skips everything up to the first of
/// "+-0123456789.", takes one plus sign directly before a number as its sign,
/// and reads the number by the scanner's rule (`TextScannerNumber`): "gain +3"
/// gives 3, "-12.5 dB" gives -12.5. A text without a number, or a null text,
/// gives 0.
float FxUIParamKindParse(const FxUIParamKind* kind, const char* text);
