// Reading a saved state block: the framework's XML-in-binary container, read with checks that keep
// hostile bytes away from the framework's parser and number reader. Each check is a pure function.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace varnock::state
{
/** The tag of the element that holds the parameters. */
inline constexpr const char* elementTag = "MYPLUGINSETTINGS";

/** Well-formed UTF-8 in the strict sense: no overlong forms, no surrogates, nothing past U+10FFFF.
    The framework's own check lets overlong forms through, and its strings then size a copy by the
    decoded characters but copy the longer raw bytes, writing past the copy. */
bool isStrictUtf8(const unsigned char* text, size_t length);

/** Every '&' opens a complete reference: one of the five predefined entities (matched the way the
    parser matches them, ignoring case) or a numeric character reference, each closed by ';'. The
    parser steps past a reference that the text cuts off, and reads any other entity's name as its
    value, parsing it as markup when it starts with '<'; a reference inside that name is then cut
    off by the name's end, and the parser reads past it. */
bool hasOnlyCompleteReferences(juce::CharPointer_UTF8 text);

/** Markup the parser handles safely: at most `maxMarkupCount` '<' (it recurses once per nesting
    level without a limit), and no comment, DOCTYPE or processing instruction after the XML
    declaration (it never returns from some of them, and expands the entities a DOCTYPE declares). */
bool hasSafeMarkup(const juce::String& xmlText);
inline constexpr int maxMarkupCount = 512;

/** The text with an over-long exponent digit run of its leading number shortened: the framework
    reads an exponent into an int without a bound. Ten or more significant digits already mean
    infinity or zero, which the shortened run reads as too. */
juce::String withBoundedExponent(const juce::String& text);

/** The framework's string-to-double rule; a NaN reading counts as text without a number. */
double readNumber(const juce::String& text);

/** The state element of a block, or nullptr when any reading step fails. */
std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes);
} // namespace varnock::state
