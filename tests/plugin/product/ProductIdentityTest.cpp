#include "product/ProductIdentity.h"

#include "common/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string VersionString(ProductWrapper wrapper) {
    char text[kProductVersionStringSize];
    ProductVersionString(wrapper, text, sizeof text);
    return text;
}

/// What the build says of itself after the wrapper's name.
std::string BuildText() {
    return std::string(sizeof(void*) == 8 ? "64-bit" : "32-bit") + " " +
#if defined(_WIN32)
           "x86";
#elif defined(__linux__)
           "Linux";
#else
           ProductPlatformText();
#endif
}

TEST(ProductIdentity, EachWrapperHasItsName) {
    const struct {
        ProductWrapper wrapper;
        const char* name;
    } cases[] = {
        {ProductWrapper::kVst, "VST"},         {ProductWrapper::kVst3, "VST3"},
        {ProductWrapper::kAudioUnit, "AU"},    {ProductWrapper::kRtas, "RTAS"},
        {ProductWrapper::kAax, "AAX"},         {ProductWrapper::kStandalone, "Standalone"},
        {ProductWrapper::kUnknown, "unknown"}, {static_cast<ProductWrapper>(99), "unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(ProductWrapperName(c.wrapper), c.name);
    }
}

TEST(ProductIdentity, TheVersionTextNamesTheWrapperAndTellsTheTruthAboutTheBuild) {
    EXPECT_EQ(VersionString(ProductWrapper::kVst3), "Pellago 6 v6.04 VST3 " + BuildText());
    EXPECT_EQ(VersionString(ProductWrapper::kAax), "Pellago 6 v6.04 AAX " + BuildText());
}

TEST(ProductIdentity, TheVersionTextIsTheSameUnderADecimalCommaLocale) {
    testlocale::DecimalCommaLocale comma;
    if (!comma.active()) {
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    }
    EXPECT_EQ(VersionString(ProductWrapper::kVst3), "Pellago 6 v6.04 VST3 " + BuildText());
}

TEST(ProductIdentity, TheVersionTextIsCutToItsBuffer) {
    char text[10];
    ProductVersionString(ProductWrapper::kAax, text, sizeof text);
    EXPECT_STREQ(text, "Pellago 6");
}

} // namespace
