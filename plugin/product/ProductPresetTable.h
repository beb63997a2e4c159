#pragma once
/// The one constant record that describes the product to the processor, the
/// editor and the preset manager: its name, its five factory presets over the
/// eleven published parameters, the parameter that the host's bypass inverts,
/// its version, and the converters that turn presets of older products into
/// presets of this one. Constant; any thread.

#include "presets/PresetRecord.h"

/// One of the built-in presets, which never appear in the presets file.
struct FactoryPreset {
    char name[80];       ///< NUL-terminated
    const float* values; ///< `numValues` plain values in published-parameter order
};

struct ProductInfo {
    const char* name;
    int productId;
    const char* code;
    int version; ///< hundredths: 604 is 6.04
};

/// Makes a new record of this product from a record of an older one, which it
/// leaves to the caller. Null when the record cannot be allocated.
using PresetConvertFn = PresetRecord* (*)(const PresetRecord* old);

struct PresetConverter {
    const char* plug; ///< the plug name in the file that the converter takes, compared exactly
    PresetConvertFn convert;
};

struct ProductPresetTable {
    const char* productName;
    const FactoryPreset* presets;
    int numPresets;
    int numValues;        ///< values per preset: the published parameters
    int bypassParamIndex; ///< the published parameter that the host's bypass inverts; negative for none
    const ProductInfo* products; ///< entry 0 is this product; its version stamps new and converted presets
    const PresetConverter* converters;
    int numConverters;
};

/// "Pellago 6": presets "Vinyl Clean" (every parameter's default, applied at
/// construction), "Vinyl Light Clean", "Vinyl Hard Clean", "Clicks" and
/// "Crackle"; 11 values; bypass inverts parameter 0, "Pellago Enable";
/// version 604; converters for "Pellago" and "Kavelle 6 Click".
extern const ProductPresetTable kProductPresetTable;

/// A "Pellago" preset: the new record has the old name, plug "Pellago 6",
/// version 604 and 11 values, of which the first min(numparam, 11) are the
/// old ones and the rest 0.
PresetRecord* convertPellagoPreset(const PresetRecord* old);
/// A "Kavelle 6 Click" preset, which had no master switch: the same header,
/// value 0 ("Pellago Enable") 1, values 1 .. min(numparam, 10) the old values
/// from 0 on, the rest 0.
PresetRecord* convertKavelleClickPreset(const PresetRecord* old);

/// The first converter of the table whose plug name equals `plug` exactly;
/// null when there is none.
PresetConvertFn ProductFindConverter(const ProductPresetTable* table, const char* plug);

/// The legacy conversion of a freshly read presets file, in list order: each
/// record whose plug has a converter is replaced, in its place, by the
/// converter's result and freed. A record that cannot be converted for want
/// of memory stays as it was (it then finds no bank of this product).
void ProductConvertLegacyPresets(const ProductPresetTable* table, PresetRecordList* list);
