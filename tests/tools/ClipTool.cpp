/// pellago-clip: makes a damaged clip to repair and measures a repair.
///
///     pellago-clip make CLEAN.wav DAMAGED.wav [--seconds S] [--rate HZ] [--channels N] [--float]
///         synthesised music, and the same music with clicks and crackle added
///     pellago-clip measure CLEAN.wav DAMAGED.wav REPAIRED.wav
///         how far the damaged and the repaired file are from the clean one
///     pellago-clip compare A.wav B.wav [--tolerance X | --timing-only]
///         whether B lines up with A (no lag) and differs by at most X (0),
///         or only whether it lines up
///     pellago-clip switching LIST.txt [--seconds S] [--rate HZ] [--seed N] [--gaps MIN_MS MAX_MS]
///                           [--grid SAMPLES]
///         a schedule that switches the plug-in on and off at gaps of MIN_MS to
///         MAX_MS (2 to 600), each on a multiple of SAMPLES (1), ending on: a
///         line for each stretch, its first sample and 1 (on) or 0 (off)
///     pellago-clip check-switching IN.wav OUT.wav LIST.txt --latency SAMPLES --cycle SAMPLES
///                                 [--late SAMPLES]
///         whether a host that played IN through the plug-in, switched as LIST
///         says in cycles of up to --cycle samples and up to --late samples
///         late (0), ran every cycle, and whether each settled stretch of OUT
///         is as LIST says: IN itself, or unlike IN at every sample (on, with
///         a gain set)
///
/// Every signal is seeded, so a clip is the same on every machine.

#include "common/Signals.h"
#include "common/WavFile.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2,
};

constexpr const char* kUsage =
    "usage: pellago-clip make CLEAN.wav DAMAGED.wav [--seconds S] [--rate HZ] [--channels N] [--float]\n"
    "       pellago-clip measure CLEAN.wav DAMAGED.wav REPAIRED.wav\n"
    "       pellago-clip compare A.wav B.wav [--tolerance X | --timing-only]\n"
    "       pellago-clip switching LIST.txt [--seconds S] [--rate HZ] [--seed N] [--gaps MIN_MS MAX_MS]\n"
    "                             [--grid SAMPLES]\n"
    "       pellago-clip check-switching IN.wav OUT.wav LIST.txt --latency SAMPLES --cycle SAMPLES\n"
    "                                   [--late SAMPLES]\n";

constexpr uint32_t kSeed = 20240611;
// A quiet transfer of a slow piece: the music peaks at -20 dBFS over hiss at
// -45 dBFS RMS, and a worn groove adds loud clicks and runs of crackle.
constexpr double kMusicPeak = 0.1;
constexpr double kMusicRegister = 2.0; ///< an octave below the shared maker's, at half its tempo
constexpr double kSurfaceNoiseDb = -45.0;
constexpr double kClicksPerSecond = 8.0;
constexpr double kClickMinAmp = 0.3;
constexpr double kClickMaxAmp = 0.7;
constexpr float kClickTail = -0.4f; ///< the sample after a click swings back by this much of it
constexpr double kCracklesPerSecond = 15.0;
constexpr double kCrackleMs = 2.0; ///< each crackle is a short burst of this length
constexpr float kCrackleAmp = 0.1f;
constexpr size_t kMaxLagSamples = 2048;
constexpr double kMinGapMs = 2.0;   ///< a schedule's shortest gap between switchings, by default
constexpr double kMaxGapMs = 600.0; ///< and its longest
/// The plug-in's crossfade when it is switched on or off.
constexpr double kCrossfadeMs = 10.0;
/// Raw input this long, a latency early, is a cycle that the host did not run:
/// music and hiss never repeat themselves bit for bit a latency later.
constexpr size_t kMinSkipSamples = 32;
constexpr size_t kMaxListed = 8; ///< faults of a kind listed one by one
/// No sample of a render through the plug-in comes near this (+24 dBFS); one
/// beyond it, or not a number, is garbage.
constexpr float kGarbageAbove = 16.0f;

using Channels = std::vector<sig::Signal>;

using Audio = wavfile::Wav;

void Fail(const juce::String& message) {
    std::fprintf(stderr, "pellago-clip: %s\n", message.toRawUTF8());
}

juce::File ArgFile(const juce::String& path) {
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

bool Read(const juce::File& file, Audio& audio) {
    audio = wavfile::ReadWav(file);
    if (audio.channels.empty()) {
        Fail("cannot read " + file.getFullPathName().quoted() + " as a WAV file");
        return false;
    }
    return true;
}

bool Write(const juce::File& file, const Audio& audio) {
    if (!wavfile::WriteWav(file, audio.channels, audio.sampleRate, audio.bitDepth)) {
        Fail("cannot write " + file.getFullPathName().quoted() + " as a " + juce::String(audio.bitDepth) +
             "-bit WAV file");
        return false;
    }
    return true;
}

/// Two voices of synthesised music, mixed differently into each channel so
/// that a stereo clip has an image, over a little hiss.
Channels MakeMusic(size_t n, double sampleRate, int numChannels) {
    const sig::Signal a = sig::Music(n, sampleRate * kMusicRegister, kMusicPeak, kSeed);
    const sig::Signal b = sig::Music(n, sampleRate * kMusicRegister, kMusicPeak, kSeed + 1);
    Channels channels(static_cast<size_t>(numChannels), sig::Signal(n));
    for (int c = 0; c < numChannels; ++c) {
        const sig::Signal hiss = sig::Noise(n, kSurfaceNoiseDb, kSeed + 2 + static_cast<uint32_t>(c));
        const double own = numChannels == 1 ? 0.5 : 0.7;
        const double other = numChannels == 1 ? 0.5 : 0.3;
        for (size_t i = 0; i < n; ++i) {
            const float first = c == 0 ? a[i] : b[i];
            const float second = c == 0 ? b[i] : a[i];
            channels[c][i] = static_cast<float>(own * first + other * second + hiss[i]);
        }
    }
    return channels;
}

/// Clicks of random height and sign at random places, the same places in
/// every channel (a scratch hits both walls of the groove), and short bursts
/// of crackle.
void AddDamage(Channels& channels, double sampleRate) {
    const size_t n = channels[0].size();
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<size_t> where(0, n - 2);
    std::uniform_real_distribution<double> height(kClickMinAmp, kClickMaxAmp);
    const auto numClicks = static_cast<size_t>(kClicksPerSecond * static_cast<double>(n) / sampleRate);
    for (size_t k = 0; k < numClicks; ++k) {
        const size_t at = where(rng);
        const float amp = static_cast<float>((rng() & 1 ? 1.0 : -1.0) * height(rng));
        for (auto& channel : channels) {
            sig::AddClicks(channel, {at}, amp);
            sig::AddClicks(channel, {at + 1}, amp * kClickTail);
        }
    }
    const auto burst = static_cast<size_t>(kCrackleMs * sampleRate / 1000.0);
    const auto numCrackles = static_cast<size_t>(kCracklesPerSecond * static_cast<double>(n) / sampleRate);
    for (size_t k = 0; k < numCrackles; ++k) {
        const size_t at = where(rng);
        for (size_t c = 0; c < channels.size(); ++c) {
            sig::AddCrackle(channels[c], at, burst, kCrackleAmp, kSeed + static_cast<uint32_t>(2 * k + c));
        }
    }
}

/// Largest |a - b| over all channels, in dB.
double PeakDifferenceDb(const Audio& a, const Audio& b) {
    double peak = 0.0;
    for (size_t c = 0; c < a.channels.size(); ++c) {
        const size_t n = std::min(a.channels[c].size(), b.channels[c].size());
        peak = std::max(peak, sig::MaxAbsDiff(a.channels[c].data(), b.channels[c].data(), n));
    }
    return sig::ToDb(peak);
}

/// RMS of a - b over all channels, in dB.
double DifferenceDb(const Audio& a, const Audio& b) {
    double sum = 0.0;
    size_t count = 0;
    for (size_t c = 0; c < a.channels.size(); ++c) {
        const size_t n = std::min(a.channels[c].size(), b.channels[c].size());
        for (size_t i = 0; i < n; ++i) {
            const double d = static_cast<double>(a.channels[c][i]) - b.channels[c][i];
            sum += d * d;
        }
        count += n;
    }
    return sig::ToDb(std::sqrt(sum / static_cast<double>(std::max<size_t>(count, 1))));
}

bool SameShape(const Audio& a, const Audio& b, const juce::String& what) {
    const bool same = a.channels.size() == b.channels.size() && a.sampleRate == b.sampleRate &&
                      a.channels[0].size() == b.channels[0].size();
    if (!same) {
        Fail(what + " differ in channels, rate or length");
    }
    return same;
}

int Make(const juce::StringArray& args) {
    if (args.size() < 2) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    double seconds = 6.0;
    Audio clip;
    clip.sampleRate = 44100.0;
    clip.bitDepth = 16;
    int numChannels = 2;
    for (int i = 2; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--seconds" && hasValue) {
            seconds = args[++i].getDoubleValue();
        } else if (args[i] == "--rate" && hasValue) {
            clip.sampleRate = args[++i].getDoubleValue();
        } else if (args[i] == "--channels" && hasValue) {
            numChannels = args[++i].getIntValue();
        } else if (args[i] == "--float") {
            clip.bitDepth = 32;
        } else {
            std::fputs(kUsage, stderr);
            return kExitUsage;
        }
    }
    const bool sensible = seconds > 0.0 && seconds <= 600.0 && clip.sampleRate >= 1000.0 &&
                          clip.sampleRate <= 384000.0 && (numChannels == 1 || numChannels == 2);
    if (!sensible) {
        Fail("a clip is 1 or 2 channels, up to 600 s, at 1000 to 384000 Hz");
        return kExitUsage;
    }
    const auto n = static_cast<size_t>(seconds * clip.sampleRate);
    clip.channels = MakeMusic(n, clip.sampleRate, numChannels);
    if (!Write(ArgFile(args[0]), clip)) {
        return kExitFailed;
    }
    AddDamage(clip.channels, clip.sampleRate);
    return Write(ArgFile(args[1]), clip) ? kExitOk : kExitFailed;
}

int Measure(const juce::StringArray& args) {
    if (args.size() != 3) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    Audio clean, damaged, repaired;
    if (!Read(ArgFile(args[0]), clean) || !Read(ArgFile(args[1]), damaged) ||
        !Read(ArgFile(args[2]), repaired)) {
        return kExitFailed;
    }
    if (!SameShape(clean, damaged, "the clean and the damaged file") ||
        !SameShape(clean, repaired, "the clean and the repaired file")) {
        return kExitFailed;
    }
    const double before = DifferenceDb(damaged, clean);
    const double after = DifferenceDb(repaired, clean);
    const double peakBefore = PeakDifferenceDb(damaged, clean);
    const double peakAfter = PeakDifferenceDb(repaired, clean);
    std::printf("Against the clean clip:        damaged   repaired\n");
    std::printf("  difference, RMS (dBFS)      %7.1f    %7.1f\n", before, after);
    std::printf("  loudest difference (dBFS)   %7.1f    %7.1f\n", peakBefore, peakAfter);
    std::printf("Damage removed: %.1f dB RMS, %.1f dB at its loudest\n", before - after,
                peakBefore - peakAfter);
    return kExitOk;
}

int Compare(const juce::StringArray& args) {
    const bool timingOnly = args.size() == 3 && args[2] == "--timing-only";
    const bool withTolerance = args.size() == 4 && args[2] == "--tolerance";
    if (args.size() != 2 && !timingOnly && !withTolerance) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    const double tolerance = withTolerance ? args[3].getDoubleValue() : 0.0;
    Audio a, b;
    if (!Read(ArgFile(args[0]), a) || !Read(ArgFile(args[1]), b) || !SameShape(a, b, "the two files")) {
        return kExitFailed;
    }
    // The lag in either direction: B late, or B early.
    const size_t late = sig::BestLag(a.channels[0], b.channels[0], kMaxLagSamples);
    const size_t early = sig::BestLag(b.channels[0], a.channels[0], kMaxLagSamples);
    const long long lag = late != 0 ? static_cast<long long>(late) : -static_cast<long long>(early);
    double maxDiff = 0.0;
    for (size_t c = 0; c < a.channels.size(); ++c) {
        maxDiff = std::max(maxDiff,
                           sig::MaxAbsDiff(a.channels[c].data(), b.channels[c].data(), a.channels[c].size()));
    }
    std::printf("lag %lld samples, largest difference %.3g (%.1f dBFS)\n", lag, maxDiff, sig::ToDb(maxDiff));
    return lag == 0 && (timingOnly || maxDiff <= tolerance) ? kExitOk : kExitFailed;
}

/// From `start` on, the plug-in is on or off.
struct Stretch {
    size_t start = 0;
    bool on = true;
};
using Schedule = std::vector<Stretch>;

/// How a schedule's switchings are spaced: gaps in ms, and the grid of
/// samples that every switching lies on.
struct Spacing {
    double minGapMs = kMinGapMs;
    double maxGapMs = kMaxGapMs;
    size_t grid = 1;
};

/// Stretches from sample 0 with gaps spread evenly on a log scale, so that
/// toggles a few ms apart are as common as ones far apart. The first toggle
/// falls anywhere within the longest gap, so that toggles meet a host's
/// cycles at every phase. It ends on, for at least the longest gap.
Schedule MakeSchedule(size_t n, double sampleRate, const Spacing& spacing, uint32_t seed) {
    std::mt19937 rng(seed);
    const auto toGrid = [&](double ms) {
        const auto samples = static_cast<size_t>(ms * sampleRate / 1000.0);
        return std::max<size_t>(1, (samples + spacing.grid / 2) / spacing.grid) * spacing.grid;
    };
    std::uniform_real_distribution<double> logGap(std::log(spacing.minGapMs), std::log(spacing.maxGapMs));
    const size_t longest = toGrid(spacing.maxGapMs);
    Schedule schedule{{0, (rng() & 1) != 0}};
    const size_t first = std::uniform_int_distribution<size_t>(1, longest / spacing.grid)(rng) * spacing.grid;
    for (size_t at = first; at + longest < n; at += toGrid(std::exp(logGap(rng)))) {
        schedule.push_back({at, !schedule.back().on});
    }
    if (!schedule.back().on && schedule.size() > 1) {
        schedule.pop_back();
    }
    schedule.back().on = true;
    return schedule;
}

bool WriteSchedule(const juce::File& file, const Schedule& schedule) {
    juce::String text;
    for (const Stretch& stretch : schedule) {
        text << juce::String(static_cast<juce::int64>(stretch.start)) << (stretch.on ? " 1\n" : " 0\n");
    }
    if (!file.replaceWithText(text, false, false, "\n")) {
        Fail("cannot write " + file.getFullPathName().quoted());
        return false;
    }
    return true;
}

/// The schedule, or none when the file is not one: its first stretch starts at
/// 0 and each later one after the one before.
Schedule ReadSchedule(const juce::File& file) {
    juce::StringArray lines;
    file.readLines(lines);
    lines.removeEmptyStrings();
    Schedule schedule;
    for (const juce::String& line : lines) {
        const juce::StringArray fields = juce::StringArray::fromTokens(line, false);
        const bool wellFormed = fields.size() == 2 && fields[0].containsOnly("0123456789") &&
                                (fields[1] == "0" || fields[1] == "1");
        const auto start = static_cast<size_t>(fields[0].getLargeIntValue());
        const bool inOrder = schedule.empty() ? start == 0 : start > schedule.back().start;
        if (!wellFormed || !inOrder) {
            Fail(file.getFullPathName().quoted() + " is no switching schedule: " + line.quoted());
            return {};
        }
        schedule.push_back({start, fields[1] == "1"});
    }
    if (schedule.empty()) {
        Fail(file.getFullPathName().quoted() + " holds no switching schedule");
    }
    return schedule;
}

int MakeSwitching(const juce::StringArray& args) {
    if (args.isEmpty()) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    double seconds = 30.0;
    double sampleRate = 48000.0;
    uint32_t seed = kSeed;
    Spacing spacing;
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--seconds" && hasValue) {
            seconds = args[++i].getDoubleValue();
        } else if (args[i] == "--rate" && hasValue) {
            sampleRate = args[++i].getDoubleValue();
        } else if (args[i] == "--seed" && hasValue) {
            seed = static_cast<uint32_t>(args[++i].getLargeIntValue());
        } else if (args[i] == "--gaps" && i + 2 < args.size()) {
            spacing.minGapMs = args[++i].getDoubleValue();
            spacing.maxGapMs = args[++i].getDoubleValue();
        } else if (args[i] == "--grid" && hasValue) {
            spacing.grid = static_cast<size_t>(std::max<juce::int64>(0, args[++i].getLargeIntValue()));
        } else {
            std::fputs(kUsage, stderr);
            return kExitUsage;
        }
    }
    const bool sensible = seconds > 0.0 && seconds <= 600.0 && sampleRate >= 1000.0 &&
                          sampleRate <= 384000.0 && spacing.minGapMs > 0.0 &&
                          spacing.minGapMs <= spacing.maxGapMs &&
                          spacing.maxGapMs * 2.0 <= seconds * 1000.0 && spacing.grid > 0 &&
                          static_cast<double>(spacing.grid) <= spacing.maxGapMs * sampleRate / 1000.0;
    if (!sensible) {
        Fail("a schedule is up to 600 s, at 1000 to 384000 Hz, with gaps from above 0 ms to half its length, "
             "on a grid of 1 sample to its longest gap");
        return kExitUsage;
    }
    const auto n = static_cast<size_t>(seconds * sampleRate);
    return WriteSchedule(ArgFile(args[0]), MakeSchedule(n, sampleRate, spacing, seed)) ? kExitOk
                                                                                       : kExitFailed;
}

/// A stretch of samples, [begin, end).
struct Span {
    size_t begin = 0;
    size_t end = 0;
};

/// Where `out` is `in` a latency early, bit for bit in every channel, for at
/// least kMinSkipSamples: a cycle that the host passed on unprocessed, which
/// its latency compensation then moved.
std::vector<Span> FindSkippedCycles(const Audio& in, const Audio& out, size_t latency) {
    const size_t n = out.channels[0].size();
    const auto isRawInput = [&](size_t i) {
        for (size_t c = 0; c < out.channels.size(); ++c) {
            if (out.channels[c][i] != in.channels[c][i + latency]) {
                return false;
            }
        }
        return true;
    };
    std::vector<Span> skipped;
    for (size_t i = 0; i + latency < n;) {
        size_t end = i;
        while (end + latency < n && isRawInput(end)) {
            ++end;
        }
        if (end - i >= kMinSkipSamples) {
            skipped.push_back({i, end});
        }
        i = end + 1;
    }
    return skipped;
}

int CheckSwitching(const juce::StringArray& args) {
    size_t latency = 0;
    size_t cycle = 0;
    size_t late = 0;
    bool understood = args.size() >= 3;
    for (int i = 3; understood && i < args.size(); i += 2) {
        const auto value = i + 1 < args.size() ? args[i + 1].getLargeIntValue() : -1;
        size_t* const option = args[i] == "--latency" ? &latency
                               : args[i] == "--cycle" ? &cycle
                               : args[i] == "--late"  ? &late
                                                      : nullptr;
        understood = option != nullptr && value >= 0;
        if (understood) {
            *option = static_cast<size_t>(value);
        }
    }
    if (!understood || latency == 0 || cycle == 0) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    Audio in, out;
    if (!Read(ArgFile(args[0]), in) || !Read(ArgFile(args[1]), out) || !SameShape(in, out, "the two files")) {
        return kExitFailed;
    }
    const Schedule schedule = ReadSchedule(ArgFile(args[2]));
    if (schedule.empty()) {
        return kExitFailed;
    }
    const size_t n = out.channels[0].size();
    const auto seconds = [&](size_t i) { return static_cast<double>(i) / out.sampleRate; };
    const auto crossfade = static_cast<size_t>(std::ceil(kCrossfadeMs * out.sampleRate / 1000.0));

    // A skipped cycle also leaves the plug-in's delay a cycle behind for a
    // latency after it, and a switching that it held comes with the next
    // cycle: no stretch is judged until both are over.
    const std::vector<Span> skipped = FindSkippedCycles(in, out, latency);
    std::vector<bool> spoiled(n, false);
    for (const Span& span : skipped) {
        std::printf("skipped cycle: %zu samples of raw input at %.3f s of the output, %zu samples early\n",
                    span.end - span.begin, seconds(span.begin), latency);
        std::fill(spoiled.begin() + static_cast<std::ptrdiff_t>(span.begin),
                  spoiled.begin() + static_cast<std::ptrdiff_t>(
                                        std::min(n, span.end + std::max(latency, late + crossfade))),
                  true);
    }

    // Garbage is told apart, not taken for a stretch in the wrong state.
    size_t garbage = 0;
    for (size_t c = 0; c < out.channels.size(); ++c) {
        for (size_t i = 0; i < n; ++i) {
            const float x = out.channels[c][i];
            if (!(std::abs(x) <= kGarbageAbove)) {
                spoiled[i] = true;
                if (++garbage <= kMaxListed) {
                    std::printf("garbage: %g at %.3f s (sample %zu) of channel %zu\n", static_cast<double>(x),
                                seconds(i), i, c + 1);
                }
            }
        }
    }
    if (garbage > kMaxListed) {
        std::printf("garbage: %zu samples more\n", garbage - kMaxListed);
    }

    // A stretch is settled from a crossfade after its start until a cycle
    // before its end. The host gives the plug-in, with each cycle, the
    // automation's value at the cycle's end, and the framework applies it at
    // the cycle's start: the plug-in may switch up to a cycle before the
    // automation does, and up to `late` samples after where the host places
    // automation late, and then crossfades. A stretch shorter than a cycle
    // and a crossfade has no settled part.
    const auto sampleIs = [&](size_t i, bool on) {
        for (size_t c = 0; c < out.channels.size(); ++c) {
            const bool same = out.channels[c][i] == in.channels[c][i];
            if (same == on) {
                return false;
            }
        }
        return true;
    };
    size_t settled[2] = {0, 0};
    size_t wrong = 0;
    for (size_t k = 0; k < schedule.size(); ++k) {
        const Stretch& stretch = schedule[k];
        const bool last = k + 1 == schedule.size();
        const size_t begin = std::min(n, stretch.start + late + crossfade);
        const size_t end =
            last ? n : std::min(n, schedule[k + 1].start > cycle ? schedule[k + 1].start - cycle : 0);
        if (begin >= end) {
            continue;
        }
        ++settled[stretch.on ? 1 : 0];
        size_t bad = 0;
        size_t firstBad = end;
        for (size_t i = begin; i < end; ++i) {
            if (!spoiled[i] && !sampleIs(i, stretch.on)) {
                firstBad = std::min(firstBad, i);
                ++bad;
            }
        }
        if (bad > 0 && ++wrong <= kMaxListed) {
            std::printf("wrong state: the stretch at %.3f s is %s, yet %zu of its %zu settled samples from "
                        "%.3f s are %s\n",
                        seconds(stretch.start), stretch.on ? "on" : "off", bad, end - begin,
                        seconds(firstBad), stretch.on ? "the input" : "not the input");
        }
    }
    if (wrong > kMaxListed) {
        std::printf("wrong state: %zu stretches more\n", wrong - kMaxListed);
    }
    std::printf(
        "%zu stretches, %zu settled on and %zu settled off: %zu skipped cycles, %zu in the wrong state, "
        "%zu garbage samples\n",
        schedule.size(), settled[1], settled[0], skipped.size(), wrong, garbage);
    if (settled[0] == 0 || settled[1] == 0) {
        Fail("the schedule leaves no settled stretch on or none off to check: its gaps are all shorter "
             "than a cycle and a crossfade");
        return kExitFailed;
    }
    return skipped.empty() && wrong == 0 && garbage == 0 ? kExitOk : kExitFailed;
}

} // namespace

int main(int argc, char* argv[]) {
    const juce::StringArray args(argv + 1, argc - 1);
    const juce::StringArray rest(argv + std::min(argc, 2), std::max(0, argc - 2));
    const juce::String& command = args[0];
    if (command == "make") {
        return Make(rest);
    }
    if (command == "measure") {
        return Measure(rest);
    }
    if (command == "compare") {
        return Compare(rest);
    }
    if (command == "switching") {
        return MakeSwitching(rest);
    }
    if (command == "check-switching") {
        return CheckSwitching(rest);
    }
    std::fputs(kUsage, stderr);
    return kExitUsage;
}
