#pragma once
/// A window on the desktop that shows a hosted plug-in's editor at the size
/// the editor asks for, as a workstation's plug-in window does, and follows
/// the editor when it resizes itself (a change of interface scale). A plug-in
/// without an editor of its own is shown with the framework's generic one.
/// The window draws its own title bar, so that it looks the same with and
/// without a window manager, and makes itself the active window once it is on
/// the screen, handing the keyboard to the editor, as a window manager does
/// for a window that opens: without one, typed keys would reach no value
/// field. Message thread only.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class EditorWindow : public juce::DocumentWindow, private juce::Timer {
public:
    /// Opens the plug-in's editor in a new window at the top left of the
    /// screen, visible. The plug-in must outlive the window.
    explicit EditorWindow(juce::AudioPluginInstance& plugin);
    /// Deletes the editor before the window.
    ~EditorWindow() override;

    /// Called when the user closes the window; the owner deletes it.
    std::function<void()> onClose;

    /// The editor inside the window: the plug-in's own or the generic one.
    juce::AudioProcessorEditor& Editor() const { return *editor_; }
    /// Whether the plug-in gave an editor of its own.
    bool HasPluginEditor() const { return hasPluginEditor_; }

private:
    void closeButtonPressed() override;
    /// Until the window is active: tries to make it so.
    void timerCallback() override;

    juce::AudioProcessorEditor* editor_ = nullptr; ///< owned by the window as its content
    bool hasPluginEditor_ = false;
    int activateAttempts_ = 0;

    JUCE_DECLARE_NON_COPYABLE(EditorWindow)
};
