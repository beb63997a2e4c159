#pragma once
/// The fall of a level display: a new level above the shown one shows at
/// once; a lower one is approached by at most `fallStep` per update. Levels
/// in dB. Message thread only.

struct LevelSmoother {
    float floor = -96.0f;  ///< dB; shown without a valid reading
    float ceiling = 0.0f;  ///< dB; readings above it show as it
    float fallStep = 1.0f; ///< dB per update, the most the level falls
    float level = -96.0f;  ///< dB, the level shown
};

/// Takes one reading and returns the level to show. A reading that is not
/// valid, below the floor or not a number makes the floor the target.
float LevelSmootherUpdate(LevelSmoother* s, float x, bool valid);
