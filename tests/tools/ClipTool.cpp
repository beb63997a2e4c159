/// pellago-clip: makes a damaged clip to repair and measures a repair.
///
///     pellago-clip make CLEAN.wav DAMAGED.wav [--seconds S] [--rate HZ] [--channels N] [--float]
///         synthesised music, and the same music with clicks and crackle added
///     pellago-clip measure CLEAN.wav DAMAGED.wav REPAIRED.wav
///         how far the damaged and the repaired file are from the clean one
///     pellago-clip compare A.wav B.wav [--tolerance X | --timing-only]
///         whether B lines up with A (no lag) and differs by at most X (0),
///         or only whether it lines up
///
/// Every signal is seeded, so a clip is the same on every machine.

#include "common/Signals.h"
#include "common/WavFile.h"

#include <juce_core/juce_core.h>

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
    "       pellago-clip compare A.wav B.wav [--tolerance X | --timing-only]\n";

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
    std::fputs(kUsage, stderr);
    return kExitUsage;
}
