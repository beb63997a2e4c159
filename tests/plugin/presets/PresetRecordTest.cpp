/*
 * Checks the ownership rules of preset records: creation and cloning copy what they are given, a
 * copy that cannot be made leaves the old contents in place, and clearing or freeing gives back
 * what was allocated. Records made alone sit in a PresetRecordHandle, while slots, stack records
 * and lists are released by hand. Tests about memory put a testmem::FailingAlloc in scope, with 1
 * to make the first allocation fail and 0 to count live blocks without a failure.
 */
#include "presets/PresetRecord.h"

#include "common/FailingAlloc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<float> Values(const PresetRecord* r) {
    return std::vector<float>(r->values, r->values + r->numparam);
}

TEST(PresetRecord, ANewRecordHoldsCopiesOfItsTextsAndZeroedValues) {
    const std::string name = "Vinyl Clean";
    const PresetRecordHandle r(PresetRecordCreate(name.c_str(), "Pellago 6", 604, 11));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->next, nullptr);
    EXPECT_STREQ(r->name, "Vinyl Clean");
    // A different address shows that the record holds its own copy and does not depend on the
    // caller's string.
    EXPECT_NE(r->name, name.c_str());
    EXPECT_STREQ(r->plug, "Pellago 6");
    EXPECT_EQ(r->version, 604);
    EXPECT_EQ(Values(r.get()), std::vector<float>(11, 0.0f));

    const PresetRecordHandle empty(PresetRecordCreate(nullptr, nullptr, 0, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(PresetRecordGetName(empty.get()), "");
    EXPECT_STREQ(empty->plug, "");
    // A count of zero makes a valid record without a value array, so code that walks the values
    // has to go by numparam.
    EXPECT_EQ(empty->values, nullptr);
}

TEST(PresetRecord, ACountOutsideTheLimitMakesNoRecord) {
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int: its
    // negation would have a wider type, and the braced list would no longer have one element type.
    for (const int32_t count : {-1, -2147483647 - 1, kPresetMaxValues + 1, 2147483647}) {
        EXPECT_EQ(PresetRecordCreate("n", "p", 1, count), nullptr) << count;
    }
    const PresetRecordHandle largest(PresetRecordCreate("n", "p", 1, kPresetMaxValues));
    EXPECT_NE(largest, nullptr);
}

TEST(PresetRecord, CreationAndCloningLeaveNothingBehindWhenMemoryRunsOut) {
    testmem::ExpectCleanFailures([] { return PresetRecordCreate("name", "plug", 1, 11); }, PresetRecordFree);
    // Made before the failures start, so only the clone's own allocations are made to fail.
    const PresetRecordHandle r(PresetRecordCreate("name", "plug", 1, 3));
    testmem::ExpectCleanFailures([&] { return PresetRecordClone(r.get()); }, PresetRecordFree);
}

TEST(PresetRecord, AClonedRecordIsAnIndependentCopy) {
    const float values[] = {1.0f, -2.5f, 24.0f};
    const PresetRecordHandle r(PresetRecordCreate("a", "p", 603, 3));
    PresetRecordSetValues(values, r.get());
    const PresetRecordHandle clone(PresetRecordClone(r.get()));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->name, "a");
    EXPECT_STREQ(clone->plug, "p");
    EXPECT_EQ(clone->version, 603);
    EXPECT_EQ(Values(clone.get()), Values(r.get()));
    EXPECT_NE(clone->values, r->values);
    EXPECT_EQ(PresetRecordClone(nullptr), nullptr);
}

TEST(PresetRecord, CopyIntoReplacesTheSlotAndKeepsItWhenNoCopyCanBeMade) {
    const PresetRecordHandle source(PresetRecordCreate("new", "p", 1, 2));
    PresetRecord* slot = nullptr;
    ASSERT_TRUE(PresetRecordCopyInto(source.get(), &slot));
    ASSERT_NE(slot, nullptr);
    EXPECT_STREQ(slot->name, "new");

    PresetRecord* const held = slot;
    {
        testmem::FailingAlloc heap(1);
        EXPECT_FALSE(PresetRecordCopyInto(source.get(), &slot));
        // After a failure the slot still holds the same pointer. The inner scope then ends the
        // failing heap, so that the next copy can succeed.
        EXPECT_EQ(slot, held);
    }
    PresetRecordSetName(source.get(), "newer");
    ASSERT_TRUE(PresetRecordCopyInto(source.get(), &slot));
    EXPECT_STREQ(slot->name, "newer");
    PresetRecordFree(slot);
}

TEST(PresetRecord, ValuesAreCopiedWithinBothRecords) {
    const PresetRecordHandle four(PresetRecordCreate("4", "p", 1, 4));
    const PresetRecordHandle two(PresetRecordCreate("2", "p", 1, 2));
    const float values[] = {1, 2, 3, 4};
    PresetRecordSetValues(values, four.get());
    // The shorter record sets how many values move: four into two copies 1 and 2, and two into
    // four then overwrites only the first two, giving 9, 2, 3, 4.
    PresetRecordCopyValues(four.get(), two.get());
    EXPECT_EQ(Values(two.get()), (std::vector<float>{1, 2}));
    two->values[0] = 9;
    PresetRecordCopyValues(two.get(), four.get());
    EXPECT_EQ(Values(four.get()), (std::vector<float>{9, 2, 3, 4}));
}

TEST(PresetRecord, RenamingKeepsTheOldNameWhenNoCopyCanBeMade) {
    const PresetRecordHandle r(PresetRecordCreate("old", "p", 1, 0));
    {
        testmem::FailingAlloc heap(1);
        EXPECT_FALSE(PresetRecordSetName(r.get(), "new"));
    }
    EXPECT_STREQ(PresetRecordGetName(r.get()), "old");
    EXPECT_TRUE(PresetRecordSetName(r.get(), "new"));
    EXPECT_STREQ(PresetRecordGetName(r.get()), "new");
}

TEST(PresetRecord, InitReplacesWhatARecordHeldAndKeepsItsLink) {
    PresetRecord other;
    PresetRecord r;
    r.next = &other;
    testmem::FailingAlloc heap(0);
    ASSERT_TRUE(PresetRecordInit(&r, "first", "p", 1, 3));
    ASSERT_TRUE(PresetRecordInit(&r, "second", "q", 2, 2));
    // The three blocks are the name, plug and values of the second init, as the record itself is
    // on the stack. Without the free in between there would be six.
    EXPECT_EQ(heap.Live(), 3) << "the first contents are freed";
    EXPECT_STREQ(r.name, "second");
    EXPECT_STREQ(r.plug, "q");
    EXPECT_EQ(r.version, 2);
    EXPECT_EQ(Values(&r), (std::vector<float>{0, 0}));
    EXPECT_EQ(r.next, &other);

    EXPECT_FALSE(PresetRecordInit(&r, "third", "q", 3, -1));
    EXPECT_STREQ(r.name, "second") << "a refused init leaves the record as it was";

    PresetRecordClear(&r);
    EXPECT_EQ(heap.Live(), 0);
    EXPECT_EQ(r.name, nullptr);
    EXPECT_EQ(r.numparam, 0);
    // Clearing drops the contents only: the link is not part of them, so it survives both init and
    // clear.
    EXPECT_EQ(r.next, &other);
}

TEST(PresetRecord, FreeingAListFreesEveryRecord) {
    testmem::FailingAlloc heap(0);
    PresetRecordList list;
    for (const char* name : {"a", "b", "c"}) {
        // The list takes over the raw pointer, so no handle may own it as well;
        // PresetRecordListFree releases it.
        RecordListAppend(&list, PresetRecordCreate(name, "p", 1, 11));
    }
    EXPECT_EQ(PresetRecordListCount(&list), 3);
    PresetRecordListFree(&list);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(PresetRecordListCount(&list), 0);
    EXPECT_EQ(heap.Live(), 0);
}

} // namespace
