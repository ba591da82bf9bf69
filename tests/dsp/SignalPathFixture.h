// The DSP core under test: a signal path with fixed or scripted controls, and test signals, all
// without the framework.
#pragma once

#include "SignalPathState.h"
#include "dsp/SignalPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace dsp_testing
{
using namespace varnock::dsp;

/** Controls that stay as they are set, or follow a script of the sample index. */
struct TestControls
{
    SampleControls value;
    std::function<SampleControls(long sampleIndex)> script;
    long readCount = 0; // samples read so far

    SampleControls operator()() noexcept
    {
        const auto controls = script ? script(readCount) : value;
        ++readCount;
        return controls;
    }
};

inline SampleControls normalMode()
{
    return {};
}

inline SampleControls typeAMode()
{
    SampleControls c;
    c.normal = false;
    c.typeA = true;
    return c;
}

inline SampleControls typeNMode()
{
    SampleControls c;
    c.normal = false;
    c.typeN = true;
    return c;
}

/** A stereo (or, with one channel, mono) signal. */
struct Signal
{
    std::vector<double> left, right;

    explicit Signal(size_t length = 0, bool stereo = true) : left(length), right(stereo ? length : 0) {}
    size_t size() const { return left.size(); }
    bool stereo() const { return !right.empty(); }

    bool operator==(const Signal& other) const
    {
        return bitIdentical(left, other.left) && bitIdentical(right, other.right);
    }

    static bool bitIdentical(const std::vector<double>& a, const std::vector<double>& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
    }
};

/** A deterministic test signal: a few partials with a slow stereo movement, peaking near `peak`. */
inline Signal makeSignal(size_t length, double peak = 0.8, unsigned seed = 1, bool stereo = true)
{
    Signal signal(length, stereo);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double pi = 3.141592653589793;
    for (int c = 0; c < (stereo ? 2 : 1); ++c)
        for (size_t i = 0; i < length; ++i)
        {
            const double t = static_cast<double>(i) / 48000.0;
            const double tone = 0.5 * std::sin(2.0 * pi * (220.0 + 110.0 * c) * t) +
                                0.3 * std::sin(2.0 * pi * 7000.0 * t + c) + 0.2 * noise(random);
            (c == 0 ? signal.left : signal.right)[i] = peak * tone * (0.6 + 0.4 * std::sin(t * 3.0 + c));
        }
    return signal;
}

/** A signal path prepared for a rate, with its block context and controls. */
struct PathUnderTest
{
    SignalPath path;
    TestControls controls;
    BlockContext block;

    explicit PathUnderTest(SampleControls initial = {}, double sampleRate = 48000.0,
                           bool singleChannel = false)
    {
        path.prepare(sampleRate);
        block.sampleRate = sampleRate;
        block.singleChannel = singleChannel;
        controls.value = initial;
    }

    /** Processes the signal in place in blocks of `blockSize`; a mono signal runs single-channel. */
    Signal& process(Signal& signal, int blockSize = 512)
    {
        block.singleChannel = !signal.stereo();
        for (size_t start = 0; start < signal.size(); start += static_cast<size_t>(blockSize))
        {
            const int length =
                static_cast<int>(std::min<size_t>(static_cast<size_t>(blockSize), signal.size() - start));
            double* left = signal.left.data() + start;
            double* right = signal.stereo() ? signal.right.data() + start : left;
            path.process(left, right, length, block, controls);
        }
        return signal;
    }

    Signal processed(Signal signal, int blockSize = 512) { return process(signal, blockSize); }

    /** One stereo frame through the path. */
    std::pair<double, double> frame(double left, double right)
    {
        Signal one(1);
        one.left[0] = left;
        one.right[0] = right;
        process(one);
        return {one.left[0], one.right[0]};
    }

    std::vector<double> state() const { return testing_support::allState(path); }
    std::vector<double> chainState(LevelStageKind kind) const
    {
        return testing_support::chainState(path, kind);
    }
};

inline bool bitIdentical(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace dsp_testing
