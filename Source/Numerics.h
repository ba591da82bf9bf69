#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnock
{
/** ln 10 rounded to single precision: every decibel-to-gain conversion of the audio path uses it. */
inline constexpr double ln10Single = 2.3025851249694824;

/** v rounded to single precision, as a value the optimiser must keep.

    A plain static_cast<float> is not enough: GCC 12.2's SLP vectorizer (on at -O2 and -O3) drops
    the narrowing from two neighbouring (double)(float)(((double)f + 1.0) + g) with float f and g,
    and stores the unrounded double sums; GCC -O1 and clang keep it. The empty asm takes the
    float as it is in its register, so the rounding must happen before it, and costs nothing more.
    Every narrowing the audio path relies on goes through here. */
inline float roundToSingle(double v) noexcept
{
    float rounded = static_cast<float>(v);
#if defined(__GNUC__) && defined(__x86_64__)
    __asm__("" : "+x"(rounded));
#elif defined(__GNUC__) && defined(__aarch64__)
    __asm__("" : "+w"(rounded));
#else
    volatile float kept = rounded;
    rounded = kept;
#endif
    return rounded;
}

/** Rounds to single precision; zero, subnormal, infinite and NaN results become +0.0.
    Every value the audio path keeps from one sample to the next passes through here, which keeps
    subnormals and runaway values out of the filter and detector state without processor flags. */
inline double flushToFloat(double v) noexcept
{
    const auto rounded = roundToSingle(v);
    return std::isnormal(rounded) ? static_cast<double>(rounded) : 0.0;
}

/** Decibels to a linear gain, with ln 10 in single precision. */
inline double decibelsToGain(double decibels) noexcept
{
    return std::exp(decibels / 20.0 * ln10Single);
}

/** Equality within single-precision resolution; infinities are equal only to themselves.
    Parameter writes use it so that a value already held is not sent to the host again. */
inline bool approximatelyEqual(float a, float b) noexcept
{
    if (std::isinf(a) || std::isinf(b))
        return a == b;

    const float difference = std::abs(a - b);
    return difference <= std::numeric_limits<float>::min() ||
           difference <= std::max(std::abs(a), std::abs(b)) * std::numeric_limits<float>::epsilon();
}
} // namespace varnock
