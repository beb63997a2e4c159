#pragma once
/// The presets file as the tests see it: records written to a real file and
/// read back as text, and texts put in a file and read as records, through
/// the same runtime file modes that the product uses.

#include "os/Utf8File.h"
#include "presets/PresetFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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

/// A file of the running test's own in the temporary folder, removed after.
class ScratchFile {
public:
    ScratchFile() : path_(::testing::TempDir() + UniqueName()) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const char* Path() const { return path_.c_str(); }

    /// The file as text, with CR LF read as LF on Windows.
    std::string Text() const {
        std::string bytes;
        if (std::FILE* f = Utf8FileOpen(Path(), "r")) {
            for (int c; (c = std::fgetc(f)) != EOF;) {
                bytes.push_back(static_cast<char>(c));
            }
            std::fclose(f);
        }
        return bytes;
    }
    void SetBytes(const std::string& bytes) const {
        std::FILE* f = Utf8FileOpen(Path(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

private:
    /// Named after the running test, which may run beside the others.
    static std::string UniqueName() {
        static int count = 0;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(test->test_suite_name()) + "." + test->name() + "-" + std::to_string(++count) +
               ".txt";
    }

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
