#pragma once

#include <juce_graphics/juce_graphics.h>

namespace systemTypefaces
{
/** The default sans-serif typeface for a user-interface language, as named by
    varnock::defaultTypefaceForLanguage; where that typeface is not installed, as on Linux, an
    installed one that covers the language instead, so the dialogs' text stays legible; empty (keep
    the framework's default) when there is neither, or for other languages. */
juce::String defaultSansSerifFor(const juce::String& languageTag);

/** The best-ranked family, by the system's font configuration, that covers the language (a tag
    such as "ja" or "zh-CN") and that the framework can load; empty when there is none. */
juce::String installedFamilyCovering(const juce::String& languageTag);
} // namespace systemTypefaces
