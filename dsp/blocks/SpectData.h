#pragma once
/// The hand-over of power spectra from the audio thread to a display: one row
/// of bins per channel, behind a timed lock that every access takes (it is held
/// only for row copies).
///
/// The fresh flag is the protocol. The writer raises it when it writes the last
/// row of a round; the reader copies only fresh rows and lowers it. A writer
/// that accumulates maxima clears the rows once it finds the flag lowered, so
/// that each read shows the maximum since the previous one.

#include "support/Memory.h"
#include "support/TimedLock.h"

#include <cstddef>

inline constexpr int kSpectMaxRows = 2;

/// What a display needs to lay the rows out. The two ints are what the
/// container's dispatcher copies out.
struct SpectFormat {
    int fftSize = 0;
    int channels = 0; ///< rows, at most 2
};

/// Values per row: fftSize / 2 + 1.
int SpectDataBins(const SpectFormat& format);

struct SpectData {
    SpectFormat format;
    int bins = 0;
    bool fresh = false; ///< under the lock
    TimedLock lock;     ///< named "SpectData"
    MemArray<float> rows[kSpectMaxRows];
};

/// Zeroed rows for `format` (channels clamped to 0..2) in a record that its
/// owner allocated, replacing the rows it had; false, with no rows, when
/// memory ran out.
bool SpectDataInit(SpectData* data, const SpectFormat& format);
/// Logs the lock statistics at the detail level and frees the rows; the
/// record stays, empty.
void SpectDataDestroy(SpectData* data);
/// A record of its own, initialised; null when memory ran out.
SpectData* SpectDataCreate(const SpectFormat& format);
/// Destroys and frees a record from `SpectDataCreate`. Ignores null.
void SpectDataFree(SpectData* data);

/// Audio thread. Copies `bins` values into row `row` (below channels), or with
/// `replace` false keeps the larger of each pair; writing the last row raises
/// the fresh flag.
void SpectDataWrite(SpectData* data, const float* values, int row, bool replace);
/// The same with every value multiplied by `scale` first.
void SpectDataWriteScaled(SpectData* data, const float* values, int row, bool replace, float scale);
/// Zeroes every row and lowers the fresh flag.
void SpectDataClear(SpectData* data);
/// Whether rows have been written since the last read. Only the writer can
/// raise the flag, so a false answer holds until the writer writes again.
bool SpectDataIsFresh(SpectData* data);

/// Display side. When fresh, copies every row into out[row] (bins floats each),
/// lowers the flag and returns true; otherwise copies nothing and returns false.
bool SpectDataRead(SpectData* data, float* const* out);
