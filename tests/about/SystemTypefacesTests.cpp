// Default typefaces by user-interface language, and the fallback that keeps CJK text legible.

#include "Fonts.h"
#include "about/SystemTypefaces.h"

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
        // Without the named typeface: one that covers the language, if the framework can load any;
        // else none, which keeps the framework's default.
        EXPECT_EQ(chosen, systemTypefaces::installedFamilyCovering(c.language)) << c.tag;
        // The framework can make whatever is chosen: JUCE 8 hands out no typeface for a name it
        // cannot load, and the dialogs would have none to draw with.
        if (chosen.isNotEmpty())
        {
            EXPECT_NE(juce::Typeface::createSystemTypefaceFor(testing_support::makeFont(chosen, 12.0f)),
                      nullptr)
                << c.tag;
        }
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
    const auto font = testing_support::makeFont(family, 20.0f);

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
