#pragma once
/// The presets text file: the user presets file and the preset menu's Import
/// and Export files. One record after another, line by line:
///
///     ; a comment, with ';' as the very first character of its line
///     preset name = "Vinyl Clean", plug = Pellago 6, version = 604, numparam = 11
///     1 0 1 6 1 1
///     24 0 9 0 0
///
/// A header's values are quoted (up to the next double quote, no escapes) or
/// bare (up to the next comma or the line's end); keys other than name, plug,
/// version and numparam are ignored. The values follow in rows of at most six,
/// written as "%g" writes them (six significant digits) in the C locale,
/// whatever locale the host runs under; they are read the same way.
///
/// The caller opens and closes the file in text mode ("w" to write, "r" to
/// read), so that line breaks are stored as CR LF on Windows; the reader takes
/// CR LF and LF alike. Message thread; the file belongs to the call.

#include "presets/PresetRecord.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

/// Bytes of the reader's error text, its terminator included.
inline constexpr size_t kPresetErrorTextSize = 256;
/// The longest name or plug, in bytes, that a file keeps.
inline constexpr size_t kPresetTextMaxBytes = 255;

/// The form in which the writer stores a name or a plug, so that the reader
/// gives it back as it is: every control character (line breaks and tabs
/// among them) becomes a blank and every double quote a single one, and a
/// text longer than kPresetTextMaxBytes, or than outSize - 1, is cut there,
/// before the character that would be split. A null text gives the empty one.
/// Editors may show names in this form as they are entered.
void PresetFileTextAsWritten(const char* text, char* out, size_t outSize);

/// Appends one record: its header line, with name and plug as
/// `PresetFileTextAsWritten` gives them, then its values in rows of six; a
/// value that is not a number is written as 0 and an infinite one as the
/// largest float of its sign. The stream is flushed. False when any write or
/// the flush failed, or for a null file or record or a record with a count
/// outside 0 .. kPresetMaxValues (nothing is written then). The caller must
/// still check that closing the file succeeds.
bool PresetFileWrite(std::FILE* file, const PresetRecord* record);
/// The same record as text with LF line breaks, appended to `out`. False, with
/// nothing appended, where `PresetFileWrite` would write nothing.
bool PresetFileFormat(const PresetRecord* record, std::string* out);

/// Where a record lies in the file: from the start of its header line to the
/// end of the line that completed it, that line's break included. Positions
/// are as `std::ftell` gives them.
struct PresetFileSpan {
    long begin = 0;
    long end = 0;
};

/// Where a read found what it took, in `std::ftell` positions. After a
/// syntax error, what the file holds from `completeEnd` on is the part that
/// the read could not take. A file opened in binary mode ("rb") reads the
/// same records as in text mode, and its positions are byte offsets.
struct PresetFileLayout {
    long textBegin = 0;                  ///< where the read began, after a byte order mark there
    long completeEnd = 0;                ///< just after the last complete record; `textBegin` without one
    std::vector<PresetFileSpan> records; ///< one for each record appended, in order
};

/// Reads records from the current position to the end of the file and
/// appends each complete one to `out`. True when the whole file was read.
/// On a syntax error the read stops there and gives false, with a message
/// naming the line in `errorText` (kPresetErrorTextSize bytes; may be null),
/// one of:
///     "unknown command '%s', line %d"   a line that is no comment, blank or header
///     "expected '=', line %d"           a header key without '='
///     "unterminated string, line %d"    a quoted value not closed on its line
///     "bad numparam %d, line %d"        a count outside 0 .. kPresetMaxValues
///     "out of memory, line %d"          the record could not be made
///     "unexpected EOF, line %d"         the file ended inside a record's values
///     "incomplete preset (%d of %d values), line %d"
///                                       a record that ends short of its values
///                                       (the count before that line), at a
///                                       line that shows it:
///         - where values are due, a line that is no value line (one that
///           starts with a number), comment or blank line: another header,
///           or one damaged so that it no longer reads as one;
///         - after the record's values ran past a comment line, numbers left
///           over on the line that completes it: the values of a record whose
///           header was turned into a comment.
/// Otherwise a value line is left at the first character that cannot start a
/// number, and the rest of the line that completes a record is ignored.
/// Lines of any length are read whole and count from 1 as the file's lines.
/// The records read before an error stay in `out`; the incomplete one is
/// freed. Values beyond the float range are kept as the largest float of
/// their sign. A UTF-8 byte order mark at the start of the file is read as
/// nothing.
bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText);
/// As above, and writes to `*layout` (when not null) where the records lie.
bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText, PresetFileLayout* layout);
/// As above, with only the layout's `completeEnd` (when not null).
bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText, long* completeEnd);
