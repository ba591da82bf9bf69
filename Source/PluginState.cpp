// The saved state: one MYPLUGINSETTINGS element in the framework's XML-in-binary block.
// A block that fails any reading step changes nothing.

#include "Numerics.h"
#include "PluginProcessor.h"

namespace
{
constexpr const char* stateTag = "MYPLUGINSETTINGS";
constexpr juce::uint32 xmlBlockMagic = 0x21324356; // "VC2!" read little-endian
constexpr int headerSize = 8;

// The framework's XML parser recurses once per nesting level without a limit, so a block nesting
// elements deeply enough overflows the stack. Every level needs a '<', so capping their number caps
// the depth; our own text has two.
constexpr std::ptrdiff_t maxMarkupCount = 512;

/** The framework's string-to-double rule; a NaN reading counts as text without a number. */
double readNumber(const juce::String& text)
{
    const double value = text.getDoubleValue();
    return std::isnan(value) ? 0.0 : value;
}

/** The text after a leading XML declaration, or all of it when there is none. */
juce::String bodyAfterDeclaration(const juce::String& xmlText)
{
    const auto trimmed = xmlText.trimStart();
    return trimmed.startsWith("<?xml") ? trimmed.fromFirstOccurrenceOf("?>", false, false) : trimmed;
}

std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize)
        return nullptr;

    const auto* bytes = static_cast<const char*>(data);

    if (juce::ByteOrder::littleEndianInt(bytes) != xmlBlockMagic)
        return nullptr;

    const auto declaredLength = static_cast<juce::int32>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (declaredLength <= 0)
        return nullptr;

    const auto* text = bytes + headerSize;
    const auto available =
        juce::jmin(static_cast<size_t>(declaredLength), static_cast<size_t>(sizeInBytes - headerSize));
    const auto length = static_cast<size_t>(std::find(text, text + available, '\0') - text);

    // The framework's UTF-8 decoding trusts every lead byte and would step past the end of a
    // truncated sequence: text that is not valid UTF-8 is refused like text that does not parse.
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(length)))
        return nullptr;

    const auto xmlText = juce::String::fromUTF8(text, static_cast<int>(length));

    // Counted in the decoded text, which is what the parser reads.
    std::ptrdiff_t markupCount = 0;
    for (auto c = xmlText.getCharPointer(); !c.isEmpty();)
        if (c.getAndAdvance() == '<' && ++markupCount > maxMarkupCount)
            return nullptr;

    // The parser never returns from a comment or processing instruction followed by text inside
    // an element, and expands entities a DOCTYPE may declare. A state holds none of these beyond
    // its XML declaration, so text with "<!" or a further "<?" is refused before parsing.
    if (bodyAfterDeclaration(xmlText).contains("<?") || xmlText.contains("<!"))
        return nullptr;

    auto xml = juce::XmlDocument::parse(xmlText);

    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(stateTag))
        return nullptr;

    return xml;
}

void restoreSwitch(juce::AudioParameterBool& parameter, const juce::XmlElement& xml)
{
    const auto& id = parameter.getParameterID();
    const bool current = parameter.get();
    const bool restored = xml.hasAttribute(id) ? readNumber(xml.getStringAttribute(id)) != 0.0 : current;

    if (restored != current)
        parameter = restored;
}

void restoreFader(juce::AudioParameterFloat& parameter, const juce::XmlElement& xml)
{
    const auto& id = parameter.getParameterID();
    const float current = parameter.get();
    const float restored =
        xml.hasAttribute(id) ? static_cast<float>(readNumber(xml.getStringAttribute(id))) : current;

    if (!varnock::approximatelyEqual(restored, current))
        parameter = restored; // snapped to the grid and limited to the range by the parameter
}
} // namespace

void VarnockAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::XmlElement xml(stateTag);

    for (auto* parameter : {enableParam, normalParam, typeAParam, typeNParam, soloLParam, soloRParam,
                            invertLParam, invertRParam})
        xml.setAttribute(parameter->getParameterID(), parameter->get() ? 1 : 0);

    for (auto* parameter : {sideParam, outputParam})
        xml.setAttribute(parameter->getParameterID(), static_cast<double>(parameter->get()));

    copyXmlToBinary(xml, destData);
}

void VarnockAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = parseStateBlock(data, sizeInBytes);
    if (xml == nullptr)
        return;

    for (auto* parameter : {enableParam, normalParam, typeAParam, typeNParam, soloLParam, soloRParam,
                            invertLParam, invertRParam})
        restoreSwitch(*parameter, *xml);

    for (auto* parameter : {sideParam, outputParam})
        restoreFader(*parameter, *xml);
}
