/*
 * Checks that modal loops and popup menus run through a ModalGuard report both their result and
 * whether the guard was destroyed while they ran. Each test posts its driving step before it
 * starts the loop, because the loop call does not return until something ends it. One test covers
 * ordinary results, the other nests three loops and destroys the guard from the innermost.
 */
#include "editor/ModalDriver.h"

#include "ModalGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Found by the test framework beside the type.
static void PrintTo(const ModalGuard::Outcome& o, std::ostream* os) {
    *os << "{result " << o.result << (o.ownerGone ? ", owner gone}" : "}");
}

namespace {

/// A bare window on the desktop, for loops to run on.
struct ProbeWindow : juce::Component {
    // FindModal looks among the desktop's components, so the window has to be added there before
    // WhileModal can find it.
    explicit ProbeWindow(const char* name) : juce::Component(name) {
        setSize(120, 80);
        addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        setVisible(true);
    }
};

// The ids differ from 0, the result of a menu that gives no choice, and from each other, so a
// result of 7 can mean nothing but "First".
juce::PopupMenu TwoItems() {
    juce::PopupMenu menu;
    menu.addItem(7, "First");
    menu.addItem(8, "Second");
    return menu;
}

TEST(ModalGuardTest, WhileTheOwnerLivesTheLoopsGiveTheirResults) {
    ModalGuard guard;
    ProbeWindow window("window");
    modal::WhileModal<ProbeWindow>([](ProbeWindow& w) { w.exitModalState(kModalOk); });
    EXPECT_EQ(guard.runModalLoop(window), (ModalGuard::Outcome{kModalOk, false}));

    // The first item, by the keys a user presses.
    juce::MessageManager::callAsync([] {
        juce::Component* menu = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE(menu, nullptr);
        // Nothing is highlighted when the menu opens, so one Down reaches "First" and Return
        // chooses it.
        modal::SendKey(*menu, juce::KeyPress::downKey);
        modal::SendKey(*menu, juce::KeyPress::returnKey);
    });
    juce::PopupMenu menu = TwoItems();
    EXPECT_EQ(guard.showMenu(menu), (ModalGuard::Outcome{7, false}));

    juce::PopupMenu empty;
    EXPECT_EQ(guard.showMenu(empty), (ModalGuard::Outcome{0, false})) << "an empty menu opens nothing";
    EXPECT_FALSE(guard.watch().ownerGone());
}

TEST(ModalGuardTest, WhenTheOwnerGoesEveryLoopEndsAsCancelledInnermostFirstAndTellsItsCaller) {
    auto guard = std::make_unique<ModalGuard>();
    // The watch is taken while the guard exists and outlives it, so it can still be asked after
    // the reset.
    const ModalGuard::Watch watch = guard->watch();
    ProbeWindow outer("outer");
    std::vector<std::string> returned;
    ModalGuard::Outcome inner;
    ModalGuard::Outcome menuOutcome;

    // Outer window, then a window opened from it, then a menu opened from
    // that: the owner goes while all three run.
    modal::WhileModal<ProbeWindow>([&](ProbeWindow&) {
        ProbeWindow second("second");
        juce::MessageManager::callAsync([&] {
            juce::PopupMenu menu = TwoItems();
            juce::MessageManager::callAsync([&] {
                juce::Component* menuWindow = juce::Component::getCurrentlyModalComponent();
                guard.reset();
                EXPECT_TRUE(watch.ownerGone());
                // The checks are posted, since the loops can return only after this step has.
                juce::Component* const running[] = {menuWindow, &second, &outer};
                for (juce::Component* window : running) {
                    modal::ExpectLoopEnds(*window);
                }
            });
            menuOutcome = guard->showMenu(menu);
            returned.push_back("menu");
        });
        inner = guard->runModalLoop(second);
        returned.push_back("inner");
    });
    const ModalGuard::Outcome outerOutcome = guard->runModalLoop(outer);
    returned.push_back("outer");

    const ModalGuard::Outcome cancelledAndGone{0, true};
    EXPECT_EQ(menuOutcome, cancelledAndGone);
    EXPECT_EQ(inner, cancelledAndGone);
    EXPECT_EQ(outerOutcome, cancelledAndGone);
    EXPECT_EQ(returned, (std::vector<std::string>{"menu", "inner", "outer"}));
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

} // namespace
