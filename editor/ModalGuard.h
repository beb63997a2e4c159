#pragma once
/// Runs the editor's modal loops (dialogs and synchronous popup menus) so that
/// they survive their owner. A host may close the editor, or remove the
/// plug-in, while a loop runs inside one of the editor's calls: the guard's
/// owner (the editor) is then destroyed under the caller's feet. Destroying
/// the guard ends every loop still running through it, as a cancel (result 0),
/// and each caller learns that its owner is gone.
///
/// Message thread only.
///
/// What a caller does after a loop: when `ownerGone` is set, it returns at once
/// and touches nothing that the owner held, its own members included: the
/// object that ran the loop may be freed. A caller further up, who called
/// something that may run a loop through the guard, takes a `Watch` before the
/// call and asks it afterwards. The host deletes the processor right after
/// the editor, so a processor's operation that runs a loop through its
/// editor's guard also holds a `juce::WeakReference` to the processor.
///
///     const ModalGuard::Outcome outcome = guard.runModalLoop(dialog);
///     if (outcome.ownerGone) {
///         return false;
///     }
///
///     const ModalGuard::Watch watch = editor.getModalGuard().watch();
///     const bool accepted = processor->showPrefsDialog(showLogging);
///     if (watch.ownerGone()) {
///         return;
///     }
///
/// A window run through the guard must outlive the call: its caller holds it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/// What the editor's dialogs leave their modal state with.
enum ModalResult : int { kModalCancel = 0, kModalOk = 1 };

class ModalGuard {
public:
    /// What one loop came to.
    struct Outcome {
        /// The value the window left its modal state with, or the chosen menu
        /// item's id; 0 for cancel, close, a dismissed menu, or a gone owner.
        int result = 0;
        /// The guard was destroyed during the loop.
        bool ownerGone = false;

        bool operator==(const Outcome&) const = default;
    };

    /// Taken before a call that may run a loop through the guard; tells
    /// afterwards whether the guard (and so its owner) still exists.
    class Watch {
    public:
        bool ownerGone() const { return guard == nullptr; }

    private:
        friend class ModalGuard;
        explicit Watch(ModalGuard* g) : guard(g) {}
        juce::WeakReference<ModalGuard> guard;
    };

    ModalGuard() = default;
    /// Ends every loop still running through the guard with 0, innermost
    /// first. The loops return once the message loop has taken the notice.
    ~ModalGuard();

    /// Makes `window` modal when it is not yet, giving it the keyboard focus,
    /// and runs the message loop until it leaves its modal state (or hides).
    Outcome runModalLoop(juce::Component& window);
    /// Shows `menu` and runs the message loop until an item is chosen or the
    /// menu is dismissed.
    Outcome showMenu(juce::PopupMenu& menu, const juce::PopupMenu::Options& options = {});

    Watch watch() { return Watch(this); }

private:
    /// The windows whose loops run through the guard, innermost last.
    std::vector<juce::Component::SafePointer<juce::Component>> running;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ModalGuard)
    JUCE_DECLARE_NON_COPYABLE(ModalGuard)
};
