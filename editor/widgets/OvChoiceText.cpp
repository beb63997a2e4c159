/*
 * Keeps three numberings apart: the menu position, the choice id and, in parameter mode, the
 * parameter's value. `currentPosition` turns the current choice into a position, `step` and
 * `showMenu` pick another, and `idAt` turns that back into an id to store or to write to the
 * parameter. Both then end in `changed`, which redraws the text before it notifies. The parameter
 * itself holds the choice in parameter mode; `currentId` serves list mode only.
 */
#include "widgets/OvChoiceText.h"

#include "processor/OvParameter.h"
#include "processor/OvProcessor.h"

OvChoiceText::OvChoiceText(BitmapFont* textFont) : OvStaticText(textFont) {}

OvChoiceText::~OvChoiceText() = default;

void OvChoiceText::setParameter(OvProcessor* owner, int index) {
    processor = owner;
    paramIndex = index;
    refresh();
}

void OvChoiceText::setChoices(const juce::StringArray& texts) {
    choices = texts;
}

void OvChoiceText::setCurrentId(int id) {
    currentId = id;
    refresh();
}

void OvChoiceText::setIdMap(const juce::Array<int>& positionIds) {
    ids = positionIds;
    useIdMap = true;
}

void OvChoiceText::clearIdMap() {
    ids.clear();
    useIdMap = false;
}

void OvChoiceText::setEnabledPositions(const juce::Array<bool>& positionFlags) {
    enabled = positionFlags;
}

OvParameter* OvChoiceText::boundParameter() const {
    return processor != nullptr && paramIndex >= 0 ? processor->getParam(paramIndex) : nullptr;
}

int OvChoiceText::indexOfId(int id) const {
    return useIdMap ? ids.indexOf(id) : id;
}

int OvChoiceText::idAt(int position) const {
    if (!useIdMap) {
        return position;
    }
    return position >= 0 && position < ids.size() ? ids[position] : 0;
}

int OvChoiceText::currentPosition() const {
    if (listMode()) {
        // An id that the map lacks also gives -1, so no menu item is ticked and a step starts from
        // an end.
        return currentId >= 0 ? indexOfId(currentId) : -1;
    }
    const OvParameter* param = boundParameter();
    // Ids count from the parameter's minimum: in a range of 2 to 5, the plain value 4 is id 2.
    return param != nullptr
               ? indexOfId(static_cast<int>(param->getPlainValue()) - static_cast<int>(param->getMinValue()))
               : -1;
}

int OvChoiceText::positionCount() const {
    if (listMode()) {
        return choices.size();
    }
    const OvParameter* param = boundParameter();
    return param != nullptr
               ? static_cast<int>(param->getMaxValue()) - static_cast<int>(param->getMinValue()) + 1
               : 0;
}

bool OvChoiceText::isPositionEnabled(int position) const {
    // Until flags are set every position is disabled, so `step` finds nothing and the menu's items
    // cannot be chosen.
    return position >= 0 && position < enabled.size() && enabled[position];
}

int OvChoiceText::nextEnabled(int from, int delta) const {
    const int count = positionCount();
    // From no position, the first step lands on an end.
    int position = from >= 0 ? from : (delta > 0 ? -1 : count);
    // The starting position is tried last, so if it is the only enabled one the search returns it.
    for (int tried = 0; tried < count; ++tried) {
        // The remainder of a negative number is negative in C++, hence the added count: from 0
        // down among 4 positions, -1 % 4 is -1, and -1 + 4 gives 3.
        position = ((position + delta) % count + count) % count;
        if (isPositionEnabled(position)) {
            return position;
        }
    }
    return -1;
}

float OvChoiceText::normalisedForId(int id) const {
    const OvParameter* param = boundParameter();
    const int span = param != nullptr
                         ? static_cast<int>(param->getMaxValue()) - static_cast<int>(param->getMinValue())
                         : 0;
    // Ids spread evenly over 0 to 1: with a range of 2 to 5 the span is 3, and id 1 gives 1/3. A
    // span of 0 would divide by zero.
    return span > 0 ? static_cast<float>(id) / static_cast<float>(span) : 0.0f;
}

void OvChoiceText::changed() {
    refresh();
    if (notify) {
        sendChangeMessage();
    }
}

void OvChoiceText::step(bool up) {
    // A list with no choice made stays that way under stepping; `setCurrentId` or the menu makes
    // the first choice.
    const bool listWithoutChoice = listMode() && currentId < 0;
    if (listWithoutChoice || (!listMode() && boundParameter() == nullptr)) {
        return;
    }
    const int position = nextEnabled(currentPosition(), up ? 1 : -1);
    if (position < 0) {
        return;
    }
    if (listMode()) {
        currentId = idAt(position);
    } else {
        const OvParameter* param = boundParameter();
        // Adds back the minimum that `currentPosition` took off.
        processor->setParamValue(paramIndex,
                                 static_cast<float>(idAt(position) + static_cast<int>(param->getMinValue())));
    }
    changed();
}

void OvChoiceText::showMenu() {
    const OvParameter* param = boundParameter();
    if (!listMode() && param == nullptr) {
        return;
    }
    const int current = currentPosition();
    juce::PopupMenu menu;
    for (int position = 0; position < positionCount(); ++position) {
        const int id = idAt(position);
        const juce::String itemText = listMode() ? choices[id] : param->getTextWithUnits(normalisedForId(id));
        // In parameter mode the first value without a text ends the menu.
        if (!listMode() && itemText.isEmpty()) {
            break;
        }
        // Item ids are positions plus 1, because the menu returns 0 when it is dismissed; `result
        // - 1` below undoes this.
        menu.addItem(position + 1, itemText, isPositionEnabled(position), position == current);
    }
    const int result = menu.showMenu(
        juce::PopupMenu::Options().withTargetComponent(this).withItemThatMustBeVisible(current + 1));
    if (result <= 0) {
        return;
    }
    if (listMode()) {
        currentId = idAt(result - 1);
    } else {
        processor->setParamNormalized(paramIndex, normalisedForId(idAt(result - 1)));
    }
    changed();
}

void OvChoiceText::refresh() {
    if (listMode()) {
        // With no choice the text already shown stays.
        if (currentId >= 0) {
            setText(choices[currentId]);
        }
    } else if (const OvParameter* param = boundParameter()) {
        setText(param->getTextWithUnits(param->getValue()));
    }
}
