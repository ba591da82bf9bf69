// The preferred-language layer: which locale variable wins, how its value becomes a tag, and the
// default typeface the editor picks from that tag.
#include "Fonts.h"
#include "about/PreferredLanguages.h"
#include "about/SystemTypefaces.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace
{

TEST(PreferredLanguages, LocaleValuesBecomeTags)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP.UTF-8", "ja-JP"},
        {"ja_JP", "ja-JP"},
        {"ja", "ja"},
        {"zh_TW.Big5", "zh-TW"},
        {"en_US.utf8", "en-US"},
        {"sr_RS@latin", "sr-RS"},
        {"de_DE.UTF-8@euro", "de-DE"},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
    };
    for (const auto& [locale, tag] : cases)
        EXPECT_EQ(varnock::languageTagFromLocale(locale), juce::String(tag)) << locale;
}

TEST(PreferredLanguages, FirstEntryByPrecedence)
{
    using Environment = std::map<std::string, std::string>;
    struct Case
    {
        Environment environment;
        const char* first;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"LANG", "ja_JP.UTF-8"}}, "ja-JP"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, "zh-CN"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, "ja-JP"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}, {"LANGUAGE", "zh_TW:ja:en"}}, "zh-TW"},
        // Empty variables and empty list entries are skipped.
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}}, "ja-JP"},
        {{{"LANGUAGE", "::fr_CA:en"}}, "fr-CA"},
        // Only LANGUAGE's first entry counts.
        {{{"LANGUAGE", "en_GB:ja"}}, "en-GB"},
        // The C locale names no language.
        {{{"LANG", "C"}}, ""},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "POSIX"}}, ""},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "C"}}, "ja-JP"},
    };

    for (const auto& c : cases)
    {
        const auto read = [&c](const char* name)
        {
            const auto found = c.environment.find(name);
            return found != c.environment.end() ? juce::String(found->second) : juce::String();
        };
        EXPECT_EQ(varnock::firstPreferredLanguage(read), juce::String(c.first)) << c.first;
    }
}

TEST(PreferredLanguages, TypefaceByLanguage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"zh-Hant", "PingFang SC"},
        {"zh-CN", "PingFang SC"},
        {"zh", "PingFang SC"},
        {"ja-JP", "Arial Unicode MS"},
        {"ja", "Arial Unicode MS"},
        {"en-US", ""},
        {"", ""},
        // A prefix test on the tag, case included, Chinese before Japanese.
        {"zhja", "PingFang SC"},
        {"jazh", "Arial Unicode MS"},
        {"JA-JP", ""},
    };
    for (const auto& [tag, typeface] : cases)
        EXPECT_EQ(varnock::defaultTypefaceForLanguage(tag), juce::String(typeface)) << tag;
}

// Sets the locale variables for one test and puts back what was there.
struct ScopedLocale
{
    explicit ScopedLocale(const char* language)
    {
        for (const char* name : names)
        {
            const char* value = std::getenv(name);
            saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        ::setenv("LANGUAGE", language, 1);
    }
    ~ScopedLocale()
    {
        for (const auto& [name, value] : saved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

    static constexpr const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::optional<std::string>> saved;
};

// The editor sets the typeface on the framework's default look-and-feel. Its name cannot be read
// back, so this compares the typeface that look-and-feel now hands out for the default font with
// the one it hands out for the expected name.
TEST(PreferredLanguages, EditorSetsTheDefaultTypefaceFromTheFirstLanguage)
{
    struct Case
    {
        const char* language;
        const char* tag;
    };
    // Where the named typeface is missing, as on Linux, one covering the language stands in.
    const Case cases[] = {{"zh_TW.UTF-8", "zh-TW"}, {"ja_JP.UTF-8", "ja-JP"}, {"en_US", "en-US"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        juce::LookAndFeel_V4 fresh;
        juce::LookAndFeel::setDefaultLookAndFeel(&fresh);
        {
            ScopedLocale locale(c.language);
            VarnockAudioProcessor processor;
            std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        }

        juce::LookAndFeel_V4 reference;
        reference.setDefaultSansSerifTypefaceName(systemTypefaces::defaultSansSerifFor(c.tag));
        const auto defaultFont = testing_support::makeDefaultFont(12.0f);
        // Whatever the language, the default look-and-feel still has a typeface to draw with.
        const auto chosen = fresh.getTypefaceForFont(defaultFont);
        const auto expected = reference.getTypefaceForFont(defaultFont);
        ASSERT_NE(chosen, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(chosen->getName(), expected->getName());

        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
}

} // namespace
