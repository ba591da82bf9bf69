// Default typefaces by user-interface language, and the fallback that keeps CJK text legible.

#include "SystemTypefaces.h"

#include <gtest/gtest.h>

TEST(SystemTypefaces, NamedTypefaceOrAnInstalledOneCoveringTheLanguage)
{
    const struct
    {
        const char* tag;
        const char* named;
        const char* language;
    } cases[] = {{"zh-Hant", "PingFang SC", "zh-cn"},
                 {"zh-CN", "PingFang SC", "zh-cn"},
                 {"ja-JP", "Arial Unicode MS", "ja"},
                 {"ja", "Arial Unicode MS", "ja"}};

    const auto installed = juce::Font::findAllTypefaceNames();
    for (const auto& c : cases)
    {
        const auto chosen = systemTypefaces::defaultSansSerifFor(c.tag);
        if (installed.contains(c.named))
        {
            EXPECT_EQ(chosen, c.named) << c.tag;
            continue;
        }
        // Without the named typeface: one that covers the language, if the framework can load any.
        const auto covering = systemTypefaces::installedFamilyCovering(c.language);
        EXPECT_EQ(chosen, covering.isNotEmpty() ? covering : juce::String(c.named)) << c.tag;
    }
}

TEST(SystemTypefaces, OtherLanguagesKeepTheFrameworkDefault)
{
    for (const char* tag : {"en-US", "", "JA-jp", "jv-ID", "de", "zz"})
        EXPECT_EQ(systemTypefaces::defaultSansSerifFor(tag), "") << tag;
}

TEST(SystemTypefaces, JapaneseFallbackHasGlyphsForJapaneseText)
{
    // The install script brings a Japanese typeface in a file format the framework reads.
    const auto family = systemTypefaces::installedFamilyCovering("ja");
    ASSERT_TRUE(family.isNotEmpty());
    EXPECT_EQ(systemTypefaces::defaultSansSerifFor("ja-JP"), family);
    const juce::Font font(family, 20.0f, juce::Font::plain);

    // A typeface without the glyphs draws the same empty box for every character.
    auto outlineOf = [&](const char* utf8)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(font, juce::String(juce::CharPointer_UTF8(utf8)), 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath(outline);
        return outline;
    };

    const auto a = outlineOf("\xe3\x81\x82"); // あ
    const auto i = outlineOf("\xe3\x81\x84"); // い
    EXPECT_FALSE(a.isEmpty());
    EXPECT_FALSE(i.isEmpty());
    EXPECT_NE(a.toString(), i.toString());
}
