#pragma once
/// The value-to-pixel mapping of one axis of the click display: a span of
/// values (seconds, dB) laid over a length of pixels, linearly or
/// logarithmically, optionally reversed in value or flipped in pixels.

/// Rounds half away from zero: adds 0.5 at or above 0, subtracts it below,
/// then truncates.
int roundHalfAway(float x);

struct AxisMap {
    float lo = 0.0f;      ///< value at position 0
    float hi = 1.0f;      ///< value at position 1
    bool log = false;     ///< logarithmic between lo and hi instead of linear
    int pixels = 100;     ///< pixel length of the axis
    bool reverse = false; ///< position becomes 1 - position
    bool flip = false;    ///< pixel becomes pixels - pixel

    /// A linear span from `low` to `high` over `length` pixels, neither reversed
    /// nor flipped.
    void set(float low, float high, int length);
    /// The position of x, 0 at lo and 1 at hi. Not clamped: values outside
    /// the span give positions outside 0..1.
    float normalise(float x) const;
    /// The pixel of x: its position times `pixels`, rounded half away from zero.
    int toPixel(float x) const;
    /// The lower end of the span, whichever end that is.
    float spanLow() const;
};
