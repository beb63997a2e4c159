/*
 * Cuts one image into a grid of equal frames and draws one of them into a rectangle. `load` reads
 * the image and passes on to `setGrid`, which fixes the frame size and counts that the lookups
 * use. `drawFrame` turns a frame index into a source corner, and both coordinates go through
 * `clampFrame`, so they agree on the frame.
 */
#include "widgets/ImageStrip.h"

#include "widgets/OvComponentsLog.h"

#include "support/OvLog.h"

#include <algorithm>

namespace {

/// A count derived from the image for square frames, at least 1.
int deriveCount(int imageExtent, int otherCount, int otherExtent) {
    // Square frames have equal sides: an image 64 wide and 6464 high with 1 column gives 6464 * 1
    // / 64 = 101 rows.
    return otherExtent > 0 ? std::max(1, imageExtent * otherCount / otherExtent) : 1;
}

} // namespace

ImageStrip::ImageStrip(const juce::File& file, int rowCount) {
    load(file, 1, rowCount);
}

bool ImageStrip::loadImage(const juce::File& file) {
    image = juce::ImageFileFormat::loadFrom(file);
    if (image.isValid()) {
        return true;
    }
    if (OvLogGetLevel() >= kOvLogCritical) {
        OvLogCritical(kOvComponentsTag, "image load failed: %s", file.getFullPathName().toRawUTF8());
    }
    return false;
}

void ImageStrip::load(const juce::File& file, int columnCount, int rowCount) {
    if (loadImage(file)) {
        setGrid(columnCount, rowCount);
        return;
    }
    columns = rows = numFrames = frameCount = 1;
}

void ImageStrip::setGrid(int columnCount, int rowCount) {
    if (columnCount == 0 && rowCount == 0) {
        columns = rows = numFrames = frameCount = 1;
        firstFrame = 0;
        return;
    }
    const int w = image.isValid() ? image.getWidth() : 0;
    const int h = image.isValid() ? image.getHeight() : 0;
    if (rowCount == 0) {
        rowCount = deriveCount(h, columnCount, w);
    } else if (columnCount == 0) {
        columnCount = deriveCount(w, rowCount, h);
    }
    columns = std::max(1, columnCount);
    rows = std::max(1, rowCount);
    // Integer division: a width of 100 in 3 columns gives frames of 33, and the last pixel column
    // is not used.
    frameWidth = w / columns;
    frameHeight = h / rows;
    numFrames = frameCount = columns * rows;
    firstFrame = 0;
}

int ImageStrip::clampFrame(int frame) const {
    // The upper limit is kept at 0 or more because `std::clamp` needs it no lower than the first.
    return std::clamp(frame + firstFrame, 0, std::max(0, frameCount - 1));
}

int ImageStrip::frameSourceX(int frame) const {
    const int i = clampFrame(frame);
    // In a grid of 3 columns and 4 rows, frame 5 lies in column 5 / 4 = 1, or with `rowMajor` in
    // column 5 % 3 = 2.
    return (rowMajor ? i % columns : i / rows) * frameWidth;
}

int ImageStrip::frameSourceY(int frame) const {
    const int i = clampFrame(frame);
    return (rowMajor ? i / columns : i % rows) * frameHeight;
}

void ImageStrip::drawFrame(juce::Graphics& g, int frame, juce::Rectangle<int> dest) const {
    if (!image.isValid()) {
        return;
    }
    g.drawImage(image, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(), frameSourceX(frame),
                frameSourceY(frame), frameWidth, frameHeight);
}
