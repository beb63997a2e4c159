/*
 * Runs a small probe window in a real modal loop to see what the shared handlers make of Return,
 * the close button and any other key. The window passes both events straight to the handlers, the
 * case's action runs while the loop is up, and the loop's result shows which way it ended.
 */
#include "editor/ModalDriver.h"

#include "ModalGuard.h"
#include "dialogs/DialogHandlers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

/// A dialog that takes Return as OK, with the shared handlers.
struct ReturnDialog : juce::DialogWindow {
    ReturnDialog() : juce::DialogWindow("probe", juce::Colours::white, true, true) {
        setSize(200, 100);
        setVisible(true);
    }
    void closeButtonPressed() override { DialogCloseButtonPressed(*this); }
    bool keyPressed(const juce::KeyPress& key) override { return DialogKeyPressed(*this, key); }
};

TEST(DialogHandlersTest, ReturnAcceptsTheCloseButtonCancelsAndOtherKeysPassOn) {
    struct Case {
        const char* name;
        std::function<void(ReturnDialog&)> act;
        int result;
    };
    const Case cases[] = {
        {"Return", [](ReturnDialog& d) { modal::SendKey(d, juce::KeyPress::returnKey); }, kModalOk},
        {"close button", [](ReturnDialog& d) { d.getCloseButton()->triggerClick(); }, kModalCancel},
        {"another key",
         [](ReturnDialog& d) {
             // False means the key was not consumed. The dialog must still be modal then, and the
             // close button is what finally ends the loop.
             EXPECT_FALSE(d.keyPressed(juce::KeyPress('a')));
             EXPECT_TRUE(d.isCurrentlyModal());
             d.getCloseButton()->triggerClick();
         },
         kModalCancel},
    };
    for (const Case& c : cases) {
        ModalGuard guard;
        ReturnDialog dialog;
        modal::WhileModal<ReturnDialog>(c.act);
        EXPECT_EQ(guard.runModalLoop(dialog).result, c.result) << c.name;
    }
}

} // namespace
