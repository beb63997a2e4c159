#pragma once
/// What the tests of the product's window share: the real artwork installed
/// where the editor reads it, a processor with its editor opened as a host
/// opens it, inside a window that always has the focus, and the user's
/// clicks, drags and menu choices. Message thread.

#include "editor/ModalDriver.h"
#include "editor/widgets/WidgetImages.h"
#include "plugin/PluginFixture.h"

#include "PelEditor.h"

#include "config/PluginIdentity.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editor_test {

/// Runs every message that is already waiting, and those they post before
/// the queue reaches a marker posted now.
inline void DeliverPending() {
    bool reached = false;
    juce::MessageManager::callAsync([&reached] { reached = true; });
    while (!reached) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
}

/// A click on a button as the user makes it: the button flips when it
/// toggles on clicks, then tells its listeners.
inline void Click(juce::Button& button) {
    button.triggerClick();
    DeliverPending();
}

/// A mouse event of a drag from `from` to `to` on `component`.
inline juce::MouseEvent DragEvent(juce::Component& component, juce::Point<float> from,
                                  juce::Point<float> to) {
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), to,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, from, now, 1, false);
}

/// One drag as the user makes it: press near the middle of a knob, move
/// straight up by `pixels` in moves of 4 pixels, release.
inline void DragUp(juce::Component& component, int pixels) {
    const juce::Point<float> start{22.0f, 18.0f};
    const auto above = [&](int dy) { return start.translated(0.0f, -static_cast<float>(dy)); };
    component.mouseDown(DragEvent(component, start, start));
    for (int dy = 4; dy <= pixels; dy += 4) {
        component.mouseDrag(DragEvent(component, start, above(dy)));
    }
    component.mouseUp(DragEvent(component, start, above(pixels)));
}

/// An item of a menu as the user sees it.
struct MenuLine {
    std::string text;
    int id;
    bool enabled;
    bool ticked;
    bool operator==(const MenuLine&) const = default;
};

/// The items of `menu`, its submenus' items after their own line (whose id is 0).
inline std::vector<MenuLine> Lines(const juce::PopupMenu& menu) {
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        lines.push_back({item.text.toStdString(), item.itemID, item.isEnabled, item.isTicked});
    }
    return lines;
}

/// Presses `keys`, each on the menu window that is in front when it comes
/// (a submenu opened by the key before it, or its parent): the first Down
/// highlights the first item that can be chosen, Right opens a submenu at its
/// first item.
inline void PressKeysInMenu(std::vector<int> keys) {
    juce::MessageManager::callAsync([keys = std::move(keys)] {
        for (int key : keys) {
            juce::Component* menu = juce::Component::getCurrentlyModalComponent();
            if (menu == nullptr) {
                ADD_FAILURE() << "no menu open";
                return;
            }
            modal::SendKey(*menu, key);
        }
    });
}

/// The keys that choose the item at `path` (submenu texts, then the item's)
/// in `menu`: items that cannot be chosen, and empty submenus, are passed over.
inline std::vector<int> KeysFor(const juce::PopupMenu& menu, const std::vector<std::string>& path) {
    std::vector<int> keys;
    const juce::PopupMenu* level = &menu;
    for (size_t depth = 0; depth < path.size(); ++depth) {
        int position = 0;
        const juce::PopupMenu* next = nullptr;
        for (juce::PopupMenu::MenuItemIterator it(*level); it.next();) {
            const juce::PopupMenu::Item& item = it.getItem();
            const bool opens =
                item.subMenu != nullptr && juce::PopupMenu::MenuItemIterator(*item.subMenu).next();
            const bool selectable =
                item.isEnabled && (opens || (item.subMenu == nullptr && item.itemID != 0));
            if (!selectable) {
                continue;
            }
            if (item.text.toStdString() == path[depth]) {
                next = item.subMenu.get();
                break;
            }
            ++position;
        }
        // At the top the first Down highlights the first item; a submenu opens on its first.
        const int downs = depth == 0 ? position + 1 : position;
        keys.insert(keys.end(), static_cast<size_t>(downs), juce::KeyPress::downKey);
        const bool last = depth + 1 == path.size();
        keys.push_back(last ? juce::KeyPress::returnKey : juce::KeyPress::rightKey);
        if (!last) {
            EXPECT_NE(next, nullptr) << path[depth] << " opens nothing";
            if (next == nullptr) {
                return {juce::KeyPress::escapeKey};
            }
            level = next;
        }
    }
    return keys;
}

/// Clicks a button that opens a menu, and presses `keys` in the menu.
inline void ClickAndPress(juce::Button& button, std::vector<int> keys) {
    button.triggerClick();
    PressKeysInMenu(std::move(keys));
    DeliverPending();
}

/// Steps waiting for a window: each looks every few milliseconds, on the
/// message thread, for the window it runs on.
class WindowWaits : private juce::Timer {
public:
    static constexpr int kLookMs = 2;
    static constexpr juce::uint32 kGiveUpMs = 10000;

    /// Runs `look` until it returns true.
    static void add(std::function<bool()> look) { new WindowWaits(std::move(look)); }
    /// The steps still waiting when a test ends fail it, and go.
    static void endAll() {
        while (!waiting().empty()) {
            ADD_FAILURE() << "a window that a step waited for never came";
            delete waiting().back();
        }
    }

private:
    explicit WindowWaits(std::function<bool()> l)
        : look(std::move(l)), giveUpAt(juce::Time::getMillisecondCounter() + kGiveUpMs) {
        waiting().push_back(this);
        startTimer(kLookMs);
    }
    ~WindowWaits() override { std::erase(waiting(), this); }
    static std::vector<WindowWaits*>& waiting() {
        static std::vector<WindowWaits*> all;
        return all;
    }
    void timerCallback() override {
        const bool gaveUp = juce::Time::getMillisecondCounter() > giveUpAt;
        if (gaveUp) {
            ADD_FAILURE() << "no modal window of the expected kind";
            if (auto* front = juce::Component::getCurrentlyModalComponent()) {
                front->exitModalState(0);
            }
        }
        stopTimer(); // while the step runs
        if (gaveUp || look()) {
            delete this;
            return;
        }
        startTimer(kLookMs);
    }

    std::function<bool()> look;
    const juce::uint32 giveUpAt;
};

/// Runs `step` on the modal window of type W once one is in front: for a
/// window that opens after a menu or another window closed.
template <class W>
void WhenModal(std::function<void(W&)> step) {
    WindowWaits::add([step = std::move(step)] {
        W* window = modal::FindModal<W>();
        if (window != nullptr) {
            step(*window);
        }
        return window != nullptr;
    });
}

/// Delivers messages until `done` holds, at most `rounds` times.
template <class Done>
bool DeliverUntil(Done&& done, int rounds = 1000) {
    for (int i = 0; i < rounds && !done(); ++i) {
        DeliverPending();
    }
    return done();
}

/// Chooses the n-th item (from 1) of a menu without submenus.
inline void ChooseInMenu(int n) {
    std::vector<int> keys(static_cast<size_t>(n), juce::KeyPress::downKey);
    keys.push_back(juce::KeyPress::returnKey);
    PressKeysInMenu(std::move(keys));
}

inline void DismissMenu() {
    PressKeysInMenu({juce::KeyPress::escapeKey});
}

/// A small window on the display that holds the keyboard focus, so that the
/// process is the application in front, as a host is while the user works in
/// it: a menu of an application in the back closes itself.
class ForegroundWindow : public juce::Component {
public:
    ForegroundWindow() {
        setBounds(0, 0, 8, 8);
        addToDesktop(0);
        setVisible(true);
        // The display maps the window in its own time; focus needs it mapped.
        constexpr int kMaxTries = 2000;
        for (int i = 0; i < kMaxTries && !juce::Process::isForegroundProcess(); ++i) {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
            getPeer()->grabFocus();
        }
        EXPECT_TRUE(juce::Process::isForegroundProcess());
    }
};

class EditorTest : public plug::PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        const juce::File gui = getGuiFile("x").getParentDirectory();
        ASSERT_TRUE(juce::File(PEL_ASSETS_DIR).getChildFile("gui").copyDirectoryTo(gui));
    }

    void TearDown() override {
        WindowWaits::endAll();
        closeEditor();
        processor.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
        PluginTest::TearDown();
    }

    /// The product's processor and its editor, made as a host makes them,
    /// the editor inside `window`.
    PelEditor& open() {
        processor = plug::MakeProcessor();
        return openEditor();
    }
    PelEditor& openEditor() {
        editor.reset(static_cast<PelEditor*>(processor->createEditorIfNeeded()));
        window = std::make_unique<widgets_test::HeadlessWindow>();
        window->setBounds(0, 0, PelEditor::kWidth, PelEditor::kHeight);
        window->addAndMakeVisible(*editor);
        return *editor;
    }
    /// A home without preferences, for the next processor.
    void freshHome() {
        const juce::File folder = root.getChildFile("home");
        folder.deleteRecursively();
        useHome(folder);
    }
    /// As the host closes the window.
    void closeEditor() {
        editor.reset();
        window.reset();
    }

    ForegroundWindow foreground;
    std::unique_ptr<PelProcessor> processor;
    std::unique_ptr<widgets_test::HeadlessWindow> window;
    std::unique_ptr<PelEditor> editor;
};

} // namespace editor_test
