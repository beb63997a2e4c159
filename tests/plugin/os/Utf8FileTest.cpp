/*
 * Checks the file functions that take UTF-8 paths against the real file system, in folders under
 * the test's temporary folder. The helpers reach the same files through std::filesystem and
 * streams, so the functions are judged by a second route and not only by each other. Refusals are
 * checked through errno as well as the result, and what was there before must be left as it was.
 * Links, pipes and permissions are tested where the system is not Windows, broken UTF-8 where it
 * is.
 */
#include "os/Utf8File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// A path made from a u8string is read as UTF-8 on every system; made from plain chars, Windows
// would read it in the current code page.
fs::path FromUtf8(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The way back from FromUtf8. The characters are copied one by one because a u8string does not
// convert to a std::string.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Binary mode keeps the bytes as they are on disk, line ends included.
std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The unnamed stream closes at the end of the statement, so the text
// can be read back at once.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// The first line of the file at the UTF-8 path, read through `Utf8FileOpen`;
/// empty when it cannot be opened.
std::string FirstLine(const std::string& path) {
    std::FILE* in = Utf8FileOpen(path.c_str(), "r");
    // Room for 15 characters and the closing zero; "preset\n" takes 7. A longer line would come
    // back cut.
    char line[16] = {};
    const bool read = in && std::fgets(line, sizeof line, in) != nullptr;
    if (in) {
        std::fclose(in);
    }
    // An empty file gives the empty string too, since fgets then reads nothing.
    return read ? line : "";
}

/// A folder of its own for a test, empty.
fs::path FreshFolder(const std::string& name) {
    const fs::path folder = FromUtf8(::testing::TempDir() + name);
    // Clears what a run that broke off may have left; a folder that is not there is no error.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// User folders are named after their users, in any script.
TEST(Utf8File, AFileUnderAFolderNamedInAnyScriptOpensByItsUtf8Path) {
    // The name mixes letters of two bytes with characters of three, written as bytes so that the
    // encoding of the source file does not matter.
    const std::string folder = ::testing::TempDir() + "J\xC3\xBCrgen \xC5\x81ucja \xE6\x97\xA5\xE6\x9C\xAC";
    const std::string path = folder + "/Pellago 6 Presets.txt";
    fs::create_directories(FromUtf8(folder));

    std::FILE* out = Utf8FileOpen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    EXPECT_GE(std::fputs("preset\n", out), 0);
    EXPECT_EQ(std::fclose(out), 0);
    // A function that misread the name in the same way when writing and reading would pass the
    // other checks; this one looks for the name itself.
    EXPECT_TRUE(fs::exists(FromUtf8(path))) << "the file has the name it was given";

    EXPECT_EQ(FirstLine(path), "preset\n");
    fs::remove_all(FromUtf8(folder));
}

TEST(Utf8File, WhatCannotBeOpenedGivesNull) {
    const std::string missing = ::testing::TempDir() + "no such folder/no such file.txt";
    EXPECT_EQ(Utf8FileOpen(missing.c_str(), "r"), nullptr);
    EXPECT_EQ(Utf8FileOpen(nullptr, "r"), nullptr);
    EXPECT_EQ(Utf8FileOpen(missing.c_str(), nullptr), nullptr);
    // This is the errno of the last call, the one with a null mode; the calls before it are
    // checked for their result alone.
    EXPECT_EQ(errno, EINVAL);
}

TEST(Utf8File, OneFileIsKnownByAnyPathThatReachesIt) {
    const std::string folder = ::testing::TempDir() + "Same \xC3\xBC";
    // The folder "sub" has to exist, because the path through "sub/.." below is resolved by way of
    // it.
    fs::create_directories(FromUtf8(folder + "/sub"));
    const std::string file = folder + "/presets.txt";
    const std::string other = folder + "/other.txt";
    // Both files stay empty, so equal content cannot be what makes two paths the same file.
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
    // Sameness needs a file that exists: even one and the same path gives false when nothing is
    // there.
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

TEST(Utf8File, ANewFileIsMadeOnlyWhereNothingHasItsName) {
    const fs::path folder = FreshFolder("Create new \xC3\xBC");
    const fs::path file = folder / "file.txt";
    WriteText(file, "the user's\n");
    fs::create_directory(folder / "folder");
    struct Case {
        const char* what;
        fs::path path;
    };
    std::vector<Case> taken = {{"a file", file}, {"a folder", folder / "folder"}};
#if !defined(_WIN32)
    // Links are not followed, not even one to nothing.
    fs::create_symlink(file, folder / "link");
    // An ordinary open for writing would follow this link and create missing.txt; the check after
    // the loop makes sure that this did not happen.
    fs::create_symlink(folder / "missing.txt", folder / "dangling");
    taken.push_back({"a link to a file", folder / "link"});
    taken.push_back({"a link to nothing", folder / "dangling"});
#endif
    for (const Case& c : taken) {
        // Without the reset, the EEXIST of the round before could pass for this one's.
        errno = 0;
        EXPECT_EQ(Utf8FileCreateNew(Utf8(c.path).c_str(), nullptr), nullptr) << c.what;
        EXPECT_EQ(errno, EEXIST) << c.what;
    }
    // The refused calls must not have emptied the file on their way, as mode "w" would.
    EXPECT_EQ(TextOf(file), "the user's\n");
    EXPECT_TRUE(fs::is_directory(folder / "folder"));
#if !defined(_WIN32)
    EXPECT_FALSE(fs::exists(folder / "missing.txt"));
#endif

    const std::string made = Utf8(folder / "new.txt");
    std::FILE* f = Utf8FileCreateNew(made.c_str(), nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_GE(std::fputs("preset\n", f), 0);
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(FirstLine(made), "preset\n");
    fs::remove_all(folder);
}

// A copy that must never be written over is put under its name by a rename
// that replaces nothing.
TEST(Utf8File, ARenameToANewNameReplacesNothing) {
    const fs::path folder = FreshFolder("Rename new \xC3\xBC");
    const fs::path from = folder / "from.txt";
    const fs::path file = folder / "file.txt";
    WriteText(from, "moved\n");
    WriteText(file, "the user's\n");
    fs::create_directory(folder / "folder");
    std::vector<fs::path> taken = {file, folder / "folder"};
#if !defined(_WIN32)
    fs::create_symlink(folder / "missing.txt", folder / "dangling");
    taken.push_back(folder / "dangling");
#endif
    // One source file serves all rounds, because a refused rename must leave it in place. The
    // plain POSIX rename would replace file.txt here without a word.
    for (const fs::path& to : taken) {
        errno = 0;
        EXPECT_FALSE(Utf8FileRenameNew(Utf8(from).c_str(), Utf8(to).c_str())) << Utf8(to);
        EXPECT_EQ(errno, EEXIST) << Utf8(to);
    }
    EXPECT_EQ(TextOf(file), "the user's\n");
    EXPECT_EQ(TextOf(from), "moved\n");

    EXPECT_TRUE(Utf8FileRenameNew(Utf8(from).c_str(), Utf8(folder / "new.txt").c_str()));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(TextOf(folder / "new.txt"), "moved\n");
    fs::remove_all(folder);
}

// Links are followed here: one to a folder is a folder and one to nothing is missing. A name that
// is kMissing can therefore still be taken for Utf8FileCreateNew, which refuses a dangling link.
TEST(Utf8File, KindsOfWhatAPathNames) {
    const fs::path folder = FreshFolder("Kinds");
    WriteText(folder / "file.txt", "");
    struct Case {
        const char* what;
        std::string path;
        Utf8FileKind kind;
    };
    std::vector<Case> cases = {
        {"nothing", Utf8(folder / "missing.txt"), Utf8FileKind::kMissing},
        {"a file", Utf8(folder / "file.txt"), Utf8FileKind::kFile},
        {"a folder", Utf8(folder), Utf8FileKind::kFolder},
    };
#if !defined(_WIN32)
    fs::create_symlink(folder / "missing.txt", folder / "dangling");
    fs::create_symlink(folder, folder / "folder link");
    // An ordinary open of a pipe for reading waits for a writer, so finding the kind that way
    // would hang the test.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    cases.push_back({"a link to nothing", Utf8(folder / "dangling"), Utf8FileKind::kMissing});
    cases.push_back({"a link to a folder", Utf8(folder / "folder link"), Utf8FileKind::kFolder});
    cases.push_back({"a device", "/dev/zero", Utf8FileKind::kOther});
    cases.push_back({"a pipe", Utf8(folder / "pipe"), Utf8FileKind::kOther});
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8FileKindOf(c.path.c_str()), c.kind) << c.what;
    }
    EXPECT_EQ(Utf8FileKindOf(nullptr), Utf8FileKind::kMissing);
    fs::remove_all(folder);
}

#if !defined(_WIN32)
mode_t PermissionsOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    // The mask drops the bits for the type of file: a regular file's 0100640 becomes 0640.
    return status.st_mode & 07777;
}

TEST(Utf8File, ANewFileTakesTheModelsPermissions) {
    const fs::path folder = FreshFolder("Permissions");
    const fs::path model = folder / "model.txt";
    WriteText(model, "");
    // 0664 tells a copied mode from a default one: under a umask of 022 a file merely created with
    // it would end as 0644. With 0444 the new file is read-only, yet the stream given back must
    // still close without error.
    for (const mode_t permissions : {0600, 0640, 0664, 0444}) {
        ASSERT_EQ(chmod(model.c_str(), permissions), 0);
        const fs::path made = folder / "new.txt";
        std::FILE* f = Utf8FileCreateNew(made.c_str(), model.c_str());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::fclose(f), 0);
        EXPECT_EQ(PermissionsOf(made), permissions) << std::oct << permissions;
        // The next round needs the name free, or the call would refuse it.
        fs::remove(made);
    }
    fs::remove_all(folder);
}

TEST(Utf8File, AFileThatThePermissionsForbidMayNotBeWrittenByAUserWhoIsNotRoot) {
    const fs::path folder = FreshFolder("May write");
    const fs::path file = folder / "file.txt";
    WriteText(file, "");
    EXPECT_TRUE(Utf8FileMayWrite(file.c_str()));
    // A missing file counts as one that may be written.
    EXPECT_TRUE(Utf8FileMayWrite((folder / "missing.txt").c_str()));
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    errno = 0;
    // The effective id decides, since the test program's TestUser changes that one and leaves the
    // real id root's.
    const bool root = geteuid() == 0; // who may write any file
    EXPECT_EQ(Utf8FileMayWrite(file.c_str()), root);
    EXPECT_EQ(errno, root ? 0 : EACCES);
    fs::remove_all(folder);
}
#endif

#if defined(_WIN32)
TEST(Utf8File, APathThatIsNotUtf8IsRefused) {
    // The byte C3 opens a two-byte character and must be followed by one from 80 to BF; "(" is 28,
    // so the name is not valid UTF-8.
    const std::string broken = ::testing::TempDir() + "broken \xC3(.txt";
    EXPECT_EQ(Utf8FileOpen(broken.c_str(), "w"), nullptr);
    EXPECT_EQ(errno, EINVAL);
}
#endif

} // namespace
