/*
 * Exercises a holder that passes spectrum rows from a writer to a reader. The writer delivers a
 * round row by row, and writing the last row makes it available; a read then copies all rows and
 * uses the round up, so another read fails until the next round is complete. Writes can also merge
 * by maximum, and a lock, whose waiting time is logged on freeing, keeps each row whole between
 * threads.
 */
#include "blocks/SpectData.h"
#include "support/OvLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using SpectHandle = MemHandle<SpectData, SpectDataFree>;

constexpr SpectFormat kStereo8{8, 2}; // 5 bins

struct Rows {
    // No test writes -1, so a row that still holds it was not copied to.
    std::vector<float> left = std::vector<float>(5, -1.0f);
    std::vector<float> right = std::vector<float>(5, -1.0f);
    // Points into the two vectors above, so it must be declared after them, and a copied Rows
    // would still point at the original's storage.
    float* out[2] = {left.data(), right.data()};
};

TEST(SpectData, AReadSeesOnlyCompleteRoundsAndEachRoundOnce) {
    SpectHandle data(SpectDataCreate(kStereo8));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bins, 5);
    Rows rows;
    const float ones[5] = {1, 1, 1, 1, 1};
    EXPECT_FALSE(SpectDataRead(data.get(), rows.out));
    SpectDataWrite(data.get(), ones, 0, true);
    EXPECT_FALSE(SpectDataRead(data.get(), rows.out)) << "the round lacks its last row";
    EXPECT_EQ(rows.left[0], -1.0f) << "a refused read copies nothing";
    SpectDataWriteScaled(data.get(), ones, 1, true, 2.0f);
    ASSERT_TRUE(SpectDataRead(data.get(), rows.out));
    EXPECT_EQ(rows.left, std::vector<float>(5, 1.0f));
    EXPECT_EQ(rows.right, std::vector<float>(5, 2.0f));
    EXPECT_FALSE(SpectDataRead(data.get(), rows.out));
}

TEST(SpectData, AHolderInItsOwnersMemoryTakesANewFormatAndIsLeftEmpty) {
    SpectData data;
    ASSERT_TRUE(SpectDataInit(&data, kStereo8));
    const float ones[5] = {1, 1, 1, 1, 1};
    SpectDataWrite(&data, ones, 0, true);
    SpectDataWrite(&data, ones, 1, true);

    // Initialised again for one row: that row alone ends a round, and it starts at zero.
    ASSERT_TRUE(SpectDataInit(&data, {8, 1}));
    EXPECT_FALSE(data.rows[1]);
    const float twos[5] = {2, 0, 2, 0, 2};
    // Written with `false`, so it merges by maximum with what the row holds. Had the ones from
    // before survived, bins 1 and 3 would read 1 instead of 0.
    SpectDataWrite(&data, twos, 0, false);
    Rows rows;
    ASSERT_TRUE(SpectDataRead(&data, rows.out));
    EXPECT_EQ(rows.left, (std::vector<float>{2, 0, 2, 0, 2}));

    SpectDataDestroy(&data);
    EXPECT_FALSE(data.rows[0]);
    // Destroying leaves an empty holder rather than an unusable one: a read afterwards is simply
    // refused.
    EXPECT_EQ(data.bins, 0);
    EXPECT_FALSE(SpectDataRead(&data, rows.out));
}

TEST(SpectData, MergingKeepsEachBinsMaximumAndClearingStartsAgain) {
    SpectHandle data(SpectDataCreate({8, 1}));
    Rows rows;
    const float a[5] = {1, 5, 2, 0, 3};
    const float b[5] = {4, 1, 2, 1, 0};
    SpectDataWrite(data.get(), a, 0, true);
    // With one row each write completes a round, so a second round arrives before the first was
    // read; the read then gives one merged result, not two.
    SpectDataWrite(data.get(), b, 0, false);
    ASSERT_TRUE(SpectDataIsFresh(data.get()));
    ASSERT_TRUE(SpectDataRead(data.get(), rows.out));
    EXPECT_EQ(rows.left, (std::vector<float>{4, 5, 2, 1, 3}));
    SpectDataWrite(data.get(), a, 0, true);
    // Clearing drops the unread round along with its values, so the merge that follows gives `b`
    // alone.
    SpectDataClear(data.get());
    EXPECT_FALSE(SpectDataIsFresh(data.get()));
    SpectDataWrite(data.get(), b, 0, false);
    ASSERT_TRUE(SpectDataRead(data.get(), rows.out));
    EXPECT_EQ(rows.left, (std::vector<float>{4, 1, 2, 1, 0}));
}

TEST(SpectData, AReaderOnAnotherThreadNeverSeesAHalfWrittenRow) {
    SpectHandle data(SpectDataCreate(kStereo8));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 1; round <= 20000; ++round) {
            const float v = static_cast<float>(round);
            const float values[5] = {v, v, v, v, v};
            SpectDataWrite(data.get(), values, 0, true);
            SpectDataWrite(data.get(), values, 1, true);
        }
        // Set only after the last write, so a reader that has seen it can rely on the final round
        // being there.
        done = true;
    });
    Rows rows;
    int reads = 0;
    bool whole = true;
    float lastRound = 0.0f;
    const auto read = [&] {
        if (SpectDataRead(data.get(), rows.out)) {
            ++reads;
            // Rows are written one at a time, so the two may come from
            // successive rounds; each is whole and none is older than the last read.
            whole = whole && rows.left == std::vector<float>(5, rows.left[0]) &&
                    rows.right == std::vector<float>(5, rows.right[0]) && rows.left[0] >= rows.right[0] &&
                    rows.left[0] - rows.right[0] <= 1.0f && rows.right[0] > lastRound;
            lastRound = rows.right[0];
        }
    };
    while (!done) {
        read();
    }
    writer.join();
    // The loop can stop with the final round still unread; this read collects it, and does nothing
    // if it was already taken.
    read();
    EXPECT_EQ(lastRound, 20000.0f);
    EXPECT_TRUE(whole);
    EXPECT_GT(reads, 0);
}

void Capture(void* arg, int /*level*/, const char* line) {
    static_cast<std::vector<std::string>*>(arg)->emplace_back(line);
}

TEST(SpectData, FreeingLogsHowLongTheLockKeptCallersWaiting) {
    std::vector<std::string> lines;
    OvLogSetWriter(Capture, &lines);
    OvLogSetDecor(kOvLogDecorTag);
    OvLogSetLevel(kOvLogDetail);
    // Held by a plain pointer, because it must be freed while the writer is installed and before
    // the lines are checked.
    SpectData* data = SpectDataCreate({8, 1});
    const float values[5] = {};
    Rows rows;
    SpectDataWrite(data, values, 0, true);
    SpectDataRead(data, rows.out);
    SpectDataFree(data);
    // The log settings are put back before the first check: a failing ASSERT returns at once and
    // would leave the writer pointing at the destroyed `lines`.
    OvLogSetLevel(kOvLogInfo);
    OvLogSetDecor(kOvLogDefaultDecor);
    OvLogSetWriter(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    // Count 2 stands for the one write and the one read. The times vary from run to run, so only
    // the start of the line and the unit are checked.
    EXPECT_EQ(lines[0].rfind("OvHighResTimer SpectData count 2 min ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" ms"), std::string::npos) << lines[0];
}

} // namespace
