// The user's preferred interface language. On Linux there is no system-wide list as on macOS, so
// the first entry is taken from the locale variables in gettext's order of precedence.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace varnock
{

/** A locale value such as "ja_JP.UTF-8" or "sr_RS@latin" as a language tag ("ja-JP", "sr-RS"):
    encoding and modifier dropped, underscores turned into hyphens. "C", "POSIX" and empty values
    name no language and give an empty text. */
juce::String languageTagFromLocale(const juce::String& locale);

/** Reads one environment variable; an unset variable reads as empty. */
using EnvironmentReader = std::function<juce::String(const char* name)>;

/** The first preferred language tag: the first entry of LANGUAGE (a colon-separated list), else
    LC_ALL, LC_MESSAGES, LANG; empty variables and values naming no language are skipped. Empty
    when nothing names a language. */
juce::String firstPreferredLanguage(const EnvironmentReader& readVariable);

/** The same, read from this process's environment. */
juce::String firstPreferredLanguage();

/** The default sans-serif typeface for an interface in the given language: "PingFang SC" for
    Chinese, "Arial Unicode MS" for Japanese, empty (keep the framework's) otherwise. */
juce::String defaultTypefaceForLanguage(const juce::String& languageTag);

} // namespace varnock
