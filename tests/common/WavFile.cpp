/*
 * Reads a WAV file whole into memory and writes one whole from memory, through JUCE's WAV reader
 * and writer. Samples cross as float in both directions, whatever depth the file holds. Failure is
 * told by the result alone: a `Wav` without channels, or false.
 */
#include "common/WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace wavfile {

Wav ReadWav(const juce::File& file) {
    Wav wav;
    // The `true` lets JUCE delete the stream when it makes no reader; otherwise the reader owns
    // it.
    std::unique_ptr<juce::AudioFormatReader> reader(
        juce::WavAudioFormat().createReaderFor(new juce::FileInputStream(file), true));
    if (reader == nullptr) {
        return wav;
    }
    const int n = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), n);
    reader->read(&buffer, 0, n, 0, true, true);
    for (int c = 0; c < buffer.getNumChannels(); ++c) {
        wav.channels.emplace_back(buffer.getReadPointer(c), buffer.getReadPointer(c) + n);
    }
    wav.sampleRate = reader->sampleRate;
    wav.bitDepth = static_cast<int>(reader->bitsPerSample);
    wav.isFloat = reader->usesFloatingPointData;
    return wav;
}

bool WriteWav(const juce::File& file, const std::vector<sig::Signal>& channels, double sampleRate,
              int bitDepth) {
    // A `FileOutputStream` opens an existing file at its end, so old contents would stay in front
    // of the new.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk()) {
        return false;
    }
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned>(channels.size()), bitDepth, {}, 0));
    // The stream still belongs to `stream` here, so a refused format frees it on return.
    if (writer == nullptr) {
        return false;
    }
    static_cast<void>(stream.release()); // the writer owns it now
    std::vector<const float*> pointers;
    for (const auto& channel : channels) {
        pointers.push_back(channel.data());
    }
    return writer->writeFromFloatArrays(pointers.data(), static_cast<int>(pointers.size()),
                                        static_cast<int>(channels[0].size()));
}

} // namespace wavfile
