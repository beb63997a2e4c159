/*
 * Checks the table that ties the container's parameter records to the parameters of the chain and
 * its stages. Most tests build a rig, look records up by index and compare names, ranges,
 * defaults, kinds, flags and callbacks with what the driven side registered. Others write records
 * and run audio to see which value arrives, because a value passes from the record through the
 * chain to the stage. The rest delete and rebuild the effect: the records stay in place, while
 * their links and generated names go and come back with it.
 */
#include "container/RestParamTable.h"

#include "container/ContainerRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

using rig::Container;

/// The name that the chain registered for one of its parameters, with a
/// group's point number filled in.
std::string ChainName(int index) {
    // For a grouped parameter the registered name is a pattern with "%d" in it. The tests on
    // ranges rely on the order left floors, right floors, scales, monitor switch.
    const char* name = RestFxGetParamRow(index).name;
    int point = 0;
    if (index >= kRestFloorL && index < kRestFloorR) {
        point = index - kRestFloorL + 1;
    } else if (index >= kRestFloorR && index < kRestScales) {
        point = index - kRestFloorR + 1;
    } else if (index >= kRestScales && index < kRestQuibbetMon) {
        // The scales are stored point by point, four to each: offsets 0 to 3 belong to point 1,
        // offset 4 starts point 2, and offset 43 is the last of point 11.
        point = (index - kRestScales) / 4 + 1;
    }
    // Points count from 1, so 0 is free to mean that the parameter is not part of a group.
    if (point == 0) {
        return name;
    }
    const std::string format(name);
    // Keeps the text before the placeholder and appends the number; text after the placeholder
    // would be dropped.
    return format.substr(0, format.find("%d")) + std::to_string(point);
}

// Compares each record with the parameter it points at, field by field, so that a wrong link or a
// range copied wrongly shows up at its index.
TEST(RestParamTable, EveryRecordStartsAsTheParameterItDrives) {
    const Container rig;
    RestFx* chain = rig.c->Chain();
    std::set<const FxParam*> driven;
    for (int i = 0; i < kRestNumRecords; ++i) {
        const FxUIParam* rec = rig.Rec(i);
        ASSERT_NE(rec->dsp, nullptr) << i;
        ASSERT_NE(rec->kind, nullptr) << i;
        // The insertion fails if the parameter is already in the set. Two records on one parameter
        // would overwrite each other's values.
        EXPECT_TRUE(driven.insert(rec->dsp).second) << "record " << i << " shares its parameter";
        EXPECT_EQ(FxUIParamGetValue(rec), rec->dsp->value) << i;
        EXPECT_EQ(FxUIParamGetMin(rec), rec->dsp->min) << i;
        EXPECT_EQ(FxUIParamGetMax(rec), rec->dsp->max) << i;
        EXPECT_EQ(FxUIParamGetDefault(rec), rec->dsp->def) << i;
        EXPECT_EQ(rec->pickupState.load(), kFxUIPickupFollow) << i;
        EXPECT_EQ(rec->power, 1.0f) << i;
        EXPECT_EQ(FxUIParamGetFlags(rec) & kFxUIParamPickup, 0) << i;
        // A record can drive a parameter in the chain's own array or one that belongs to a stage.
        // Only for the first kind does the distance from the start of the array give an index to
        // look the name up with.
        const bool chainOwned = rec->dsp >= chain->param && rec->dsp < chain->param + kRestNumParams;
        if (chainOwned) {
            EXPECT_EQ(rec->name, ChainName(static_cast<int>(rec->dsp - chain->param))) << i;
        }
    }
    EXPECT_FALSE(driven.count(&chain->param[kRestBypassDelay]))
        << "only the container writes the bypass delay";
}

/// The records that drive a stage's own parameters, with what that stage registered.
struct StageRow {
    int record;
    bool gate; ///< else the hum stage
    float min;
    float max;
    float def;
    // The value right after construction, kept apart from the default because the gate's switch
    // starts at 0 while its default is 1.
    float value;
};

TEST(RestParamTable, TheHumAndGateRecordsDriveThoseStagesWithTheirRanges) {
    const StageRow rows[] = {
        {kRecHumEnable, false, 0, 1, 0, 0},
        {kRecHumFreq, false, 20, 200, 60, 60},
        {kRecHumHarmonics, false, 1, 10, 1, 1},
        {kRecHumWidth, false, 0.05f, 0.2f, 0.1f, 0.1f},
        {kRecBuzzEnable, false, 0, 1, 0, 0},
        {kRecBuzzFreq, false, 20, 200, 60, 60},
        {kRecBuzzWidth, false, 10, 100, 40, 40},
        {kRecBwLoEnable, false, 0, 1, 0, 0},
        {kRecBwLoFreq, false, 20, 20000, 8000, 8000},
        {kRecBwHiEnable, false, 0, 1, 0, 0},
        {kRecBwHiFreq, false, 20, 20000, 40, 40},
        {kRecTindralGain, false, -12, 12, 0, 0},
        {kRecTindralMonGain, false, -12, 12, 0, 0},
        {kRecQuibbetEnable, true, 0, 1, 1, 0}, // built off, though its default is on
        {kRecGateThresh, true, -72, 0, -30, -30},
        {kRecGateRatio, true, 1, 50, 2.5f, 2.5f},
        {kRecGateAtt, true, 0.1f, 1000, 2, 2},
        {kRecGateRel, true, 1, 2000, 5, 5},
        {kRecQuibbetGain, true, -12, 12, 0, 0},
    };
    const Container rig;
    for (const StageRow& row : rows) {
        const FxUIParam* rec = rig.Rec(row.record);
        // The two stages have different types, so the cast to their common base is needed for the
        // conditional to have one type.
        const Fx* stage = row.gate ? static_cast<Fx*>(rig.c->Chain()->gate.get()) : rig.c->Chain()->hum.get();
        // Checked before the ranges, since several rows share the same limits and a record tied to
        // the wrong stage could otherwise pass.
        EXPECT_EQ(rec->dsp->owner, stage) << rec->name;
        EXPECT_EQ(FxUIParamGetMin(rec), row.min) << rec->name;
        EXPECT_EQ(FxUIParamGetMax(rec), row.max) << rec->name;
        EXPECT_EQ(FxUIParamGetDefault(rec), row.def) << rec->name;
        EXPECT_EQ(FxUIParamGetValue(rec), row.value) << rec->name;
    }
}

TEST(RestParamTable, ThePublishedRecordsReadAsTheHostShowsThem) {
    struct Published {
        const char* name;
        int32_t flags;
        const char* text; ///< at the registered default
    };
    // The flags are sums: 4 marks an integer record and 16 one that affects the latency, so the
    // switches with 20 are both. The texts are read from records nobody has written yet.
    const Published published[kRestNumPublished] = {
        {"Pellago Enable", 20, "Off"},  {"Pellago mon", 4, "Off"},         {"Click enable", 20, "Off"},
        {"Click thresh", 0, "10.0 dB"}, {"Click time", 0, "2.0 ms"},       {"Crack enable", 20, "Off"},
        {"Crack thresh", 0, "24.0 dB"}, {"Onset bypass", 4, "On"},         {"Onset thresh", 0, "12.0 dB"},
        {"Pellago gain", 0, "0.0 dB"},  {"Pellago mon gain", 0, "0.0 dB"},
    };
    const Container rig;
    for (int i = 0; i < kRestNumPublished; ++i) {
        // The published records are consecutive: 11 of them, from index 18 to 28.
        const FxUIParam* rec = rig.Rec(kRecFirstPublished + i);
        char text[kFxUITextSize];
        FxUIParamGetText(rec, text, sizeof text);
        EXPECT_STREQ(rec->name, published[i].name);
        EXPECT_EQ(FxUIParamGetFlags(rec), published[i].flags) << rec->name;
        EXPECT_STREQ(text, published[i].text) << rec->name;
    }
}

TEST(RestParamTable, TheUnpublishedRecordsHaveTheirKindsAndFlags) {
    using K = FxUIKind;
    struct Unpublished {
        int record;
        const char* name;
        K kind;
        int32_t flags; ///< 1 logarithmic, 4 integer, 16 affects latency
    };
    // The indices are plain numbers here, so a record inserted or moved in the enumeration makes
    // the test fail. The gaps are 18 to 28, the published records, and 41 to 146, the 106
    // generated ones: 62 floors and 44 scales.
    const Unpublished rows[] = {
        {0, "Enable", K::kOnOff, 4},
        {1, "Gain", K::kDb, 0},
        {2, "Mon gain", K::kDb, 0},
        {3, "Tindral Enable", K::kOnOff, 4},
        {4, "Tindral mon", K::kOnOff, 4},
        {5, "Hum enable", K::kOnOff, 4},
        {6, "Hum freq", K::kHzFine, 0},
        {7, "Hum #harm", K::kCount, 4},
        {8, "Hum width", K::kOctaves, 1},
        {9, "Buzz enable", K::kOnOff, 4},
        {10, "Buzz freq", K::kHzFine, 0},
        {11, "Buzz width", K::kHzWidth, 1},
        {12, "BW Lo Enable", K::kOnOff, 4},
        {13, "BW Lo Freq", K::kHzKilo, 1},
        {14, "BW Hi Enable", K::kOnOff, 4},
        {15, "BW Hi Freq", K::kHzKilo, 1},
        {16, "Tindral gain", K::kDb, 0},
        {17, "Tindral mon gain", K::kDb, 0},
        {29, "Sorvane enable", K::kOnOff, 20},
        {30, "Sorvane mon", K::kOnOff, 4},
        {31, "Noise thresh", K::kDb, 0},
        {32, "Noise amount", K::kDb, 0},
        {33, "Noise attack", K::kMs, 0},
        {34, "Noise release", K::kMs, 0},
        {35, "Noise knee", K::kKnee3, 4},
        {36, "Noise learn", K::kOnOff, 4},
        {37, "Noise learn time", K::kLearnTime, 4},
        {38, "Noise auto attack", K::kOnOff, 4},
        {39, "Sorvane gain", K::kDb, 0},
        {40, "Sorvane mon gain", K::kDb, 0},
        {147, "Quibbet enable", K::kOnOff, 20},
        {148, "Quibbet mon", K::kOnOff, 4},
        {149, "Gate thresh", K::kDbGate, 0},
        {150, "Gate ratio", K::kRatio, 1},
        {151, "Gate att", K::kMsAuto, 1},
        {152, "Gate rel", K::kMs, 1},
        {153, "Gate look", K::kLookAhead, 4},
        {154, "Gate knee", K::kKneeTable, 4},
        {155, "Quibbet gain", K::kDb, 0},
        {156, "Quibbet mon gain", K::kDb, 0},
    };
    const Container rig;
    for (const Unpublished& row : rows) {
        const FxUIParam* rec = rig.Rec(row.record);
        EXPECT_STREQ(rec->name, row.name) << row.record;
        // Compared by address: records of one kind share a single description of it.
        EXPECT_EQ(rec->kind, FxUIParamKindOf(row.kind)) << row.name;
        EXPECT_EQ(FxUIParamGetFlags(rec), row.flags) << row.name;
    }
}

TEST(RestParamTable, OnlyTheLatencySwitchesAndTheLearnSwitchCallBack) {
    // The switches whose change has to refresh the reported latency. The hum stage's switch is not
    // among them.
    const std::set<int> latency = {kRecPellagoEnable, kRecClickEnable, kRecCrackEnable, kRecSorvaneEnable,
                                   kRecQuibbetEnable};
    const Container rig;
    for (int i = 0; i < kRestNumRecords; ++i) {
        const FxUIParam* rec = rig.Rec(i);
        const bool affectsLatency = latency.count(i) > 0;
        EXPECT_EQ((FxUIParamGetFlags(rec) & kFxUIParamAffectsLatency) != 0, affectsLatency) << rec->name;
        if (affectsLatency) {
            EXPECT_EQ(rec->callback, &OvRestC::LatencyParamCallback) << rec->name;
        } else if (i == kRecNoiseLearn) {
            EXPECT_EQ(rec->callback, &OvRestC::LearnParamCallback);
        } else {
            EXPECT_EQ(rec->callback, nullptr) << rec->name;
        }
        // The container is handed over as user data exactly where there is a callback that needs
        // it; other records must hold null.
        EXPECT_EQ(rec->userData, rec->callback ? rig.c.get() : nullptr) << rec->name;
    }
}

// Follows the numbered names through an effect's life: present while it exists, gone after its
// deletion, and made again by the next one. Names that are not generated stay throughout.
TEST(RestParamTable, GeneratedNamesAreTheRecordsOwnAndGoWithTheEffect) {
    struct Named {
        int record;
        const char* name;
    };
    const Named named[] = {
        {kRecFloorL, "Floor L 1"},       {kRecFloorL + 30, "Floor L 31"},  {kRecFloorR, "Floor R 1"},
        {kRecFloorR + 30, "Floor R 31"}, {kRecThrScale, "ThrScale 1"},     {kRecThrScale + 10, "ThrScale 11"},
        {kRecAmtScale, "AmtScale 1"},    {kRecAttScale + 4, "AttScale 5"}, {kRecRelScale + 10, "RelScale 11"},
    };
    const Container rig;
    // Covers all generated records, which lie between the left floors and the gate's switch.
    for (int i = kRecFloorL; i < kRecQuibbetEnable; ++i) {
        EXPECT_NE(FxUIParamGetFlags(rig.Rec(i)) & kFxUIParamOwnedName, 0) << i;
    }
    for (const Named& n : named) {
        EXPECT_STREQ(rig.Rec(n.record)->name, n.name);
    }

    rig.c->DeleteEffect();
    for (const Named& n : named) {
        // The name becomes an empty string, not null, so a host may still read it. The ownership
        // flag goes with it, so no record claims text that no longer exists.
        EXPECT_STREQ(rig.Rec(n.record)->name, "") << n.name;
        EXPECT_EQ(FxUIParamGetFlags(rig.Rec(n.record)) & kFxUIParamOwnedName, 0) << n.name;
    }
    EXPECT_STREQ(rig.Rec(kRecPellagoEnable)->name, "Pellago Enable");

    // Another rate and a single channel, yet the names of the right channel's floors are expected
    // again: the set of records does not depend on the channel count.
    ASSERT_TRUE(rig.c->CreateEffect(rig::MakeContext(rig.c.get(), 44100.0f, 1, 1, kPellagoProductId)));
    for (const Named& n : named) {
        EXPECT_STREQ(rig.Rec(n.record)->name, n.name);
    }
}

TEST(RestParamTable, TheGateGainIsNarrowedOnTheGateItself) {
    const Container rig;
    const FxUIParam* rec = rig.Rec(kRecQuibbetGain);
    EXPECT_EQ(FxUIParamGetMin(rec), kRestQuibbetGainMinDb);
    EXPECT_EQ(FxUIParamGetMax(rec), kRestQuibbetGainMaxDb);

    // Writes to the gate's parameter directly, past the record and its limits. 20 must end as 12
    // and -30 as -12, which shows that the narrower range holds on the gate as well.
    FxParam* gain = &rig.c->Chain()->gate->param.gain;
    for (const float written : {20.0f, -30.0f}) {
        FxParamSetPending(gain, written);
        rig.Settle(256);
        EXPECT_EQ(gain->value, written > 0 ? 12.0f : -12.0f);
    }
}

TEST(RestParamTable, TheGateChoicesHandTheGateWhatTheyStandFor) {
    struct Choice {
        int record;
        float written;
        float recorded;
        float gateValue; ///< ms of look-ahead, or dB of knee width
    };
    // The record holds the number of a choice and the gate gets what it stands for. For the
    // look-ahead, 2.9 is cut down to choice 2 and gives 2 ms, not the 5 ms of choice 3, while the
    // record keeps 2.9. The knee's 5 is limited to 2 in the record itself, and its widths fall
    // from 12 dB to 0 as the number rises.
    const Choice choices[] = {
        {kRecGateLook, 3.0f, 3.0f, 5.0f}, {kRecGateLook, 2.9f, 2.9f, 2.0f},  {kRecGateLook, 0.0f, 0.0f, 0.0f},
        {kRecGateKnee, 5.0f, 2.0f, 0.0f}, {kRecGateKnee, 0.0f, 0.0f, 12.0f}, {kRecGateKnee, 1.0f, 1.0f, 6.0f},
    };
    const Container rig;
    const RestGate* gate = rig.c->Chain()->gate.get();
    for (const Choice& choice : choices) {
        rig.Set(choice.record, choice.written);
        rig.Settle(512); // the chain hands the value on, the gate takes it in its own pass
        const float gateValue =
            choice.record == kRecGateLook ? gate->param.lookAhead.value : gate->param.knee.value;
        EXPECT_EQ(rig.Value(choice.record), choice.recorded) << choice.written;
        EXPECT_EQ(gateValue, choice.gateValue) << rig.Rec(choice.record)->name << " " << choice.written;
    }

    // With the gate on, the longest look-ahead is 5 ms of latency.
    rig.Set(kRecGateLook, 3.0f);
    // Written after the look-ahead on purpose: that record has no latency callback, so the switch
    // is what brings the new figure in. At 48 kHz, 5 ms are 240 samples.
    rig.Set(kRecQuibbetEnable, 1.0f);
    EXPECT_EQ(rig.c->GetLatency(), 240);
}

TEST(RestParamTable, ARebuiltEffectStartsItsRecordsFromTheRegisteredDefaults) {
    const Container rig;
    // Kept across the deletion and the rebuild, to show that a host may hold on to a record's
    // address.
    const FxUIParam* published = rig.Rec(kRecFirstPublished);
    rig.SetPublished(rig::kVinylClean);
    rig.Set(kRecFloorR + 3, -20.0f);
    rig.c->DeleteEffect();
    // 6 is the preset's value and the registered default is 10, so this can tell a kept value from
    // a reset one.
    EXPECT_EQ(rig.Value(kRecClickThresh), 6.0f) << "the records keep their values meanwhile";

    ASSERT_TRUE(rig.c->CreateEffect(rig::MakeContext(rig.c.get(), 96000.0f, 2, 2, kPellagoProductId)));
    EXPECT_EQ(rig.Rec(kRecFirstPublished), published) << "the records stay where they are";
    // The plus signs turn the enumerators into int, the type that the last element already has; a
    // braced list in a loop needs one common type.
    for (const int i :
         {+kRecPellagoEnable, +kRecClickThresh, +kRecClickTime, +kRecOnsetBypass, kRecFloorR + 3}) {
        EXPECT_EQ(rig.Value(i), FxUIParamGetDefault(rig.Rec(i))) << rig.Rec(i)->name;
        // Record and parameter must agree as well, or the display would show something other than
        // what is heard.
        EXPECT_EQ(rig.Value(i), rig.Rec(i)->dsp->value) << rig.Rec(i)->name;
    }
}

} // namespace
