/*
 * Each timer tick reads the clock once into wallNow, drains both channels' queues, drops old
 * events and asks for a repaint while any are left. Painting then places the events by their age
 * against that same wallNow. The pair lastEventTime and lastWallTime, set together after a read,
 * ties a channel's event times to the wall clock. The axis maps turn ages and levels into
 * positions and must be rebuilt when the panes or the editor's axis preferences change.
 */
#include "display/RestClickView.h"

#include "RestClickEditor.h"
#include "display/highResSeconds.h"

#include "processor/OvProcessor.h"
#include "support/OvLog.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <span>

namespace {

constexpr const char* kTag = "RestClickView";

/// The time spans of the horizontal-axis preference 0, 1, 2; seconds.
constexpr float kSpanSeconds[] = {1.0f, 2.0f, 4.0f};
constexpr float kNarrowLevelSpanDb = 40.0f; ///< level-axis preference 0
constexpr float kWideLevelSpanDb = 80.0f;   ///< any other value
constexpr float kLevelLineThickness = 1.5f; ///< pixels

} // namespace

RestClickView::RestClickView(RestClickEditor* editor_) : editor(editor_), processor(editor_->getProcessor()) {
    startTimer(processor->getPrefMeterUpdateMsec());
}

RestClickView::~RestClickView() {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "numEventsRead %d numEventsFlushed %d maxEventsStored %d", numEventsRead,
                  numEventsFlushed, maxEventsStored);
        OvLogInfo(kTag, "time offset stats: count %d min %g max %g avg %g std %g",
                  RunningStatsCount(&offsetStats), RunningStatsMin(&offsetStats),
                  RunningStatsMax(&offsetStats), RunningStatsMean(&offsetStats),
                  RunningStatsStdDev(&offsetStats));
    }
    for (int ch = 0; ch < kNumChannels; ++ch) {
        clearChannel(ch);
    }
    // Timer callbacks run on this same thread, so none can come between the clearing above and
    // this stop.
    stopTimer();
}

void RestClickView::setPaneBounds(juce::Rectangle<int> pane0, juce::Rectangle<int> pane1) {
    channels[0].pane = pane0;
    channels[1].pane = pane1;
    updateHorizAxis();
    updateVertAxes();
}

void RestClickView::updateHorizAxis() {
    const int choice = editor->getClickHorizAxis();
    const bool known = choice >= 0 && choice < static_cast<int>(std::size(kSpanSeconds));
    const float span = kSpanSeconds[known ? static_cast<size_t>(choice) : 0];
    horizMap.set(-span, 0.0f, channels[0].pane.getWidth());
}

void RestClickView::updateVertAxes() {
    const float span = editor->getClickVertAxis() == 0 ? kNarrowLevelSpanDb : kWideLevelSpanDb;
    for (Channel& c : channels) {
        c.vertMap.set(-span, 0.0f, c.pane.getHeight());
    }
}

void RestClickView::clearChannel(int ch) {
    channels[static_cast<size_t>(ch)].events.clear();
}

// The newest event of the last read lands on the wall time of that read, and the others keep their
// distance from it: with lastEventTime 12.0 and lastWallTime 100.0, an event at 11.5 is placed at
// 99.5.
double RestClickView::displayTime(int ch, float t) const {
    const Channel& c = channels[static_cast<size_t>(ch)];
    return t - c.lastEventTime + c.lastWallTime;
}

float RestClickView::ageOf(int ch, float t) const {
    // wallNow moves on with each tick while the channel's clock pair may stand still, so events
    // grow older and scroll left even when nothing new arrives.
    return static_cast<float>(displayTime(ch, t) - wallNow);
}

// ---------------------------------------------------------------------------
// Timer

void RestClickView::timerCallback() {
    wallNow = highResSeconds();
    for (int ch = 0; ch < kNumChannels; ++ch) {
        pullEvents(ch);
    }
    for (int ch = 0; ch < kNumChannels; ++ch) {
        pruneEvents(ch);
    }
    const bool anyEvents =
        std::any_of(channels.begin(), channels.end(), [](const Channel& c) { return !c.events.isEmpty(); });
    if (anyEvents && isShowing()) {
        repaint();
    }
}

void RestClickView::pullEvents(int ch) {
    Channel& c = channels[static_cast<size_t>(ch)];
    std::array<ClickEvent, kEventsPerRead> buffer;
    bool readAny = false;
    double newest = 0.0;
    int count = 0;
    do {
        // The count goes in as the room in the buffer and comes back as the number of events, so
        // it has to be set again before each read.
        count = kEventsPerRead;
        processor->getClickEvents(ch, buffer.data(), &count);
        count = std::min(count, kEventsPerRead);
        if (count <= 0) {
            break;
        }
        numEventsRead += count;
        for (const ClickEvent& e : std::span(buffer.data(), static_cast<size_t>(count))) {
            if (!readAny) {
                // The two clocks should have advanced alike since the last read.
                const double jump = (wallNow - c.lastWallTime) - (e.time - c.lastEventTime);
                // If the wall clock advanced 0.04 s and the events 0.03 s, the jump is 0.01 and
                // the list stays; if the events stood still for 2 s, it is about 2 and the list is
                // emptied.
                if (jump > kMaxTimeJumpSeconds) {
                    if (OvLogGetLevel() >= kOvLogInfo) {
                        OvLogInfo(kTag, "resetting events on chan %d, time jump %.3f sec", ch, jump);
                    }
                    // The stored events would otherwise be placed by the new clock pair, which no
                    // longer fits their times.
                    clearChannel(ch);
                }
                readAny = true;
            }
            if (e.kind == kEventReset) {
                // Drops what came before the marker, events of this same batch included; events
                // after it are kept.
                clearChannel(ch);
            } else {
                c.events.add(e);
            }
            newest = std::max(newest, static_cast<double>(e.time));
        }
    } while (count == kEventsPerRead);

    // Without new events the clock pair must stay as it is, or the events already held would
    // shift.
    if (!readAny) {
        return;
    }
    c.lastEventTime = newest;
    c.lastWallTime = wallNow;
    RunningStatsAdd(&offsetStats, wallNow - newest);
    maxEventsStored = std::max(maxEventsStored, c.events.size());
}

void RestClickView::pruneEvents(int ch) {
    juce::Array<ClickEvent>& events = channels[static_cast<size_t>(ch)].events;
    // Relies on the list being oldest first: the search ends at the first event young enough, and
    // what lies before it goes as one range.
    const auto* firstKept = std::find_if(events.begin(), events.end(), [&](const ClickEvent& e) {
        return !(ageOf(ch, e.time) < -kKeepSeconds);
    });
    const auto old = static_cast<int>(firstKept - events.begin());
    events.removeRange(0, old);
    numEventsFlushed += old;
}

// ---------------------------------------------------------------------------
// Painting

void RestClickView::paint(juce::Graphics& g) {
    for (int ch = 0; ch < kNumChannels; ++ch) {
        paintPane(g, ch);
    }
}

void RestClickView::paintPane(juce::Graphics& g, int ch) const {
    const Channel& c = channels[static_cast<size_t>(ch)];
    const juce::Rectangle<int>& pane = c.pane;
    // Restores the clip when the pane is done; otherwise pane 1 would be clipped to pane 0 as
    // well.
    const juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(pane);

    const auto x0 = static_cast<float>(pane.getX());
    const auto y0 = static_cast<float>(pane.getY());
    const auto w = static_cast<float>(pane.getWidth());
    const auto h = static_cast<float>(pane.getHeight());
    const float oldestShown = horizMap.spanLow();
    juce::Point<float> level;
    bool hasLevel = false;
    for (const ClickEvent& e : c.events) {
        const float dt = ageOf(ch, e.time);
        // An event left of the pane gives no starting point either, so the level line begins at
        // the first level inside the span.
        if (dt < oldestShown) {
            continue;
        }
        switch (e.kind) {
        case kEventLevel: {
            // Screen y grows downwards, so the normalised level is turned round: 0.75 lies a
            // quarter of the height below the pane's top.
            const juce::Point<float> point(x0 + horizMap.normalise(dt) * w,
                                           y0 + (1.0f - c.vertMap.normalise(e.value)) * h);
            // A level without a finite height is left out, and the next good point is joined to
            // the last good one.
            if (!std::isfinite(point.y)) {
                break;
            }
            if (hasLevel) {
                g.setColour(juce::Colour(kLevelColour));
                g.drawLine(juce::Line<float>(level, point), kLevelLineThickness);
            }
            level = point;
            hasLevel = true;
            break;
        }
        case kEventClick:
        case kEventCrackleStart: {
            // A bar from the level line down to the pane's bottom.
            if (!hasLevel) {
                break;
            }
            const int top = roundHalfAway(level.y);
            // A level line at or below the pane's bottom would give the bar a zero or negative
            // height.
            if (top < pane.getBottom()) {
                g.setColour(juce::Colour(e.kind == kEventClick ? kClickColour : kCrackleColour));
                g.fillRect(pane.getX() + horizMap.toPixel(dt), top, 1, pane.getBottom() - top);
            }
            break;
        }
        case kEventOnset:
            g.setColour(juce::Colour(kOnsetColour));
            g.fillRect(pane.getX() + horizMap.toPixel(dt), pane.getY(), 1, pane.getHeight());
            break;
        default: // the gate's markers and anything unknown
            break;
        }
    }
}
