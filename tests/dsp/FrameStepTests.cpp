// The per-frame step before the mode: solo, polarity and balance (the clean-up before it is
// covered through the path, SignalPath.DefaultsPassTheCleanedInput).

#include "dsp/FrameStep.h"

#include <gtest/gtest.h>

using namespace varnock::dsp;

TEST(FrameStep, SoloPolarityAndBalanceTable)
{
    const double l = 0.25, r = -0.5;

    const struct
    {
        const char* name;
        bool soloL, soloR, invertL, invertR;
        double side, left, right;
    } cases[] = {
        {"no solo", false, false, false, false, 0.5, l, r},
        {"solo L", true, false, false, false, 0.5, l, l},
        {"solo R", false, true, false, false, 0.5, r, r},
        {"both solos swap", true, true, false, false, 0.5, r, l},
        {"invert L", false, false, true, false, 0.5, -l, r},
        {"invert R", false, false, false, true, 0.5, l, -r},
        {"swap then invert both", true, true, true, true, 0.5, -r, -l},
        {"side 0 is mono", false, false, false, false, 0.0, (l + r) / 2, (l + r) / 2},
        {"side 1 is side only", false, false, false, false, 1.0, l - r, r - l},
        {"side 0.75: mid halved, side raised by half", false, false, false, false, 0.75,
         0.5 * (l + r) * 0.5 - (r - l) * 0.75, (r - l) * 0.75 + 0.5 * (l + r) * 0.5},
    };

    for (const auto& c : cases)
    {
        const auto out = soloPolarityBalance({l, r}, c.soloL, c.soloR, c.invertL, c.invertR, c.side);
        EXPECT_NEAR(out.left, c.left, 1e-15) << c.name;
        EXPECT_NEAR(out.right, c.right, 1e-15) << c.name;
    }
}
