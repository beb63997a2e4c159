#pragma once
/// The presets file as the tests see it: records written to a real file and
/// read back as text, and texts put in a file and read as records, through
/// the same runtime file modes that the product uses.

#include "os/Utf8File.h"
#include "presets/PresetFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace presettest {

/// A record's contents, for comparing.
struct Preset {
    std::string name;
    std::string plug;
    int version = 0;
    std::vector<float> values;

    bool operator==(const Preset&) const = default;
};

inline PresetRecordHandle MakeRecord(const Preset& p) {
    PresetRecordHandle record(
        PresetRecordCreate(p.name.c_str(), p.plug.c_str(), p.version, static_cast<int32_t>(p.values.size())));
    if (record) {
        PresetRecordSetValues(p.values.data(), record.get());
    }
    return record;
}

inline Preset Contents(const PresetRecord* r) {
    return {r->name, r->plug, r->version, std::vector<float>(r->values, r->values + r->numparam)};
}

/// A file of the running test's own in the temporary folder, or in a folder
/// of the given name (UTF-8) inside it; removed after, with that folder.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& folder = "")
        : folder_(folder.empty() ? "" : ::testing::TempDir() + folder),
          path_((folder.empty() ? ::testing::TempDir() : folder_ + "/") + UniqueName()) {
        if (!folder_.empty()) {
            std::filesystem::create_directories(FromUtf8(folder_));
        }
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(FromUtf8(path_), ignored);
        if (!folder_.empty()) {
            std::filesystem::remove(FromUtf8(folder_), ignored);
        }
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const char* Path() const { return path_.c_str(); }

    /// The file as text, with CR LF read as LF on Windows.
    std::string Text() const { return Read("r"); }
    /// The file's bytes as they are on disk.
    std::string Bytes() const { return Read("rb"); }
    void SetBytes(const std::string& bytes) const {
        std::FILE* f = Utf8FileOpen(Path(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

private:
    static std::filesystem::path FromUtf8(const std::string& utf8) {
        return std::u8string(utf8.begin(), utf8.end());
    }

    std::string Read(const char* mode) const {
        std::string bytes;
        if (std::FILE* f = Utf8FileOpen(Path(), mode)) {
            for (int c; (c = std::fgetc(f)) != EOF;) {
                bytes.push_back(static_cast<char>(c));
            }
            std::fclose(f);
        }
        return bytes;
    }

    /// Named after the running test, which may run beside the others.
    static std::string UniqueName() {
        static int count = 0;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(test->test_suite_name()) + "." + test->name() + "-" + std::to_string(++count) +
               ".txt";
    }

    std::string folder_; ///< empty for the temporary folder itself
    std::string path_;
};

/// What one read gave.
struct ReadResult {
    bool complete = false;
    std::string error;
    std::vector<Preset> presets;
};

/// Reads the file as the preset manager does, in text mode.
inline ReadResult ReadFile(const ScratchFile& file) {
    ReadResult result;
    std::FILE* f = Utf8FileOpen(file.Path(), "r");
    if (!f) {
        ADD_FAILURE() << "cannot open " << file.Path();
        return result;
    }
    PresetRecordList list;
    char error[kPresetErrorTextSize];
    std::memset(error, 'x', sizeof error);
    result.complete = PresetFileRead(f, &list, error);
    std::fclose(f);
    EXPECT_LT(std::strlen(error), kPresetErrorTextSize);
    result.error = error;
    for (const PresetRecord* r = list.head; r; r = r->next) {
        result.presets.push_back(Contents(r));
    }
    PresetRecordListFree(&list);
    return result;
}

/// A text read as a presets file.
inline ReadResult ReadText(const std::string& text) {
    ScratchFile file;
    file.SetBytes(text);
    return ReadFile(file);
}

/// The file's text after the records were written one after another, in text mode.
inline std::string WriteText(const std::vector<Preset>& presets) {
    ScratchFile file;
    std::FILE* f = Utf8FileOpen(file.Path(), "w");
    if (!f) {
        ADD_FAILURE() << "cannot open " << file.Path();
        return {};
    }
    for (const Preset& p : presets) {
        EXPECT_TRUE(PresetFileWrite(f, MakeRecord(p).get())) << p.name;
    }
    EXPECT_EQ(std::fclose(f), 0);
    return file.Text();
}

} // namespace presettest
