/*
 * Stores one row of bins per channel and passes them from a writer to a reader under a lock.
 * Writes fill or accumulate rows, and the last row marks the set as ready; a read copies the set
 * and takes the mark away. Initialising and destroying work on a record in place, while creating
 * and freeing add its allocation.
 */
#include "blocks/SpectData.h"

#include "support/Buffers.h"

#include <algorithm>

int SpectDataBins(const SpectFormat& format) {
    return format.fftSize / 2 + 1;
}

bool SpectDataInit(SpectData* data, const SpectFormat& format) {
    data->format = {format.fftSize, std::clamp(format.channels, 0, kSpectMaxRows)};
    // Keeps the later casts to size_t from wrapping: an fftSize of -4 gives -1 bins, stored as 0.
    data->bins = std::max(SpectDataBins(format), 0);
    data->fresh = false;
    TimedLockInit(&data->lock, "SpectData");
    for (int row = 0; row < kSpectMaxRows; ++row) {
        const bool used = row < data->format.channels;
        data->rows[row] = used ? MemArray<float>(static_cast<size_t>(data->bins)) : MemArray<float>();
        if (used && !data->rows[row]) {
            SpectDataDestroy(data);
            return false;
        }
    }
    return true;
}

void SpectDataDestroy(SpectData* data) {
    // The rows are released without the lock, so no other thread may still be using the record.
    TimedLockDestroy(&data->lock);
    for (MemArray<float>& row : data->rows) {
        row.release();
    }
    data->format = {};
    data->bins = 0;
    data->fresh = false;
}

SpectData* SpectDataCreate(const SpectFormat& format) {
    SpectData* data = MemNew<SpectData>();
    if (data && !SpectDataInit(data, format)) {
        // The failed initialisation has already destroyed the lock and rows, so only the record
        // itself is left to free.
        MemDelete(data);
        return nullptr;
    }
    return data;
}

void SpectDataFree(SpectData* data) {
    if (data) {
        SpectDataDestroy(data);
        MemDelete(data);
    }
}

void SpectDataWrite(SpectData* data, const float* values, int row, bool replace) {
    SpectDataWriteScaled(data, values, row, replace, 1.0f);
}

void SpectDataWriteScaled(SpectData* data, const float* values, int row, bool replace, float scale) {
    TimedLockScope hold(&data->lock);
    float* dst = data->rows[row].data();
    const size_t bins = static_cast<size_t>(data->bins);
    if (replace) {
        BufferScaledCopy(dst, values, bins, scale);
    } else {
        for (size_t j = 0; j < bins; ++j) {
            // The stored maximum is in scaled units: 0.8 at scale 0.5 becomes 0.4 and does not
            // replace 0.5.
            dst[j] = std::max(dst[j], values[j] * scale);
        }
    }
    // Rows must therefore be written in ascending order; with two channels, row 0 leaves the flag
    // as it was.
    if (row == data->format.channels - 1) {
        data->fresh = true;
    }
}

void SpectDataClear(SpectData* data) {
    TimedLockScope hold(&data->lock);
    for (MemArray<float>& row : data->rows) {
        row.clear();
    }
    data->fresh = false;
}

bool SpectDataIsFresh(SpectData* data) {
    TimedLockScope hold(&data->lock);
    return data->fresh;
}

bool SpectDataRead(SpectData* data, float* const* out) {
    TimedLockScope hold(&data->lock);
    if (!data->fresh) {
        return false;
    }
    for (int row = 0; row < data->format.channels; ++row) {
        BufferCopy(out[row], data->rows[row].data(), static_cast<size_t>(data->bins));
    }
    // Lowered under the same hold as the copy, so a write cannot fall in between and lose its
    // mark.
    data->fresh = false;
    return true;
}
