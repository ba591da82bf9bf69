#pragma once

// Decides, apart from the plug-in's reader, whether a state block gets through every reading step:
// the length, the magic, the text length, the XML parse and the tag. The fuzzers hold the reader to it.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace varnock_fuzz
{
/** The reader refuses text with more '<' than this before parsing (the parser's recursion). */
constexpr int readerMarkupLimit = 512;

enum class Verdict
{
    refused,  // some reading step fails: nothing may change
    accepted, // the element is read
};

struct Reading
{
    Verdict verdict = Verdict::refused;
    std::unique_ptr<juce::XmlElement> element; // set when accepted
};

/** Strict UTF-8, judged by decoding: every character must take exactly as many bytes as its
    shortest encoding, and be neither a surrogate nor beyond U+10FFFF. */
inline bool isStrictUtf8(const char* text, size_t length)
{
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(length)))
        return false;

    juce::CharPointer_UTF8 c(text);
    size_t bytes = 0;
    while (bytes < length)
    {
        const auto before = c.getAddress();
        const auto character = c.getAndAdvance();
        const auto used = static_cast<size_t>(c.getAddress() - before);
        if (used != juce::CharPointer_UTF8::getBytesRequiredFor(character) ||
            (character >= 0xd800 && character <= 0xdfff) || character > 0x10ffff)
            return false;
        bytes += used;
    }
    return bytes == length;
}

/** Every '&' must open a predefined entity (any case) or a numeric character reference with at
    least one digit, closed by the next ';'. */
inline bool referencesAreComplete(const juce::String& text)
{
    for (auto rest = text; rest.containsChar('&');)
    {
        rest = rest.fromFirstOccurrenceOf("&", false, false);
        if (!rest.containsChar(';'))
            return false;

        const auto name = rest.upToFirstOccurrenceOf(";", false, false).toLowerCase();
        const bool predefined =
            name == "amp" || name == "quot" || name == "apos" || name == "lt" || name == "gt";
        const bool decimal =
            name.length() > 1 && name.startsWith("#") && name.substring(1).containsOnly("0123456789");
        const bool hex =
            name.length() > 2 && name.startsWith("#x") && name.substring(2).containsOnly("0123456789abcdef");
        if (!predefined && !decimal && !hex)
            return false;
    }
    return true;
}

inline Reading readBlock(const std::uint8_t* data, size_t size)
{
    Reading reading;
    if (size <= 8 || std::memcmp(data, "VC2!", 4) != 0)
        return reading;

    std::int32_t declared = 0;
    for (int i = 3; i >= 0; --i)
        declared = static_cast<std::int32_t>((static_cast<std::uint32_t>(declared) << 8) | data[4 + i]);
    if (declared <= 0)
        return reading;

    const auto* text = reinterpret_cast<const char*>(data + 8);
    const auto available = std::min(static_cast<size_t>(declared), size - 8);
    const auto length = strnlen(text, available);

    if (!isStrictUtf8(text, length))
        return reading; // not UTF-8: refused like text that does not parse

    const auto decoded = juce::String::fromUTF8(text, static_cast<int>(length));
    int markup = 0;
    for (auto c = decoded.getCharPointer(); !c.isEmpty();)
        markup += c.getAndAdvance() == '<' ? 1 : 0;
    if (markup > readerMarkupLimit)
        return reading;

    // Comments, DOCTYPEs and processing instructions other than the declaration are refused: the
    // framework's parser can loop forever on them.
    const auto trimmed = decoded.trimStart();
    const auto body =
        trimmed.startsWith("<?xml") ? trimmed.fromFirstOccurrenceOf("?>", false, false) : trimmed;
    if (body.contains("<?") || decoded.contains("<!"))
        return reading;

    // A reference cut off, or an entity the parser would read as markup, is refused: either way
    // the parser reads past the text.
    if (!referencesAreComplete(decoded))
        return reading;

    auto element = juce::XmlDocument::parse(decoded);
    if (element == nullptr || element->getTagName().compareIgnoreCase("MYPLUGINSETTINGS") != 0)
        return reading;

    reading.verdict = Verdict::accepted;
    reading.element = std::move(element);
    return reading;
}
} // namespace varnock_fuzz
