#include "product/ProductPresetTable.h"

#include "common/FailingAlloc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const ProductPresetTable& kTable = kProductPresetTable;

std::vector<float> Values(const PresetRecord* r) {
    return std::vector<float>(r->values, r->values + r->numparam);
}

/// A record of an older product whose values are 1, 2, 3, ...
PresetRecordHandle OldPreset(const char* plug, int32_t count) {
    PresetRecordHandle r(PresetRecordCreate("Old one", plug, 300, count));
    for (int32_t i = 0; i < count; ++i) {
        r->values[i] = static_cast<float>(i + 1);
    }
    return r;
}

TEST(ProductPresetTable, DescribesTheProductItsFivePresetsAndItsBypass) {
    EXPECT_STREQ(kTable.productName, "Pellago 6");
    EXPECT_EQ(kTable.numValues, 11);
    EXPECT_EQ(kTable.bypassParamIndex, 0);
    EXPECT_STREQ(kTable.products[0].name, "Pellago 6");
    EXPECT_EQ(kTable.products[0].productId, 57);
    EXPECT_STREQ(kTable.products[0].code, "PEL6");
    EXPECT_EQ(kTable.products[0].version, 604);

    // Published parameters 0 to 10: "Pellago Enable", "Pellago mon", "Click enable",
    // "Click thresh" dB, "Click time" ms, "Crack enable", "Crack thresh" dB,
    // "Onset bypass", "Onset thresh" dB, "Pellago gain" dB, "Pellago mon gain" dB.
    struct Preset {
        const char* name;
        std::vector<float> values;
    };
    const Preset presets[] = {
        {"Vinyl Clean", {1, 0, 1, 6, 1, 1, 24, 0, 9, 0, 0}},
        {"Vinyl Light Clean", {1, 0, 1, 8, 1, 1, 30, 1, 9, 0, 0}},
        {"Vinyl Hard Clean", {1, 0, 1, 6, 1, 1, 20, 0, 6, 0, 0}},
        {"Clicks", {1, 0, 1, 6, 1, 0, 24, 0, 9, 0, 0}},
        {"Crackle", {1, 0, 0, 6, 1, 1, 24, 0, 9, 0, 0}},
    };
    ASSERT_EQ(kTable.numPresets, 5);
    for (int i = 0; i < kTable.numPresets; ++i) {
        const FactoryPreset& preset = kTable.presets[i];
        EXPECT_STREQ(preset.name, presets[i].name);
        EXPECT_EQ(std::vector<float>(preset.values, preset.values + kTable.numValues), presets[i].values)
            << presets[i].name;
    }
    // Every preset switches the module on; the ones named after a stage switch the other stage off.
    const auto value = [](int preset, int param) { return kTable.presets[preset].values[param]; };
    for (int i = 0; i < kTable.numPresets; ++i) {
        EXPECT_EQ(value(i, 0), 1.0f) << presets[i].name;
    }
    EXPECT_EQ(value(3, 5), 0.0f) << "Clicks: crackle off";
    EXPECT_EQ(value(4, 2), 0.0f) << "Crackle: clicks off";
}

struct ConversionCase {
    const char* plug;
    int32_t oldCount;
    std::vector<float> values;
};

TEST(ProductPresetTable, OlderPresetsBecomePresetsOfThisProduct) {
    const ConversionCase cases[] = {
        {"Pellago", 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"Pellago", 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}},
        {"Pellago", 4, {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"Pellago", 13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"Pellago", 0, std::vector<float>(11, 0.0f)},
        {"Kavelle 6 Click", 10, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"Kavelle 6 Click", 12, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"Kavelle 6 Click", 3, {1, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"Kavelle 6 Click", 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const ConversionCase& c : cases) {
        const PresetRecordHandle old = OldPreset(c.plug, c.oldCount);
        const PresetConvertFn convert = ProductFindConverter(&kTable, c.plug);
        ASSERT_NE(convert, nullptr) << c.plug;
        const PresetRecordHandle converted(convert(old.get()));
        ASSERT_NE(converted, nullptr);
        EXPECT_STREQ(converted->name, "Old one");
        EXPECT_STREQ(converted->plug, "Pellago 6");
        EXPECT_EQ(converted->version, 604);
        EXPECT_EQ(Values(converted.get()), c.values) << c.plug << " with " << c.oldCount << " values";
    }
}

TEST(ProductPresetTable, AConverterIsFoundByItsExactPlugNameOnly) {
    EXPECT_EQ(ProductFindConverter(&kTable, "Pellago"), &convertPellagoPreset);
    EXPECT_EQ(ProductFindConverter(&kTable, "Kavelle 6 Click"), &convertKavelleClickPreset);
    for (const char* plug : std::initializer_list<const char*>{"Pellago 6", "pellago", "Pellago ",
                                                               "Kavelle 6 click", "", nullptr}) {
        EXPECT_EQ(ProductFindConverter(&kTable, plug), nullptr) << (plug ? plug : "null");
    }
}

TEST(ProductPresetTable, AReadFileHasItsOlderPresetsConvertedInTheirPlaces) {
    testmem::FailingAlloc heap(0);
    PresetRecordList list;
    RecordListAppend(&list, OldPreset("Kavelle 6 Click", 10).release());
    RecordListAppend(&list, OldPreset("Pellago 6", 11).release());
    RecordListAppend(&list, OldPreset("Someone else", 2).release());
    RecordListAppend(&list, OldPreset("Pellago", 4).release());
    PresetRecord* const unchanged = list.head->next;

    ProductConvertLegacyPresets(&kTable, &list);

    std::vector<std::string> plugs;
    for (const PresetRecord* r = list.head; r; r = r->next) {
        plugs.emplace_back(r->plug);
    }
    EXPECT_EQ(plugs, (std::vector<std::string>{"Pellago 6", "Pellago 6", "Someone else", "Pellago 6"}));
    EXPECT_EQ(list.head->next, unchanged);
    EXPECT_EQ(Values(list.head)[0], 1.0f);
    EXPECT_EQ(Values(list.tail), (std::vector<float>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(list.tail->next, nullptr);
    PresetRecordListFree(&list);
    EXPECT_EQ(heap.Live(), 0) << "every replaced record was freed";
}

TEST(ProductPresetTable, ARecordThatCannotBeConvertedStaysAsItWas) {
    PresetRecordList list;
    RecordListAppend(&list, OldPreset("Pellago", 4).release());
    {
        testmem::FailingAlloc heap(1);
        ProductConvertLegacyPresets(&kTable, &list);
    }
    EXPECT_STREQ(list.head->plug, "Pellago");
    EXPECT_EQ(list.head->numparam, 4);
    PresetRecordListFree(&list);
}

} // namespace
