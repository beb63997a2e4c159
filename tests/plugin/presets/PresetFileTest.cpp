/*
 * Fixes the text format of preset files from both sides: what the writer puts down for a record,
 * what the reader makes of a text, and that the one undoes the other. Fixed texts are compared as
 * well as round trips, since a writer and a reader with matching mistakes would agree with each
 * other. The tests share one sample preset with its header and value lines, from which larger
 * files are put together; the line numbers in the expected errors are counted from these pieces.
 * For damaged files they check the message, the records kept and the place where the unread part
 * begins.
 */
#include "presets/PresetFile.h"

#include "common/DecimalCommaLocale.h"
#include "plugin/presets/PresetFileText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using presettest::Preset;
using presettest::ReadText;
using presettest::WriteText;

// Eleven values, which the writer lays out as a row of six and a row of five. Header gives the
// same count, so the two must change together.
const std::vector<float> kVinylClean = {1, 0, 1, 6, 1, 1, 24, 0, 9, 0, 0};

Preset VinylClean(const std::string& name = "Vinyl Clean") {
    return {name, "Pellago 6", 604, kVinylClean};
}

/// The header the writer makes for a Vinyl Clean preset of this name.
std::string Header(const std::string& name) {
    // The name goes in unchanged, so this equals the writer's header just for names that the
    // writer leaves alone: a double quote, for one, would be written as a single one.
    return "preset name = \"" + name + "\", plug = Pellago 6, version = 604, numparam = 11\n";
}

TEST(PresetFile, AUserPresetIsWrittenAsItsHeaderAndRowsOfSixValues) {
    EXPECT_EQ(WriteText({VinylClean()}), Header("Vinyl Clean") + "1 0 1 6 1 1\n24 0 9 0 0\n");
}

TEST(PresetFile, ValuesKeepSixSignificantDigitsAndAnEmptyRecordHasNoValueLines) {
    // The digits are counted from the first that is not zero: 0.123456789 is cut to 0.123457, and
    // 1234567 turns to the exponent form 1.23457e+06. The second record shows that a count of 0
    // leaves the header with no empty line after it.
    const std::string text =
        WriteText({{"a", "p", 1, {0.123456789f, -1.5e-5f, 1234567.0f}}, {"b", "p", 2, {}}});
    EXPECT_EQ(text, "preset name = \"a\", plug = p, version = 1, numparam = 3\n"
                    "0.123457 -1.5e-05 1.23457e+06\n"
                    "preset name = \"b\", plug = p, version = 2, numparam = 0\n");
}

TEST(PresetFile, RecordsReadBackAsTheyWereWritten) {
    // The values are ones that six digits can carry, so they compare equal after the trip.
    // Thirteen values make rows of six, six and one, and the versions include a negative one and
    // the largest int.
    const std::vector<Preset> presets = {
        VinylClean(),
        {"Vinyl Hard Clean", "Pellago 6", 604, {1, 0, 1, 6, 1, 1, 20, 0, 6, 0, 0}},
        {"Negative and small", "Pellago 6", -7, {-24.5f, 0.001f, -0.0f, 1e-30f, 3e+30f}},
        {"Nothing", "Pellago 6", 604, {}},
        {"Thirteen", "Kavelle 6 Click", 2147483647, std::vector<float>(13, 0.25f)},
    };
    const auto read = ReadText(WriteText(presets));
    EXPECT_TRUE(read.complete) << read.error;
    EXPECT_EQ(read.presets, presets);
}

// Whatever a user types as a name comes back from the file, as the writer
// stores it, and costs no record after it.
TEST(PresetFile, EveryNameThatCanBeTypedReadsBackAndKeepsTheRecordsAfterIt) {
    const std::string utf8 =
        "D\xC3\xA9j\xC3\xA0 vu \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC"; // "Déjà vu – 日本"
    const std::string euro = "\xE2\x82\xAC";                           // a 3-byte character
    struct Case {
        const char* what;
        std::string name;
        std::string asRead;
    };
    // The writer changes what would break the header: a double quote, which would end the name,
    // becomes a single one, and a control character becomes one blank, so CR LF gives two. Longer
    // names are cut to kPresetTextMaxBytes without splitting a character. The cases show a limit
    // of 255: 252 letters and a 3-byte character fill it and lose the "x", while after 254 letters
    // the character would need 257 bytes and goes entirely.
    const Case cases[] = {
        {"plain", "Side B", "Side B"},
        {"empty", "", ""},
        {"blanks at both ends", "  spaced  ", "  spaced  "},
        {"commas and equals", "a, b = c, plug = x", "a, b = c, plug = x"},
        {"double quotes", "The \"Best\" one", "The 'Best' one"},
        {"a lone double quote", "\"", "'"},
        {"line breaks", "two\nlines\r\nand\rmore", "two lines  and more"},
        {"tabs and control characters",
         "a\tb\x1A"
         "c\x7F",
         "a b c "},
        {"UTF-8", utf8, utf8},
        {"a comment sign first", "; not a comment", "; not a comment"},
        {"the header word", "preset name = \"", "preset name = '"},
        {"longer than a line of the old reader", std::string(100, 'n'), std::string(100, 'n')},
        {"longer than the file keeps", std::string(300, 'L'), std::string(kPresetTextMaxBytes, 'L')},
        {"cut inside a character", std::string(254, 'u') + euro, std::string(254, 'u')},
        {"cut after a character", std::string(252, 'u') + euro + "x", std::string(252, 'u') + euro},
        {"UTF-8 throughout",
         [&] {
             // Stops at 134 characters, which are 402 bytes and well past the limit.
             std::string s;
             while (s.size() < 400) {
                 s += euro;
             }
             return s;
         }(),
         [&] {
             // Takes whole characters as long as they fit: 85 of them make exactly 255 bytes.
             std::string s;
             while (s.size() + euro.size() <= kPresetTextMaxBytes) {
                 s += euro;
             }
             return s;
         }()},
    };
    // A plain preset follows each case. If a name spoiled its header or swallowed lines, the
    // preset behind it would be lost or changed as well.
    std::vector<Preset> written;
    std::vector<Preset> expected;
    for (const Case& c : cases) {
        written.push_back(VinylClean(c.name));
        written.push_back(VinylClean(std::string("after ") + c.what));
        expected.push_back(VinylClean(c.asRead));
        expected.push_back(written.back());
    }
    const auto read = ReadText(WriteText(written));
    EXPECT_TRUE(read.complete) << read.error;
    // The loop below indexes both lists, so a difference in length has to end the test here.
    ASSERT_EQ(read.presets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Two presets belong to each case, so entries 0 and 1 are case 0, entries 2 and 3 case 1,
        // and i / 2 finds the description.
        EXPECT_EQ(read.presets[i], expected[i]) << cases[i / 2].what;
    }
}

TEST(PresetFile, EveryPlugReadsBackAsWritten) {
    // A plain plug stands in the header without quotes. There a comma would end it, and a blank at
    // its start would pass for the one after the equals sign, so such texts need other treatment
    // by the writer to come back whole.
    const char* const plugs[] = {"Pellago 6", "", "a, b", " leading", "trailing  ", "with \"quotes\""};
    const char* const asRead[] = {"Pellago 6", "", "a, b", " leading", "trailing  ", "with 'quotes'"};
    std::vector<Preset> written;
    for (const char* plug : plugs) {
        written.push_back({"p", plug, 1, {2.0f}});
    }
    const auto read = ReadText(WriteText(written));
    EXPECT_TRUE(read.complete) << read.error;
    ASSERT_EQ(read.presets.size(), std::size(plugs));
    for (size_t i = 0; i < std::size(plugs); ++i) {
        EXPECT_EQ(read.presets[i].plug, asRead[i]) << plugs[i];
        // The single value shows that the keys after the plug, numparam among them, were still
        // found.
        EXPECT_EQ(read.presets[i].values, std::vector<float>{2.0f}) << plugs[i];
    }
}

TEST(PresetFile, ValuesThatAreNoNumbersAreWrittenSoThatTheFileStillReads) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto read = ReadText(WriteText({{"odd", "p", 1, {nan, inf, -inf, 5.0f}}, VinylClean()}));
    EXPECT_TRUE(read.complete) << read.error;
    ASSERT_EQ(read.presets.size(), 2u);
    // A value that is not a number is stored as 0 and an infinity as the largest float of its
    // sign. In six digits that is 3.40282e+38, which is rounded down and so still fits a float
    // when read.
    EXPECT_EQ(read.presets[0].values, (std::vector<float>{0.0f, 3.40282e+38f, -3.40282e+38f, 5.0f}));
    EXPECT_EQ(read.presets[1], VinylClean());
}

TEST(PresetFile, ValuesAreWrittenAndReadTheSameUnderADecimalCommaLocale) {
    // The locale holds while this object lives, so it has to outlast both the writing and the
    // reading.
    testlocale::DecimalCommaLocale comma;
    if (!comma.active()) {
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    }
    const Preset half{"half", "p", 1, {0.5f, -2.25f}};
    // Under such a locale printf would write 0,5, and strtod would stop at the point and read 0.5
    // as 0. Writing and reading are held against fixed text one at a time, because two such errors
    // could hide each other in a round trip.
    EXPECT_EQ(WriteText({half}), "preset name = \"half\", plug = p, version = 1, numparam = 2\n0.5 -2.25\n");
    EXPECT_EQ(ReadText("preset name = \"half\", plug = p, version = 1, numparam = 2\n0.5 -2.25\n").presets,
              std::vector<Preset>{half});
}

TEST(PresetFile, TheWriterReportsWhatItCouldNotWrite) {
    presettest::ScratchFile file;
    // Creates the file, since mode "r" opens none that is missing.
    file.SetBytes("");
    std::FILE* readOnly = Utf8FileOpen(file.Path(), "r");
    ASSERT_NE(readOnly, nullptr);
    const PresetRecordHandle record = presettest::MakeRecord(VinylClean());
    EXPECT_FALSE(PresetFileWrite(readOnly, record.get()));
    std::fclose(readOnly);

    // A full disk, where the system has one to show.
    if (std::FILE* full = std::fopen("/dev/full", "w")) {
        // The device opens like a file and fails when data reaches it. So short a record fits the
        // stream's buffer, so the writer must have pushed it out before it reports, or the failure
        // would go unseen.
        EXPECT_FALSE(PresetFileWrite(full, record.get()));
        std::fclose(full);
    }

    std::FILE* f = Utf8FileOpen(file.Path(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(PresetFileWrite(f, nullptr));
    EXPECT_FALSE(PresetFileWrite(nullptr, record.get()));
    // A count below zero is refused, and so is the next record, which claims 3 values that it was
    // not given.
    PresetRecord negative;
    negative.numparam = -1;
    EXPECT_FALSE(PresetFileWrite(f, &negative));
    PresetRecord missingValues;
    missingValues.numparam = 3;
    EXPECT_FALSE(PresetFileWrite(f, &missingValues));
    // Closing writes out what the stream still holds, so half a header from a refused record would
    // show in the check that follows.
    std::fclose(f);
    EXPECT_EQ(file.Text(), "") << "a refused record writes nothing";
}

/// A read of one text and what it must give.
struct ReadCase {
    // Names the case in the failure message, as the cases run in a loop.
    const char* what;
    std::string text;
    bool complete;
    // The exact message with its line number; empty where the text is read to its end.
    std::string error;
    // The records given, also when the reader stopped early.
    std::vector<Preset> presets;
};

// None of the checks ends the test, so a failing case shows its result, message and records
// together.
void ExpectReads(const ReadCase& c) {
    const auto read = ReadText(c.text);
    EXPECT_EQ(read.complete, c.complete) << c.what;
    EXPECT_EQ(read.error, c.error) << c.what;
    EXPECT_EQ(read.presets, c.presets) << c.what;
}

const std::string kValues = "1 0 1 6 1 1\n24 0 9 0 0\n";
// This must stay below kValues: the two are built in the order they stand here, and the other way
// round it would use a string that does not exist yet.
const std::string kVinylCleanText = Header("Vinyl Clean") + kValues;

TEST(PresetFile, TheReaderTakesCommentsBlanksHeadersAndTheirValues) {
    // Keys left out give an empty text or 0. Values are taken until the count is reached, however
    // they are split into lines. The first character that cannot belong to a number ends its line:
    // "1x", "2,3" and "4;5" give 1, 2 and 4. Surplus values on the line that completes the count
    // are dropped. Numbers too large are held at the limits, so 1e39 becomes FLT_MAX. The
    // 400-letter name stays whole, as the cut at 255 bytes is the writer's.
    const ReadCase cases[] = {
        {"comments and blank lines only", "; first\n\n   \t\n;preset\r\n", true, "", {}},
        {"nothing at all", "", true, "", {}},
        {"the word alone", "preset\n", true, "", {{"", "", 0, {}}}},
        {"CR LF line ends",
         "; c\r\npreset name = \"Vinyl Clean\", plug = Pellago 6, version = 604, numparam = 11\r\n"
         "1 0 1 6 1 1\r\n24 0 9 0 0\r\n",
         true,
         "",
         {VinylClean()}},
        {"a byte order mark first", "\xEF\xBB\xBF" + kVinylCleanText, true, "", {VinylClean()}},
        {"a quoted name keeps its comma, a bare plug its inner blanks",
         "preset name = \"a, b\", plug = Pel lago  6 , version = 604abc\n",
         true,
         "",
         {{"a, b", "Pel lago  6 ", 604, {}}}},
        {"bare values and no blank after the equals signs",
         "preset name =x, plug =y\n",
         true,
         "",
         {{"x", "y", 0, {}}}},
        {"a key given twice keeps the second, other keys are ignored",
         "preset name = \"a\", colour = red, name = \"b\", numparam = 1\n7\n",
         true,
         "",
         {{"b", "", 0, {7.0f}}}},
        {"the values split otherwise",
         Header("Vinyl Clean") + "1\n0 1 6\n\n1 1 24 0 9 0 0\n",
         true,
         "",
         {VinylClean()}},
        {"a twelfth value on the last line is ignored",
         Header("Vinyl Clean") + "1 0 1 6 1 1\n24 0 9 0 0 5\n",
         true,
         "",
         {VinylClean()}},
        {"a comment among the values",
         Header("Vinyl Clean") + "1 0 1 6 1 1\n; the rest\n24 0 9 0 0\n",
         true,
         "",
         {VinylClean()}},
        {"a character that cannot start a number ends a value line",
         Header("Vinyl Clean") + "1 0 1 6 1 1 x 99\n24 0 9 0 0\n",
         true,
         "",
         {VinylClean()}},
        {"whatever follows a number",
         "preset numparam = 3\n1x\n2,3\n4;5\n",
         true,
         "",
         {{"", "", 0, {1, 2, 4}}}},
        {"version and numparam read as atoi reads them, without overflow",
         "preset version = 99999999999999999999\npreset version = -99999999999999999999\npreset numparam = "
         "zero\n",
         true,
         "",
         {{"", "", 2147483647, {}}, {"", "", -2147483647 - 1, {}}, {"", "", 0, {}}}},
        {"values beyond the float range are kept finite",
         "preset numparam = 3\n1e39 -1e999 1e-999\n",
         true,
         "",
         {{"", "", 0, {FLT_MAX, -FLT_MAX, 0.0f}}}},
        {"a header longer than 127 characters reads whole",
         "preset name = \"" + std::string(400, 'n') + "\", plug = p\n",
         true,
         "",
         {{std::string(400, 'n'), "p", 0, {}}}},
    };
    for (const ReadCase& c : cases) {
        ExpectReads(c);
    }
}

// The record that fails is dropped whole and those before it stay. The number in the message is
// that of the line where the reader gave up, counting comments and blank lines too.
TEST(PresetFile, TheReaderStopsAtTheFirstErrorAndKeepsTheRecordsBeforeIt) {
    const ReadCase cases[] = {
        {"a word that only begins with the header word",
         kVinylCleanText + "presets name = \"x\"\n",
         false,
         "unknown command 'presets', line 4",
         {VinylClean()}},
        {"a comment sign after a blank", " ; comment\n", false, "unknown command ';', line 1", {}},
        {"a twelfth value on a line of its own",
         Header("Vinyl Clean") + kValues + "5\n",
         false,
         "unknown command '5', line 4",
         {VinylClean()}},
        {"a key without equals sign", "preset name \"x\"\n", false, "expected '=', line 1", {}},
        {"a quoted value without its end",
         "\n" + kVinylCleanText + "preset name = \"x, plug = Pellago 6\n",
         false,
         "unterminated string, line 5",
         {VinylClean()}},
        {"the file ends inside the values",
         kVinylCleanText + "\n" + Header("Clicks") + "1 0 1 6 1\n",
         false,
         "unexpected EOF, line 6",
         {VinylClean()}},
        {"a record short of values before the next one",
         kVinylCleanText + Header("Short") + "1 0 1 6 1 1\n; a note\n" + kVinylCleanText,
         false,
         "incomplete preset (6 of 11 values), line 7",
         {VinylClean()}},
        // A short record must not take the values of the next through its
        // damaged header.
        {"a record short of values before a header with a capital",
         kVinylCleanText + Header("Short") + "1 0 1 6 1 1\nP" + Header("Next").substr(1) + kValues,
         false,
         "incomplete preset (6 of 11 values), line 6",
         {VinylClean()}},
        {"a record short of values before a header cut at its start",
         kVinylCleanText + Header("Short") + "1 0 1 6 1 1\n" + Header("Next").substr(7) + kValues,
         false,
         "incomplete preset (6 of 11 values), line 6",
         {VinylClean()}},
        {"a record short of values before a header turned into a comment",
         kVinylCleanText + Header("Short") + "1 0 1 6 1 1\n;" + Header("Next") + kValues,
         false,
         "incomplete preset (6 of 11 values), line 7",
         {VinylClean()}},
        {"a count larger than the values before the next record",
         "preset name = \"Long\", numparam = 22\n" + kValues + kVinylCleanText,
         false,
         "incomplete preset (11 of 22 values), line 4",
         {}},
        {"a negative count",
         kVinylCleanText + "preset numparam = -1\n",
         false,
         "bad numparam -1, line 4",
         {VinylClean()}},
        {"an absurd count",
         "preset numparam = 99999999999\n1\n",
         false,
         "bad numparam 2147483647, line 1",
         {}},
        {"a count above the record's limit",
         "preset numparam = 4097\n",
         false,
         "bad numparam 4097, line 1",
         {}},
    };
    // Both tables go through the same check, so a stopped read is held to its exact message and
    // records just as a complete one is.
    for (const ReadCase& c : cases) {
        ExpectReads(c);
    }
}

// What follows the last complete record is what a save must keep when the
// file cannot be read to its end.
TEST(PresetFile, TheReaderTellsWhereThePartItCouldNotTakeBegins) {
    struct Case {
        const char* what;
        // The part up to the end of the last complete record; its length in bytes is the offset
        // that the reader must report.
        std::string readable;
        std::string rest;
    };
    // Blank lines and comments behind the last record already belong to the rest, so a save that
    // keeps the rest keeps them too. A byte order mark counts as read, which puts the offset at 3
    // although there is no record. In the CR LF case both bytes of the line end count: 17
    // characters and 2 make 19.
    const Case cases[] = {
        {"a whole file", kVinylCleanText + Header("Clicks") + kValues, ""},
        {"a bad line after a record", kVinylCleanText, "\n; a comment\nnot a preset\n" + kVinylCleanText},
        {"a record cut short", kVinylCleanText, Header("Clicks") + "1 0 1"},
        {"a record short of values", kVinylCleanText, Header("Clicks") + "1 0 1\n" + kVinylCleanText},
        {"nothing readable", "", "junk\n" + kVinylCleanText},
        {"CR LF lines", "preset name = \"x\"\r\n", "junk\r\n"},
        {"a byte order mark before the damage", "\xEF\xBB\xBF", "junk\n"},
    };
    for (const Case& c : cases) {
        presettest::ScratchFile file;
        file.SetBytes(c.readable + c.rest);
        // Binary mode makes the position a plain count of bytes. In text mode on Windows the line
        // ends would be translated.
        std::FILE* f = Utf8FileOpen(file.Path(), "rb");
        ASSERT_NE(f, nullptr);
        PresetRecordList list;
        // No valid offset is -1, so a reader that left the variable alone would fail even where 0
        // is expected.
        long completeEnd = -1;
        const bool complete = PresetFileRead(f, &list, nullptr, &completeEnd);
        std::fclose(f);
        // The list has to be freed after a failed read too, as it still holds the records from
        // before the error.
        PresetRecordListFree(&list);
        EXPECT_EQ(complete, c.rest.empty()) << c.what;
        EXPECT_EQ(completeEnd, static_cast<long>(c.readable.size())) << c.what;
    }
}

// The file lives in the user's own folder, which is named in any script, and
// is written in text mode: on Windows with CR LF line ends, as the files that
// users already have.
TEST(PresetFile, AFileInAFolderNamedInAnyScriptHasTheSystemsLineEndsAndReadsBack) {
    const presettest::ScratchFile file(
        "Zo\xC3\xAB \xC5\x81ukasz \xE6\x97\xA5\xE6\x9C\xAC"); // "Zoë Łukasz 日本"
    const std::vector<Preset> presets = {VinylClean(), VinylClean("Second")};
    std::FILE* f = Utf8FileOpen(file.Path(), "w");
    ASSERT_NE(f, nullptr);
    for (const Preset& p : presets) {
        // The handle is a temporary that lives to the end of this statement, so the bare pointer
        // holds good for the length of the call.
        EXPECT_TRUE(PresetFileWrite(f, presettest::MakeRecord(p).get()));
    }
    // The file is complete on disk only after the close, and both checks below read it from there.
    ASSERT_EQ(std::fclose(f), 0);

#if defined(_WIN32)
    const std::string lineEnd = "\r\n";
#else
    const std::string lineEnd = "\n";
#endif
    std::string onDisk;
    // Builds the expected bytes from the same pieces as the other tests, with each "\n" replaced
    // by what text mode makes of it on this system.
    for (const char c : Header("Vinyl Clean") + kValues + Header("Second") + kValues) {
        onDisk += c == '\n' ? lineEnd : std::string(1, c);
    }
    EXPECT_EQ(file.Bytes(), onDisk);
    const auto read = presettest::ReadFile(file);
    EXPECT_TRUE(read.complete) << read.error;
    EXPECT_EQ(read.presets, presets);
}

TEST(PresetFile, LinesOfAnyLengthAreReadWholeAndCountedAsTheFilesLines) {
    // Only a file from elsewhere has one: the writer never makes a line this long.
    const std::string longComment = ";" + std::string(5000, 'c') + "\n";
    const std::string longName(3000, 'n');
    const auto read = ReadText(longComment + kVinylCleanText + "preset name = \"" + longName + "\"\n" +
                               longComment + "junk\n");
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.error, "unknown command 'junk', line 7");
    EXPECT_EQ(read.presets, (std::vector<Preset>{VinylClean(), {longName, "", 0, {}}}));
}

TEST(PresetFile, TheWrittenFormOfATextIsCutToTheBufferToo) {
    char small[6];
    // The letters and the 3-byte character need 6 bytes and the closing zero a seventh, one more
    // than the buffer has. The character is left out whole, not cut to its first two bytes.
    PresetFileTextAsWritten("abc\xE2\x82\xAC", small, sizeof small);
    EXPECT_STREQ(small, "abc");
    PresetFileTextAsWritten(nullptr, small, sizeof small);
    EXPECT_STREQ(small, "");
    // With a size of 0 there is no room even for the zero, so nothing may be written: the buffer
    // still holds the empty string from the call before.
    PresetFileTextAsWritten("untouched", small, 0);
    EXPECT_STREQ(small, "");
}

} // namespace
