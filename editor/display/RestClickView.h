#pragma once
/// The scrolling two-channel click display. Each pane shows the last one, two
/// or four seconds of what the restoration chain reported on its channel: the
/// block levels as a green line, each repaired click as a red bar and each
/// crackle region as a yellow bar from the level line down, each onset as a
/// grey line across the pane.
///
/// The audio thread never touches the view. The chain queues its events in one
/// lock-free FIFO per channel; on every tick the view drains them through the
/// processor, keeps them per channel, places them on the wall clock
/// (`highResSeconds`) by the newest event of the last read, drops what has
/// scrolled out and repaints. A jump between the two clocks of more than a
/// quarter second (the host paused, or the chain restarted its clock) starts
/// the channel afresh at the right edge.
///
/// Message thread only; the view takes no lock and is the FIFOs' only reader.

#include "display/AxisMap.h"

#include "blocks/EventFifo.h"
#include "support/RunningStats.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class OvProcessor;
class RestClickEditor;

class RestClickView : public juce::Component, public juce::Timer {
public:
    static constexpr juce::uint32 kLevelColour = 0xff95ff9c;
    static constexpr juce::uint32 kClickColour = 0xffff0000;
    static constexpr juce::uint32 kCrackleColour = 0xffffff00;
    static constexpr juce::uint32 kOnsetColour = 0xff969696;
    static constexpr int kNumChannels = 2;
    /// Events asked for per read; a read that comes back full is repeated.
    static constexpr int kEventsPerRead = 200;
    /// The widest time span: older events are dropped.
    static constexpr float kKeepSeconds = 4.0f;
    /// A larger difference between the wall clock's and the events' advance
    /// since the last read empties the channel.
    static constexpr double kMaxTimeJumpSeconds = 0.25;

    /// Takes the processor from the editor (which always has one) and starts
    /// the timer at the meter-update preference.
    explicit RestClickView(RestClickEditor* editor);
    /// Logs the event and clock statistics at level Info.
    ~RestClickView() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}
    /// Reads the events, drops the old ones, and repaints while any are held.
    void timerCallback() override;

    /// The two channel panes in the view's coordinates; rebuilds both axes.
    void setPaneBounds(juce::Rectangle<int> pane0, juce::Rectangle<int> pane1);
    /// The time axis from the editor's preference: 1, 2 or 4 s (any other
    /// value gives 1 s) up to now, over pane 0's width.
    void updateHorizAxis();
    /// The level axes from the editor's preference: 40 dB, or 80 dB for any
    /// other value than 0, up to 0 dB, over each pane's height.
    void updateVertAxes();
    /// Empties a channel's list and releases its storage.
    void clearChannel(int ch);
    /// An event time of channel ch on the wall clock, in seconds.
    double displayTime(int ch, float t) const;

    // What the view holds, for its owner and for diagnostics.
    const juce::Array<ClickEvent>& getEvents(int ch) const {
        return channels[static_cast<size_t>(ch)].events;
    }
    const AxisMap& getHorizMap() const { return horizMap; }
    const AxisMap& getVertMap(int ch) const { return channels[static_cast<size_t>(ch)].vertMap; }
    int getNumEventsRead() const { return numEventsRead; }
    int getNumEventsFlushed() const { return numEventsFlushed; }
    int getMaxEventsStored() const { return maxEventsStored; }

private:
    /// What the view keeps of one channel.
    struct Channel {
        juce::Rectangle<int> pane;
        AxisMap vertMap;                ///< dB
        juce::Array<ClickEvent> events; ///< oldest first
        double lastEventTime = 0.0;     ///< newest event time of the last read that returned events
        double lastWallTime = 0.0;      ///< the wall clock at that read
    };

    void pullEvents(int ch);
    void pruneEvents(int ch);
    void paintPane(juce::Graphics& g, int ch) const;
    /// Seconds from now, negative into the past.
    float ageOf(int ch, float t) const;

    RestClickEditor* editor;
    OvProcessor* processor;
    std::array<Channel, kNumChannels> channels;
    AxisMap horizMap; ///< seconds, shared by both panes
    double wallNow = 0.0;
    int numEventsRead = 0;
    int numEventsFlushed = 0;
    int maxEventsStored = 0;
    RunningStats offsetStats; ///< wall clock minus the newest event time, per read with events

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RestClickView)
};
