/*
 * Drives the editable value text by calling its key, mouse, timer and focus methods directly and
 * reading back its text, caret and selection. Keys change only the text; the bound parameter
 * changes on a commit by Return, Escape or Tab, after which the text is formatted from the
 * parameter again. The fixture owns a normal and a selection font, which each text uses through
 * raw pointers. Painted glyphs carry a tag that tells which font drew them.
 */
#include "plugin/PluginFixture.h"

#include "editor/widgets/WidgetImages.h"

#include "config/PluginIdentity.h"
#include "processor/PelParamIndex.h"
#include "widgets/BitmapFont.h"
#include "widgets/OvEditText.h"
#include "widgets/OvImageButton.h"

#include <string>
#include <vector>

namespace {

using namespace plug;
using namespace widgets_test;

constexpr int kFontHeight = 10;
constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;

using Keys = std::vector<juce::KeyPress>;

/// The keys that type `text`, one character each.
Keys Typed(const std::string& text) {
    // The character is given twice because a key press holds a key code and a text character
    // separately, and the text field inserts the latter.
    Keys keys;
    for (char c : text) {
        keys.emplace_back(c, juce::ModifierKeys(), static_cast<juce::juce_wchar>(c));
    }
    return keys;
}

// The text character is 0, so even Key('A') types nothing.
juce::KeyPress Key(int code, int mods = 0) {
    return juce::KeyPress(code, juce::ModifierKeys(mods), 0);
}

Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class OvEditTextTest : public PluginTest {
protected:
    void SetUp() override {
        // An override replaces the base class's SetUp, so that one has to be called explicitly.
        PluginTest::SetUp();
        font = std::make_unique<BitmapFont>(WriteFont(getGuiFile("font.png"), kFontHeight, kNormalTag));
        selectionFont =
            std::make_unique<BitmapFont>(WriteFont(getGuiFile("font-neg.png"), kFontHeight, kSelectedTag));
    }

    /// A value text at the editor's size.
    std::unique_ptr<OvEditText> makeText(const juce::String& text = {}) {
        auto edit = std::make_unique<OvEditText>(font.get(), selectionFont.get());
        edit->setSize(44, 14);
        edit->setText(text);
        return edit;
    }

    // Goes straight to keyPressed, so no window or focus is needed. The result must be true even
    // for keys that change nothing, since JUCE offers an unconsumed key to the parent components.
    static void press(OvEditText& edit, const Keys& keys) {
        for (const juce::KeyPress& key : keys) {
            EXPECT_TRUE(edit.keyPressed(key)) << "every key is consumed";
        }
    }

    std::unique_ptr<BitmapFont> font;
    std::unique_ptr<BitmapFont> selectionFont;
};

TEST_F(OvEditTextTest, KeysEditTheTextAroundTheCaretAndTheSelection) {
    const int shift = juce::ModifierKeys::shiftModifier;
    const juce::KeyPress left = Key(juce::KeyPress::leftKey);
    const juce::KeyPress right = Key(juce::KeyPress::rightKey);
    const juce::KeyPress shiftLeft = Key(juce::KeyPress::leftKey, shift);
    const juce::KeyPress shiftRight = Key(juce::KeyPress::rightKey, shift);
    const juce::KeyPress backspace = Key(juce::KeyPress::backspaceKey);
    const juce::KeyPress del = Key(juce::KeyPress::deleteKey);
    struct Case {
        const char* what;
        const char* text;
        int anchor, caret; ///< the selection before the keys; -1 is the end
        Keys keys;
        const char* result;
        int selStart, selEnd, caretAfter;
    };
    // Without a selection, start, end and caret are equal. The anchor stays put while Shift moves
    // the caret: from 1, Shift+Right and two Shift+Lefts take the caret to 2, 1 and 0, which
    // leaves 0 to 1 selected. A plain arrow first collapses a selection to its end on that side,
    // so Right from 0 to 1 stops at 1, not 2. Characters 0x7f, 0xe9 and 0x263a are refused, and
    // Home does not move the caret.
    const Case cases[] = {
        {"typing over everything", "12.0 dB", 0, -1, Typed("35"), "35", 2, 2, 2},
        {"typing at the caret", "12", 1, 1, Typed("x"), "1x2", 2, 2, 2},
        {"Backspace", "12", 1, 1, {backspace}, "2", 0, 0, 0},
        {"Backspace at the start", "12", 0, 0, {backspace}, "12", 0, 0, 0},
        {"Backspace over a selection", "12.5", 1, 3, {backspace}, "15", 1, 1, 1},
        {"Delete", "12", 1, 1, {del}, "1", 1, 1, 1},
        {"Delete at the end", "12", 2, 2, {del}, "12", 2, 2, 2},
        {"Shift+Left twice", "abc", 3, 3, {shiftLeft, shiftLeft}, "abc", 1, 3, 1},
        {"then Left", "abc", 3, 3, {shiftLeft, shiftLeft, left}, "abc", 1, 1, 1},
        {"Shift+Right twice, then Right", "abc", 0, 0, {shiftRight, shiftRight, right}, "abc", 2, 2, 2},
        {"Shift+Left back over the anchor", "abc", 1, 1, {shiftRight, shiftLeft, shiftLeft}, "abc", 0, 1, 0},
        {"Left stops at the start", "ab", 0, 0, {left, left}, "ab", 0, 0, 0},
        {"Right stops at the end", "ab", 2, 2, {right}, "ab", 2, 2, 2},
        {"Right from a selection goes to its end", "abc", 0, 1, {right}, "abc", 1, 1, 1},
        {"keys without a printable character insert nothing",
         "12",
         2,
         2,
         {Key(juce::KeyPress::F1Key), Key('A'), juce::KeyPress('A', juce::ModifierKeys(), 0x7f),
          juce::KeyPress(0, juce::ModifierKeys(), 0xe9), juce::KeyPress(0, juce::ModifierKeys(), 0x263a),
          Key(juce::KeyPress::homeKey)},
         "12",
         2,
         2,
         2},
        {"a space and a letter are text", "1", 1, 1, Typed(" d"), "1 d", 3, 3, 3},
    };
    for (const Case& c : cases) {
        auto edit = makeText(c.text);
        edit->setSelection(c.anchor, c.caret);
        press(*edit, c.keys);
        EXPECT_EQ(edit->getText(), c.result) << c.what;
        EXPECT_EQ(edit->getSelectionStart(), c.selStart) << c.what;
        EXPECT_EQ(edit->getSelectionEnd(), c.selEnd) << c.what;
        EXPECT_EQ(edit->getCaret(), c.caretAfter) << c.what;
    }
}

TEST_F(OvEditTextTest, ACommittedTextSetsTheParameterAndShowsItsOwnText) {
    struct Case {
        const char* typed;
        int key;
        float value;
    };
    // The number is found behind other characters, as in "thresh 6.5", and then limited to the
    // parameter's range: 35 becomes 20, and the 0 read from an empty text becomes 4. The processor
    // is shared, so each case starts from the value the one before it left.
    const Case cases[] = {
        {"15", juce::KeyPress::returnKey, 15.0f},
        {"7", juce::KeyPress::escapeKey, 7.0f}, // Escape commits; it does not cancel
        {"35", juce::KeyPress::returnKey, 20.0f},
        {"thresh 6.5", juce::KeyPress::returnKey, 6.5f},
        {"", juce::KeyPress::returnKey, 4.0f}, // no number: 0, within the range
    };
    auto p = MakeProcessor();
    OvParameter* thresh = p->getParam(kPelClickThresh);
    // The limited results in the cases above hold only for this range.
    ASSERT_EQ(thresh->getMinValue(), 4.0f);
    ASSERT_EQ(thresh->getMaxValue(), 20.0f);
    for (const Case& c : cases) {
        auto edit = makeText();
        edit->setParameter(p.get(), kPelClickThresh);
        EXPECT_EQ(edit->getText(), thresh->getTextWithUnits(thresh->getValue()));
        edit->setSelection(0, -1);
        // Backspace empties the selected text first; without it the case that types nothing would
        // commit the old text instead of an empty one.
        press(*edit, Keys{Key(juce::KeyPress::backspaceKey)} + Typed(c.typed) + Keys{Key(c.key)});
        EXPECT_FLOAT_EQ(p->getParamValue(kPelClickThresh), c.value) << c.typed;
        // The text shown after a commit is the parameter's own, with its unit, and not what was
        // typed: "35" ends up as the text for 20.
        EXPECT_EQ(edit->getText(), thresh->getTextWithUnits(thresh->toNormalised(c.value))) << c.typed;
        EXPECT_TRUE(edit->getText().endsWith(" dB")) << edit->getText();
    }
    auto unbound = makeText("12");
    press(*unbound, {Key(juce::KeyPress::returnKey)});
    EXPECT_EQ(unbound->getText(), "12") << "a commit without a processor does nothing";
}

TEST_F(OvEditTextTest, TabCommitsAndTheNextValueTextSelectsAllOfItsText) {
    auto p = MakeProcessor();
    LogCapture log;
    // JUCE gives the keyboard focus only to components that are showing, so these texts need a
    // window.
    HeadlessWindow window;
    std::unique_ptr<OvEditText> texts[] = {makeText(), makeText(), makeText()};
    const int params[] = {kPelClickThresh, kPelClickTime, kPelCrackThresh};
    for (int i = 0; i < 3; ++i) {
        texts[i]->setTopLeftPosition(50 * i, 0);
        // JUCE visits components with an explicit order before those without one, so the button,
        // which has none, would come after the last text.
        texts[i]->setExplicitFocusOrder(i + 1);
        window.addAndMakeVisible(*texts[i]);
        texts[i]->setParameter(p.get(), params[i]);
    }
    OvImageButton button("");
    window.addAndMakeVisible(button);
    OvEditText& first = *texts[0];
    OvEditText& second = *texts[1];
    OvEditText& last = *texts[2];

    // A click count of 2 makes this a double-click, which also selects the whole text, so the 9
    // typed next replaces it.
    first.mouseDown(MouseAt(first, {20, 5}, {}, 2));
    ASSERT_TRUE(first.hasKeyboardFocus(false));
    EXPECT_TRUE(first.isFocused());
    press(first, Typed("9") + Keys{Key(juce::KeyPress::tabKey)});
    EXPECT_FLOAT_EQ(p->getParamValue(kPelClickThresh), 9.0f);
    ASSERT_TRUE(second.hasKeyboardFocus(false));
    EXPECT_FALSE(first.isFocused());
    EXPECT_EQ(second.getSelectionStart(), 0);
    EXPECT_EQ(second.getSelectionEnd(), second.getText().length());
    EXPECT_TRUE(log.contains("focusGained cause 1 this"));
    EXPECT_TRUE(log.contains("(tab)"));

    // Tab has selected all of the second text, so the 5 replaces it and is committed on the way
    // back.
    press(second, Typed("5") + Keys{Key(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier)});
    EXPECT_TRUE(first.hasKeyboardFocus(false)) << "Shift+Tab goes back";
    EXPECT_FLOAT_EQ(p->getParamValue(kPelClickTime), 5.0f);

    last.grabKeyboardFocus();
    // The button is next in JUCE's order, but Tab moves among value texts only and wraps from the
    // third to the first.
    press(last, {Key(juce::KeyPress::tabKey)});
    EXPECT_TRUE(first.hasKeyboardFocus(false))
        << "from the last value text, round to the first, past the button";

    second.grabKeyboardFocus();
    press(second, {Key(juce::KeyPress::returnKey)});
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr) << "Return releases the focus";

    second.grabKeyboardFocus();
    // Selects explicitly, so that the 8 replaces the whole text however the focus arrived.
    second.setSelection(0, -1);
    press(second, Typed("8"));
    first.grabKeyboardFocus();
    EXPECT_EQ(second.getText(), "8") << "losing the focus keeps what was typed";
    // The parameter keeps the 5 committed by Shift+Tab while the field still reads 8; text and
    // value may differ until a commit or a refresh.
    EXPECT_FLOAT_EQ(p->getParamValue(kPelClickTime), 5.0f) << "and commits nothing";
    EXPECT_EQ(second.getCaret(), 0);
    EXPECT_FALSE(second.hasSelection());
}

// A click in the left half of a glyph puts the caret before it, otherwise after it.
// Left-justified, the glyphs start at 0 and 6, so the caret changes at x 3 and 9. Centred in 44
// pixels, the 12 pixels of text start at 16, which moves the first change to 19. With spacing -1
// the glyphs start at 0 and 5, and the changes come at 2 and 7.
TEST_F(OvEditTextTest, AClickPutsTheCaretBeforeOrAfterTheGlyphByItsHalf) {
    struct Case {
        int justify;
        int spacing;
        int x;
        int caret;
    };
    // "12": two glyphs of 6 pixels, 5 with spacing -1.
    const Case cases[] = {
        {0, 0, 2, 0},  {0, 0, 3, 1},  {0, 0, 8, 1},  {0, 0, 9, 2},  {0, 0, 40, 2}, {0, 0, -5, 0},
        {1, 0, 18, 0}, {1, 0, 19, 1}, {1, 0, 25, 2}, {0, -1, 1, 0}, {0, -1, 2, 1}, {0, -1, 7, 2},
    };
    for (const Case& c : cases) {
        font->setSpacing(c.spacing);
        auto edit = makeText("12");
        edit->setHorizontalJustify(c.justify);
        edit->mouseDown(MouseAt(*edit, {static_cast<float>(c.x), 5.0f}));
        EXPECT_EQ(edit->getCaret(), c.caret)
            << "x " << c.x << " justify " << c.justify << " spacing " << c.spacing;
        EXPECT_FALSE(edit->hasSelection());
    }
    // The fixture's font is shared by the texts, so the spacing of the last case has to be undone.
    font->setSpacing(0);
    auto edit = makeText("12.5");
    edit->setHorizontalJustify(0);
    edit->mouseDown(MouseAt(*edit, {1.0f, 5.0f}));
    // x 10 is 4 pixels into the second glyph, past its half, so the caret goes to 2 while the
    // anchor stays at 0.
    edit->mouseDown(MouseAt(*edit, {10.0f, 5.0f}, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(edit->getSelectionStart(), 0) << "Shift extends from the anchor";
    EXPECT_EQ(edit->getSelectionEnd(), 2);
    // x 30 is beyond the end of the text, so the selection stops at its length, 4.
    edit->mouseDrag(MouseAt(*edit, {30.0f, 5.0f}));
    EXPECT_EQ(edit->getSelectionEnd(), 4);
    edit->mouseDown(MouseAt(*edit, {6.0f, 5.0f}, {}, 2));
    EXPECT_EQ(edit->getSelectionStart(), 0) << "a double-click selects all";
    EXPECT_EQ(edit->getSelectionEnd(), 4);
}

TEST_F(OvEditTextTest, SelectedGlyphsAreDrawnInTheSelectionFontAndTheCaretBlinks) {
    auto edit = makeText("12.5");
    edit->setHorizontalJustify(0);
    edit->setVerticalJustify(0);
    edit->setSelection(1, 3);
    juce::Image image = Paint(*edit);
    // The glyphs start at 0, 6, 12 and 15, and each is sampled one pixel in. The selection from 1
    // to 3 covers "2.", so just those two carry the selection font's tag.
    const struct {
        int x;
        int ch;
        int tag;
    } glyphs[] = {
        {1, '1', kNormalTag}, {7, '2', kSelectedTag}, {13, '.', kSelectedTag}, {16, '5', kNormalTag}};
    for (const auto& g : glyphs) {
        int tag = 0;
        EXPECT_EQ(GlyphAt(image, g.x, 5, &tag), g.ch);
        EXPECT_EQ(tag, g.tag) << static_cast<char>(g.ch);
    }
    EXPECT_NE(image.getPixelAt(15, 5), juce::Colour(OvEditText::kCaretLight)) << "no caret without the focus";

    edit->setFocused(true);
    // Two digits of 6 pixels and a point of 3 put the caret at 15.
    const int caretX = 15; // after "12.", where the caret is
    EXPECT_EQ(Paint(*edit).getPixelAt(caretX, 5), juce::Colour(OvEditText::kCaretLight));
    // Calling the timer directly steps the blink without waiting; each call switches between light
    // and dark.
    edit->timerCallback();
    EXPECT_EQ(Paint(*edit).getPixelAt(caretX + 1, 9), juce::Colour(OvEditText::kCaretDark));
    edit->timerCallback();
    EXPECT_EQ(Paint(*edit).getPixelAt(caretX, 0), juce::Colour(OvEditText::kCaretLight));
    edit->timerCallback();
    // After three ticks the caret is dark, so light can only come from the key. Right collapses
    // the selection to its end, 3, where the caret already is, so column 15 is still the one to
    // look at.
    press(*edit, {Key(juce::KeyPress::rightKey)});
    EXPECT_EQ(Paint(*edit).getPixelAt(caretX, 5), juce::Colour(OvEditText::kCaretLight))
        << "a caret moved by a key restarts light";
}

TEST_F(OvEditTextTest, ADisabledTextTakesNoKeysNorClicksAndMayShowItsAlternateText) {
    auto p = MakeProcessor();
    juce::Component parent;
    auto edit = makeText();
    parent.addAndMakeVisible(*edit);
    edit->setParameter(p.get(), kPelClickThresh);
    const juce::String shown = edit->getText();
    // In JUCE a component counts as disabled while its parent is, so the text itself is never
    // switched off here.
    parent.setEnabled(false);
    edit->setSelection(0, -1);
    press(*edit, Typed("5") + Keys{Key(juce::KeyPress::returnKey)});
    // On an enabled text this press would put the caret at 0 and drop the selection; the end
    // checked below shows that it was ignored.
    edit->mouseDown(MouseAt(*edit, {1.0f, 5.0f}));
    EXPECT_EQ(edit->getText(), shown);
    EXPECT_EQ(edit->getSelectionEnd(), shown.length());
    edit->refresh();
    EXPECT_EQ(edit->getText(), shown) << "no alternate text set";
    // Setting the alternate text is followed by a refresh, which chooses between it and the
    // parameter's text by the enabled state.
    edit->setAlternateText(true, "off");
    edit->refresh();
    EXPECT_EQ(edit->getText(), "off");
    parent.setEnabled(true);
    edit->refresh();
    // The alternate text replaced only what was displayed; the refresh takes the value's text from
    // the parameter, which the ignored keys left unchanged.
    EXPECT_EQ(edit->getText(), shown);
}

} // namespace
