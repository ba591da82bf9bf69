// The per-frame steps before the mode: clean-up of the input, then solo, polarity and balance.
#pragma once

#include "Numerics.h"

#include <algorithm>

namespace varnock::dsp
{
struct Frame
{
    double left, right;
};

/** An input sample as the path takes it: in single precision, with zero, subnormal, infinite,
    not-a-number and overlarge (`limit` or more in magnitude) samples as +0. */
inline double cleanSample(double sample, double limit) noexcept
{
    const double cleaned = flushToFloat(sample);
    return std::abs(cleaned) >= limit ? 0.0 : cleaned;
}

/** SOLO (both on exchange the sides), INVERT, then the SIDE/MID balance: `side` 0 is mono, 0.5
    leaves the pair as it is, 1 keeps the side part alone at twice its level. */
inline Frame soloPolarityBalance(Frame cleaned, bool soloL, bool soloR, bool invertL, bool invertR,
                                 double side) noexcept
{
    double left = soloR ? cleaned.right : cleaned.left;
    double right = soloL ? cleaned.left : cleaned.right;

    if (invertL)
        left = -left;
    if (invertR)
        right = -right;

    const double midGain = std::min(1.0, (1.0 - side) + (1.0 - side));
    const double sideGain = (side + side) * 0.5;
    const double mid = midGain * (left + right) * 0.5;
    const double difference = (right - left) * sideGain;
    return {mid - difference, difference + mid};
}
} // namespace varnock::dsp
