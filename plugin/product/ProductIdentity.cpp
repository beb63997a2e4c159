/*
 * Turns the wrapper kind and facts fixed at compile time into short texts, which
 * `ProductVersionString` joins into one line. The small functions return string literals, so
 * callers never free them.
 */
#include "product/ProductIdentity.h"

#include "support/NumberText.h"

#include <cstdio>

const char* ProductWrapperName(ProductWrapper wrapper) {
    switch (wrapper) {
    case ProductWrapper::kVst:
        return "VST";
    case ProductWrapper::kVst3:
        return "VST3";
    case ProductWrapper::kAudioUnit:
        return "AU";
    case ProductWrapper::kRtas:
        return "RTAS";
    case ProductWrapper::kAax:
        return "AAX";
    case ProductWrapper::kStandalone:
        return "Standalone";
    case ProductWrapper::kUnknown:
        break;
    }
    // Also reached by a value outside the enumeration, so the result is never null.
    return "unknown";
}

const char* ProductWordSizeText() {
    return sizeof(void*) == 8 ? "64-bit" : "32-bit";
}

const char* ProductPlatformText() {
#if defined(_WIN32)
    return "x86";
#elif defined(__APPLE__)
    return "Mac";
#elif defined(__linux__)
    return "Linux";
#else
    return "unknown";
#endif
}

void ProductVersionString(ProductWrapper wrapper, char* out, size_t outSize) {
    // The version in units, computed in float as it always was: 604 shows as 6.04.
    const float units = static_cast<float>(kProductVersion) / 100.0f;
    char number[32];
    // Formatted separately because the decimal point of `%f` follows the C locale.
    NumberTextFormat(number, sizeof number, units, 2, NumberStyle::kFixed);
    // `snprintf` cuts a text that is too long and still terminates it, provided `outSize` is not
    // 0.
    std::snprintf(out, outSize, "%s v%s %s %s %s", kProductName, number, ProductWrapperName(wrapper),
                  ProductWordSizeText(), ProductPlatformText());
}
