/*
 * Pushes events into small per-channel queues, pops them again and checks number, order and time
 * stamps, first on one thread and then with a writer and a reader running together. Event values
 * count upwards where order matters, so a lost, repeated or swapped event shows as a wrong number.
 * A pop takes its limit through the count argument and returns the number delivered through the
 * same variable, which therefore has to be set before each call.
 */
#include "blocks/EventFifo.h"
#include "common/Events.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using EventFifoHandle = MemHandle<EventFifo, EventFifoFree>;

TEST(EventFifo, AFullFifoDropsTheNewestAndKeepsTheOrder) {
    EventFifoHandle set(EventFifoCreate(48000.0f, 1, 4));
    for (int i = 0; i < 5; ++i) {
        EventFifoPush(set.get(), 0, kEventClick, static_cast<float>(i));
    }
    const auto events = sig::PopEvents(set.get(), 0);
    ASSERT_EQ(events.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[static_cast<size_t>(i)].value, static_cast<float>(i));
    }
}

TEST(EventFifo, IndicesWrapWithoutReordering) {
    EventFifoHandle set(EventFifoCreate(48000.0f, 1, 3));
    float next = 0.0f;
    float expected = 0.0f;
    for (int round = 0; round < 5; ++round) {
        // Two events a round against a capacity of 3 leave room, but shift the starting place each
        // round, so some pairs straddle the end of the ring.
        for (int i = 0; i < 2; ++i) {
            EventFifoPush(set.get(), 0, kEventOnset, next++);
        }
        for (const ClickEvent& e : sig::PopEvents(set.get(), 0)) {
            EXPECT_EQ(e.value, expected++);
        }
    }
    EXPECT_EQ(expected, next);
}

TEST(EventFifo, PopRefusesBadChannelsAndCounts) {
    EventFifoHandle set(EventFifoCreate(48000.0f, 2, 8));
    EventFifoPush(set.get(), 0, kEventClick, 1.0f);
    ClickEvent out[4];
    // Channels -1 and 2 lie just outside the valid 0 and 1; the last pair asks a valid channel for
    // nothing.
    for (const auto& [channel, request] : {std::pair{-1, 4}, {2, 4}, {0, 0}}) {
        int count = request;
        EventFifoPop(set.get(), channel, out, &count);
        EXPECT_EQ(count, 0);
    }
    for (int i = 0; i < 4; ++i) {
        EventFifoPush(set.get(), 0, kEventClick, 1.0f);
    }
    int count = 200;
    ClickEvent many[200];
    EventFifoPop(set.get(), 0, many, &count);
    // The first event and the four pushed since: the refused pops removed nothing. Asking for more
    // than is stored returns what there is.
    EXPECT_EQ(count, 5);
}

TEST(EventFifo, EventsCarryTheClockInSeconds) {
    EventFifoHandle set(EventFifoCreate(48000.0f, 1, 8));
    EventFifoAdvance(set.get(), 48000);
    EventFifoPush(set.get(), 0, kEventClick, -20.0f);
    // An event is stamped when pushed: 48000 samples at 48000 Hz give 1 second, and setting the
    // clock back leaves that stamp alone.
    EventFifoResetClock(set.get());
    EventFifoPush(set.get(), 0, kEventReset, 0.0f);
    const auto events = sig::PopEvents(set.get(), 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].time, 1.0f);
    EXPECT_EQ(events[0].kind, kEventClick);
    EXPECT_EQ(events[0].value, -20.0f);
    EXPECT_EQ(events[1].time, 0.0f);
}

TEST(EventFifo, TwoThreadsLoseAndReorderNothingWhileThereIsRoom) {
    // The reader drains as the display does; the writer only pushes while there
    // is room, so every event must arrive, once and in order.
    constexpr int kEvents = 200000;
    EventFifoHandle set(EventFifoCreate(48000.0f, 1, 64));
    std::thread writer([&] {
        for (int i = 0; i < kEvents; ++i) {
            // Only this thread adds events, so room seen here cannot vanish before the push;
            // pushing without it would drop the event.
            while (set->channels[0]->count.load(std::memory_order_acquire) >= set->channels[0]->capacity) {
                std::this_thread::yield();
            }
            // Values stay below 2^24, so each integer is exact as a float.
            EventFifoPush(set.get(), 0, kEventClick, static_cast<float>(i));
        }
    });
    int received = 0;
    bool inOrder = true;
    ClickEvent chunk[200];
    while (received < kEvents) {
        int count = 200;
        EventFifoPop(set.get(), 0, chunk, &count);
        for (int k = 0; k < count; ++k) {
            // `received` grows only after the chunk is checked, so received + k is the event's
            // number in the whole run.
            inOrder = inOrder && chunk[k].value == static_cast<float>(received + k);
        }
        received += count;
        if (count == 0) {
            std::this_thread::yield();
        }
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, kEvents);
    EXPECT_EQ(set->channels[0]->count.load(), 0);
}

} // namespace
