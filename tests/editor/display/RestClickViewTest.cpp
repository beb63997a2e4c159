/*
 * Plays signals through a processor, has the view collect the chain's events, and checks both the
 * events it keeps and the pixels it paints. Play leaves events waiting in the chain;
 * timerCallback, called by hand here, reads them, ages them against the wall clock and drops old
 * ones; painting uses what is left. The wall clock is a test clock and must be advanced in step
 * with the audio played, because the view takes a large difference between the two for a break and
 * starts the channel afresh.
 */
#include "display/RestClickView.h"

#include "RestClickEditor.h"
#include "common/FailingAlloc.h"
#include "editor/display/TestClock.h"
#include "plugin/PluginFixture.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace plug;

constexpr double kRate = 48000.0;
/// The chain stamps its events once per control block of 256 samples at 48 kHz.
constexpr size_t kStamp = 256;
// 256 / 48000 is about 5.3 ms. Advancing the wall clock by this much keeps it in step with the
// next event after a read.
constexpr double kStampSeconds = kStamp / kRate;
constexpr double kWall = 100.0; ///< the wall clock at the first read
// One pixel of border surrounds the panes: 1 + 391 + 1 is the view's width of 393, and 97 + 79 + 1
// is its height of 177.
const juce::Rectangle<int> kPane0{1, 1, 391, 79};
const juce::Rectangle<int> kPane1{1, 97, 391, 79};
constexpr int kViewWidth = 393;
constexpr int kViewHeight = 177;

/// The editor as the view sees it: a processor and the two axis preferences.
class ClickEditor : public RestClickEditor {
public:
    explicit ClickEditor(OvProcessor* p) : processor(p) {}
    bool isClickModuleEnabled() override { return true; }
    OvProcessor* getProcessor() override { return processor; }
    int getClickVertAxis() override { return vertAxis; }
    int getClickHorizAxis() override { return horizAxis; }

    OvProcessor* processor;
    // Tests change these directly and then call updateHorizAxis() and updateVertAxes() so that the
    // view takes them up.
    int vertAxis = 0;
    int horizAxis = 0;
};

/// The view placed as the product's editor places it.
struct Display {
    explicit Display(OvProcessor* p) : editor(p), view(&editor) {
        view.setBounds(0, 0, kViewWidth, kViewHeight);
        view.setPaneBounds(kPane0, kPane1);
    }
    juce::Image paint() {
        juce::Image shot(juce::Image::ARGB, kViewWidth, kViewHeight, true);
        juce::Graphics g(shot);
        view.paintEntireComponent(g, false);
        return shot;
    }
    int count(int ch, int kind) const {
        const auto& events = view.getEvents(ch);
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const ClickEvent& e) { return e.kind == kind; }));
    }
    // Declared before the view because members are built in this order and the view is handed the
    // editor's address.
    ClickEditor editor;
    RestClickView view;
};

/// Quiet noise over a whole number of the chain's time stamps, so that the
/// next event comes exactly one stamp after the last one read.
sig::Signal Noise(size_t stamps, uint32_t seed) {
    return sig::Noise(stamps * kStamp, -30.0, seed);
}

class RestClickViewTest : public PluginTest {
protected:
    disp::TestClock clock{kWall};
};

// ---------------------------------------------------------------------------
// What is drawn

/// Two seconds of a quiet tone that starts with an onset, with crackle at
/// 1 s and a click at 1.25 s, and 14 dB louder from 1.5 s.
sig::Signal Material() {
    sig::Signal in = sig::Sine(96000, 200.0, kRate, 0.1);
    sig::AddClicks(in, {60000}, 0.5f);
    sig::AddCrackle(in, 48000, 96, 0.1f, 7);
    // A gain of 5 is 20 log10(5), about 14 dB. It starts at sample 72000, after the crackle and
    // the click, so neither is scaled.
    sig::ApplyGain(in, [](size_t i) { return i < 72000 ? 1.0 : 5.0; });
    return in;
}

/// How many pixels outside `area` are not transparent.
int PaintedOutside(const juce::Image& shot, juce::Rectangle<int> area) {
    // An empty area contains no pixel, so passing one counts everything painted in the whole
    // image.
    int painted = 0;
    for (int y = 0; y < shot.getHeight(); ++y) {
        for (int x = 0; x < shot.getWidth(); ++x) {
            painted += !area.contains(x, y) && shot.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
        }
    }
    return painted;
}

// Alpha is left out, since smoothing a line changes its opacity and the callers check that
// separately.
bool Near(juce::Colour seen, juce::uint32 expected, int tolerance) {
    const juce::Colour want(expected);
    return std::abs(seen.getRed() - want.getRed()) <= tolerance &&
           std::abs(seen.getGreen() - want.getGreen()) <= tolerance &&
           std::abs(seen.getBlue() - want.getBlue()) <= tolerance;
}

/// Checks a painted view against the display's rules: bars and onsets on the
/// bottom row (the last drawn one wins a column), onsets alone on the top row,
/// the level line through every level point in a column of its own, and
/// nothing outside pane 0. Read and painted at the same wall time, an event's
/// age is its distance from the newest one. Returns the colours expected on
/// the bottom row.
std::set<juce::uint32> ExpectDrawnByTheRules(const RestClickView& view, const juce::Image& shot) {
    const auto& events = view.getEvents(0);
    float newest = 0.0f;
    for (const ClickEvent& e : events) {
        newest = std::max(newest, e.time);
    }
    const AxisMap& horiz = view.getHorizMap();
    const AxisMap& vert = view.getVertMap(0);
    std::map<int, juce::uint32> bottom, top;
    std::vector<juce::Point<float>> levels;
    bool hasLevel = false;
    for (const ClickEvent& e : events) {
        // Ages are zero or negative, with the newest event at 0, the right end of the axis.
        const auto age = static_cast<float>(static_cast<double>(e.time) - newest);
        // An event exactly at the left end is still drawn. Skipping comes before the switch, so a
        // level that is off the axis does not count towards hasLevel either.
        if (age < horiz.spanLow()) {
            continue;
        }
        const int column = kPane0.getX() + horiz.toPixel(age);
        switch (e.kind) {
        case kEventLevel:
            // Level points keep their fractions because the line is drawn between them smoothly.
            // Position 0 is the bottom of the pane, hence the 1 - : -20 dB on a 40 dB axis gives 1
            // + 0.5 x 79 = 40.5.
            levels.emplace_back(kPane0.getX() + horiz.normalise(age) * kPane0.getWidth(),
                                kPane0.getY() + (1.0f - vert.normalise(e.value)) * kPane0.getHeight());
            hasLevel = true;
            break;
        case kEventClick:
        case kEventCrackleStart:
            // A click or crackle bar appears only if a level point on the axis came before it.
            // Onsets have no such condition.
            if (hasLevel) {
                bottom[column] =
                    e.kind == kEventClick ? RestClickView::kClickColour : RestClickView::kCrackleColour;
            }
            break;
        case kEventOnset:
            bottom[column] = top[column] = RestClickView::kOnsetColour;
            break;
        default:
            break;
        }
    }
    for (int x = 0; x < kViewWidth; ++x) {
        // An event of age 0 maps to pixel 391 and so to column 392, one past the pane's last
        // column. It must therefore leave no mark, which the transparent branch checks.
        const bool inPane = x >= kPane0.getX() && x < kPane0.getRight();
        const juce::Colour atBottom = shot.getPixelAt(x, kPane0.getBottom() - 1);
        const juce::Colour atTop = shot.getPixelAt(x, kPane0.getY());
        if (inPane && bottom.count(x)) {
            EXPECT_EQ(atBottom.getARGB(), bottom[x]) << "bottom row, x " << x;
        } else {
            EXPECT_EQ(atBottom.getAlpha(), 0) << "bottom row, x " << x;
        }
        if (inPane && top.count(x)) {
            EXPECT_EQ(atTop.getARGB(), top[x]) << "top row, x " << x;
        } else {
            EXPECT_EQ(atTop.getAlpha(), 0) << "top row, x " << x;
        }
    }
    EXPECT_EQ(PaintedOutside(shot, kPane0), 0) << "pixels painted outside pane 0";
    // Starts at the second point, since the first has no line leading to it.
    for (size_t i = 1; i < levels.size(); ++i) {
        const auto x = static_cast<int>(levels[i].x);
        const auto y = static_cast<int>(levels[i].y);
        // The neighbouring columns count as well because the search below looks one pixel to each
        // side and could pick up a bar's colour.
        if (x >= kPane0.getRight() || bottom.count(x) || bottom.count(x - 1) || bottom.count(x + 1)) {
            continue; // a bar may cover the line there
        }
        // The line is smoothed: its most opaque pixel next to the point.
        juce::Colour seen = juce::Colours::transparentBlack;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const juce::Colour c = shot.getPixelAt(x + dx, y + dy);
                seen = c.getAlpha() > seen.getAlpha() ? c : seen;
            }
        }
        // Smoothing may spread the line over two pixels, so the strongest one need only be more
        // than half opaque.
        EXPECT_GT(seen.getAlpha(), 0x80) << "level point " << i << " at " << x << ", " << y;
        EXPECT_TRUE(Near(seen, RestClickView::kLevelColour, 4))
            << "level point " << i << " at " << x << ", " << y << ": " << seen.toDisplayString(true);
    }
    std::set<juce::uint32> colours;
    for (const auto& [x, colour] : bottom) {
        colours.insert(colour);
    }
    return colours;
}

TEST_F(RestClickViewTest, DrawsLevelsClicksCrackleAndOnsetsOnEachAxisByTheDisplaysRules) {
    auto p = MakeProcessor();
    Prepare(*p, 1, kRate);
    Display d(p.get());
    Play(*p, {Material()});
    d.view.timerCallback();
    // Without at least one event of each kind the drawing checks below would pass with nothing to
    // compare.
    ASSERT_GE(d.count(0, kEventClick), 1);
    ASSERT_GE(d.count(0, kEventCrackleStart), 1);
    ASSERT_GE(d.count(0, kEventOnset), 1);
    EXPECT_TRUE(d.view.getEvents(1).isEmpty()) << "a mono stream has no second channel";

    struct Case {
        int horizAxis;
        int vertAxis;
        float seconds;
        float dB;
    };
    // Horizontal choices 0, 1 and 2 mean 1, 2 and 4 seconds, and vertical choices 0 and 1 mean 40
    // and 80 dB. Values out of range do not fail: 7 and -1 give 1 second, and a vertical 5 gives
    // 80 dB.
    const Case cases[] = {
        {0, 0, 1.0f, 40.0f}, {1, 1, 2.0f, 80.0f}, {2, 0, 4.0f, 40.0f},
        {2, 1, 4.0f, 80.0f}, {7, 5, 1.0f, 80.0f}, {-1, 0, 1.0f, 40.0f},
    };
    std::set<juce::uint32> shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axes " << c.horizAxis << ", " << c.vertAxis);
        d.editor.horizAxis = c.horizAxis;
        d.editor.vertAxis = c.vertAxis;
        d.view.updateHorizAxis();
        d.view.updateVertAxes();
        EXPECT_EQ(d.view.getHorizMap().lo, -c.seconds);
        EXPECT_EQ(d.view.getHorizMap().hi, 0.0f);
        EXPECT_EQ(d.view.getHorizMap().pixels, kPane0.getWidth());
        for (const int ch : {0, 1}) {
            EXPECT_EQ(d.view.getVertMap(ch).lo, -c.dB);
            EXPECT_EQ(d.view.getVertMap(ch).pixels, 79);
        }
        // The colours are gathered over all cases, because a short axis leaves out the early
        // events and a later bar can cover an earlier one in its column.
        shown.merge(ExpectDrawnByTheRules(d.view, d.paint()));
    }
    EXPECT_EQ(shown, (std::set<juce::uint32>{RestClickView::kClickColour, RestClickView::kCrackleColour,
                                             RestClickView::kOnsetColour}))
        << "each kind was seen somewhere";
}

// ---------------------------------------------------------------------------
// Reading and dropping events

TEST_F(RestClickViewTest, AResetFromTheChainEmptiesTheChannel) {
    auto p = MakeProcessor();
    Prepare(*p, 2, kRate);
    Display d(p.get());
    Play(*p, {Noise(94, 1), Noise(94, 2)});
    d.view.timerCallback();
    ASSERT_FALSE(d.view.getEvents(0).isEmpty());
    ASSERT_FALSE(d.view.getEvents(1).isEmpty());

    // These events are left unread, so the reset reaches the view together with a backlog from
    // before it.
    Play(*p, {Noise(20, 3), Noise(20, 4)});
    p->releaseResources(); // the chain restarts its clock
    // One stamp keeps the clocks in step, which rules out a time jump as the reason for emptying.
    clock.advance(kStampSeconds);
    const LogCapture log;
    d.view.timerCallback();
    EXPECT_TRUE(d.view.getEvents(0).isEmpty());
    EXPECT_TRUE(d.view.getEvents(1).isEmpty());
    EXPECT_FALSE(log.contains("resetting events")) << "the reset itself emptied them, not a time jump";
}

TEST_F(RestClickViewTest, AJumpOfMoreThanAQuarterSecondBetweenTheClocksStartsTheChannelAfresh) {
    struct Case {
        double jump;
        bool cleared;
    };
    // The two jumps lie on either side of the quarter second: 0.2 s keeps the events held, 0.3 s
    // discards them.
    for (const Case c : {Case{0.2, false}, Case{0.3, true}}) {
        SCOPED_TRACE(c.jump);
        // The previous case left the clock advanced, so each one starts again from the same time
        // with a new processor and view.
        clock.set(kWall);
        auto p = MakeProcessor();
        Prepare(*p, 1, kRate);
        Display d(p.get());
        Play(*p, {Noise(94, 1)});
        d.view.timerCallback();
        const int held = d.view.getEvents(0).size();
        const int readBefore = d.view.getNumEventsRead();

        Play(*p, {Noise(20, 2)});
        clock.advance(kStampSeconds + c.jump); // the host paused for `jump`
        const LogCapture log;
        d.view.timerCallback();
        const int read = d.view.getNumEventsRead() - readBefore;
        ASSERT_GT(read, 0);
        // On a jump the old events go before the new ones are added, so exactly those just read
        // remain. Without one the new events join those held.
        EXPECT_EQ(d.view.getEvents(0).size(), c.cleared ? read : held + read);
        EXPECT_EQ(log.contains("resetting events on chan 0, time jump 0.300 sec"), c.cleared);
    }
}

TEST_F(RestClickViewTest, ABacklogIsReadInOneTick) {
    auto p = MakeProcessor();
    Prepare(*p, 2, kRate);
    Display d(p.get());
    d.view.timerCallback(); // the reset of the preparation
    const int before = d.view.getNumEventsRead();

    // Silence makes the count predictable, since no clicks, crackle or onsets add to the one level
    // per block.
    const sig::Signal silence(450 * kStamp, 0.0f); // 450 block levels and nothing else
    Play(*p, {silence, silence});
    clock.advance(kStampSeconds);
    d.view.timerCallback();
    // Events come in batches of up to 200 per channel, so the tick has to repeat until a short
    // batch shows that the channel is empty.
    EXPECT_EQ(d.view.getNumEventsRead() - before, 900) << "200, 200 and 50 on each channel";
    EXPECT_EQ(d.view.getEvents(0).size(), 450);
    EXPECT_EQ(d.view.getEvents(1).size(), 450);
    d.view.timerCallback();
    EXPECT_EQ(d.view.getNumEventsRead() - before, 900) << "nothing was left behind";
}

TEST_F(RestClickViewTest, AnEventFourSecondsOldStaysAndAnOlderOneIsDropped) {
    auto p = MakeProcessor();
    Prepare(*p, 1, kRate);
    Display d(p.get());
    Play(*p, {Noise(188, 1)});
    d.view.timerCallback();
    // A reference to the view's own list, so the later checks see events disappear without
    // fetching it again.
    const auto& events = d.view.getEvents(0);
    const int total = events.size();
    const float newest = events.getLast().time;
    // Several events can share the newest time stamp, so they are counted rather than taken to be
    // one.
    const auto youngest = static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const ClickEvent& e) { return e.time == newest; }));
    // Some events must be older than the newest, or the first step would have nothing to drop.
    ASSERT_LT(youngest, total);

    // The newest event had age 0 when read at kWall, so it is now exactly 4 s old and stays, while
    // every earlier one is past the limit.
    clock.set(kWall + 4.0);
    d.view.timerCallback();
    EXPECT_EQ(events.size(), youngest) << "the newest events are exactly 4 s old";
    EXPECT_EQ(d.view.getNumEventsFlushed(), total - youngest);
    clock.set(kWall + 4.001);
    d.view.timerCallback();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(d.view.getNumEventsFlushed(), total);
}

TEST_F(RestClickViewTest, WithoutAnEffectNothingIsReadOrDrawn) {
    struct Case {
        const char* what;
        bool hasContainer;
    };
    for (const Case c : {Case{"no container", false}, Case{"a container without an effect", true}}) {
        SCOPED_TRACE(c.what);
        bool found = false;
        // Fails a later allocation on each round until building the processor leaves the state
        // wanted, so the test does not depend on which allocation that is.
        for (int failAt = 1; !found; ++failAt) {
            testmem::FailingAlloc heap(failAt);
            auto p = MakeProcessor();
            // Ends the search: once construction makes fewer allocations than failAt, no further
            // round could fail one, and the loop would never finish.
            ASSERT_GE(heap.Tried(), failAt) << "no failure leaves " << c.what;
            // Both states lack an effect. They differ in whether getEffect() still returns a
            // container, and a view that tested only that pointer would go wrong in the second.
            found = !p->hasEffect() && (p->getEffect() != nullptr) == c.hasContainer;
            if (!found) {
                continue;
            }
            const LogCapture log;
            {
                Display d(p.get());
                d.view.timerCallback();
                EXPECT_EQ(d.view.getNumEventsRead(), 0);
                EXPECT_TRUE(d.view.getEvents(0).isEmpty());
                EXPECT_TRUE(d.view.getEvents(1).isEmpty());
                EXPECT_EQ(PaintedOutside(d.paint(), {}), 0) << "pixels painted";
            }
            EXPECT_FALSE(log.contains("resetting")) << "a missing effect is no event";
            p.reset();
        }
    }
}

} // namespace
