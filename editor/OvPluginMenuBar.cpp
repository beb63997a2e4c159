/*
 * Draws the editor's tool bar and turns its clicks into calls on the preset manager. A click
 * enters through buttonClicked, which finds the button's row in a static table and runs that row's
 * handler; a timer separately keeps the preset name current. The two menu handlers go through
 * runMenu, which blocks in a modal loop and then passes the picked id to a callback. The tool bar
 * can be deleted inside such a loop, so code that follows one asks a local outcome or watch before
 * it touches a member. Tables, images and buttons are all indexed by Element, and their orders
 * must agree.
 */
#include "OvPluginMenuBar.h"

#include "LayoutRectangle.h"
#include "ModalGuard.h"
#include "OvEditor.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/SaveAsDialog.h"
#include "presets/OvPluginPresetMgr.h"
#include "presets/OvPresetMgr.h"
#include "presets/PresetFileResult.h"

#include "config/OvProcessorConfig.h"
#include "config/PluginIdentity.h"
#include "processor/OvProcessor.h"
#include "support/OvLog.h"

namespace {

constexpr const char* kTag = "OvPluginMenuBar";

// The text goes in as an argument of "%s", so a percent sign in it is printed and not read as a
// format.
void logInfo(const char* line) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "%s", line);
    }
}

// makeToolsMenu numbers these from kAboutId upwards, so their order must stay that of ToolsMenuId:
// "About" gets 1, "Open User Manual" 2 and "Preferences" 3. A new item needs its id at the same
// place and a case in toolsMenuCallback.
constexpr const char* kToolsItems[] = {"About", "Open User Manual", "Preferences"};

/// The title of the message that tells how a file operation went wrong.
constexpr const char* kFailureTitle = "Presets";

} // namespace

// clang-format off
const std::array<OvPluginMenuBar::ButtonAction, OvPluginMenuBar::kNumButtons> OvPluginMenuBar::kButtonActions = {{
    {kBypass, "doBypassButton", false, &OvPluginMenuBar::doBypassButton},
    {kUndo, "doUndoButton", true, &OvPluginMenuBar::doUndoButton},
    {kCopy, "doCopyButton", true, &OvPluginMenuBar::doCopyButton},
    {kSetA, "doBankAButton", false, &OvPluginMenuBar::doBankAButton},
    {kSetB, "doBankBButton", false, &OvPluginMenuBar::doBankBButton},
    {kPrevious, "doLeftArrowButton", true, &OvPluginMenuBar::doLeftArrowButton},
    {kNext, "doRightArrowButton", true, &OvPluginMenuBar::doRightArrowButton},
    {kPresetMenu, nullptr, false, &OvPluginMenuBar::doPresetButton},
    {kTools, nullptr, false, &OvPluginMenuBar::doToolsButton},
}};
// clang-format on

OvPluginMenuBar::OvPluginMenuBar(OvPluginPresetMgr* presetMgr_, OvEditor* editor_, BitmapFont* font_)
    : layoutTable(&kToolBarLayout), presetMgr(presetMgr_), editor(editor_),
      processor(editor_->getOvProcessor()), font(font_),
      presetName(font), buttons{&bypassButton,   &undoButton, &copyButton, &setAButton,   &setBButton,
                                &previousButton, nullptr,     &nextButton, &presetButton, &toolsButton} {
    presetName.setHorizontalJustify(OvStaticText::kJustifyCentre);
    presetName.setVerticalJustify(OvStaticText::kJustifyCentre);
    // A name longer than the field ends in "..." rather than losing both ends.
    presetName.setTruncate(true);

    // One index serves the layout table, the buttons and the strips. Slot 6 is the preset name:
    // its button is null and its strip stays unloaded.
    for (size_t e = 0; e < layoutTable->size(); ++e) {
        OvImageButton* button = buttons[e];
        if (button == nullptr) {
            addAndMakeVisible(presetName);
            continue;
        }
        const ToolBarElement& row = (*layoutTable)[e];
        strips[e].load(getGuiFile(row.asset), 1, row.frames);
        addAndMakeVisible(button);
        button->addListener(this);
        button->setImageStrip(&strips[e]);
        // JUCE flips the state before it calls the listener, so each handler starts from the state
        // after the click.
        button->setClickingTogglesState(true);
    }
    // The menus open on the press.
    presetButton.setTriggeredOnMouseDown(true);
    toolsButton.setTriggeredOnMouseDown(true);

    // Without notification, since a notified change would arrive at buttonClicked as if the user
    // had chosen set A.
    setAButton.setToggleState(true, juce::dontSendNotification); // a new manager's active set
    // The name field is still empty here and is filled by the first tick. That tick comes through
    // the message loop, so it finds the bank which the editor adds after building the tool bar.
    startTimer(kTimerMs);
}

OvPluginMenuBar::~OvPluginMenuBar() {
    stopTimer();
    // An open chooser closes with its owner and calls nothing back.
    fileChooser.reset();
}

// The boxes come from the table alone. The tool bar's own size plays no part, so a larger tool bar
// does not spread its buttons.
void OvPluginMenuBar::resized() {
    for (size_t e = 0; e < layoutTable->size(); ++e) {
        const ToolBarElement& row = (*layoutTable)[e];
        // The cast gives both arms of the choice one type; the null slot stands for the name
        // field.
        juce::Component* part =
            buttons[e] != nullptr ? static_cast<juce::Component*>(buttons[e]) : &presetName;
        part->setBounds(rectangle(row.box));
    }
}

// Called when the enable parameter changes. A notification would run doBypassButton and send the
// change back to the manager as a new request.
void OvPluginMenuBar::setBypassToggle(bool on) {
    bypassButton.setToggleState(on, juce::dontSendNotification);
}

// ---------------------------------------------------------------------------
// The buttons

void OvPluginMenuBar::buttonClicked(juce::Button* button) {
    // The row's element picks the button, not the row's position: the name has no row, so kNext is
    // row 6 but element 7. No row names kPresetName, therefore the button found is not null.
    for (const ButtonAction& action : kButtonActions) {
        OvImageButton* own = buttons[static_cast<size_t>(action.element)];
        if (own != button) {
            continue;
        }
        // The two menu rows carry no line because their handlers are public and log for
        // themselves, also when called directly.
        if (action.logLine != nullptr) {
            logInfo(action.logLine);
        }
        (this->*action.run)();
        // A menu's handler may have outlived the tool bar: only the momentary
        // buttons, which open nothing, are touched afterwards.
        if (action.momentary) {
            own->setToggleState(false, juce::dontSendNotification);
        }
        // The rows are static data, so the test of the momentary flag holds even when the
        // handler's menu ended with the tool bar deleted.
        return;
    }
}

void OvPluginMenuBar::doBypassButton() {
    // The button keeps the state the click gave it.
    presetMgr->setBypass(bypassButton.getToggleState());
}

void OvPluginMenuBar::doUndoButton() {
    presetMgr->Undo();
}

void OvPluginMenuBar::doCopyButton() {
    presetMgr->copyActiveToOther();
}

void OvPluginMenuBar::doBankAButton() {
    selectSet(kPresetSetA);
}

void OvPluginMenuBar::doBankBButton() {
    selectSet(kPresetSetB);
}

// Makes two independent toggles act as a radio pair. With B active, a click on A selects set A in
// the manager and then switches B's button off.
void OvPluginMenuBar::selectSet(int set) {
    OvImageButton& chosen = set == kPresetSetA ? setAButton : setBButton;
    OvImageButton& other = set == kPresetSetA ? setBButton : setAButton;
    // Set before the test below: a click on the button of the active set has just flipped it off,
    // and this puts it back on.
    chosen.setToggleState(true, juce::dontSendNotification);
    // Already active: the manager is not called, so clicking A twice does not select set A a
    // second time.
    if (presetMgr->getActiveSetIndex() == set) {
        return;
    }
    if (set == kPresetSetA) {
        presetMgr->selectSetA();
    } else {
        presetMgr->selectSetB();
    }
    other.setToggleState(false, juce::dontSendNotification);
}

void OvPluginMenuBar::doLeftArrowButton() {
    presetMgr->previousPreset();
}

void OvPluginMenuBar::doRightArrowButton() {
    presetMgr->nextPreset();
}

// The banks are checked before the name is read, so a mark that this check adds or removes shows
// in the same tick.
void OvPluginMenuBar::timerCallback() {
    presetMgr->updateBanks();
    const juce::String name = juce::String::fromUTF8(presetMgr->getActiveSetName());
    // Most ticks end here; the log line and the new text come only with a real change, not ten
    // times a second.
    if (name == presetName.getText()) {
        return;
    }
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "preset name changing from %s to %s", presetName.getText().toRawUTF8(),
                  name.toRawUTF8());
    }
    presetName.setText(name);
}

// ---------------------------------------------------------------------------
// The preset menu

juce::PopupMenu OvPluginMenuBar::makePresetMenu() const {
    // Only the first bank feeds the menu. Without one the menu has no items at all, not even the
    // file commands.
    const OvPresetMgr* bank = presetMgr->getBank(0);
    juce::PopupMenu menu;
    if (bank == nullptr) {
        return menu;
    }
    // -1 equals no preset's index, so nothing is ticked for a modified bank or one without a
    // current preset.
    const int ticked = bank->isModified() || !bank->hasCurrentPreset() ? -1 : bank->getCurrentIndex();
    const int numFactory = bank->getNumFactoryPresets();
    // User presets continue the numbering of the factory ones. With 20 factory presets the third
    // user preset has index 22 and item id 23, and presetMenuCallback subtracts the 1 again.
    const auto presetList = [ticked](const juce::StringArray& names, int firstIndex) {
        juce::PopupMenu list;
        for (int i = 0; i < names.size(); ++i) {
            const int index = firstIndex + i;
            list.addItem(index + 1, names[i], true, index == ticked);
        }
        return list;
    };
    juce::StringArray factoryNames;
    juce::StringArray userNames;
    bank->getFactoryPresetNames(factoryNames);
    bank->getUserPresetNames(userNames);
    menu.addSubMenu("Factory", presetList(factoryNames, 0));
    menu.addSubMenu("User", presetList(userNames, numFactory));

    // "Save" is listed but greyed out unless the current preset can be saved and has edits. "Save
    // As..." stays available in either case.
    const bool canSave = presetMgr->canSaveCurrentPreset() && presetMgr->isFirstBankModified();
    menu.addItem(kSaveAsId, "Save As...");
    menu.addItem(kSaveId, "Save", canSave);
    menu.addItem(kImportId, "Import...");
    menu.addItem(kExportId, "Export...");
    menu.addItem(kPresetManagerId, "User Preset Manager", bank->getNumUserPresets() > 0);
    return menu;
}

void OvPluginMenuBar::doPresetButton() {
    logInfo("doPresetButton");
    // False means that the editor closed during the message, so not even presetButton may be
    // touched.
    if (!readPresetsAgain()) {
        return;
    }
    // The items are the presets at their places now: another instance's
    // save is taken in once the choice is made.
    const OvPluginPresetMgr::ReloadHold hold = presetMgr->holdReloads();
    // The menu is built under the hold, which lasts until this method returns. It thus also covers
    // the callback that turns the picked id back into an index.
    runMenu(makePresetMenu(), presetButton, &OvPluginMenuBar::presetMenuCallback);
}

bool OvPluginMenuBar::readPresetsAgain() {
    // The order matters: the notice taken next is the one that this reload may have left. Without
    // a notice, report returns true at once.
    presetMgr->reloadUserPresetsIfChanged();
    // Before the list that lacks what the damage hides.
    return report(presetMgr->takeLoadNotice());
}

// The callback also runs with 0 for a dismissed menu, because it is the callback that switches the
// button's toggle off again.
void OvPluginMenuBar::runMenu(juce::PopupMenu menu, juce::Button& under,
                              void (OvPluginMenuBar::*chosen)(int)) {
    const ModalGuard::Outcome outcome =
        editor->getModalGuard().showMenu(menu, juce::PopupMenu::Options().withTargetComponent(&under));
    // The outcome is a local value and can be read when the tool bar is gone; the call below needs
    // the tool bar alive.
    if (outcome.ownerGone) {
        return;
    }
    (this->*chosen)(outcome.result);
}

void OvPluginMenuBar::presetMenuCallback(int result) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "presetMenuCallback %d", result);
    }
    // Taken before anything opens a dialog and kept on the stack, so it can still be asked once
    // this object and its editor pointer are gone.
    const ModalGuard::Watch watch = editor->getModalGuard().watch();
    const bool isPreset = result >= 1;
    if (isPreset) {
        presetMgr->selectPreset(result - 1); // the current one loads again
    }
    // A preset's id is positive and matches no case: it takes the default branch and goes on to
    // release the button.
    switch (result) {
    case kSaveAsId: {
        juce::String name;
        const bool confirmed = showSaveAsDialog(editor->getModalGuard(), name);
        // The watch is asked first, so the manager is not touched after the owner went. A
        // cancelled dialog saves nothing and still releases the button. So does a failed save,
        // since report returns false only for a closed editor.
        if (watch.ownerGone() || (confirmed && !report(presetMgr->saveAsUserPreset(name)))) {
            return;
        }
        break;
    }
    case kSaveId:
        if (!report(presetMgr->saveCurrentUserPreset())) {
            return;
        }
        break;
    case kImportId:
        // Returns while the chooser is still open, so the button is released before a file is
        // chosen.
        doImportPresets();
        break;
    case kExportId:
        doExportPresets();
        break;
    case kPresetManagerId: {
        // Brings the user presets up to date before the manager dialog works on them; a notice may
        // close the editor here too.
        if (!readPresetsAgain()) {
            return;
        }
        OvPresetMgr* bank = presetMgr->getBank(0);
        const PresetFileResult edited =
            bank != nullptr ? bank->runPresetManager() : PresetFileResult::success();
        // The edit ran a dialog, so the watch comes before report, which itself needs the editor.
        // A missing bank counts as a success without a message.
        if (watch.ownerGone() || !report(edited)) {
            return;
        }
        break;
    }
    default:
        break; // a dismissed menu
    }
    presetButton.setToggleState(false, juce::dontSendNotification);
}

// The answer tells whether the tool bar still exists, not whether the operation worked: a failure
// that the user has read returns true. An empty message opens no window.
bool OvPluginMenuBar::report(const PresetFileResult& result) {
    if (result.message.isEmpty()) {
        return true;
    }
    juce::AlertWindow message(kFailureTitle, result.message, juce::MessageBoxIconType::WarningIcon);
    message.addButton("OK", kModalOk, juce::KeyPress(juce::KeyPress::returnKey),
                      juce::KeyPress(juce::KeyPress::escapeKey));
    message.setDescription(result.message); // what a screen reader reads
    message.setAlwaysOnTop(true);
    // Nothing of this object is read once the loop has ended; only the returned outcome is.
    return !editor->getModalGuard().runModalLoop(message).ownerGone;
}

// ---------------------------------------------------------------------------
// Import and export

void OvPluginMenuBar::doImportPresets() {
    launchChooser("Select file to open",
                  juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                  &OvPluginMenuBar::importFrom);
}

void OvPluginMenuBar::doExportPresets() {
    launchChooser("Save file as",
                  juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                      juce::FileBrowserComponent::warnAboutOverwriting,
                  &OvPluginMenuBar::exportTo);
}

// Storing the new chooser destroys one left from an earlier call, so the tool bar has at most one.
// The object must outlive this method, as the launch returns at once.
void OvPluginMenuBar::launchChooser(const char* title, int chooserFlags,
                                    void (OvPluginMenuBar::*chosen)(const juce::File&)) {
    // The chooser runs on its own while the editor goes on; it belongs to the
    // tool bar, which closes it when the host closes the editor.
    fileChooser = std::make_unique<juce::FileChooser>(title, juce::File(), juce::String());
    fileChooser->launchAsync(chooserFlags, [self = juce::Component::SafePointer<OvPluginMenuBar>(this),
                                            chosen](const juce::FileChooser& chooser) {
        const juce::File file = chooser.getResult();
        // The pointer turns null when the tool bar is deleted, and a cancelled chooser gives an
        // empty File. Either way nothing is called.
        if (self != nullptr && file != juce::File()) {
            (self.getComponent()->*chosen)(file);
        }
    });
}

void OvPluginMenuBar::importFrom(const juce::File& file) {
    // The answer of report can be dropped, because nothing here runs after the message.
    report(presetMgr->importPresetFile(file.getFullPathName()));
}

void OvPluginMenuBar::exportTo(const juce::File& file) {
    report(presetMgr->writePresetFile(file.getFullPathName()));
}

// ---------------------------------------------------------------------------
// The tools menu

juce::PopupMenu OvPluginMenuBar::makeToolsMenu() {
    juce::PopupMenu menu;
    int id = kAboutId;
    for (const char* item : kToolsItems) {
        menu.addItem(id++, item);
    }
    return menu;
}

void OvPluginMenuBar::doToolsButton() {
    logInfo("doToolsButton");
    runMenu(makeToolsMenu(), toolsButton, &OvPluginMenuBar::toolsMenuCallback);
}

void OvPluginMenuBar::toolsMenuCallback(int result) {
    const ModalGuard::Watch watch = editor->getModalGuard().watch();
    switch (result) {
    case kAboutId:
        doAbout();
        break;
    case kManualId:
        doOpenManual();
        break;
    case kPrefsId:
        doPrefs();
        break;
    default:
        break; // a dismissed menu
    }
    // One test covers all the branches: the about box and the preferences may both end with the
    // editor closed.
    if (watch.ownerGone()) {
        return;
    }
    toolsButton.setToggleState(false, juce::dontSendNotification);
}

void OvPluginMenuBar::doAbout() {
    logInfo("doAbout");
    runAboutBox(editor->getModalGuard(), processor); // the caller looks whether the editor is still there
}

void OvPluginMenuBar::doOpenManual() {
    logInfo("doOpenManual");
    const juce::File manual = processor->getConfig()->getManualFile();
    // A manual that is not on disk leads to no message; the menu item then does nothing visible.
    if (manual.existsAsFile()) { // not when it has no path
        manual.startAsProcess();
    }
}

void OvPluginMenuBar::doPrefs() {
    logInfo("doPrefs");
    // Alt as the last key or mouse event found it: held while choosing the item.
    const bool showLogging = juce::ModifierKeys::getCurrentModifiers().isAltDown();
    const ModalGuard::Watch watch = editor->getModalGuard().watch();
    // The Alt key was read before this call, since the dialog handles further key events that
    // would change the answer.
    const bool accepted = processor->showPrefsDialog(showLogging);
    // The caller holds a watch of its own and makes the same test again after this return.
    if (watch.ownerGone()) {
        return;
    }
    if (accepted) {
        editor->applyPrefs();
    }
}
