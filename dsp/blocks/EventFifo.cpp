/*
 * Carries time-stamped display events from a writer thread to a reader thread through one
 * preallocated ring per channel. A push tests for room, stamps the event from the set's sample
 * clock and copies it in; a pop copies records out until the ring or the caller's limit is
 * exhausted. The atomic count is both the fill level and the point of hand-over, while each index
 * belongs to one side.
 */
#include "blocks/EventFifo.h"

#include "support/Memory.h"

#include <algorithm>
#include <cstring>

RecordFifo* RecordFifoCreate(int capacity) {
    RecordFifo* fifo = MemNew<RecordFifo>();
    if (!fifo) {
        return nullptr;
    }
    fifo->recordSize = static_cast<int32_t>(sizeof(ClickEvent));
    fifo->capacity = std::max(capacity, 0);
    fifo->buffer = static_cast<uint8_t*>(MemCalloc(static_cast<size_t>(fifo->capacity) * sizeof(ClickEvent)));
    // A null buffer is a failure only if slots were asked for. With a capacity of 0, EventFifoPush
    // finds 0 >= 0 and drops each event.
    if (!fifo->buffer && fifo->capacity > 0) {
        MemDelete(fifo);
        return nullptr;
    }
    return fifo;
}

int RecordFifoPush(RecordFifo* fifo, const void* record) {
    const size_t size = static_cast<size_t>(fifo->recordSize);
    std::memcpy(fifo->buffer + static_cast<size_t>(fifo->writeIndex) * size, record, size);
    fifo->writeIndex = fifo->writeIndex + 1 == fifo->capacity ? 0 : fifo->writeIndex + 1;
    // The count must rise after the copy: the release makes the record's bytes visible to a reader
    // whose acquire load sees the new count.
    fifo->count.fetch_add(1, std::memory_order_release);
    return 1;
}

int RecordFifoPop(RecordFifo* fifo, void* out) {
    if (fifo->count.load(std::memory_order_acquire) <= 0) {
        return 0;
    }
    const size_t size = static_cast<size_t>(fifo->recordSize);
    std::memcpy(out, fifo->buffer + static_cast<size_t>(fifo->readIndex) * size, size);
    fifo->readIndex = fifo->readIndex + 1 == fifo->capacity ? 0 : fifo->readIndex + 1;
    // Release, so that the writer reuses the slot only after it has been copied out.
    fifo->count.fetch_sub(1, std::memory_order_release);
    return 1;
}

void RecordFifoFree(RecordFifo* fifo) {
    if (fifo) {
        MemFree(fifo->buffer);
        MemDelete(fifo);
    }
}

EventFifo* EventFifoCreate(float sampleRate, int numChannels, int capacity) {
    EventFifo* set = MemNew<EventFifo>();
    if (!set) {
        return nullptr;
    }
    set->sampleRate = sampleRate;
    set->numChannels = std::clamp(numChannels, 0, kEventFifoMaxChannels);
    for (int c = 0; c < set->numChannels; ++c) {
        set->channels[c] = RecordFifoCreate(capacity);
        if (!set->channels[c]) {
            // Freeing a partly built set works because the channels not yet reached are still
            // null.
            EventFifoFree(set);
            return nullptr;
        }
    }
    return set;
}

void EventFifoPush(EventFifo* set, int channel, int kind, float value) {
    RecordFifo* fifo = set->channels[channel];
    // Acquire pairs with the reader's release: the slot we may overwrite has been read.
    if (fifo->count.load(std::memory_order_acquire) >= fifo->capacity) {
        return;
    }
    // A clock of 22050 samples at 44100 Hz gives a time of 0.5 seconds.
    const ClickEvent event{static_cast<float>(set->clock) / set->sampleRate, kind, value};
    RecordFifoPush(fifo, &event);
}

void EventFifoPop(EventFifo* set, int channel, ClickEvent* out, int* inOutCount) {
    if (channel < 0 || channel >= set->numChannels || *inOutCount < 1) {
        *inOutCount = 0;
        return;
    }
    RecordFifo* fifo = set->channels[channel];
    int popped = 0;
    // The limit is tested first, because a pop both writes to out and removes the record.
    while (popped < *inOutCount && RecordFifoPop(fifo, &out[popped])) {
        ++popped;
    }
    *inOutCount = popped;
}

void EventFifoAdvance(EventFifo* set, uint64_t n) {
    set->clock += n;
}

void EventFifoResetClock(EventFifo* set) {
    set->clock = 0;
}

void EventFifoFree(EventFifo* set) {
    if (!set) {
        return;
    }
    for (RecordFifo*& fifo : set->channels) {
        RecordFifoFree(fifo);
        fifo = nullptr;
    }
    MemDelete(set);
}
