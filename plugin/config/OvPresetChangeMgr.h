#pragma once
/// The process-wide broadcaster through which the instances of a loaded
/// module keep the user presets file in step: an instance that saved the file
/// posts a change message, and the preset manager of every open editor
/// listens and reloads. Broadcasts on the message thread.

#include <juce_events/juce_events.h>

class OvPresetChangeMgr : public juce::ChangeBroadcaster {};

class PelPresetChangeMgr : public OvPresetChangeMgr {};
