/*
 * Checks how an image is cut into equal frames and what the widgets show of them. The first test
 * sets grids on blank images in memory, the second writes numbered frames to a file and follows
 * them from source rectangle to painted pixels, and the third takes an image that fails to load
 * through three widgets. Painted results are read back with FrameAt, which gives a frame's number,
 * or -1 where none was drawn.
 */
#include "plugin/PluginFixture.h"

#include "editor/widgets/WidgetImages.h"

#include "config/PluginIdentity.h"
#include "widgets/ImageStrip.h"
#include "widgets/OvImageButton.h"
#include "widgets/OvImageKnob.h"
#include "widgets/OvImageStripComponent.h"
#include "widgets/OvLookAndFeel.h"

#include <algorithm>
#include <string>

namespace {

using namespace plug;
using namespace widgets_test;

class ImageStripTest : public PluginTest {};

// A count given as 0 is derived from the frame side that the other count fixes: 5240 / 40 gives
// 131 rows, and 95 / 10 gives 9 with 5 pixels left over. For the 100 x 5 image 5 / 100 is 0, which
// is raised to 1.
TEST_F(ImageStripTest, TheGridDividesTheImageAndDerivesAMissingCountForSquareFrames) {
    struct Case {
        int imageWidth, imageHeight;
        int columnsGiven, rowsGiven;
        int frameWidth, frameHeight;
        int columns, rows;
    };
    const Case cases[] = {
        {40, 5240, 1, 0, 40, 40, 1, 131}, {100, 50, 0, 2, 25, 25, 4, 2},
        {30, 20, 3, 2, 10, 10, 3, 2},     {10, 95, 1, 0, 10, 10, 1, 9}, // the rest of the image is no frame
        {100, 5, 1, 0, 100, 5, 1, 1},                                   // a derived count below 1 counts as 1
        {100, 50, 0, 0, 7, 9, 1, 1}, // both 0: one frame, the frame size kept
    };
    for (const Case& c : cases) {
        ImageStrip strip;
        // No grid below yields 7 x 9 frames, so these values show up only where setGrid leaves the
        // size alone; the 3 shows that it resets the first frame.
        strip.frameWidth = 7;
        strip.frameHeight = 9;
        strip.firstFrame = 3;
        strip.image = juce::Image(juce::Image::ARGB, c.imageWidth, c.imageHeight, true);
        strip.setGrid(c.columnsGiven, c.rowsGiven);
        const std::string what = std::to_string(c.imageWidth) + " x " + std::to_string(c.imageHeight) +
                                 " as " + std::to_string(c.columnsGiven) + " x " +
                                 std::to_string(c.rowsGiven);
        EXPECT_EQ(strip.getFrameWidth(), c.frameWidth) << what;
        EXPECT_EQ(strip.getFrameHeight(), c.frameHeight) << what;
        EXPECT_EQ(strip.columns, c.columns) << what;
        EXPECT_EQ(strip.rows, c.rows) << what;
        EXPECT_EQ(strip.numFrames, c.columns * c.rows) << what;
        EXPECT_EQ(strip.getFrameCount(), c.columns * c.rows) << what;
        EXPECT_EQ(strip.firstFrame, 0) << what;
    }
    ImageStrip empty; // no image: a count cannot be derived, and nothing divides by 0
    empty.setGrid(1, 0);
    EXPECT_EQ(empty.rows, 1);
    EXPECT_EQ(empty.getFrameWidth(), 0);
}

TEST_F(ImageStripTest, FramesRunDownTheColumnsOrAlongTheRowsAndAreDrawnFromTheirOwnRectangle) {
    struct Case {
        bool rowMajor;
        int frame;
        int sourceX, sourceY;
        int shown; ///< the frame the pixels show
    };
    // With 2 columns and 4 rows, frame 5 counted down the columns is at column 5 / 4 = 1, row 5 %
    // 4 = 1; along the rows it is at column 5 % 2 = 1, row 5 / 2 = 2. Numbers outside 0 to 7 are
    // clamped, so 8 and 99 both give 7.
    const Case cases[] = {
        {false, 5, 10, 10, 5}, {true, 5, 10, 20, 5}, {false, 0, 0, 0, 0},   {true, 1, 10, 0, 1},
        {false, 1, 0, 10, 1},  {false, -1, 0, 0, 0}, {false, 8, 10, 30, 7}, {true, 99, 10, 30, 7},
    };
    for (const Case& c : cases) {
        const juce::File file = WriteStrip(getGuiFile("grid.png"), 10, 10, 2, 4, c.rowMajor);
        ImageStrip strip;
        strip.rowMajor = c.rowMajor;
        strip.load(file, 2, 4);
        EXPECT_EQ(strip.frameSourceX(c.frame), c.sourceX) << c.frame << (c.rowMajor ? " row-major" : "");
        EXPECT_EQ(strip.frameSourceY(c.frame), c.sourceY) << c.frame << (c.rowMajor ? " row-major" : "");

        OvImageStripComponent view;
        view.setBounds(0, 0, 30, 20); // scaled from 10 x 10
        view.setStrip(&strip);
        view.setFrame(c.frame);
        const juce::Image image = Paint(view);
        EXPECT_EQ(FrameAt(image, 15, 10), c.shown) << c.frame << (c.rowMajor ? " row-major" : "");
        // Points near two opposite corners show that the square frame is stretched over the whole
        // 30 x 20 view; with its proportions kept, the sides would stay blank.
        EXPECT_EQ(FrameAt(image, 1, 1), c.shown);
        EXPECT_EQ(FrameAt(image, 28, 18), c.shown);
    }
}

TEST_F(ImageStripTest, AMissingImageIsLoggedOnceWithItsPathAndEveryWidgetOverItStaysBlank) {
    // Must exist before the strip, whose constructor already tries to load the image.
    LogCapture log;
    const juce::File missing = getGuiFile("Ovrane_missing.png");
    ImageStrip strip(missing, 131);
    const std::string expected = "image load failed: " + missing.getFullPathName().toStdString();
    EXPECT_EQ(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [&](const std::string& line) { return line.find(expected) != std::string::npos; }),
        1);
    EXPECT_TRUE(log.contains("OvComponents.cpp"));
    EXPECT_FALSE(strip.getImage().isValid());
    // The 131 frames asked for are not kept without an image; the count falls back to 1.
    EXPECT_EQ(strip.getFrameCount(), 1);
    EXPECT_EQ(strip.rows, 1);

    OvLookAndFeel lookAndFeel;
    OvImageKnob knob("", nullptr, -1);
    knob.setLookAndFeel(&lookAndFeel);
    knob.setImageStrip(&strip);
    knob.setValue(0.5);
    OvImageButton button("");
    button.setImageStrip(&strip);
    OvImageStripComponent view;
    view.setStrip(&strip);
    view.setFrame(3);
    juce::Component* widgets[] = {&knob, &button, &view};
    for (juce::Component* widget : widgets) {
        widget->setBounds(0, 0, 44, 36);
        const juce::Image image = Paint(*widget);
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 44; ++x) {
                ASSERT_EQ(FrameAt(image, x, y), -1) << "at " << x << ", " << y;
            }
        }
    }
    // A component does not own its look and feel, so the knob lets go of it before either is
    // destroyed.
    knob.setLookAndFeel(nullptr);
}

} // namespace
