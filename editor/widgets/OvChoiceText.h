#pragma once
/// A text that shows one of several choices and steps through them: either a
/// list of its own texts (list mode) or the whole-number values of a
/// parameter (parameter mode). Menu positions may be mapped to choice ids and
/// enabled one by one; a position past the enabled flags counts as disabled.
/// Stepping wraps at both ends and skips disabled positions. With `notify`
/// set, every change sends an asynchronous change message. Message thread
/// only.

#include "widgets/OvStaticText.h"

class OvProcessor;
class OvParameter;

class OvChoiceText : public OvStaticText, public juce::ChangeBroadcaster {
public:
    explicit OvChoiceText(BitmapFont* font);
    ~OvChoiceText() override;

    /// Parameter mode over parameter `paramIndex` of `processor` (not
    /// owned); an index below 0 is list mode. Then `refresh`.
    void setParameter(OvProcessor* processor, int paramIndex);
    /// List mode's texts; a choice id indexes them.
    void setChoices(const juce::StringArray& texts);
    /// List mode's selection; -1 for none. Then `refresh`.
    void setCurrentId(int id);
    int getCurrentId() const { return currentId; }
    /// The id of each menu position; without a map a position is its own id.
    void setIdMap(const juce::Array<int>& positionIds);
    void clearIdMap();
    /// One flag per menu position.
    void setEnabledPositions(const juce::Array<bool>& positionFlags);
    void setNotify(bool on) { notify = on; }

    /// Moves to the next enabled position up or down; nothing when none is enabled.
    void step(bool up);
    /// Shows the choices as a menu, synchronously, and applies the one chosen.
    void showMenu();
    /// Shows the current choice.
    void refresh();

    /// The position of a choice id; -1 when the map has none.
    int indexOfId(int id) const;
    /// The choice id at a position; 0 past the map.
    int idAt(int position) const;

private:
    bool listMode() const { return paramIndex < 0; }
    OvParameter* boundParameter() const;
    /// The position of the current choice, and how many positions there are.
    int currentPosition() const;
    int positionCount() const;
    bool isPositionEnabled(int position) const;
    /// The first enabled position after `from` going by `delta`, wrapping; -1 when none.
    int nextEnabled(int from, int delta) const;
    /// The parameter's normalised value for the choice id `id`.
    float normalisedForId(int id) const;
    void changed();

    OvProcessor* processor = nullptr;
    int paramIndex = -1;
    juce::StringArray choices;
    int currentId = -1;
    bool useIdMap = false;
    juce::Array<int> ids;
    juce::Array<bool> enabled;
    bool notify = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvChoiceText)
};
