/*
 * Checks an intrusive singly linked list, which threads records through their own `next` pointers,
 * and a cursor that walks an array of pointers. The list tests append and replace records, then
 * follow the chain from `head` and compare the ids found. The cursor test swaps the array's
 * contents in the middle of a walk.
 */
#include "support/RecordList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Record {
    Record* next = nullptr;
    int id = 0;
};

// The walk ends only at a null `next`, so a stale link shows up as extra ids or as a loop without
// end.
std::vector<int> Ids(const RecordList<Record>& list) {
    std::vector<int> ids;
    for (const Record* r = list.head; r; r = r->next) {
        ids.push_back(r->id);
    }
    return ids;
}

/// Records 1, 2 and 3 in a list, and a spare record 9.
struct ListOfThree : ::testing::Test {
    void SetUp() override {
        RecordListInit(&list);
        for (Record& r : records) {
            RecordListAppend(&list, &r);
        }
    }
    Record records[3] = {{nullptr, 1}, {nullptr, 2}, {nullptr, 3}};
    Record spare{nullptr, 9};
    RecordList<Record> list;
};

TEST_F(ListOfThree, AppendKeepsOrderAndEndsTheTail) {
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.tail, &records[2]);
    EXPECT_EQ(list.tail->next, nullptr);
}

TEST_F(ListOfThree, ReplaceTakesTheOldRecordsPlaceAtEveryPosition) {
    const struct {
        int position;
        std::vector<int> ids;
    } cases[] = {{0, {9, 2, 3}}, {1, {1, 9, 3}}, {2, {1, 2, 9}}};
    for (const auto& c : cases) {
        // The case before left `spare` linked in and one record cut out, so the list is built
        // again.
        SetUp();
        // If this link were kept, position 1 would read 1, 9, 1, 9 and so on without end.
        spare.next = &records[0]; // stale link from an earlier life
        Record* old = &records[c.position];
        ASSERT_TRUE(RecordListReplace(&list, old, &spare)) << c.position;
        EXPECT_EQ(Ids(list), c.ids) << c.position;
        EXPECT_EQ(list.tail, c.position == 2 ? &spare : &records[2]) << c.position;
        EXPECT_EQ(old->next, nullptr) << c.position;
    }
}

TEST_F(ListOfThree, ReplacingARecordThatIsNotThereChangesNothing) {
    Record stranger{nullptr, 7};
    EXPECT_FALSE(RecordListReplace(&list, &stranger, &spare));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    // Not passed to RecordListInit: a default-constructed list must already be empty.
    RecordList<Record> empty;
    EXPECT_FALSE(RecordListReplace(&empty, &records[0], &spare));
    EXPECT_EQ(empty.head, nullptr);
}

TEST_F(ListOfThree, ReplacingARecordWithItselfKeepsTheList) {
    // Both arguments are one record, so clearing the old record's link last would cut off record
    // 3.
    EXPECT_TRUE(RecordListReplace(&list, &records[1], &records[1]));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
}

TEST(RecordList, ASingleRecordIsHeadAndTail) {
    RecordList<Record> list;
    Record only{&only, 1}; // a stale link is cut on append
    RecordListAppend(&list, &only);
    EXPECT_EQ(list.head, &only);
    EXPECT_EQ(list.tail, &only);
    EXPECT_EQ(only.next, nullptr);
    Record other{nullptr, 2};
    ASSERT_TRUE(RecordListReplace(&list, &only, &other));
    EXPECT_EQ(list.head, &other);
    EXPECT_EQ(list.tail, &other);
}

TEST(PtrArrayCursor, WalksTheArrayAsItIsNowAndStopsAtItsEnd) {
    Record a{nullptr, 1}, b{nullptr, 2}, c{nullptr, 3};
    MemArray<Record*> array(2);
    ASSERT_TRUE(array);
    array[0] = &a;
    array[1] = &b;
    PtrArrayCursor<Record> cursor;
    EXPECT_EQ(PtrArrayCursorNext(&cursor), nullptr);
    // The cursor holds the address of `array`, not of its elements, so index 1 finds `&b` even
    // after the move assignment below.
    PtrArrayCursorStart(&cursor, &array);
    EXPECT_EQ(PtrArrayCursorNext(&cursor), &a);

    MemArray<Record*> grown(3); // the array is reallocated while the walk goes on
    ASSERT_TRUE(grown);
    grown[0] = &a;
    grown[1] = &b;
    grown[2] = &c;
    array = std::move(grown);
    EXPECT_EQ(PtrArrayCursorNext(&cursor), &b);
    EXPECT_EQ(PtrArrayCursorNext(&cursor), &c);
    EXPECT_EQ(PtrArrayCursorNext(&cursor), nullptr);
    // The call that returned null left the index at the array's size instead of stepping past it.
    EXPECT_EQ(cursor.index, 3u);

    PtrArrayCursorStart(&cursor, &array);
    EXPECT_EQ(PtrArrayCursorNext(&cursor), &a);
    PtrArrayCursorClear(&cursor);
    EXPECT_EQ(PtrArrayCursorNext(&cursor), nullptr);
}

} // namespace
