#pragma once
/// The value text under a knob: shows its parameter's value with the unit,
/// and lets the user type a new one. Selected characters are drawn in the
/// selection font, which has the same glyph widths; a focused text shows a
/// caret that blinks every 500 ms. Tab, Return and Escape commit the typed
/// value (Escape too: it does not cancel); losing the focus alone neither
/// commits nor restores it. Message thread only.
///
/// Positions count characters, from 0 to the text length.

#include "widgets/OvStaticText.h"

class OvProcessor;

class OvEditText : public OvStaticText, private juce::Timer {
public:
    static constexpr int kCaretBlinkMs = 500;
    static constexpr int kCaretWidth = 2; ///< pixels
    static constexpr juce::uint32 kCaretLight = 0xffd3d3d3;
    static constexpr juce::uint32 kCaretDark = 0xff555555;

    /// Fonts are not owned; either may be null.
    OvEditText(BitmapFont* font, BitmapFont* selectionFont);
    ~OvEditText() override;

    /// Binds the text to a parameter of `processor` (not owned), then `refresh`.
    void setParameter(OvProcessor* processor, int paramIndex);
    void setParameter(int paramIndex);
    /// Shows the parameter's value text with its unit, or the alternate text
    /// while disabled when one is set.
    void refresh();
    /// Applies the typed text to the parameter as a control edit does, then
    /// shows the value that the parameter holds. An unparsable text stands
    /// for 0, limited to the parameter's range. Nothing without a processor.
    void commit();
    /// A text shown instead of the value while the component is disabled.
    void setAlternateText(bool enabled, const juce::String& alternate);

    /// Also limits the caret and the selection to the new text.
    void setText(const juce::String& newText) override;

    /// An anchor or caret outside 0..length means the end.
    void setSelection(int anchorPos, int caretPos);
    bool hasSelection() const { return selStart != selEnd; }
    bool isSelected(int i) const { return selStart <= i && i < selEnd; }
    int getCaret() const { return caret; }
    int getSelectionStart() const { return selStart; }
    int getSelectionEnd() const { return selEnd; }
    /// The position that a click at x (in the component) puts the caret at:
    /// before a glyph left of its middle, after it from the middle on.
    int charIndexAt(int x) const;
    void setFocused(bool on);
    bool isFocused() const { return focused; }
    /// The caret shows in its light phase.
    void resetCaretBlink() { caretPhase = true; }

    /// A key that types its character: a text character from 32 to 126.
    static bool isInsertableKey(const juce::KeyPress& key);
    /// The key's name for the log: "backspace", "tab", "return", "escape",
    /// "left", "right", "delete", else its character.
    static void keyName(const juce::KeyPress& key, char (&buffer)[16]);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    /// Consumes every key.
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    /// The caret's blink; public so that a test can be its clock.
    void timerCallback() override;

private:
    /// The width of the first `count` characters in the font, in pixels.
    int widthOfFirst(int count) const;
    int charAdvance(juce::juce_wchar c) const;
    /// Caret, anchor and an empty selection at `pos`.
    void placeCaret(int pos);
    void deleteSelection();
    void insertChar(juce::juce_wchar c);
    void moveCaret(int delta, bool extend);

    BitmapFont* selectionFont;
    OvProcessor* processor = nullptr;
    int paramIndex = 0;
    int caret = 0;
    int anchor = 0;
    int selStart = 0;
    int selEnd = 0;
    bool focused = false;
    bool caretPhase = true;
    bool hasAlternateText = false;
    juce::String alternateText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvEditText)
};
