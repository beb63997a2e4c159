#pragma once
/// The restoration container's parameter vocabulary: 157 UI records, each
/// giving one parameter of the chain, of its hum and buzz stage or of its gate
/// a name, a value kind, flags and the link that carries its value to the
/// audio thread. The processor publishes records 18 to 28 as its parameters
/// 0 to 10; the latency rule reads records 18, 20, 23, 29, 147 and 153.

#include "container/FxUIParam.h"

class OvRestC;
class RestFx;

/// The records by index. A generated group is named by its first record:
/// point k (from 1) of "Floor L" is kRecFloorL + k - 1, named "Floor L k".
enum RestRecord : int {
    kRecEnable = 0, ///< the chain's master switch
    kRecGain,
    kRecMonGain,
    kRecTindralEnable, ///< the hum module's switch
    kRecTindralMon,
    kRecHumEnable,
    kRecHumFreq,
    kRecHumHarmonics,
    kRecHumWidth,
    kRecBuzzEnable,
    kRecBuzzFreq,
    kRecBuzzWidth,
    kRecBwLoEnable,
    kRecBwLoFreq,
    kRecBwHiEnable,
    kRecBwHiFreq,
    kRecTindralGain,
    kRecTindralMonGain,
    kRecPellagoEnable = 18, ///< the click module's switch; the product's bypass, inverted
    kRecPellagoMon,
    kRecClickEnable,
    kRecClickThresh,
    kRecClickTime,
    kRecCrackEnable,
    kRecCrackThresh,
    kRecOnsetBypass,
    kRecOnsetThresh,
    kRecPellagoGain,
    kRecPellagoMonGain,
    kRecSorvaneEnable = 29, ///< the noise module's switch
    kRecSorvaneMon,
    kRecNoiseThresh,
    kRecNoiseAmount,
    kRecNoiseAttack,
    kRecNoiseRelease,
    kRecNoiseKnee,
    kRecNoiseLearn,
    kRecNoiseLearnTime,
    kRecNoiseAutoAttack,
    kRecSorvaneGain,
    kRecSorvaneMonGain,
    kRecFloorL = 41,    ///< 31 points
    kRecFloorR = 72,    ///< 31 points
    kRecThrScale = 103, ///< 11 points each
    kRecAmtScale = 114,
    kRecAttScale = 125,
    kRecRelScale = 136,
    kRecQuibbetEnable = 147, ///< the gate's enable
    kRecQuibbetMon,
    kRecGateThresh,
    kRecGateRatio,
    kRecGateAtt,
    kRecGateRel,
    kRecGateLook, ///< choice 0..3: 0, 1, 2 or 5 ms
    kRecGateKnee, ///< choice 0..2: 12, 6 or 0 dB
    kRecQuibbetGain,
    kRecQuibbetMonGain,
    kRestNumRecords = 157,
};

/// The records that the processor publishes, in order.
inline constexpr int kRecFirstPublished = kRecPellagoEnable;
inline constexpr int kRestNumPublished = 11;

/// The range that the table gives the gate's output gain, on the gate's own
/// parameter as well: narrower than the gate registers.
inline constexpr float kRestQuibbetGainMinDb = -12.0f;
inline constexpr float kRestQuibbetGainMaxDb = 12.0f;

/// Fills records 0 to 156 from a chain just built: names, kinds, flags, links,
/// and each record's value, range and default from the parameter it drives;
/// every record follows each write (no pick-up) with no skew. The records
/// that affect the latency, and "Noise learn", call back into `container`.
/// Returns false when a generated name could not be allocated; the names made
/// so far stay owned by their records.
bool RestParamTableFill(FxUIParam* records, RestFx* chain, OvRestC* container);
