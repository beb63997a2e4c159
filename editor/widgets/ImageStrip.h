#pragma once
/// A film strip: one image that holds all the looks of a control as a grid of
/// equal frames (a knob at each of its angles, a button pressed and
/// released). Frames are numbered down the columns, one column after the
/// other, or along the rows with `rowMajor`. A value record that owns its
/// image through the framework's reference count; widgets hold a pointer to a
/// strip that their editor owns. Message thread only.
///
/// An image that cannot be read is logged at Critical level, and the strip
/// keeps a null image with a 1 x 1 grid: everything drawn from it draws
/// nothing.

#include <juce_graphics/juce_graphics.h>

struct ImageStrip {
    int frameWidth = 0;  ///< pixels
    int frameHeight = 0; ///< pixels
    int columns = 1;
    int rows = 1;
    int numFrames = 1;  ///< columns x rows
    int firstFrame = 0; ///< added to every frame index; 0 after every grid set-up
    int frameCount = 1; ///< usable frames: columns x rows after set-up, 1 for an empty strip
    bool rowMajor = false;
    juce::Image image; ///< null when loading failed

    ImageStrip() = default;
    /// A strip of one column and `rows` rows read from `file`; `rows` 0
    /// derives the row count from the image, for square frames.
    ImageStrip(const juce::File& file, int rows);

    /// Reads `file` and sets the grid (`setGrid`). When it cannot be read the
    /// grid becomes 1 x 1 and the frame size and first frame stay.
    void load(const juce::File& file, int columnCount, int rowCount);
    /// Divides the image into the grid. One count 0 is derived from the
    /// other for square frames; both 0 give one frame and keep the frame size.
    void setGrid(int columnCount, int rowCount);

    /// frame + `firstFrame`, limited to the usable frames.
    int clampFrame(int frame) const;
    /// The top-left corner of the frame's rectangle in the image.
    int frameSourceX(int frame) const;
    int frameSourceY(int frame) const;
    /// Draws the frame scaled into `dest`; nothing without an image.
    void drawFrame(juce::Graphics& g, int frame, juce::Rectangle<int> dest) const;

    const juce::Image& getImage() const { return image; }
    int getFrameWidth() const { return frameWidth; }
    int getFrameHeight() const { return frameHeight; }
    int getFrameCount() const { return frameCount; }

private:
    /// Replaces the image with the file's; false (after the log line) when it
    /// cannot be read.
    bool loadImage(const juce::File& file);
};
