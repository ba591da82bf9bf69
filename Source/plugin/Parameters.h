// The ten parameters, written once: the processor creates them from this table, and the saved
// state, the editor, the renderer, the benchmarks and the tests all read it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

namespace varnock
{
/** The parameters in their order, which is the host's order (index 0 to 9). */
enum class Parameter : int
{
    enable,
    normal,
    typeA,
    typeN,
    soloL,
    soloR,
    invertL,
    invertR,
    side,
    output,
};

enum class ParameterKind
{
    toggle, // a switch, off or on
    fader,  // 0 to 1 on a grid of 0.001
};

struct ParameterSpec
{
    Parameter parameter;
    const char* id;
    const char* name; // the display name; the editor binds its controls by it
    ParameterKind kind;
    float defaultValue;
};

inline constexpr std::array<ParameterSpec, 10> parameterTable{{
    {Parameter::enable, "dbEnable", "Enable", ParameterKind::toggle, 1.0f},
    {Parameter::normal, "dbNormal", "Normal", ParameterKind::toggle, 1.0f},
    {Parameter::typeA, "dbTypeA", "Type A", ParameterKind::toggle, 0.0f},
    {Parameter::typeN, "dbTypeN", "Type N", ParameterKind::toggle, 0.0f},
    {Parameter::soloL, "dbSoloL", "Solo L", ParameterKind::toggle, 0.0f},
    {Parameter::soloR, "dbSoloR", "Solo R", ParameterKind::toggle, 0.0f},
    {Parameter::invertL, "dbInvertL", "Invert L", ParameterKind::toggle, 0.0f},
    {Parameter::invertR, "dbInvertR", "Invert R", ParameterKind::toggle, 0.0f},
    {Parameter::side, "dbSide", "Side Mid", ParameterKind::fader, 0.5f},
    // The OUTPUT fader's parameter is named "Attack": hosts and saved automation know it by it.
    {Parameter::output, "dbOutput", "Attack", ParameterKind::fader, 0.5f},
}};

/** The fader range: 0 to 1 on a grid of 0.001. A fader is created with the framework's default
    step (0.01), which fixes its host text at two decimals, and then given this range. */
inline constexpr double faderInterval = 0.001;

constexpr const ParameterSpec& specOf(Parameter parameter)
{
    return parameterTable[static_cast<size_t>(parameter)];
}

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
