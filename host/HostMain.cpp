/// pellago-host: plays a WAV file through the built plug-in, as a workstation
/// plays a track through an insert: rendered to a file, or live with the
/// plug-in's editor open.
///
///     pellago-host [--plugin BUNDLE] [--set "NAME=VALUE"]... IN.wav OUT.wav
///     pellago-host [--plugin BUNDLE] [--set "NAME=VALUE"]... --editor [IN.wav]
///     pellago-host [--plugin BUNDLE] [--set "NAME=VALUE"]... --screenshot PICTURE.png [IN.wav]
///
/// Rendering: the output keeps the input's length, rate, channels and bit
/// depth, and lines up with the input. As a workstation compensates a
/// plug-in's latency, the plug-in hears the latency's worth of silence before
/// the file (the pre-roll, in which it settles) and as much after it, and what
/// it gives back for the first two latencies is dropped. The file is written
/// beside OUT.wav under a temporary name and renamed only when all of it was
/// written, so a failure leaves any existing OUT.wav as it was.
///
/// --editor opens the plug-in's editor in a window and plays the file through
/// the plug-in in real time, over and over, until the window is closed
/// (without a file, stereo silence at 48 kHz); what comes out is not kept.
/// Meanwhile every parameter value and latency that the plug-in reports to
/// the host is printed, one line each.
/// --screenshot does the same for a moment, long enough for the display and
/// the meters to show the music, then saves a picture of the editor as PNG and
/// exits. It fails, after saving it, when the picture is mostly of one colour
/// (an empty window, or the editor without its images), or, while a file
/// plays, when the window did not change in the last second: an editor that
/// is not being repainted. Both need a display; scripts/run
/// starts a virtual one where there is none.

#include "EditorWindow.h"
#include "HostDisplay.h"
#include "HostedPlugin.h"
#include "LivePlayer.h"
#include "SessionLog.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr int kBlockSamples = 4096;
constexpr double kMinRate = 4000.0;
constexpr double kMaxRate = 192000.0;
constexpr int kMaxChannels = 2;
/// The live mode plays in blocks of a workstation's usual size.
constexpr int kLiveBlockSamples = 512;
constexpr double kSilenceRate = 48000.0;
constexpr int kSilenceChannels = 2;
/// Long enough for the click display's default second of history to fill.
constexpr int kScreenshotAfterMs = 2500;
/// How long before the picture the window is read once more: while a file
/// plays, a window that is being repainted shows something else by then, as
/// the click display scrolls.
constexpr int kStillWindowMs = 1000;
/// A picture with more of one colour than this shows no editor: an empty or
/// black window, or the editor without its images (the panel's commonest
/// colour, the click display's background, covers a quarter of it).
constexpr double kMaxOneColourShare = 0.75;
/// Samples that the file reader keeps read ahead of the audio thread.
constexpr int kReadAheadSamples = 1 << 16;

enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2,
};

constexpr const char* kUsage =
    "usage: pellago-host [--plugin BUNDLE] [--set \"NAME=VALUE\"]... IN.wav OUT.wav\n"
    "       pellago-host [--plugin BUNDLE] [--set \"NAME=VALUE\"]... --editor [IN.wav]\n"
    "       pellago-host [--plugin BUNDLE] [--set \"NAME=VALUE\"]... --screenshot PICTURE.png [IN.wav]\n";

struct Options {
    juce::File plugin{PEL_DEFAULT_BUNDLE};
    juce::File in;
    juce::File out;
    juce::StringArray settings; ///< "NAME=VALUE", applied in order
    bool live = false;          ///< --editor or --screenshot
    juce::File screenshot;      ///< where --screenshot saves the picture
};

void Fail(const juce::String& message) {
    std::fprintf(stderr, "pellago-host: %s\n", message.toRawUTF8());
}

juce::String Quoted(const juce::File& file) {
    return file.getFullPathName().quoted();
}

bool ParseArgs(const juce::StringArray& args, Options& options) {
    const auto argFile = [](const juce::String& path) {
        return juce::File::getCurrentWorkingDirectory().getChildFile(path);
    };
    juce::StringArray files;
    for (int i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        const bool takesValue = args[i] == "--plugin" || args[i] == "--set" || args[i] == "--screenshot";
        if (takesValue && !hasValue) {
            Fail(args[i] + " needs a value");
            return false;
        }
        if (args[i] == "--plugin") {
            options.plugin = argFile(args[++i]);
        } else if (args[i] == "--set") {
            options.settings.add(args[++i]);
        } else if (args[i] == "--editor") {
            options.live = true;
        } else if (args[i] == "--screenshot") {
            options.live = true;
            options.screenshot = argFile(args[++i]);
        } else if (args[i].startsWith("--")) {
            Fail("unknown option " + args[i]);
            return false;
        } else {
            files.add(args[i]);
        }
    }
    const bool filesFit = options.live ? files.size() <= 1 : files.size() == 2;
    if (!filesFit) {
        std::fputs(kUsage, stderr);
        return false;
    }
    if (!files.isEmpty()) {
        options.in = argFile(files[0]);
    }
    if (files.size() == 2) {
        options.out = argFile(files[1]);
    }
    return true;
}

std::unique_ptr<juce::AudioFormatReader> OpenInput(const juce::File& file) {
    auto stream = std::make_unique<juce::FileInputStream>(file);
    if (!stream->openedOk()) {
        Fail("cannot open " + Quoted(file) + ": " + stream->getStatus().getErrorMessage());
        return nullptr;
    }
    std::unique_ptr<juce::AudioFormatReader> reader(
        juce::WavAudioFormat().createReaderFor(stream.release(), true));
    if (reader == nullptr) {
        Fail("cannot read " + Quoted(file) + " as a WAV file");
        return nullptr;
    }
    const bool supportedChannels = reader->numChannels >= 1 && reader->numChannels <= kMaxChannels;
    if (!supportedChannels) {
        Fail(Quoted(file) + " has " + juce::String(reader->numChannels) +
             " channels; the plug-in takes 1 or 2");
        return nullptr;
    }
    const bool supportedRate = reader->sampleRate >= kMinRate && reader->sampleRate <= kMaxRate;
    if (!supportedRate) {
        Fail(Quoted(file) + " runs at " + juce::String(reader->sampleRate) +
             " Hz; the plug-in takes 4000 to 192000 Hz");
        return nullptr;
    }
    return reader;
}

/// Sets each "NAME=VALUE" through the parameter's own text parser and shows
/// the value it took.
bool ApplySettings(juce::AudioPluginInstance& plugin, const juce::StringArray& settings) {
    for (const auto& setting : settings) {
        const auto name = setting.upToFirstOccurrenceOf("=", false, false).trim();
        const auto text = setting.fromFirstOccurrenceOf("=", false, false).trim();
        if (!setting.contains("=") || name.isEmpty()) {
            Fail("--set takes \"NAME=VALUE\", not " + setting.quoted());
            return false;
        }
        auto* param = HostedPluginFindParam(plugin, name);
        if (param == nullptr) {
            Fail("no parameter " + name.quoted() +
                 "; the parameters are: " + HostedPluginParamNames(plugin, ", "));
            return false;
        }
        param->setValue(param->getValueForText(text));
        const auto label = param->getLabel();
        const auto shown = param->getText(param->getValue(), 1024) + (label.isEmpty() ? "" : " " + label);
        std::printf("  %s = %s\n", param->getName(1024).toRawUTF8(), shown.toRawUTF8());
    }
    return true;
}

/// Shows how far the render has come, on one line of a terminal.
struct Progress {
    const bool shown = isatty(fileno(stderr)) != 0;
    int lastPercent = -1;

    void Update(juce::int64 done, juce::int64 total) {
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (shown && percent != lastPercent) {
            std::fprintf(stderr, "\rprocessing: %3d%%", percent);
            lastPercent = percent;
        }
    }
    void Finish() const {
        if (shown) {
            std::fputs("\n", stderr);
        }
    }
};

/// Moves samples between WAV files and the plug-in's float buffers. Integer
/// samples are scaled by a power of two each way and rounded at the file's
/// own depth, so that a sample the plug-in leaves alone comes back bit for bit
/// (the reader's and writer's own float paths scale by 1 / 0x7fffffff, which
/// moves an occasional sample by one step). Float files pass as they are.
class SampleCodec {
public:
    SampleCodec(int numChannels, int bitDepth)
        : bitDepth_(bitDepth), ints_(static_cast<size_t>(numChannels), std::vector<int>(kBlockSamples)) {
        for (auto& channel : ints_) {
            pointers_.push_back(channel.data());
            constPointers_.push_back(channel.data());
        }
    }

    /// n samples from `start` into the buffer; silence past the end of the file.
    void Read(juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer, juce::int64 start, int n) {
        if (reader.usesFloatingPointData) {
            reader.read(&buffer, 0, n, start, true, buffer.getNumChannels() > 1);
            return;
        }
        reader.read(pointers_.data(), static_cast<int>(pointers_.size()), start, n, false);
        const int shift = 32 - bitDepth_;
        const float scale = std::ldexp(1.0f, 1 - bitDepth_);
        for (int c = 0; c < buffer.getNumChannels(); ++c) {
            float* out = buffer.getWritePointer(c);
            for (int i = 0; i < n; ++i) {
                out[i] = static_cast<float>(pointers_[c][i] >> shift) * scale;
            }
        }
    }

    /// n samples of the buffer from `offset` to the writer.
    bool Write(juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& buffer, int offset, int n) {
        if (writer.isFloatingPoint()) {
            return writer.writeFromAudioSampleBuffer(buffer, offset, n);
        }
        const int shift = 32 - bitDepth_;
        const float scale = std::ldexp(1.0f, bitDepth_ - 1);
        const float lowest = -scale;
        const float highest = scale - 1.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c) {
            const float* in = buffer.getReadPointer(c, offset);
            for (int i = 0; i < n; ++i) {
                const float step = std::clamp(std::nearbyint(in[i] * scale), lowest, highest);
                // Left-justified, as the writer takes integer samples.
                pointers_[c][i] = static_cast<int>(static_cast<unsigned>(static_cast<int>(step)) << shift);
            }
        }
        return writer.write(constPointers_.data(), n);
    }

private:
    int bitDepth_;
    std::vector<std::vector<int>> ints_; ///< one block per channel
    std::vector<int*> pointers_;
    std::vector<const int*> constPointers_;
};

/// Streams the reader through the plug-in into the writer, with a latency of
/// silence before and after the file, keeping what lines up with the file.
bool Render(juce::AudioFormatReader& reader, juce::AudioPluginInstance& plugin,
            juce::AudioFormatWriter& writer) {
    SampleCodec codec(static_cast<int>(reader.numChannels), static_cast<int>(reader.bitsPerSample));
    const int numChannels = static_cast<int>(reader.numChannels);
    const juce::int64 total = reader.lengthInSamples;
    const juce::int64 latency = plugin.getLatencySamples();
    juce::AudioBuffer<float> buffer(numChannels, kBlockSamples);
    juce::MidiBuffer midi;
    Progress progress;
    juce::int64 fed = -latency; // the file's sample at the start of the next block
    juce::int64 written = 0;
    while (written < total) {
        const int n = static_cast<int>(std::min<juce::int64>(kBlockSamples, total + latency - fed));
        buffer.setSize(numChannels, n, false, false, true);
        // Before and past the end of the file the reader gives silence.
        codec.Read(reader, buffer, fed, n);
        midi.clear();
        plugin.processBlock(buffer, midi);
        const juce::int64 firstOut = fed - latency; // the file's sample that this block's output starts with
        const int skip = static_cast<int>(std::clamp<juce::int64>(-firstOut, 0, n));
        const int keep = static_cast<int>(std::min<juce::int64>(n - skip, total - written));
        if (keep > 0 && !codec.Write(writer, buffer, skip, keep)) {
            progress.Finish();
            return false;
        }
        fed += n;
        written += keep;
        progress.Update(written, total);
    }
    progress.Finish();
    return true;
}

/// Loads the plug-in, prepares it for the stream and applies the settings.
std::unique_ptr<juce::AudioPluginInstance> LoadPlugin(const Options& options, int numChannels,
                                                      double sampleRate, int maxBlock) {
    juce::String error;
    auto plugin = HostedPluginLoad(options.plugin, error);
    if (plugin == nullptr) {
        Fail(error);
        return nullptr;
    }
    plugin->setNonRealtime(!options.live);
    if (!HostedPluginPrepare(*plugin, numChannels, sampleRate, maxBlock, error)) {
        Fail(error);
        return nullptr;
    }
    if (!ApplySettings(*plugin, options.settings)) {
        return nullptr;
    }
    // Settings that switch a stage change the latency; preparing again has the
    // plug-in report the latency that belongs to them.
    HostedPluginFlushParams(*plugin);
    if (!HostedPluginPrepare(*plugin, numChannels, sampleRate, maxBlock, error)) {
        Fail(error);
        return nullptr;
    }
    return plugin;
}

int RenderFile(const Options& options) {
    auto reader = OpenInput(options.in);
    if (reader == nullptr) {
        return kExitFailed;
    }
    const int numChannels = static_cast<int>(reader->numChannels);
    const int bitDepth = static_cast<int>(reader->bitsPerSample);
    const juce::int64 length = reader->lengthInSamples;
    const double sampleRate = reader->sampleRate;
    if (!juce::WavAudioFormat().getPossibleBitDepths().contains(bitDepth)) {
        Fail(Quoted(options.in) + " has " + juce::String(bitDepth) +
             "-bit samples, which WAV output cannot keep");
        return kExitFailed;
    }
    auto plugin = LoadPlugin(options, numChannels, sampleRate, kBlockSamples);
    if (plugin == nullptr) {
        return kExitFailed;
    }

    juce::TemporaryFile temp(options.out);
    auto stream = std::make_unique<juce::FileOutputStream>(temp.getFile());
    if (!stream->openedOk()) {
        Fail("cannot write beside " + Quoted(options.out) + ": " + stream->getStatus().getErrorMessage());
        return kExitFailed;
    }
    auto* rawStream = stream.get();
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        stream.get(), reader->sampleRate, reader->numChannels, bitDepth, reader->metadataValues, 0));
    if (writer == nullptr) {
        Fail("cannot write a WAV file with the input's format");
        return kExitFailed;
    }
    static_cast<void>(stream.release()); // the writer owns it now

    const bool rendered = Render(*reader, *plugin, *writer);
    const bool flushed = rendered && writer->flush() && (rawStream->flush(), rawStream->getStatus().wasOk());
    if (!flushed) {
        const auto status = rawStream->getStatus();
        Fail("writing " + Quoted(options.out) + " failed" +
             (status.failed() ? ": " + status.getErrorMessage() : juce::String()));
        return kExitFailed;
    }
    writer.reset();
    reader.reset(); // closed first, so that the output may replace the input
    if (!temp.overwriteTargetFileWithTemporary()) {
        Fail("cannot move the finished file to " + Quoted(options.out));
        return kExitFailed;
    }
    std::printf("wrote %s: %lld samples at %.0f Hz, %d channel%s, %d-bit; %d samples of latency taken out\n",
                options.out.getFullPathName().toRawUTF8(), static_cast<long long>(length), sampleRate,
                numChannels, numChannels == 1 ? "" : "s", bitDepth, plugin->getLatencySamples());
    return kExitOk;
}

/// The file, read ahead on a thread of its own and played over and over.
struct LoopedFile {
    juce::TimeSliceThread readAhead{"pellago-host read-ahead"};
    std::unique_ptr<juce::AudioFormatReaderSource> source;
    int numChannels = kSilenceChannels;
    double sampleRate = kSilenceRate;

    bool Open(const juce::File& file) {
        auto reader = OpenInput(file);
        if (reader == nullptr) {
            return false;
        }
        numChannels = static_cast<int>(reader->numChannels);
        sampleRate = reader->sampleRate;
        readAhead.startThread();
        auto* buffered = new juce::BufferingAudioReader(reader.release(), readAhead, kReadAheadSamples);
        source = std::make_unique<juce::AudioFormatReaderSource>(buffered, true);
        source->setLooping(true);
        return true;
    }
    ~LoopedFile() {
        source.reset(); // before the thread that fills its reader
        readAhead.stopThread(-1);
    }
};

bool SavePicture(const juce::Image& picture, const juce::File& file) {
    juce::TemporaryFile temp(file);
    bool written = false;
    {
        juce::FileOutputStream stream(temp.getFile());
        written = stream.openedOk() && juce::PNGImageFormat().writeImageToStream(picture, stream) &&
                  (stream.flush(), stream.getStatus().wasOk());
    }
    return written && temp.overwriteTargetFileWithTemporary();
}

/// The share of the picture's pixels that have its commonest colour.
double CommonestColourShare(const juce::Image& picture) {
    const juce::Image::BitmapData pixels(picture, juce::Image::BitmapData::readOnly);
    std::unordered_map<juce::uint32, int> counts;
    int commonest = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            commonest = std::max(commonest, ++counts[pixels.getPixelColour(x, y).getARGB()]);
        }
    }
    return commonest / static_cast<double>(pixels.width * pixels.height);
}

/// Whether two pictures are the same, pixel for pixel.
bool SamePixels(const juce::Image& a, const juce::Image& b) {
    if (a.getBounds() != b.getBounds()) {
        return false;
    }
    const juce::Image::BitmapData pixelsA(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixelsA.height; ++y) {
        for (int x = 0; x < pixelsA.width; ++x) {
            if (pixelsA.getPixelColour(x, y) != pixelsB.getPixelColour(x, y)) {
                return false;
            }
        }
    }
    return true;
}

int Live(const Options& options) {
    LoopedFile file;
    if (options.in != juce::File() && !file.Open(options.in)) {
        return kExitFailed;
    }
    juce::String error;
    if (!HostDisplayOpen(error)) {
        Fail(error);
        return kExitFailed;
    }
    auto plugin = LoadPlugin(options, file.numChannels, file.sampleRate, kLiveBlockSamples);
    if (plugin == nullptr) {
        return kExitFailed;
    }
    LivePlayer player(*plugin, file.source.get(), file.numChannels, file.sampleRate, kLiveBlockSamples);
    const SessionLog sessionLog(*plugin);
    auto window = std::make_unique<EditorWindow>(*plugin);
    if (!window->HasPluginEditor()) {
        std::printf("%s has no editor of its own; showing its parameters\n", plugin->getName().toRawUTF8());
    }
    auto* messages = juce::MessageManager::getInstance();
    window->onClose = [messages] { messages->stopDispatchLoop(); };
    if (!player.Start()) {
        Fail("cannot start the audio thread");
        return kExitFailed;
    }

    int exitCode = kExitOk;
    const bool screenshot = options.screenshot != juce::File();
    juce::Image earlier; ///< the window a moment before the picture, while a file plays
    if (screenshot && options.in != juce::File()) {
        juce::Timer::callAfterDelay(kScreenshotAfterMs - kStillWindowMs,
                                    [&] { earlier = HostDisplayGrab(window->Editor()); });
    }
    if (screenshot) {
        juce::Timer::callAfterDelay(kScreenshotAfterMs, [&] {
            const auto picture = HostDisplayGrab(window->Editor());
            // A picture that shows a fault is still written, to be looked at.
            if (!picture.isValid()) {
                Fail("cannot read the editor's window from the display");
                exitCode = kExitFailed;
            } else if (!SavePicture(picture, options.screenshot)) {
                Fail("cannot write " + Quoted(options.screenshot));
                exitCode = kExitFailed;
            } else {
                std::printf("wrote %s: %d x %d pixels\n", options.screenshot.getFullPathName().toRawUTF8(),
                            picture.getWidth(), picture.getHeight());
                if (const double share = CommonestColourShare(picture); share > kMaxOneColourShare) {
                    Fail(juce::String(juce::roundToInt(share * 100.0)) +
                         " % of the editor's window is of one colour: it was drawn without its images, or "
                         "not at all");
                    exitCode = kExitFailed;
                } else if (earlier.isValid() && SamePixels(earlier, picture)) {
                    Fail("the editor's window did not change in " + juce::String(kStillWindowMs) +
                         " ms of playing: it is not being repainted");
                    exitCode = kExitFailed;
                }
            }
            messages->stopDispatchLoop();
        });
    } else {
        std::printf("playing %s through %s, latency %d samples; close the window to stop\n",
                    options.in == juce::File() ? "silence" : options.in.getFullPathName().toRawUTF8(),
                    plugin->getName().toRawUTF8(), plugin->getLatencySamples());
        std::fflush(stdout);
    }
    messages->runDispatchLoop();
    // The editor goes while the plug-in still plays, as when a user closes a
    // plug-in window in a running session; then the audio stops.
    window.reset();
    player.Stop();
    return exitCode;
}

} // namespace

int main(int argc, char* argv[]) {
    juce::ScopedJuceInitialiser_GUI juce;
    HostedPluginUseStagedData();
    Options options;
    if (!ParseArgs(juce::StringArray(argv + 1, argc - 1), options)) {
        return kExitUsage;
    }
    return options.live ? Live(options) : RenderFile(options);
}
