#pragma once
/// Who the plug-in says it is, to hosts and to users: the names and codes that
/// the framework's wrappers register, the folders named after the product, and
/// the version text. The build passes the registered values to the framework
/// itself (plugin/CMakeLists.txt), from which it derives its class and plug-in
/// ids; they are stated here too, for the code and the tests that check them.
/// Constant; any thread.

#include <cstddef>

inline constexpr char kProductName[] = "Pellago 6";      ///< also both VST3 class names
inline constexpr char kProductDescription[] = "Pellago"; ///< the first AAX package name
/// Shorter names for hosts with narrow displays, in the order hosts are given them.
inline constexpr const char* kProductAlternateNames[] = {"PEL6", "Pelgo6"};

inline constexpr char kManufacturerName[] = "Ovrane"; ///< also the VST3 factory vendor
inline constexpr char kManufacturerCode[] = "Ovrn";
inline constexpr char kPluginCode[] = "PEL6"; ///< also the AAX product id
inline constexpr int kProductId = 57;

inline constexpr int kProductVersion = 604; ///< hundredths
inline constexpr char kProductVersionText[] = "6.04";
inline constexpr int kProductVersionCode = 0x60400; ///< the AAX package version

inline constexpr char kAaxEffectId[] = "com.ovrane.PEL6";
inline constexpr int kAaxCategoryNoiseReduction = 128; ///< the AAX SDK's category value
inline constexpr char kVst3Categories[] = "Fx|Restoration";

/// The folder under the user and the common application-data folders that
/// holds one folder per product of the manufacturer.
inline constexpr char kAppDataFolderName[] = "Ovrane";
/// The editor's images, in the product's folder under the common application data.
inline constexpr char kGuiFolderName[] = "gui";
/// The user presets file is the product name followed by this, in the
/// product's folder under the user application data: "Pellago 6 Presets.txt".
inline constexpr char kPresetsFileSuffix[] = " Presets.txt";

/// The plug-in formats a processor can be built into. The framework numbers
/// its own kinds differently from version to version: match them by name.
enum class ProductWrapper {
    kUnknown,
    kVst,
    kVst3,
    kAudioUnit,
    kRtas,
    kAax,
    kStandalone,
};

/// "VST", "VST3", "AU", "RTAS", "AAX", "Standalone", or "unknown".
const char* ProductWrapperName(ProductWrapper wrapper);

/// "64-bit" or "32-bit": the pointer width of this build.
const char* ProductWordSizeText();
/// The system this build runs on: "x86" for Windows, "Linux", "Mac".
const char* ProductPlatformText();

/// Bytes of the version text's buffer, its terminator included.
inline constexpr size_t kProductVersionStringSize = 128;
/// The version text, logged at start and shown in the About box: product
/// name, "v" and the version in units with two decimals, the wrapper's name,
/// the word size and the platform, as in "Pellago 6 v6.04 VST3 64-bit Linux"
/// or "Pellago 6 v6.04 AAX 64-bit x86". The same in every locale. At most
/// outSize - 1 characters, NUL-terminated.
void ProductVersionString(ProductWrapper wrapper, char* out, size_t outSize);
