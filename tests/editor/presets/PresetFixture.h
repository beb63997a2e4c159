#pragma once
/// What the preset tests share: one open editor's preset side with a real
/// processor, wired as the editor wires it (bank, manager, reload), an editor
/// that records what reaches it, and the user presets file as text.

#include "plugin/PluginFixture.h"

#include "OvEditor.h"
#include "config/PluginIdentity.h"
#include "presets/OvPluginPresetMgr.h"
#include "presets/OvPresetMgr.h"
#include "product/ProductIdentity.h"
#include "product/ProductPresetTable.h"

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace presets {

/// Root may write any file: what the permissions forbid, only a user who is
/// not root is refused (the tests run as one, too).
inline bool IsRoot() {
    return geteuid() == 0;
}

/// Runs `action` with root's ids, as root running the plug-in with a user's
/// home would: in a run as root, or in a run that root started as another
/// user (whose real ids stay root's). False, with nothing run, in a run that
/// cannot take them.
inline bool AsRoot(const std::function<void()>& action) {
    const uid_t user = geteuid();
    const gid_t group = getegid();
    if (user != 0 && (getuid() != 0 || seteuid(0) != 0 || setegid(0) != 0)) {
        return false;
    }
    action();
    if (user != 0 && (setegid(group) != 0 || seteuid(user) != 0)) {
        ADD_FAILURE() << "the user's ids could not be taken back";
    }
    return true;
}

/// An editor that records the values the preset manager pushes, in order,
/// and applies them as the real one does.
class PushRecorder : public OvEditor {
public:
    using OvEditor::OvEditor;
    void setParameter(int index, float plain) override {
        pushes.emplace_back(index, plain);
        OvEditor::setParameter(index, plain);
    }
    void presetChanged(bool firstBank) override { presetChanges.push_back(firstBank); }

    std::vector<std::pair<int, float>> pushes;
    std::vector<bool> presetChanges;
};

/// One editor's presets. Members go in reverse order: the manager before the
/// bank, both before the editor and its processor.
struct Instance {
    std::unique_ptr<PelProcessor> processor;
    std::unique_ptr<PushRecorder> editor;
    std::unique_ptr<OvPresetMgr> bank;
    std::unique_ptr<OvPluginPresetMgr> mgr;

    /// The processor's plain values, in index order.
    std::vector<float> values() const {
        std::vector<float> out;
        for (int i = 0; i < processor->getNumParams(); ++i) {
            out.push_back(processor->getParamValue(i));
        }
        return out;
    }
    /// The active set's values.
    std::vector<float> activeValues() const {
        const PresetRecord* set = mgr->getActiveSet();
        return {set->values, set->values + set->numparam};
    }
    /// What the editor's poll does for every parameter that changed.
    void poll() const {
        for (int i = 0; i < processor->getNumParams(); ++i) {
            mgr->setParam(i, processor->getParamValue(i), true);
        }
    }
    /// The user presets' names, in order.
    std::vector<std::string> userNames() const {
        juce::StringArray names;
        bank->getUserPresetNames(names);
        std::vector<std::string> out;
        for (const juce::String& name : names) {
            out.push_back(name.toStdString());
        }
        return out;
    }
    std::string shownName() const { return mgr->getActiveSetName(); }
};

/// A processor (a new one when none is given) with its editor's preset side,
/// the user presets reloaded.
inline Instance Open(std::unique_ptr<PelProcessor> processor = nullptr) {
    Instance in;
    in.processor = processor ? std::move(processor) : plug::MakeProcessor();
    in.editor = std::make_unique<PushRecorder>(in.processor.get());
    in.bank = OvPresetMgr::makeProductBank(kProductPresetTable);
    in.mgr = OvPluginPresetMgr::create(in.editor.get());
    in.mgr->addBank(in.bank.get());
    in.mgr->reloadUserPresets();
    in.editor->pushes.clear();
    in.editor->presetChanges.clear();
    return in;
}

/// The factory presets' values.
inline std::vector<float> FactoryValues(int index) {
    const FactoryPreset& preset = kProductPresetTable.presets[index];
    return {preset.values, preset.values + kProductPresetTable.numValues};
}

inline constexpr int kNumFactory = 5;
inline constexpr int kVinylClean = 0;
inline constexpr int kClicks = 3;
inline constexpr int kCrackle = 4;

class PresetTest : public plug::PluginTest {
protected:
    static juce::File presetsFile() { return getUserPresetsFile(kProductName); }
    static void writePresets(const std::string& text) {
        ASSERT_TRUE(presetsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE(presetsFile().replaceWithData(text.data(), text.size()));
    }
    /// The file's bytes as they are on disk.
    static std::string presetsText() {
        juce::MemoryBlock bytes;
        presetsFile().loadFileAsData(bytes);
        return {static_cast<const char*>(bytes.getData()), bytes.getSize()};
    }
    /// Lets the framework deliver the change messages posted so far.
    static void deliverChangeMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }
};

/// Another program writes `text` into `target`, in a process of its own,
/// from a copy at `scratch`.
inline void WriteFromAnotherProcess(const juce::File& scratch, const juce::File& target,
                                    const std::string& text) {
    ASSERT_TRUE(scratch.replaceWithData(text.data(), text.size()));
    juce::ChildProcess writer;
    ASSERT_TRUE(writer.start(juce::StringArray{"cp", scratch.getFullPathName(), target.getFullPathName()}));
    ASSERT_TRUE(writer.waitForProcessToFinish(10000));
    ASSERT_EQ(writer.getExitCode(), 0u);
}

/// A header as the writer makes it.
inline std::string Header(const std::string& name, const std::string& plug = "Pellago 6", int numparam = 11) {
    return "preset name = \"" + name + "\", plug = " + plug +
           ", version = 604, numparam = " + std::to_string(numparam) + "\n";
}

/// Factory preset values as the writer writes them.
inline const std::string kVinylCleanRows = "1 0 1 6 1 1\n24 0 9 0 0\n";
inline const std::string kClicksRows = "1 0 1 6 1 0\n24 0 9 0 0\n";

} // namespace presets
