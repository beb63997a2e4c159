#include "presets/PresetFile.h"

#include "common/Mutations.h"
#include "plugin/presets/PresetFileText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using presettest::Preset;
using presettest::ReadResult;

/// Valid files to damage: the writer's own, and one as a user might edit it.
std::vector<std::string> ValidFiles() {
    const std::vector<Preset> presets = {
        {"Vinyl Clean", "Pellago 6", 604, {1, 0, 1, 6, 1, 1, 24, 0, 9, 0, 0}},
        {"Side B, \"loud\"", "Pellago 6", 604, {1, 0, 1, 8, 1, 1, 30, 1, 9, -3.5f, -0.125f}},
        {"D\xC3\xA9j\xC3\xA0 vu", "Kavelle 6 Click", 603, {0.5f, 1e-7f, 12345678.0f}},
        {"", "", 0, {}},
    };
    return {
        presettest::WriteText(presets),
        "; edited by hand\r\n\r\npreset name = \"Hand\", plug = Pellago 6 , numparam = 4, version = 1\r\n"
        "\t1 2\r\n; between\r\n3 4\r\n",
    };
}

void ExpectWellFormed(const ReadResult& read) {
    EXPECT_EQ(read.complete, read.error.empty());
    for (const Preset& p : read.presets) {
        EXPECT_LE(p.values.size(), static_cast<size_t>(kPresetMaxValues));
        for (const float v : p.values) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

// Whatever a damaged file holds, the reader stays within its buffers (the
// sanitizers watch), gives records that hold what they claim, and every record
// it gives survives the next save: written and read again it comes back the
// same, with none lost.
TEST(PresetFileMutation, DamagedFilesGiveRecordsThatTheNextSaveKeeps) {
    constexpr int kMutationsPerFile = 1500;
    const std::vector<std::string> valid = ValidFiles();
    mut::Mutator mutator(20240611);
    for (const std::string& file : valid) {
        for (int i = 0; i < kMutationsPerFile; ++i) {
            const std::string damaged = mutator.Mutate(file);
            const ReadResult read = presettest::ReadText(damaged);
            ExpectWellFormed(read);

            const std::string saved = presettest::WriteText(read.presets);
            const ReadResult reread = presettest::ReadText(saved);
            EXPECT_TRUE(reread.complete) << reread.error;
            ASSERT_EQ(reread.presets.size(), read.presets.size()) << "mutation " << i << ":\n" << damaged;
            EXPECT_EQ(presettest::WriteText(reread.presets), saved) << "mutation " << i << ":\n" << damaged;
            if (HasFailure()) {
                return;
            }
        }
    }
}

} // namespace
