// What a user waits for in the editor, in milliseconds: opening it (built and
// its first frame drawn), and one refresh of the open editor with the click
// display four seconds wide and full of damage, painting included: every
// timer of the window ticks once (the parameter poll, the meters, the tool
// bar, the display reading its events), then what a tick repaints is drawn:
// the window under the click display, the meters and the peak readouts, as
// the window draws them, through every component over those areas. For
// scale, the same tick with the whole window drawn. The processor is the
// plug-in's own, made as the wrapper makes it; the display's clock is stepped
// with the audio, so that the four seconds are those of the music.

#include "display/OvMeterBar.h"
#include "display/OvPeakText.h"
#include "display/RestClickView.h"
#include "display/highResSeconds.h"
#include "processor/OvProcessor.h"

#include "BenchInput.h"
#include "FastestReporter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int kNumChannels = 2;
constexpr int kBlockSamples = 480;
constexpr int kTickMs = 50; ///< the default meter update time
constexpr int kTickSamples = static_cast<int>(kRate) * kTickMs / 1000;
constexpr int kDisplaySeconds = 4;
constexpr int kWidestTimeAxis = 2; ///< "ClickHorizAxis": 4 s
constexpr double kOpenTargetMs = 100.0;
constexpr double kTickTargetMs = 5.0;
constexpr int kRepetitions = 5;

double gNow = 1000.0; ///< the display's clock, seconds
double BenchClock() {
    return gNow;
}

/// The plug-in's processor, prepared, with the widest time axis.
std::unique_ptr<juce::AudioProcessor> MakeProcessor() {
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    const auto stereo = juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(stereo);
    layout.outputBuses.add(stereo);
    processor->setBusesLayout(layout);
    processor->prepareToPlay(kRate, kBlockSamples);
    if (auto* ov = dynamic_cast<OvProcessor*>(processor.get())) {
        ov->getPrefs()->setValue("ClickHorizAxis", kWidestTimeAxis);
    }
    return processor;
}

/// Plays one tick's worth of the damaged input, in host-sized blocks, and
/// moves the display's clock on by as much.
class Feeder {
public:
    void Play(juce::AudioProcessor& processor) {
        juce::AudioBuffer<float> buffer(kNumChannels, kBlockSamples);
        juce::MidiBuffer midi;
        for (int done = 0; done < kTickSamples; done += kBlockSamples) {
            for (int c = 0; c < kNumChannels; ++c) {
                for (int i = 0; i < kBlockSamples; ++i) {
                    buffer.setSample(c, i, input_[(pos_ + static_cast<size_t>(i)) % input_.size()]);
                }
            }
            pos_ += kBlockSamples;
            processor.processBlock(buffer, midi);
        }
        gNow += kTickMs / 1000.0;
    }

private:
    std::vector<float> input_ = MakeInput(static_cast<float>(kRate), 8.0, 11);
    size_t pos_ = 0;
};

/// Calls `visit` on `root` and on every component inside it.
template <class Visit>
void ForEachComponent(juce::Component& root, const Visit& visit) {
    visit(root);
    for (juce::Component* child : root.getChildren()) {
        ForEachComponent(*child, visit);
    }
}

/// Every timer of the window, the editor's own among them.
std::vector<juce::Timer*> TimersOf(juce::Component& root) {
    std::vector<juce::Timer*> timers;
    ForEachComponent(root, [&](juce::Component& c) {
        if (auto* timer = dynamic_cast<juce::Timer*>(&c)) {
            timers.push_back(timer);
        }
    });
    return timers;
}

/// The areas of the editor that a tick repaints: the click display, the
/// meters and the peak readouts.
juce::RectangleList<int> TickedAreas(juce::Component& editor) {
    juce::RectangleList<int> areas;
    ForEachComponent(editor, [&](juce::Component& c) {
        const bool ticked = dynamic_cast<RestClickView*>(&c) != nullptr ||
                            dynamic_cast<OvMeterBar*>(&c) != nullptr ||
                            dynamic_cast<OvPeakText*>(&c) != nullptr;
        if (ticked) {
            areas.add(editor.getLocalArea(&c, c.getLocalBounds()));
        }
    });
    return areas;
}

void Tick(const std::vector<juce::Timer*>& timers) {
    for (auto* timer : timers) {
        timer->timerCallback();
    }
}

/// Draws the editor within `areas` (all of it when empty), as the window
/// repaints them.
void Draw(juce::Component& editor, juce::Image& frame, const juce::RectangleList<int>& areas = {}) {
    juce::Graphics g(frame);
    if (!areas.isEmpty()) {
        g.reduceClipRegion(areas);
    }
    editor.paintEntireComponent(g, true);
}

void EditorOpen(benchmark::State& state) {
    auto processor = MakeProcessor();
    for (auto _ : state) {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
        if (editor == nullptr) {
            state.SkipWithError("the plug-in has no editor");
            return;
        }
        juce::Image frame(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        Draw(*editor, frame);
        benchmark::DoNotOptimize(frame.getPixelAt(0, 0));
    }
}

/// One tick with the display full, drawing what it repaints, or the whole
/// editor when `wholeWindow` is set.
void RunTicks(benchmark::State& state, bool wholeWindow) {
    auto processor = MakeProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditorIfNeeded());
    if (editor == nullptr) {
        state.SkipWithError("the plug-in has no editor");
        return;
    }
    const auto timers = TimersOf(*editor);
    const auto areas = wholeWindow ? juce::RectangleList<int>() : TickedAreas(*editor);
    juce::Image frame(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    Feeder feeder;
    for (int t = 0; t < kDisplaySeconds * 1000 / kTickMs; ++t) {
        feeder.Play(*processor);
        Tick(timers);
    }
    for (auto _ : state) {
        state.PauseTiming();
        feeder.Play(*processor);
        state.ResumeTiming();
        Tick(timers);
        Draw(*editor, frame, areas);
    }
}

void EditorTick(benchmark::State& state) {
    RunTicks(state, false);
}

void EditorTickWholeWindow(benchmark::State& state) {
    RunTicks(state, true);
}

BENCHMARK(EditorOpen)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(EditorTick)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(EditorTickWholeWindow)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void PrintFigures(const FastestReporter& r) {
    std::printf("\nEditor, fastest of %d runs:\n", kRepetitions);
    std::printf("  open, first frame drawn:           %7.2f ms (target under %.0f ms)\n",
                r.Fastest("EditorOpen"), kOpenTargetMs);
    std::printf("  tick with a full %d s display, drawn: %7.2f ms (target under %.0f ms)\n", kDisplaySeconds,
                r.Fastest("EditorTick"), kTickTargetMs);
    std::printf("  the same, the whole window drawn:   %7.2f ms\n", r.Fastest("EditorTickWholeWindow"));
}

} // namespace

int main(int argc, char** argv) {
    // Preferences of the benchmark's own, never the user's.
    const auto home = juce::File::createTempFile("bench-home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("XDG_DATA_DIRS", PEL_STAGED_DATA_DIR ":/usr/local/share:/usr/share", 1);
    setHighResClock(&BenchClock);
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&argc, argv);
        FastestReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintFigures(reporter);
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return 0;
}
