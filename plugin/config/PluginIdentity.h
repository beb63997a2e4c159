#pragma once
/// What the plug-in says about itself and where it keeps its files: the
/// version and build texts, the wrapper names, and the folders of the
/// preferences, the log, the user presets, the editor's images and the manual.
/// Any thread.
///
/// Folders:
/// - user application data / "Ovrane" / product: preferences, log, user presets;
/// - common application data / "Ovrane" / product: the editor's images ("gui")
///   and the manual, which an installer puts there and the plug-in only reads.
///   On Linux the common folder is the first of XDG_DATA_HOME (by default
///   ~/.local/share) and the folders of XDG_DATA_DIRS (by default
///   /usr/local/share and /usr/share) that holds "Ovrane", so that neither an
///   install for one user nor a run from the build tree needs root; without
///   one, XDG_DATA_HOME.

#include "product/ProductIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

inline constexpr char kManualFileName[] = "Kavelle Suite 6 Manual.pdf";

/// The product's name for one of the framework's wrapper types.
ProductWrapper getProductWrapper(juce::AudioProcessor::WrapperType type);
/// "VST", "VST3", "AU", "AAX", "Standalone"; "unknown" for any other wrapper.
const char* getWrapperTypeName(juce::AudioProcessor::WrapperType type);

/// The version text (`ProductVersionString`) with the wrapper the processor
/// runs under: "Pellago 6 v6.04 VST3 64-bit Linux".
juce::String getVersionString(const juce::AudioProcessor& processor);
/// The compile date and time of this build, "Sep 28 2022 14:40:54".
juce::String getBuildDate();
/// The operating system the build is for: "Windows", "Linux", "macOS".
const char* getPlatformName();
/// "Release 64-bit", "Debug 32-bit": the build's configuration and word size.
juce::String getBuildConfig();

/// user application data / "Ovrane" / productName.
juce::File getUserAppDataFolder(const juce::String& productName);
/// The preferences, "<product> Prefs.xml", and the log, "<product> log.txt".
juce::File getPrefsFile(const juce::String& productName);
juce::File getLogFile(const juce::String& productName);
/// "<product> Presets.txt" in the user folder.
juce::File getUserPresetsFile(const char* productName);
/// The lock that keeps the saves of `file` (the preferences or the user
/// presets) from overlapping, in every instance and process: "<name without
/// extension>.lock" beside it, in the user's own folder, whatever links the
/// file's path holds. Its full path is the name of the framework's lock, which
/// on POSIX systems is that file and on Windows a mutex of that name.
juce::File getLockFileOf(const juce::File& file);

/// The common application-data folder (on Linux by the rule above) / name.
juce::File getCommonAppDataFile(const juce::String& name);
/// common / "Ovrane" / the product / "gui" / fileName: the editor's images.
juce::File getGuiFile(const juce::String& fileName);
