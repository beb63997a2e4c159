#include "product/ProductPresetTable.h"

#include "product/ProductIdentity.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kNumValues = 11;

// Published parameters 0 to 10: "Pellago Enable", "Pellago mon", "Click enable",
// "Click thresh" dB, "Click time" ms, "Crack enable", "Crack thresh" dB,
// "Onset bypass", "Onset thresh" dB, "Pellago gain" dB, "Pellago mon gain" dB.
constexpr float kVinylClean[kNumValues] = {1, 0, 1, 6, 1, 1, 24, 0, 9, 0, 0};
constexpr float kVinylLightClean[kNumValues] = {1, 0, 1, 8, 1, 1, 30, 1, 9, 0, 0};
constexpr float kVinylHardClean[kNumValues] = {1, 0, 1, 6, 1, 1, 20, 0, 6, 0, 0};
constexpr float kClicks[kNumValues] = {1, 0, 1, 6, 1, 0, 24, 0, 9, 0, 0};
constexpr float kCrackle[kNumValues] = {1, 0, 0, 6, 1, 1, 24, 0, 9, 0, 0};

constexpr FactoryPreset kFactoryPresets[] = {
    {"Vinyl Clean", kVinylClean},
    {"Vinyl Light Clean", kVinylLightClean},
    {"Vinyl Hard Clean", kVinylHardClean},
    {"Clicks", kClicks},
    {"Crackle", kCrackle},
};

constexpr ProductInfo kProducts[] = {
    {kProductName, kProductId, kPluginCode, kProductVersion},
};

constexpr PresetConverter kConverters[] = {
    {"Pellago", &convertPellagoPreset},
    {"Kavelle 6 Click", &convertKavelleClickPreset},
};

/// A record of this product with the old record's name and its values from
/// old value 0 on placed from `firstSlot` on, as many as fit; the rest 0.
PresetRecord* ConvertShifted(const PresetRecord* old, int firstSlot) {
    PresetRecord* const record = PresetRecordCreate(old->name, kProductName, kProductVersion, kNumValues);
    if (record && old->values) {
        const int count = std::min(old->numparam, kNumValues - firstSlot);
        std::copy_n(old->values, std::max(count, 0), record->values + firstSlot);
    }
    return record;
}

} // namespace

const ProductPresetTable kProductPresetTable = {
    kProductName,
    kFactoryPresets,
    static_cast<int>(std::size(kFactoryPresets)),
    kNumValues,
    0, // "Pellago Enable"
    kProducts,
    kConverters,
    static_cast<int>(std::size(kConverters)),
};

PresetRecord* convertPellagoPreset(const PresetRecord* old) {
    return ConvertShifted(old, 0);
}

PresetRecord* convertKavelleClickPreset(const PresetRecord* old) {
    // The older product had no master switch: its presets were always on.
    PresetRecord* const record = ConvertShifted(old, 1);
    if (record) {
        record->values[0] = 1.0f;
    }
    return record;
}

PresetConvertFn ProductFindConverter(const ProductPresetTable* table, const char* plug) {
    const PresetConverter* const end = table->converters + table->numConverters;
    const PresetConverter* const found =
        std::find_if(table->converters, end,
                     [plug](const PresetConverter& c) { return plug && std::strcmp(c.plug, plug) == 0; });
    return found != end ? found->convert : nullptr;
}

void ProductConvertLegacyPresets(const ProductPresetTable* table, PresetRecordList* list) {
    for (PresetRecord* record = list->head; record;) {
        PresetRecord* const next = record->next;
        const PresetConvertFn convert = ProductFindConverter(table, record->plug);
        PresetRecord* const converted = convert ? convert(record) : nullptr;
        if (converted) {
            RecordListReplace(list, record, converted);
            PresetRecordFree(record);
        }
        record = next;
    }
}
