// The saved state: the ten parameters as the attributes of one element, in the table's order, in
// the framework's XML-in-binary block. A block that fails any reading step changes nothing.
#include "Parameters.h"
#include "PluginProcessor.h"
#include "StateReading.h"

namespace
{
void restoreSwitch(juce::AudioParameterBool& parameter, const juce::XmlElement& xml)
{
    const auto& id = parameter.getParameterID();
    const bool current = varnock::isOn(parameter);
    const bool restored =
        xml.hasAttribute(id) ? varnock::state::readNumber(xml.getStringAttribute(id)) != 0.0 : current;

    if (restored != current)
        parameter = restored;
}

void restoreFader(juce::AudioParameterFloat& parameter, const juce::XmlElement& xml)
{
    const auto& id = parameter.getParameterID();
    const float current = parameter.get();
    const float restored = xml.hasAttribute(id)
                               ? static_cast<float>(varnock::state::readNumber(xml.getStringAttribute(id)))
                               : current;

    if (!varnock::approximatelyEqual(restored, current))
        parameter = restored; // snapped to the grid and limited to the range by the parameter
}
} // namespace

void VarnockAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::XmlElement xml(varnock::state::elementTag);
    const auto& parameters = getParameters();

    for (const auto& spec : varnock::parameterTable)
    {
        auto* parameter = parameters[static_cast<int>(spec.parameter)];
        if (spec.kind == varnock::ParameterKind::toggle)
            xml.setAttribute(spec.id,
                             varnock::isOn(*static_cast<juce::AudioParameterBool*>(parameter)) ? 1 : 0);
        else
            xml.setAttribute(spec.id,
                             static_cast<double>(static_cast<juce::AudioParameterFloat*>(parameter)->get()));
    }

    copyXmlToBinary(xml, destData);
}

void VarnockAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = varnock::state::parseStateBlock(data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto& parameters = getParameters();
    for (const auto& spec : varnock::parameterTable)
    {
        auto* parameter = parameters[static_cast<int>(spec.parameter)];
        if (spec.kind == varnock::ParameterKind::toggle)
            restoreSwitch(*static_cast<juce::AudioParameterBool*>(parameter), *xml);
        else
            restoreFader(*static_cast<juce::AudioParameterFloat*>(parameter), *xml);
    }
}
