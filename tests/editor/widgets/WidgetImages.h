#pragma once
/// What the widget tests share: strip and font images whose frames and
/// glyphs are solid, distinct colours, so that one pixel of a painted widget
/// says which frame or glyph it drew; comparing images; painting a real
/// component into an image; mouse events; and a window that lives on the
/// desktop without a display, so that its children can take the keyboard
/// focus.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace widgets_test {

/// The colour of frame `frame` of a test strip; its red says the frame.
juce::Colour FrameColour(int frame);
/// The frame whose colour the pixel has; -1 where nothing was drawn.
int FrameAt(const juce::Image& image, int x, int y);

/// A strip of columns x rows solid frames; frame n is FrameColour(n), with
/// frames counted down the columns, or along the rows when `rowMajor`.
juce::Image MakeStripImage(int frameWidth, int frameHeight, int columns, int rows, bool rowMajor = false);
/// The same written as a PNG file (its folder made); returns the file.
juce::File WriteStrip(const juce::File& file, int frameWidth, int frameHeight, int columns, int rows,
                      bool rowMajor = false);

/// The colour of the glyph of character `ch` in the test font `tag`: red
/// says the character, green the font.
juce::Colour GlyphColour(int ch, int tag);
/// The character a pixel shows, -1 where nothing was drawn; `tag` gets the font.
int GlyphAt(const juce::Image& image, int x, int y, int* tag = nullptr);
/// A font image laid out by the glyph width table, `height` pixels high,
/// written as a PNG file; returns the file.
juce::File WriteFont(const juce::File& file, int height, int tag);

/// Whether two images have the same size and every pixel alike.
bool SamePixels(const juce::Image& a, const juce::Image& b);

/// The component painted, children included, into a transparent image of its size.
juce::Image Paint(juce::Component& component);

/// A mouse event on `component` at `position` in its own coordinates.
juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> position,
                         juce::ModifierKeys mods = {}, int clicks = 1);

/// A top-level component on the desktop through a peer that shows nothing
/// and always has the window focus: the framework gives keyboard focus only
/// to components that are showing. It is a focus container.
class HeadlessWindow : public juce::Component {
public:
    HeadlessWindow();
    ~HeadlessWindow() override;

protected:
    juce::ComponentPeer* createNewPeer(int styleFlags, void* nativeWindow) override;
};

} // namespace widgets_test
