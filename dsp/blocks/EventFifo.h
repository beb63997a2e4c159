#pragma once
/// What the restoration chain tells the click display, block by block, without
/// ever waiting for it: small fixed-size records through lock-free
/// single-producer single-consumer FIFOs, one per channel, grouped with a
/// running sample clock. The audio thread writes; the message thread reads.
/// A full FIFO drops new events; nothing blocks or allocates after creation.

#include <atomic>
#include <cstdint>

/// What an event reports.
enum ClickEventKind : int32_t {
    kEventLevel = 1,        ///< block level in dB (click set) or detector level (gate set)
    kEventClick = 2,        ///< a repaired click: dB of its peak variance
    kEventCrackleStart = 3, ///< start of a crackle region: dB of the fast detector energy
    kEventOnset = 4,        ///< an onset; value 0
    kEventGateGain = 5,     ///< the gate's smallest gain in dB since its previous pair
    kEventReset = 6,        ///< the clock restarted; time and value 0
};

/// One display event, 12 bytes.
struct ClickEvent {
    float time;   ///< seconds: the set's clock when pushed over its sample rate
    int32_t kind; ///< a `ClickEventKind`
    float value;  ///< dB for the levels, clicks, crackle starts and gate gains, else 0
};
static_assert(sizeof(ClickEvent) == 12);

/// A ring of fixed-size records with one writer and one reader thread. count is
/// the only word both write: the writer publishes a slot with a release
/// increment, the reader takes it after an acquire load.
struct RecordFifo {
    int32_t recordSize = 0; ///< bytes per record
    int32_t capacity = 0;   ///< record slots
    std::atomic<int32_t> count{0};
    uint8_t* buffer = nullptr; ///< capacity x recordSize bytes, zeroed at creation
    int32_t readIndex = 0;     ///< reader only
    int32_t writeIndex = 0;    ///< writer only
};

inline constexpr int kEventFifoMaxChannels = 8;

/// A per-channel set of event FIFOs with the clock that stamps them.
struct EventFifo {
    float sampleRate = 0.0f; ///< Hz
    int32_t numChannels = 0; ///< 1 to 8
    RecordFifo* channels[kEventFifoMaxChannels] = {};
    uint64_t clock = 0; ///< samples since creation or the last reset; writer only
};

/// A FIFO of `sizeof(ClickEvent)`-byte records; null when allocation fails.
RecordFifo* RecordFifoCreate(int capacity);
/// Copies one record in and publishes it. The caller has tested for room.
int RecordFifoPush(RecordFifo* fifo, const void* record);
/// Copies the oldest record out: 1, or 0 when the FIFO is empty.
int RecordFifoPop(RecordFifo* fifo, void* out);
void RecordFifoFree(RecordFifo* fifo);

/// A set of `numChannels` FIFOs of `capacity` records each; null when any
/// allocation fails. `numChannels` is clamped to 0..8.
EventFifo* EventFifoCreate(float sampleRate, int numChannels, int capacity);
/// Stamps an event with the clock and queues it; drops it when the FIFO is
/// full. Audio thread; `channel` must be below numChannels.
void EventFifoPush(EventFifo* set, int channel, int kind, float value);
/// Pops up to *inOutCount events of one channel in order and writes the number
/// popped back; a channel out of range or a count below 1 gives 0. Reader thread.
void EventFifoPop(EventFifo* set, int channel, ClickEvent* out, int* inOutCount);
void EventFifoAdvance(EventFifo* set, uint64_t n); ///< clock += n
void EventFifoResetClock(EventFifo* set);          ///< clock = 0; queued events stay
void EventFifoFree(EventFifo* set);
