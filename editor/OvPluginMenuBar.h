#pragma once
/// The tool bar across the top of the editor: bypass, undo, copy between the
/// two parameter sets, the A and B set selectors, the previous and the next
/// preset, the current preset's name, the preset menu and the tools menu. It
/// paints nothing of its own (the editor's panel shows through its gaps) and
/// does all its work through the editor's preset manager and the manager's
/// first bank. Every 100 ms it turns recent edits into the "*" mark of the
/// name, or back into a preset's name.
///
/// Every button flips its toggle state when clicked; the handlers then set
/// the state they want. Set A and set B behave as radio buttons; undo, copy,
/// previous and next never stay on; bypass shows "Pellago Enable" inverted.
///
/// The menus and dialogs run through the editor's modal guard, and a file
/// chooser belongs to the tool bar: the host may close the editor while one
/// is open, which ends it as cancelled and leaves nothing to call back. A
/// save, export or import that fails is told to the user in a message; the
/// presets in memory are then as they were. So is an import that took only
/// the presets before the damage in a file.
///
/// Message thread only.

#include "PelEditorLayout.h"
#include "widgets/BitmapFont.h"
#include "widgets/ImageStrip.h"
#include "widgets/OvImageButton.h"
#include "widgets/OvPresetMenuButton.h"
#include "widgets/OvStaticText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class OvEditor;
class OvPluginPresetMgr;
class OvProcessor;
struct PresetFileResult;

class OvPluginMenuBar : public juce::Component, public juce::Button::Listener, public juce::Timer {
public:
    static constexpr int kTimerMs = 100;
    static constexpr int kNumButtons = 9;

    /// The parts of the tool bar, left to right.
    enum Element : int {
        kBypass = 0,
        kUndo = 1,
        kCopy = 2,
        kSetA = 3,
        kSetB = 4,
        kPrevious = 5,
        kPresetName = 6,
        kNext = 7,
        kPresetMenu = 8,
        kTools = 9,
        kNumElements = 10,
    };
    // Each part's image, place and frames are the window layout's, in this order.
    static_assert(kToolBarLayout.size() == kNumElements && kPresetNameElement == kPresetName);

    /// The item ids of the preset menu: each preset its index + 1, however
    /// many presets there are, and the commands below zero, where no preset's
    /// id can reach (0 is a dismissed menu).
    enum PresetMenuId : int {
        kSaveAsId = -1000,
        kSaveId = -1001,
        kImportId = -1002,
        kExportId = -1003,
        kPresetManagerId = -1004,
    };
    enum ToolsMenuId : int { kAboutId = 1, kManualId = 2, kPrefsId = 3 };

    /// The manager, the editor and the font are not owned; the manager is not
    /// null once the editor is complete. Set A starts on; the timer starts.
    OvPluginMenuBar(OvPluginPresetMgr* presetMgr, OvEditor* editor, BitmapFont* font);
    ~OvPluginMenuBar() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    /// The banks checked for edits, and the active set's name shown.
    void timerCallback() override;

    /// Without notification; the editor's poll shows "Pellago Enable" 0 as on.
    void setBypassToggle(bool on);

    /// The preset menu as it is now: the factory and the user presets, the
    /// current one ticked unless modified, then the file commands.
    juce::PopupMenu makePresetMenu() const;
    static juce::PopupMenu makeToolsMenu();
    // What the menus run. Each returns at once when the host closed the
    // editor during a menu, a dialog or a message it opened.
    void doPresetButton();
    void presetMenuCallback(int result);
    void doToolsButton();
    void toolsMenuCallback(int result);
    void doImportPresets();
    void doExportPresets();
    void doAbout();
    void doOpenManual();
    void doPrefs();

    OvImageButton& getButton(Element element) { return *buttons[static_cast<size_t>(element)]; }
    OvStaticText& getPresetName() { return presetName; }

private:
    /// What a button does, and the line it logs (the menus log their own).
    struct ButtonAction {
        Element element;
        const char* logLine;
        bool momentary; ///< set off again after it acted
        void (OvPluginMenuBar::*run)();
    };
    static const std::array<ButtonAction, kNumButtons> kButtonActions;

    // The buttons that act at once.
    void doBypassButton();
    void doUndoButton();
    void doCopyButton();
    void doBankAButton();
    void doBankBButton();
    void doLeftArrowButton();
    void doRightArrowButton();
    /// Set A or set B becomes the active one; clicking the active one keeps it on.
    void selectSet(int set);
    /// Opens `menu` under the button and gives `chosen` the item picked (0 for
    /// none), unless the host closed the editor meanwhile.
    void runMenu(juce::PopupMenu menu, juce::Button& under, void (OvPluginMenuBar::*chosen)(int));
    /// Tells the user of a failure, or of what a success had to leave out;
    /// false when the owner went during the message.
    bool report(const PresetFileResult& result);
    /// The user presets file read again when another program saved it, and
    /// what a read of it found wrong told; false when the owner went during
    /// the message.
    bool readPresetsAgain();
    /// Opens the chooser of Import or Export, which ends with the tool bar;
    /// a chosen file goes to `chosen`.
    void launchChooser(const char* title, int chooserFlags,
                       void (OvPluginMenuBar::*chosen)(const juce::File&));
    void importFrom(const juce::File& file);
    void exportTo(const juce::File& file);

    const std::array<ToolBarElement, kNumElements>* const layoutTable;
    OvPluginPresetMgr* const presetMgr;
    OvEditor* const editor;
    OvProcessor* const processor;
    std::array<ImageStrip, kNumElements> strips; ///< one per button; none for the name
    BitmapFont* const font;
    OvStaticText presetName;
    OvImageButton bypassButton{{}};
    OvImageButton undoButton{{}};
    OvImageButton copyButton{{}};
    OvImageButton setAButton{{}};
    OvImageButton setBButton{{}};
    OvImageButton previousButton{{}};
    OvImageButton nextButton{{}};
    OvPresetMenuButton presetButton{{}};
    OvImageButton toolsButton{{}};
    /// Each element's button, in table order; null for the name.
    const std::array<OvImageButton*, kNumElements> buttons;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvPluginMenuBar)
};
