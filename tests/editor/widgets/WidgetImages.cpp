/*
 * Draws test images whose red channel carries a frame or character number, and reads that number
 * back from single pixels. The colour makers feed the strip and font painters, and the matching
 * readers undo the coding on whatever a widget painted from those images. A component is painted
 * straight into an image, so no screen is involved. Where a test needs keyboard focus, a window
 * supplies its own peer, which keeps its bounds and otherwise does next to nothing.
 */
#include "editor/widgets/WidgetImages.h"

#include "widgets/BitmapFont.h"

#include <algorithm>

namespace widgets_test {

namespace {

constexpr juce::uint8 kFrameGreen = 0x40;
constexpr juce::uint8 kFrameBlue = 0xc0;
constexpr juce::uint8 kGlyphBlue = 0x30;

// The old file has to go first, because a JUCE file stream opens an existing file at its end and
// the new PNG would land behind the old bytes.
bool WritePng(const juce::File& file, const juce::Image& image) {
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

/// Shows nothing, takes every bound it is given and always has the focus.
class HeadlessPeer : public juce::ComponentPeer {
public:
    HeadlessPeer(juce::Component& owner, int flags) : juce::ComponentPeer(owner, flags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible(bool) override {}
    void setTitle(const juce::String&) override {}
    // The stored rectangle is what the coordinate conversions and the hit test work from.
    void setBounds(const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal(juce::Point<float> p) override {
        return p + bounds.getPosition().toFloat();
    }
    juce::Point<float> globalToLocal(juce::Point<float> p) override {
        return p - bounds.getPosition().toFloat();
    }
    void setMinimised(bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image&) override {}
    // The point is relative to the peer, so the position is dropped first: with bounds of 400 x
    // 100 at (50, 20), (0, 0) is inside and (400, 0) is outside.
    bool contains(juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains(p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return false; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint(const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
    void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

} // namespace

// The cast keeps the low eight bits, so frames 0 to 255 are distinct and frame 256 would look like
// frame 0. The colour is opaque, which lets frame 0 be told from an undrawn pixel.
juce::Colour FrameColour(int frame) {
    return juce::Colour::fromRGB(static_cast<juce::uint8>(frame), kFrameGreen, kFrameBlue);
}

// Alpha decides first, since red is 0 both for frame 0 and for an untouched pixel. A point outside
// the image reads as transparent and so also gives -1.
int FrameAt(const juce::Image& image, int x, int y) {
    const juce::Colour c = image.getPixelAt(x, y);
    return c.getAlpha() == 0 ? -1 : c.getRed();
}

juce::Image MakeStripImage(int frameWidth, int frameHeight, int columns, int rows, bool rowMajor) {
    juce::Image image(juce::Image::ARGB, frameWidth * columns, frameHeight * rows, true);
    juce::Graphics g(image);
    for (int col = 0; col < columns; ++col) {
        for (int row = 0; row < rows; ++row) {
            // With 2 columns and 3 rows, the cell at column 1, row 0 is frame 1 * 3 + 0 = 3 down
            // the columns, but 0 * 2 + 1 = 1 along the rows.
            const int frame = rowMajor ? row * columns + col : col * rows + row;
            g.setColour(FrameColour(frame));
            g.fillRect(col * frameWidth, row * frameHeight, frameWidth, frameHeight);
        }
    }
    return image;
}

juce::File WriteStrip(const juce::File& file, int frameWidth, int frameHeight, int columns, int rows,
                      bool rowMajor) {
    WritePng(file, MakeStripImage(frameWidth, frameHeight, columns, rows, rowMajor));
    return file;
}

juce::Colour GlyphColour(int ch, int tag) {
    return juce::Colour::fromRGB(static_cast<juce::uint8>(ch), static_cast<juce::uint8>(tag), kGlyphBlue);
}

// The tag is written even where nothing was drawn, so look at the result before relying on it.
int GlyphAt(const juce::Image& image, int x, int y, int* tag) {
    const juce::Colour c = image.getPixelAt(x, y);
    if (tag != nullptr) {
        *tag = c.getGreen();
    }
    return c.getAlpha() == 0 ? -1 : c.getRed();
}

juce::File WriteFont(const juce::File& file, int height, int tag) {
    int width = 0;
    for (int w : kGlyphWidths) {
        width += w;
    }
    juce::Image image(juce::Image::ARGB, width, height, true);
    {
        // The inner scope ends the drawing context before the pixels are read for the file.
        juce::Graphics g(image);
        int x = 0;
        for (int i = 0; i < BitmapFont::kNumChars; ++i) {
            // Each glyph starts where the one before ended: widths 3 and 5 put the first at x 0 to
            // 2 and the second at x 3 to 7.
            const int w = kGlyphWidths[static_cast<size_t>(i)];
            g.setColour(GlyphColour(BitmapFont::kFirstChar + i, tag));
            g.fillRect(x, 0, w, height);
            x += w;
        }
    }
    WritePng(file, image);
    return file;
}

bool SamePixels(const juce::Image& a, const juce::Image& b) {
    if (a.getBounds() != b.getBounds()) {
        return false;
    }
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) {
                return false;
            }
        }
    }
    return true;
}

juce::Image Paint(juce::Component& component) {
    // A component without a size still gets a valid image of one transparent pixel.
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()),
                      std::max(1, component.getHeight()), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
    return image;
}

juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                         int clicks) {
    const juce::Time now = juce::Time::getCurrentTime();
    // The press position and time equal the current ones, so the event shows no drag distance.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, position, now, clicks, false);
}

HeadlessWindow::HeadlessWindow() {
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    setBounds(0, 0, 400, 100);
    setVisible(true);
    // This calls createNewPeer while the constructor runs, so the override of this class is used
    // and not one from a derived class.
    addToDesktop(0);
}

HeadlessWindow::~HeadlessWindow() {
    // The peer holds a reference to this component, so it has to go while the component is still
    // whole.
    removeFromDesktop();
}

juce::ComponentPeer* HeadlessWindow::createNewPeer(int styleFlags, void*) {
    // The component takes ownership of the peer and deletes it on leaving the desktop.
    return new HeadlessPeer(*this, styleFlags);
}

} // namespace widgets_test
