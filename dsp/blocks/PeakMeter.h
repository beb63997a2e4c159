#pragma once
/// The largest absolute sample of each channel since it was last read. The
/// audio thread updates; another thread may read and reset without a lock:
/// each peak and the count are single atomic words, and a read takes the value
/// and leaves 0 in one exchange, so nothing written meanwhile is lost.

#include <atomic>
#include <cstddef>
#include <cstdint>

inline constexpr int kPeakMeterMaxChannels = 8;
inline constexpr double kPeakMeterDenormalFloor = 1e-10; ///< smaller samples are written as 0

struct PeakMeter {
    std::atomic<float> peak[kPeakMeterMaxChannels] = {};
    std::atomic<uint64_t> count{0}; ///< samples seen since the count was taken, once per call
    int32_t numChannels = 0;        ///< at most 8
};

PeakMeter* PeakMeterCreate(int numChannels); ///< null when out of memory
void PeakMeterFree(PeakMeter* m);
/// Follows the peaks, and writes 0 over every sample below 1e-10 in magnitude
/// so that the buffers carry no denormal-sized values further. A sample that
/// is not a number changes neither.
void PeakMeterUpdate(PeakMeter* m, float* const* buffers, size_t n);
/// The channel's peak, which becomes 0.
float PeakMeterRead(PeakMeter* m, int channel);
/// The largest peak of all channels; every peak becomes 0.
float PeakMeterReadMax(PeakMeter* m);
void PeakMeterClear(PeakMeter* m);
/// True when samples were seen since the last call.
bool PeakMeterTakeCount(PeakMeter* m);
