#include "ModalGuard.h"

ModalGuard::~ModalGuard() {
    for (auto window = running.rbegin(); window != running.rend(); ++window) {
        if (*window != nullptr) {
            (*window)->exitModalState(0);
        }
    }
}

ModalGuard::Outcome ModalGuard::showMenu(juce::PopupMenu& menu, const juce::PopupMenu::Options& options) {
    auto& modals = *juce::ModalComponentManager::getInstance();
    const int before = modals.getNumModalComponents();
    menu.showMenuAsync(options);
    const bool shown = modals.getNumModalComponents() > before; // an empty menu opens no window
    if (!shown) {
        return {};
    }
    return runModalLoop(*modals.getModalComponent(0));
}

ModalGuard::Outcome ModalGuard::runModalLoop(juce::Component& window) {
    const juce::WeakReference<ModalGuard> self(this);
    running.emplace_back(&window);
    // A menu's window is freed as its loop ends: nothing here touches it after.
    const int result = window.runModalLoop();
    if (self == nullptr) {
        return {0, true};
    }
    running.pop_back();
    return {result, false};
}
