/*
 * Checks stepping through a list of choices in its two modes: on its own, where the widget holds
 * the current id, and bound to a parameter, where a step writes the parameter and the text comes
 * from it. Change messages are asynchronous, so the second test delivers them by hand before
 * counting.
 */
#include "plugin/PluginFixture.h"

#include "processor/PelParamIndex.h"
#include "widgets/OvChoiceText.h"

#include <vector>

namespace {

using namespace plug;

class OvChoiceTextTest : public PluginTest {};

struct ChangeCounter : juce::ChangeListener {
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

TEST_F(OvChoiceTextTest, StepsWrapAtBothEndsAndSkipDisabledPositions) {
    struct Case {
        const char* what;
        std::vector<int> ids; ///< empty: no map
        std::vector<bool> enabled;
        int startId;
        bool up;
        int id;
    };
    // With a map, a step moves through positions and the id is looked up: in {3, 0, 2}, id 3 is at
    // position 0, so up gives id 0 and down wraps to position 2, id 2. With two flags for four
    // choices, up from 1 passes 2 and 3 and lands on 0.
    const Case cases[] = {
        {"up", {}, {true, true, true, true}, 1, true, 2},
        {"over a disabled one", {}, {true, false, true, true}, 0, true, 2},
        {"past the end", {}, {true, true, false, true}, 3, true, 0},
        {"past the start", {}, {false, true, true, true}, 1, false, 3},
        {"positions past the flags are disabled", {}, {true, true}, 1, true, 0},
        {"through the map", {3, 0, 2}, {true, true, true}, 3, true, 0},
        {"through the map, down", {3, 0, 2}, {true, true, true}, 3, false, 2},
        {"none enabled: no change", {}, {false, false, false, false}, 1, true, 1},
    };
    for (const Case& c : cases) {
        OvChoiceText choice(nullptr);
        choice.setChoices({"Zero", "One", "Two", "Three"});
        if (!c.ids.empty()) {
            choice.setIdMap(juce::Array<int>(c.ids.data(), static_cast<int>(c.ids.size())));
        }
        juce::Array<bool> flags;
        for (bool e : c.enabled) {
            flags.add(e);
        }
        choice.setEnabledPositions(flags);
        choice.setCurrentId(c.startId);
        choice.step(c.up);
        EXPECT_EQ(choice.getCurrentId(), c.id) << c.what;
        EXPECT_EQ(choice.getText(), juce::StringArray({"Zero", "One", "Two", "Three"})[c.id]) << c.what;
    }
}

TEST_F(OvChoiceTextTest, InParameterModeAStepSetsTheNextWholeValueAndNotifiesWhenAsked) {
    auto p = MakeProcessor();
    OvChoiceText choice(nullptr);
    choice.setEnabledPositions({true, true});
    choice.setParameter(p.get(), kPelMon);
    ChangeCounter counter;
    choice.addChangeListener(&counter);
    choice.setNotify(true);
    const float start = p->getParamValue(kPelMon);
    choice.step(true);
    // The parameter has two values, 0 and 1, so one step gives the other whichever it starts from.
    EXPECT_EQ(p->getParamValue(kPelMon), 1.0f - start);
    EXPECT_EQ(choice.getText(), p->getParam(kPelMon)->getTextWithUnits(p->getParamNormalized(kPelMon)));
    choice.step(true);
    EXPECT_EQ(p->getParamValue(kPelMon), start) << "wrapped round";
    // Delivers the pending message now, without waiting for the message loop.
    choice.dispatchPendingMessages();
    EXPECT_EQ(counter.count, 1) << "one asynchronous message for the changes so far";
    // The counter is destroyed before the choice, which must not keep a pointer to it.
    choice.removeChangeListener(&counter);
}

} // namespace
