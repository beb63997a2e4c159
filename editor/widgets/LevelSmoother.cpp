/*
 * Limits one reading to the display range, then moves the stored level towards it.
 */
#include "widgets/LevelSmoother.h"

#include <algorithm>

float LevelSmootherUpdate(LevelSmoother* s, float x, bool valid) {
    // A NaN compares false here.
    const bool usable = valid && x >= s->floor;
    const float target = usable ? std::min(s->ceiling, x) : s->floor;
    if (s->level > target) {
        s->level -= std::min(s->fallStep, s->level - target);
    } else {
        s->level = target;
    }
    return s->level;
}
