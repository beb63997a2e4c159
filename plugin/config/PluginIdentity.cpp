/*
 * Turns the wrapper type, build settings and product names into the texts and file paths that the
 * rest of the plug-in uses. User files hang from the user's application-data folder, while the
 * manual and editor images hang from a common folder, which on Linux and BSD is searched for along
 * the XDG variables. The path functions only compose paths: they create nothing, and the result
 * may not exist.
 */
#include "config/PluginIdentity.h"

#include "product/ProductIdentity.h"

#include <cstdlib>

namespace {

using Wrapper = juce::AudioProcessor::WrapperType;

#if JUCE_LINUX || JUCE_BSD
/// The folders of an XDG variable: its absolute entries, or those of its
/// default when it has none (relative entries are to be ignored).
juce::Array<juce::File> xdgFolders(const char* variable, const char* fallback) {
    juce::Array<juce::File> folders;
    const char* value = std::getenv(variable);
    // An unset or empty variable yields no entries and so leads to the fallback. "data:/opt/share"
    // yields just /opt/share.
    for (const juce::String& entry : juce::StringArray::fromTokens(value ? value : "", ":", "")) {
        if (juce::File::isAbsolutePath(entry)) {
            folders.add(juce::File(entry));
        }
    }
    if (folders.isEmpty()) {
        for (const juce::String& entry : juce::StringArray::fromTokens(fallback, ":", "")) {
            // `juce::File` expands the leading "~" of a fallback to the home folder.
            folders.add(juce::File(entry));
        }
    }
    return folders;
}

juce::File commonAppDataFolder() {
    juce::Array<juce::File> candidates = xdgFolders("XDG_DATA_HOME", "~/.local/share");
    // XDG_DATA_HOME names a single folder, so anything after its first entry is dropped. The
    // fallback ensures there is one to keep.
    candidates.resize(1);
    candidates.addArray(xdgFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
    for (const juce::File& folder : candidates) {
        // The first folder that holds the application's own subfolder wins, so a copy in the
        // user's data home hides a system-wide one.
        if (folder.getChildFile(kAppDataFolderName).isDirectory()) {
            return folder;
        }
    }
    // With no installed data anywhere, the user's data home is the answer.
    return candidates.getFirst();
}
#else
juce::File commonAppDataFolder() {
    return juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory);
}
#endif

} // namespace

ProductWrapper getProductWrapper(Wrapper type) {
    switch (type) {
    case Wrapper::wrapperType_VST:
        return ProductWrapper::kVst;
    case Wrapper::wrapperType_VST3:
        return ProductWrapper::kVst3;
    case Wrapper::wrapperType_AudioUnit:
        return ProductWrapper::kAudioUnit;
    case Wrapper::wrapperType_AAX:
        return ProductWrapper::kAax;
    case Wrapper::wrapperType_Standalone:
        return ProductWrapper::kStandalone;
    // Wrapper types without a case above, such as `wrapperType_Undefined`, end here.
    default:
        return ProductWrapper::kUnknown;
    }
}

const char* getWrapperTypeName(Wrapper type) {
    return ProductWrapperName(getProductWrapper(type));
}

juce::String getVersionString(const juce::AudioProcessor& processor) {
    char text[kProductVersionStringSize];
    ProductVersionString(getProductWrapper(processor.wrapperType), text, sizeof text);
    return text;
}

juce::String getBuildDate() {
    // The moment this source file was compiled; rebuilding other files alone does not move it.
    return __DATE__ " " __TIME__;
}

const char* getPlatformName() {
#if JUCE_WINDOWS
    return "Windows";
#elif JUCE_MAC
    return "macOS";
#elif JUCE_LINUX
    return "Linux";
#else
    return "unknown";
#endif
}

juce::String getBuildConfig() {
#if defined(NDEBUG)
    const juce::String config = "Release";
#else
    const juce::String config = "Debug";
#endif
    return config + " " + ProductWordSizeText();
}

juce::File getUserAppDataFolder(const juce::String& productName) {
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(kAppDataFolderName)
        .getChildFile(productName);
}

juce::File getPrefsFile(const juce::String& productName) {
    return getUserAppDataFolder(productName).getChildFile(productName + " Prefs.xml");
}

juce::File getLogFile(const juce::String& productName) {
    return getUserAppDataFolder(productName).getChildFile(productName + " log.txt");
}

juce::File getUserPresetsFile(const char* productName) {
    const juce::String name = juce::String::fromUTF8(productName);
    return getUserAppDataFolder(name).getChildFile(name + kPresetsFileSuffix);
}

juce::File getLockFileOf(const juce::File& file) {
    // Only the last extension is replaced: "a.b.xml" gives "a.b.lock". Files that differ only in
    // extension share a lock file.
    return file.getSiblingFile(file.getFileNameWithoutExtension() + ".lock");
}

juce::File getCommonAppDataFile(const juce::String& name) {
    // The folder is chosen by the presence of `kAppDataFolderName`, whatever `name` is. On Linux
    // and BSD the search is repeated on each call, so it follows changes to the environment.
    return commonAppDataFolder().getChildFile(name);
}

juce::File getGuiFile(const juce::String& fileName) {
    return getCommonAppDataFile(kAppDataFolderName)
        .getChildFile(kProductName)
        .getChildFile(kGuiFolderName)
        .getChildFile(fileName);
}
