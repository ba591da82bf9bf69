// The parameter table (ParameterTable.h) as the framework's code uses it: the processor creates
// its parameters from it, and the saved state, the editor, the renderer, the benchmarks and the
// tests all read it.
#pragma once

#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace varnock
{
/** The row with the given ID, if there is one. */
inline std::optional<ParameterSpec> findSpec(const juce::String& id)
{
    for (const auto& spec : parameterTable)
        if (id == spec.id)
            return spec;
    return std::nullopt;
}

/** A switch is on when its value is at least 0.5; a value that is not a number is off. The
    framework's switch parameter reads its value by exactly this rule, without a virtual call. */
inline bool isOn(const juce::AudioParameterBool& parameter) noexcept
{
    return parameter.get();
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

/** The processor's parameter with the given ID, as hosts and the renderer address them; nullptr
    when there is none. */
inline juce::AudioProcessorParameter* findParameterById(juce::AudioProcessor& processor,
                                                        const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            if (withId->getParameterID() == id)
                return parameter;
    return nullptr;
}
} // namespace varnock
