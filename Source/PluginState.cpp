// The saved state: one MYPLUGINSETTINGS element in the framework's XML-in-binary block.
// A block that fails any reading step changes nothing.

#include "Numerics.h"
#include "PluginProcessor.h"

#include <cstring>

namespace
{
constexpr const char* stateTag = "MYPLUGINSETTINGS";
constexpr juce::uint32 xmlBlockMagic = 0x21324356; // "VC2!" read little-endian
constexpr int headerSize = 8;

// The framework's XML parser recurses once per nesting level without a limit, so a block nesting
// elements deeply enough overflows the stack. Every level needs a '<', so capping their number caps
// the depth; our own text has two.
constexpr std::ptrdiff_t maxMarkupCount = 512;

// The framework reads a number's exponent into an int without a bound, which is undefined
// behaviour once the digits exceed its range. Any exponent of ten or more significant digits already
// means infinity or zero, so such a digit run is read as this one instead, which reads the same.
constexpr const char* longestExponent = "999999999";

/** The text with an over-long exponent digit run of its leading number shortened. */
juce::String withBoundedExponent(const juce::String& text)
{
    auto c = text.getCharPointer();
    int index = 0; // in characters, as the string's editing functions count
    const auto skipIf = [&](bool condition)
    {
        if (condition)
        {
            ++c;
            ++index;
        }
        return condition;
    };

    while (skipIf(c.isWhitespace()))
    {
    }
    skipIf(*c == '-' || *c == '+');

    for (bool point = false; c.isDigit() || (!point && *c == '.');)
    {
        point = point || *c == '.';
        skipIf(true);
    }

    if (!skipIf(*c == 'e' || *c == 'E'))
        return text;
    skipIf(*c == '-' || *c == '+');

    const int digitsStart = index;
    int significantDigits = 0;
    for (; c.isDigit(); skipIf(true))
        if (significantDigits > 0 || *c != '0')
            ++significantDigits;

    if (significantDigits <= static_cast<int>(std::strlen(longestExponent)))
        return text;

    return text.replaceSection(digitsStart, index - digitsStart, longestExponent);
}

/** Well-formed UTF-8 in the strict sense: no overlong forms, no surrogates, nothing past U+10FFFF.
    The framework's own check lets overlong forms through, and its strings then size a copy by
    the decoded characters but copy the longer raw bytes, writing past the copy. */
bool isStrictUtf8(const unsigned char* text, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const auto lead = text[i];
        size_t continuations = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte

        if (lead < 0x80)
            continuations = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            continuations = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            continuations = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;  // overlong below U+0800
            high = lead == 0xed ? 0x9f : 0xbf; // surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            continuations = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;  // overlong below U+10000
            high = lead == 0xf4 ? 0x8f : 0xbf; // past U+10FFFF
        }
        else
            return false;

        if (length - i <= continuations)
            return false;

        for (size_t k = 1; k <= continuations; ++k)
        {
            const auto byte = text[i + k];
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
                return false;
        }

        i += continuations + 1;
    }
    return true;
}

/** Every '&' opens a complete reference: one of the five predefined entities (matched the way the
    parser matches them, ignoring case) or a numeric character reference, each closed by ';'.
    The parser steps past a reference that the text cuts off, and reads any other entity's name
    as its value, parsing it as markup when it starts with '<'; a reference inside that name is
    then cut off by the name's end, and the parser reads past it. */
bool hasOnlyCompleteReferences(juce::CharPointer_UTF8 c)
{
    static constexpr const char* predefined[] = {"amp;", "quot;", "apos;", "lt;", "gt;"};

    while (!c.isEmpty())
    {
        if (c.getAndAdvance() != '&')
            continue;

        if (*c == '#')
        {
            ++c;
            const bool hex = *c == 'x' || *c == 'X';
            if (hex)
                ++c;

            int digits = 0;
            for (; hex ? juce::CharacterFunctions::getHexDigitValue(*c) >= 0 : c.isDigit(); ++c)
                ++digits;

            if (digits == 0 || *c != ';')
                return false;
            continue;
        }

        const auto opensNamed = [&c](const char* name)
        {
            const juce::CharPointer_ASCII reference(name);
            return c.compareIgnoreCaseUpTo(reference, (int)reference.length()) == 0;
        };
        if (std::none_of(std::begin(predefined), std::end(predefined), opensNamed))
            return false;
    }
    return true;
}

/** The framework's string-to-double rule; a NaN reading counts as text without a number. */
double readNumber(const juce::String& text)
{
    const double value = withBoundedExponent(text).getDoubleValue();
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
    if (!isStrictUtf8(reinterpret_cast<const unsigned char*>(text), length))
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

    if (!hasOnlyCompleteReferences(xmlText.getCharPointer()))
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
