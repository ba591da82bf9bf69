// The about box's and the update offer's texts, by the first preferred language.

#include "about/DialogTexts.h"

#include <gtest/gtest.h>

namespace
{
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}
} // namespace

TEST(DialogTexts, LanguageByExactPrefix)
{
    const struct
    {
        const char* tag;
        bool japanese;
    } cases[] = {{"ja-JP", true},  {"ja", true},     {"en-US", false},
                 {"JA-jp", false}, {"jv-ID", false}, {"", false}};

    for (const auto& c : cases)
        EXPECT_EQ(dialogTexts::isJapanese(c.tag), c.japanese) << c.tag;
}

TEST(DialogTexts, AboutBoxLineByLine)
{
    const auto english = dialogTexts::about(false);
    EXPECT_EQ(english.title, "About Varnock");
    const juce::StringArray englishLines{
        "Version:1.0.4",
        "",
        "Sound design : Orla Wintergreen",
        "UI Design : Piet Ansgar Lumm",
        "Development : BRELT-AUDIO",
        "Distribute : Kestrel Lane Distribution",
        "",
        "Copyright (C) 2026 BRELT-AUDIO and Kestrel Lane Distribution. All rights reserved."};
    EXPECT_EQ(english.message, englishLines.joinIntoString("\n"));

    const auto japanese = dialogTexts::about(true);
    EXPECT_EQ(japanese.title, utf8("Varnockについて"));
    const juce::StringArray japaneseLines{"Version:1.0.4",
                                          "",
                                          utf8("サウンドデザイン : Orla Wintergreen"),
                                          utf8("UIデザイン : Piet Ansgar Lumm"),
                                          utf8("開発 : BRELT-AUDIO（ブレルト・オーディオ）"),
                                          utf8("販売 : Kestrel Lane Distribution"),
                                          "",
                                          englishLines[7]};
    EXPECT_EQ(japanese.message, japaneseLines.joinIntoString("\n"));

    for (const auto& texts : {english, japanese})
        EXPECT_FALSE(texts.message.endsWithChar('\n'));

    EXPECT_EQ(dialogTexts::okButton(), "  OK  ");
}

TEST(DialogTexts, UpdateOffer)
{
    const auto english = dialogTexts::updateOffer(false);
    EXPECT_EQ(english.title, "New Varnock is released");
    EXPECT_EQ(english.message, "Do you want to get the new version ? ");
    EXPECT_EQ(english.yesButton, "Yes, open the webpage");
    EXPECT_EQ(english.noButton, "No, check later");

    const auto japanese = dialogTexts::updateOffer(true);
    EXPECT_EQ(japanese.title, utf8("新しいバージョンのVarnockがリリースされています"));
    EXPECT_EQ(japanese.message, utf8("Webサイトから新しいバージョンを入手しますか？ "));
    EXPECT_EQ(japanese.yesButton, utf8("はい"));
    EXPECT_EQ(japanese.noButton, utf8("いいえ"));
}
