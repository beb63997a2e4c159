#include "os/Utf8File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path FromUtf8(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// User folders are named after their users, in any script.
TEST(Utf8File, AFileUnderAFolderNamedInAnyScriptOpensByItsUtf8Path) {
    const std::string folder = ::testing::TempDir() + "J\xC3\xBCrgen \xC5\x81ucja \xE6\x97\xA5\xE6\x9C\xAC";
    const std::string path = folder + "/Pellago 6 Presets.txt";
    fs::create_directories(FromUtf8(folder));

    std::FILE* out = Utf8FileOpen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_GE(std::fputs("preset\n", out), 0);
    EXPECT_EQ(std::fclose(out), 0);
    EXPECT_TRUE(fs::exists(FromUtf8(path))) << "the file has the name it was given";

    std::FILE* in = Utf8FileOpen(path.c_str(), "r");
    ASSERT_NE(in, nullptr);
    char line[16] = {};
    EXPECT_NE(std::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "preset\n");
    std::fclose(in);
    fs::remove_all(FromUtf8(folder));
}

TEST(Utf8File, WhatCannotBeOpenedGivesNull) {
    const std::string missing = ::testing::TempDir() + "no such folder/no such file.txt";
    EXPECT_EQ(Utf8FileOpen(missing.c_str(), "r"), nullptr);
    EXPECT_EQ(Utf8FileOpen(nullptr, "r"), nullptr);
    EXPECT_EQ(Utf8FileOpen(missing.c_str(), nullptr), nullptr);
    EXPECT_EQ(errno, EINVAL);
}

#if defined(_WIN32)
TEST(Utf8File, APathThatIsNotUtf8IsRefused) {
    const std::string broken = ::testing::TempDir() + "broken \xC3(.txt";
    EXPECT_EQ(Utf8FileOpen(broken.c_str(), "w"), nullptr);
    EXPECT_EQ(errno, EINVAL);
}
#endif

} // namespace
