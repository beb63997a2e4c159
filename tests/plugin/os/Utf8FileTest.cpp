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

TEST(Utf8File, OneFileIsKnownByAnyPathThatReachesIt) {
    const std::string folder = ::testing::TempDir() + "Same \xC3\xBC";
    fs::create_directories(FromUtf8(folder + "/sub"));
    const std::string file = folder + "/presets.txt";
    const std::string other = folder + "/other.txt";
    for (const std::string& path : {file, other}) {
        std::FILE* f = Utf8FileOpen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    struct Case {
        const char* what;
        std::string a;
        std::string b;
        bool same;
    };
    const Case cases[] = {
        {"its own path", file, file, true},
        {"through '.' and '..'", file, folder + "/sub/.././presets.txt", true},
        {"another file of the folder", file, other, false},
        {"a missing file", file, folder + "/missing.txt", false},
        {"two missing files", folder + "/missing.txt", folder + "/missing.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8FileSame(c.a.c_str(), c.b.c_str()), c.same) << c.what;
    }
    EXPECT_FALSE(Utf8FileSame(nullptr, file.c_str()));
    fs::remove_all(FromUtf8(folder));
}

#if defined(_WIN32)
TEST(Utf8File, APathThatIsNotUtf8IsRefused) {
    const std::string broken = ::testing::TempDir() + "broken \xC3(.txt";
    EXPECT_EQ(Utf8FileOpen(broken.c_str(), "w"), nullptr);
    EXPECT_EQ(errno, EINVAL);
}
#endif

} // namespace
