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
///                                       a header where a record's values were
///                                       due: the line of that header
/// Lines count from 1; a line longer than 1023 bytes is read in pieces, each
/// counted as a line of its own. The records read before an error stay in
/// `out`; the incomplete one is freed. Values beyond the float range are
/// kept as the largest float of their sign. A UTF-8 byte order mark at the
/// start of the file is skipped.
bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText);
/// As above, and writes to `*completeEnd` (when not null) the file position,
/// as `std::ftell` gives it, just after the last complete record, or where the
/// read began when it completed none. After a syntax error, what the file
/// holds from there on is the part that the read could not take. A file opened
/// in binary mode ("rb") reads the same records as in text mode, and its
/// positions are byte offsets.
bool PresetFileRead(std::FILE* file, PresetRecordList* out, char* errorText, long* completeEnd);
