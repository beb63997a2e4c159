#pragma once
/// The indexes of the product's eleven published parameters, as the host,
/// the state chunk, the presets and the editor number them.

enum PelParamIndex : int {
    kPelEnable = 0, ///< "Pellago Enable"; "Bypass" is its inverse
    kPelMon = 1,    ///< "Pellago mon": hear what the repair removes
    kPelClickEnable = 2,
    kPelClickThresh = 3,
    kPelClickTime = 4,
    kPelCrackEnable = 5,
    kPelCrackThresh = 6,
    kPelOnsetBypass = 7,
    kPelOnsetThresh = 8,
    kPelGain = 9,
    kPelMonGain = 10,
};
