#pragma once
/// What the index of each choice parameter stands for. A choice parameter
/// holds its index as a float; the stage that reads it and the text that shows
/// it both go through these tables, so that the two cannot disagree.

#include <cstddef>

/// A value truncated toward zero and limited to lo..hi. A value that is not a
/// number gives lo. Defined for every float, unlike a plain cast.
constexpr int ChoiceTrunc(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) {
        return lo;
    }
    if (v >= static_cast<float>(hi)) {
        return hi;
    }
    return static_cast<int>(v);
}

/// The index of a table of `count` entries: truncated, limited to 0..count - 1.
constexpr int ChoiceIndex(float v, size_t count) {
    return ChoiceTrunc(v, 0, static_cast<int>(count) - 1);
}

/// How long the noise stage listens to learn a noise floor.
struct LearnTimeChoice {
    const char* text;
    float seconds; ///< 0: manual, the learning lasts as long as the switch is on
};
inline constexpr LearnTimeChoice kLearnTimeChoices[] = {
    {"50 msec", 0.05f}, {"100 msec", 0.1f}, {"200 msec", 0.2f}, {"500 msec", 0.5f},
    {"1 sec", 1.0f},    {"2 sec", 2.0f},    {"5 sec", 5.0f},    {"Manual", 0.0f},
};

/// How far the gate looks ahead. Index 0 is off.
struct LookAheadChoice {
    const char* text;
    int ms;
};
inline constexpr LookAheadChoice kLookAheadChoices[] = {{"Off", 0}, {"1 ms", 1}, {"2 ms", 2}, {"5 ms", 5}};

/// The knee of a gain curve, soft to hard.
struct KneeChoice {
    const char* text;
    float widthDb;
};
inline constexpr KneeChoice kKneeChoices[] = {{"Soft", 12.0f}, {"Medium", 6.0f}, {"Hard", 0.0f}};
