#pragma once
/// The effect container: the engine's one entry point for a processor and its
/// editor. It owns the stream context, the effect built for it and a table of
/// UI parameter records, runs the effect on each block with denormals flushed
/// and with real-time timing statistics, and answers numeric display commands
/// (`Dispatcher`). A derived container builds its effect and fills the table
/// (`CreateEffect`).
///
/// Life cycle: constructed (table allocated, no effect) -> effect built ->
/// running -> effect deleted (the records keep their values but drive
/// nothing) -> built again, or destroyed. The table lives as long as the
/// container, so its records may be held by pointer throughout.
///
/// Threads: `CreateEffect`, `DeleteEffect`, `Reset` and `SetNumSideChain` run
/// on host threads, never while `Process` runs (the processor holds its lock
/// around a re-creation). `Process` runs on the audio thread: it allocates
/// nothing and takes no lock. `Dispatcher` runs on the message thread without
/// a lock. The records are written on control threads (`FxUIParam`).

#include "container/FxUIParam.h"
#include "container/OvfxContext.h"
#include "effect/Fx.h"
#include "support/Memory.h"
#include "support/RunningStats.h"

#include <cstddef>
#include <memory>

/// The highest rate at which an effect can be built.
inline constexpr float kOvfxMaxSampleRate = 192000.0f;
inline constexpr int kOvfxMaxChannels = 2; ///< main inputs, and outputs

/// Frees an effect the way the container that built it made it: only the
/// derived container knows its type, so the free function travels with it.
using OvfxEffectFreeFn = void (*)(Fx* fx);
struct OvfxEffectFree {
    OvfxEffectFreeFn free = nullptr;
    void operator()(Fx* fx) const { free(fx); }
};
using OvfxEffect = std::unique_ptr<Fx, OvfxEffectFree>;

class OvfxC : public MemObject {
public:
    /// Logs its construction and allocates `numUIParams` default records;
    /// `HasTable` tells whether that succeeded.
    explicit OvfxC(int numUIParams);
    /// Logs the block statistics, deletes the effect and releases the table.
    virtual ~OvfxC();
    OvfxC(const OvfxC&) = delete;
    OvfxC& operator=(const OvfxC&) = delete;

    /// A default context to fill in: 48000 Hz, two inputs, two outputs. Null
    /// when out of memory.
    virtual OvfxContext* NewContext();
    /// True without a current context, or when `newCtx` differs from it in
    /// rate or channel counts.
    virtual bool ContextChanged(const OvfxContext* newCtx) const;
    /// One or two inputs, at most two outputs (side-chain inputs are not
    /// limited), a rate above 0 and at most 192000 Hz. Null, or a rate that
    /// is not a number, is refused.
    virtual bool IsContextSupported(const OvfxContext* newCtx) const;
    /// Builds the effect for a supported context and takes the context; on
    /// false the caller keeps it.
    virtual bool CreateEffect(OvfxContext* newCtx) = 0;
    /// Deletes the effect and the context. The records keep their values and
    /// lose their owned names and their links, so a later write changes the
    /// record alone.
    virtual void DeleteEffect();
    /// One block through the effect, timed against its real-time length; `in`
    /// and `out` may be the same buffers. Without an effect the buffers are
    /// left as they are. Audio thread.
    virtual void Process(float* const* in, float* const* out, size_t frames);
    /// The effect's reset, when there is one. Host thread, no audio running.
    virtual void Reset();
    virtual int GetNumUIParams() const;
    /// A display command; this container knows none and returns 0.
    virtual int Dispatcher(int op, int index, int arg, void* out, int* inOut);
    /// Samples; this container reports none.
    virtual int GetLatency() const;
    /// Side-chain inputs of the context and of the effect, when they exist.
    virtual void SetNumSideChain(int n);

    /// The record at `index`, or null outside the table.
    FxUIParam* GetUIParam(int index);
    bool HasTable() const { return static_cast<bool>(table); }

    /// The records, built in place in one block from `MemCalloc`: they hold
    /// atomics, so they are no plain values for `MemArray`. Owned names go
    /// with the table.
    class RecordTable {
    public:
        explicit RecordTable(int count);
        ~RecordTable();
        RecordTable(const RecordTable&) = delete;
        RecordTable& operator=(const RecordTable&) = delete;

        FxUIParam* data() { return records_; }
        int size() const { return count_; }
        explicit operator bool() const { return records_ != nullptr; }

    private:
        FxUIParam* records_ = nullptr;
        int count_ = 0;
    };

    std::unique_ptr<OvfxContext> ctx; ///< of the current effect; null without one
    OvfxEffect fx;                    ///< null without one
    const int numUIParams;
    RecordTable table;
    RunningStats blockTimes;   ///< seconds per `Process` call
    RunningStats blockLengths; ///< samples per `Process` call
    int overruns = 0;          ///< calls that took longer than the audio they carried

protected:
    /// Frees the owned names of the records and unlinks them from the effect's parameters.
    void ReleaseRecords();
};

/// Deletes a container; ignores null.
void OvfxCFree(OvfxC* container);
