#include "PreferredLanguages.h"

#include <cstdlib>

namespace varnock
{

juce::String languageTagFromLocale(const juce::String& locale)
{
    // language[_territory][.codeset][@modifier]
    const auto withoutModifier = locale.upToFirstOccurrenceOf("@", false, false);
    const auto name = withoutModifier.upToFirstOccurrenceOf(".", false, false).trim();

    if (name.isEmpty() || name == "C" || name == "POSIX")
        return {};

    return name.replaceCharacter('_', '-');
}

juce::String firstPreferredLanguage(const EnvironmentReader& readVariable)
{
    // LANGUAGE lists languages by preference; only its first entry counts.
    const auto languages = juce::StringArray::fromTokens(readVariable("LANGUAGE"), ":", "");
    for (const auto& entry : languages)
        if (entry.isNotEmpty())
        {
            if (auto tag = languageTagFromLocale(entry); tag.isNotEmpty())
                return tag;
            break;
        }

    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const auto value = readVariable(variable);
        if (value.isEmpty())
            continue;
        return languageTagFromLocale(value);
    }

    return {};
}

juce::String firstPreferredLanguage()
{
    return firstPreferredLanguage(
        [](const char* name)
        {
            const char* value = std::getenv(name);
            return value != nullptr ? juce::String::fromUTF8(value) : juce::String();
        });
}

juce::String defaultTypefaceForLanguage(const juce::String& languageTag)
{
    if (languageTag.startsWith("zh"))
        return "PingFang SC";
    if (languageTag.startsWith("ja"))
        return "Arial Unicode MS";
    return {};
}

} // namespace varnock
