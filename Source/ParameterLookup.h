#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace varnock
{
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
