/*
 * Edits a parameter's value as text. Mouse and keys change only the text, the caret and the
 * selection; `commit` alone hands the text to the parameter, and then shows what the parameter
 * made of it. The selection is the range from `selStart` up to but not including `selEnd`, spanned
 * by a fixed `anchor` and the moving `caret`; `setSelection` and `placeCaret` set all four
 * together. Hit testing, caret drawing and glyph drawing share `charAdvance`, so they agree on
 * where each character lies.
 */
#include "widgets/OvEditText.h"

#include "widgets/BitmapFont.h"
#include "widgets/OvComponentsLog.h"

#include "processor/OvParameter.h"
#include "processor/OvProcessor.h"

#include "support/OvLog.h"

#include <algorithm>
#include <utility>

namespace {

constexpr juce::juce_wchar kFirstTypedChar = 32;
constexpr juce::juce_wchar kLastTypedChar = 126;

} // namespace

OvEditText::OvEditText(BitmapFont* textFont, BitmapFont* selectedFont)
    : OvStaticText(textFont), selectionFont(selectedFont) {
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    setWantsKeyboardFocus(true);
    // The timer runs for the component's whole life; `timerCallback` repaints only while focused.
    startTimer(kCaretBlinkMs);
}

OvEditText::~OvEditText() {
    stopTimer();
}

void OvEditText::setParameter(OvProcessor* owner, int index) {
    processor = owner;
    setParameter(index);
}

void OvEditText::setParameter(int index) {
    paramIndex = index;
    refresh();
}

void OvEditText::refresh() {
    // The alternate text replaces the value only while the component is disabled, and takes effect
    // at the next refresh.
    if (!isEnabled() && hasAlternateText) {
        setText(alternateText);
        return;
    }
    if (const OvParameter* param = processor != nullptr ? processor->getParam(paramIndex) : nullptr) {
        setText(param->getTextWithUnits(param->getValue()));
    }
}

void OvEditText::commit() {
    const OvParameter* param = processor != nullptr ? processor->getParam(paramIndex) : nullptr;
    if (param == nullptr) {
        return;
    }
    // The parameter parses the text into a normalised value, so units and number format are its
    // concern.
    processor->setParamNormalized(paramIndex, param->getValueForText(text));
    // What the parameter now holds (limited, rounded, with its unit), which
    // is what was typed unless the record declined the write.
    setText(param->getTextWithUnits(param->getValue()));
}

void OvEditText::setAlternateText(bool enabled, const juce::String& alternate) {
    hasAlternateText = enabled;
    alternateText = alternate;
}

void OvEditText::setText(const juce::String& newText) {
    OvStaticText::setText(newText);
    const int length = text.length();
    // A shorter text may end before the old caret. `anchor` is not limited here; `setSelection`
    // takes one past the end as the end.
    caret = std::min(caret, length);
    selStart = std::min(selStart, length);
    selEnd = std::min(selEnd, length);
}

void OvEditText::setSelection(int anchorPos, int caretPos) {
    const int length = text.length();
    // A position outside the text means its end: with 5 characters, (-1, 2) puts the anchor at 5
    // and the caret at 2, and selects 2 to 5.
    const int a = anchorPos < 0 || anchorPos > length ? length : anchorPos;
    const int c = caretPos < 0 || caretPos > length ? length : caretPos;
    const bool changed = a != anchor || c != caret || std::min(a, c) != selStart || std::max(a, c) != selEnd;
    anchor = a;
    caret = c;
    selStart = std::min(a, c);
    selEnd = std::max(a, c);
    if (changed) {
        repaint();
    }
}

// Collapses the selection to a caret, with no range check and no repaint: the caller passes a
// position within the text and repaints.
void OvEditText::placeCaret(int pos) {
    anchor = caret = selStart = selEnd = pos;
}

void OvEditText::setFocused(bool on) {
    if (on != focused) {
        focused = on;
        repaint();
    }
}

int OvEditText::charAdvance(juce::juce_wchar c) const {
    if (font == nullptr) {
        return 0;
    }
    // A character beyond ASCII draws as the glyphs of its bytes.
    const bool ascii = c < 0x80;
    // A two-byte character such as an accented Latin letter draws as two spaces, so it takes 2 * 6
    // pixels plus twice the spacing.
    return ascii ? font->getCharAdvance(static_cast<int>(c))
                 : font->getTextWidth(juce::String::charToString(c).toRawUTF8());
}

int OvEditText::widthOfFirst(int count) const {
    int width = 0;
    for (int i = 0; i < count && i < text.length(); ++i) {
        width += charAdvance(text[i]);
    }
    return width;
}

int OvEditText::charIndexAt(int x) const {
    const int originX = getTextOrigin().x;
    int before = 0;
    for (int j = 0; j < text.length(); ++j) {
        const int advance = charAdvance(text[j]);
        // A click left of a character's middle puts the caret before it, otherwise after it. With
        // the origin at 0 and advances of 6, x = 2 gives 0 and x = 3 gives 1.
        const bool pastMiddle = originX + before + advance / 2 > x;
        if (pastMiddle) {
            return j;
        }
        before += advance;
    }
    return text.length();
}

bool OvEditText::isInsertableKey(const juce::KeyPress& key) {
    const juce::juce_wchar c = key.getTextCharacter();
    return c >= kFirstTypedChar && c <= kLastTypedChar;
}

void OvEditText::keyName(const juce::KeyPress& key, char (&buffer)[16]) {
    const std::pair<int, const char*> names[] = {
        {juce::KeyPress::backspaceKey, "backspace"}, {juce::KeyPress::tabKey, "tab"},
        {juce::KeyPress::returnKey, "return"},       {juce::KeyPress::escapeKey, "escape"},
        {juce::KeyPress::leftKey, "left"},           {juce::KeyPress::rightKey, "right"},
        {juce::KeyPress::deleteKey, "delete"},
    };
    for (const auto& [code, name] : names) {
        if (key.getKeyCode() == code) {
            OvLogCopy(buffer, name, sizeof buffer);
            return;
        }
    }
    // Other keys are logged as their character, cut to the buffer's size.
    juce::String::charToString(key.getTextCharacter()).copyToUTF8(buffer, sizeof buffer);
}

void OvEditText::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled()) {
        return;
    }
    if (e.getNumberOfClicks() > 1) {
        setSelection(0, text.length());
    } else {
        const int i = charIndexAt(e.x);
        // With Shift the old anchor stays and the selection stretches to the click; without it
        // both ends meet there.
        setSelection(e.mods.isShiftDown() ? anchor : i, i);
    }
    grabKeyboardFocus();
}

void OvEditText::mouseDrag(const juce::MouseEvent& e) {
    if (isEnabled()) {
        setSelection(anchor, charIndexAt(e.x));
    }
}

void OvEditText::paint(juce::Graphics& g) {
    if (font == nullptr) {
        return;
    }
    const juce::Point<int> origin = getTextOrigin();
    if (!hasSelection()) {
        OvStaticText::paint(g);
    } else {
        int x = origin.x;
        for (int j = 0; j < text.length(); ++j) {
            const BitmapFont* glyphFont = isSelected(j) && selectionFont != nullptr ? selectionFont : font;
            // Drawn one character at a time, since the font can change at each. Positions advance
            // by the normal font's widths even for selected glyphs, so selecting does not shift
            // the text.
            glyphFont->drawText(g, x, origin.y, juce::String::charToString(text[j]).toRawUTF8());
            x += charAdvance(text[j]);
        }
    }
    if (focused) {
        g.setColour(juce::Colour(caretPhase ? kCaretLight : kCaretDark));
        g.fillRect(origin.x + widthOfFirst(caret), 0, kCaretWidth, font->getHeight());
    }
}

void OvEditText::deleteSelection() {
    const int start = selStart;
    // With 2 to 4 selected, "abcdef" becomes "abef" and the caret goes to 2.
    setText(text.substring(0, selStart) + text.substring(selEnd));
    placeCaret(start);
}

void OvEditText::insertChar(juce::juce_wchar c) {
    if (hasSelection()) {
        deleteSelection();
    }
    // Read after the deletion above, which moves the caret to where the selection began.
    const int at = caret;
    setText(text.substring(0, at) + juce::String::charToString(c) + text.substring(at));
    placeCaret(at + 1);
}

void OvEditText::moveCaret(int delta, bool extend) {
    resetCaretBlink();
    if (extend) {
        if (!hasSelection()) {
            // A new selection starts at the caret; one that exists keeps its anchor, so it can
            // grow, shrink or flip over it.
            anchor = caret;
        }
        setSelection(anchor, std::clamp(caret + delta, 0, text.length()));
    } else if (hasSelection()) {
        // Without Shift, an arrow key first collapses the selection to the edge on its side and
        // moves no further.
        const int to = delta < 0 ? selStart : selEnd;
        setSelection(to, to);
    } else {
        const int to = std::clamp(caret + delta, 0, text.length());
        setSelection(to, to);
    }
}

bool OvEditText::keyPressed(const juce::KeyPress& key) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        char name[16];
        keyName(key, name);
        OvLogInfo(kOvComponentsTag, "keyPressed: %d (%s)", key.getKeyCode(), name);
    }
    if (!isEnabled()) {
        // Every key counts as handled, here and at the end, so none passes on to a parent
        // component.
        return true;
    }
    const int code = key.getKeyCode();
    const bool shift = key.getModifiers().isShiftDown();
    if (isInsertableKey(key)) {
        insertChar(key.getTextCharacter());
        resetCaretBlink();
    } else if (code == juce::KeyPress::backspaceKey) {
        if (hasSelection()) {
            deleteSelection();
        } else if (caret > 0) {
            const int at = caret - 1;
            setText(text.substring(0, at) + text.substring(caret));
            placeCaret(at);
        }
        resetCaretBlink();
    } else if (code == juce::KeyPress::deleteKey) {
        if (hasSelection()) {
            deleteSelection();
        } else {
            const int at = caret;
            // At the end of the text both parts together are the whole text, so nothing changes.
            setText(text.substring(0, at) + text.substring(at + 1));
            placeCaret(at);
        }
        resetCaretBlink();
    } else if (code == juce::KeyPress::tabKey) {
        // Must come before the focus moves, as `focusLost` does not commit.
        commit();
        moveKeyboardFocusToSibling(!shift);
    } else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey) {
        // Escape commits just as Return does; it does not bring back the earlier value.
        commit();
        if (getCurrentlyFocusedComponent() != nullptr) {
            unfocusAllComponents();
        }
    } else if (code == juce::KeyPress::leftKey) {
        moveCaret(-1, shift);
    } else if (code == juce::KeyPress::rightKey) {
        moveCaret(1, shift);
    }
    repaint();
    return true;
}

void OvEditText::focusGained(FocusChangeType cause) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kOvComponentsTag, "focusGained cause %d this %p", static_cast<int>(cause),
                  static_cast<void*>(this));
    }
    if (cause == focusChangedByTabKey) {
        // Arriving by Tab selects everything, so that typing replaces the value. After a click the
        // selection made in `mouseDown` stays.
        setSelection(0, text.length());
    }
    if (!focused) {
        repaint();
    }
    focused = true;
    // Begins with the light phase, whatever phase the timer had reached.
    caretPhase = true;
}

void OvEditText::focusLost(FocusChangeType cause) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kOvComponentsTag, "focusLost cause %d this %p", static_cast<int>(cause),
                  static_cast<void*>(this));
    }
    // Drops the selection too, so the text is drawn in the normal font again.
    placeCaret(0);
    // This only requests a paint; by the time it happens `focused` is false and no caret is drawn.
    repaint();
    focused = false;
}

void OvEditText::timerCallback() {
    caretPhase = !caretPhase;
    if (focused) {
        repaint();
    }
}
