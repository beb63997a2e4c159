/*
 * Checks the logger's line format, its level limits and its three kinds of sink: a callback, a
 * file and none at all. The logger's settings are shared by the whole process, so the fixture
 * sends the lines to its own list before each test and puts the defaults back afterwards. Most
 * tests choose a set of decorations, log a few lines and compare the captured text, with a regular
 * expression where the time of day is part of it.
 */
#include "support/OvLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

/// Captures every line the logger writes, and restores the settings after.
class OvLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        OvLogSetWriter(&OvLogTest::Capture, this);
        // The most detailed level, so that no line is dropped on account of its level. The banner
        // test also relies on it, as it expects level 5 in the text.
        OvLogSetLevel(kOvLogDetail);
    }
    void TearDown() override {
        OvLogClose();
        OvLogSetDecor(kOvLogDefaultDecor);
        OvLogSetLevel(kOvLogInfo);
        OvLogSetFlushLevel(kOvLogError);
    }
    static void Capture(void* arg, int /*level*/, const char* line) {
        static_cast<OvLogTest*>(arg)->lines.emplace_back(line);
    }
    std::vector<std::string> lines;
};

TEST_F(OvLogTest, DecorZeroIsTheBareMessage) {
    OvLogSetDecor(0);
    OvLogInfo("FxUIParam", "value %d", 7);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "value 7");
}

TEST_F(OvLogTest, DefaultDecorGivesTimeTagAndOneNewline) {
    OvLogSetDecor(kOvLogDefaultDecor);
    // One message brings its own newline and the other does not, yet both lines must end in
    // exactly one.
    OvLogInfo("FxUIParam", "%s %s\n", "alpha", "beta");
    OvLogInfo("FxUIParam", "%s", "gamma");
    ASSERT_EQ(lines.size(), 2u);
    const std::regex shape(R"(\d\d:\d\d:\d\d\.\d\d\d FxUIParam (alpha beta|gamma)\n)");
    EXPECT_TRUE(std::regex_match(lines[0], shape)) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], shape)) << lines[1];
}

TEST_F(OvLogTest, BannerOpensASectionAndKeepsTheDecor) {
    OvLogSetDecor(0);
    OvLogStartBanner();
    ASSERT_EQ(lines.size(), 1u);
    // The banner shows date, time and tag although the decorations are set to 0. Afterwards the
    // setting must still be 0, so the banner may not leave its own choice behind.
    const std::regex shape(R"(\n\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\.\d\d\d OvLog =+ Log started at level 5\n)");
    EXPECT_TRUE(std::regex_match(lines[0], shape)) << lines[0];
    EXPECT_EQ(OvLogGetDecor(), 0);
}

TEST_F(OvLogTest, ThreadMarkFlagsEachChangeOfThread) {
    OvLogSetDecor(kOvLogDecorThreadMark);
    OvLogInfo("t", "a");
    for (int i = 0; i < 2; ++i) {
        // Each thread is joined before the next line is logged, so the order is fixed. The main
        // thread's lines stand between the two workers, so the second worker counts as a change
        // even if the system gives it the first one's id again.
        std::thread([] { OvLogInfo("t", "b"); }).join();
        OvLogInfo("t", "c");
        OvLogInfo("t", "d");
    }
    // The mark of the first line depends on which thread logged last before this test, so that
    // line is compared with itself and thereby left open.
    EXPECT_EQ(lines, (std::vector<std::string>{lines[0], "!b", "!c", " d", "!b", "!c", " d"}));
}

TEST_F(OvLogTest, MessagesThatDoNotFitAreReplaced) {
    OvLogSetDecor(kOvLogDecorTag | kOvLogDecorNewline);
    const std::string prefix = "Tag ";
    const size_t room = kOvLogLineSize - prefix.size(); // bytes left for message, newline and terminator
    const struct {
        size_t messageLength;
        // The newline and the terminator take two bytes of the room. A message of room - 2
        // characters just fits, and one of room - 1 is a single byte too long. A message that does
        // not fit is replaced as a whole, while the tag in front of it stays.
        bool fits;
    } cases[] = {{2000, false}, {room - 1, false}, {room - 2, true}};
    for (const auto& c : cases) {
        lines.clear();
        const std::string message(c.messageLength, 'x');
        OvLogError("Tag", "%s", message.c_str());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_LT(lines[0].size(), static_cast<size_t>(kOvLogLineSize));
        EXPECT_EQ(lines[0], prefix + (c.fits ? message + "\n" : "*log message too large*\n"))
            << c.messageLength;
    }
}

TEST_F(OvLogTest, EmptyFormatGivesTheDecorationsAlone) {
    OvLogSetDecor(kOvLogDecorTag | kOvLogDecorNewline | kOvLogDecorLeadingBlank);
    OvLogInfo("Tag", "%s", "");
    OvLogSetDecor(kOvLogDecorNewline);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
    OvLogInfo("Tag", "");
#pragma GCC diagnostic pop
    EXPECT_EQ(lines, (std::vector<std::string>{" Tag \n", "\n"}));
}

TEST_F(OvLogTest, StripsCarriageReturnsOnRequest) {
    OvLogSetDecor(kOvLogDecorStripCR);
    OvLogInfo("t", "a\r\nb\r");
    // Both carriage returns go, the one before the newline and the one at the end of the text.
    EXPECT_EQ(lines.at(0), "a\nb");
}

TEST_F(OvLogTest, SettersClampTheLevels) {
    // Levels run from 0 to 5, and values outside are moved to the nearer end instead of being
    // refused.
    OvLogSetLevel(9);
    EXPECT_EQ(OvLogGetLevel(), 5);
    OvLogSetLevel(-1);
    EXPECT_EQ(OvLogGetLevel(), 0);
    OvLogSetFlushLevel(7);
    EXPECT_EQ(OvLogGetFlushLevel(), 5);
}

TEST_F(OvLogTest, WithoutASinkNothingIsWritten) {
    OvLogSetWriter(nullptr, nullptr);
    OvLogCritical("t", "lost");
    EXPECT_TRUE(lines.empty());
}

/// The file as text, with CR LF read as LF on Windows.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(OvLogTest, LinesAtTheFlushLevelReachTheFileAtOnce) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("ovlog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    std::FILE* file = std::fopen(path.string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::setvbuf(file, nullptr, _IOFBF, 1 << 16); // so that only a flush shows the text
    OvLogSetFile(file);
    // From here on the lines go to the file and no longer to the fixture's list.
    OvLogUseFile();
    OvLogSetDecor(kOvLogDecorNewline);
    OvLogInfo("t", "info");
    EXPECT_EQ(ReadAll(path), "");
    // An info line is less severe than the flush level, error, so it has stayed in the buffer
    // until now. The critical line triggers the flush, which brings out both in their order.
    OvLogCritical("t", "critical");
    EXPECT_EQ(ReadAll(path), "info\ncritical\n");
    // Comes before the removal, since Windows does not delete a file that is still open.
    OvLogClose();
    std::filesystem::remove(path);
}

TEST_F(OvLogTest, LinesFromTwoThreadsStayWhole) {
    OvLogSetDecor(kOvLogDecorTime | kOvLogDecorDate | kOvLogDecorThreadMark | kOvLogDecorNewline);
    // Has its own lock, because the writer is called from both threads and a vector does not allow
    // concurrent appends.
    struct Sink {
        std::mutex mutex;
        std::vector<std::string> lines;
    } sink;
    OvLogSetWriter(
        [](void* arg, int, const char* line) {
            auto* s = static_cast<Sink*>(arg);
            const std::lock_guard<std::mutex> lock(s->mutex);
            s->lines.emplace_back(line);
        },
        &sink);
    auto writer = [](int id) {
        for (int i = 0; i < 200; ++i) {
            OvLogInfo("t", "line %d", id * 1000 + i);
        }
    };
    std::thread a(writer, 1);
    std::thread b(writer, 2);
    a.join();
    b.join();
    // Two threads write 200 lines each. How they interleave is not fixed, so the test checks the
    // number of lines and the shape of each one, but not their order.
    ASSERT_EQ(sink.lines.size(), 400u);
    const std::regex shape(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d\.\d\d\d [ !]line \d+\n)");
    for (const std::string& line : sink.lines) {
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
    }
}

} // namespace
