#include "DialogTexts.h"

#include "ProductInfo.h"

namespace dialogTexts
{
namespace
{
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

// The people behind the product, as credited in the about box.
const char* const soundDesigner = "Orla Wintergreen";
const char* const interfaceDesigner = "Piet Ansgar Lumm";
const char* const makerReading =
    "\xe3\x83\x96\xe3\x83\xac\xe3\x83\xab\xe3\x83\x88\xe3\x83\xbb\xe3\x82\xaa\xe3\x83\xbc"
    "\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xaa"; // ブレルト・オーディオ
const char* const distributor = "Kestrel Lane Distribution";
const char* const rightsNotice =
    "Copyright (C) 2026 BRELT-AUDIO and Kestrel Lane Distribution. All rights reserved.";
} // namespace

bool isJapanese(const juce::String& firstLanguageTag)
{
    return firstLanguageTag.startsWith("ja");
}

Texts about(bool japanese)
{
    const juce::String name = varnock::product::name;
    const juce::String maker = varnock::product::vendor;

    juce::StringArray lines;
    lines.add(juce::String("Version:") + varnock::product::version);
    lines.add({});

    if (japanese)
    {
        lines.add(utf8("\xe3\x82\xb5\xe3\x82\xa6\xe3\x83\xb3\xe3\x83\x89\xe3\x83\x87\xe3\x82\xb6\xe3\x82\xa4"
                       "\xe3\x83\xb3 : ") +
                  soundDesigner); // サウンドデザイン
        lines.add(utf8("UI\xe3\x83\x87\xe3\x82\xb6\xe3\x82\xa4\xe3\x83\xb3 : ") +
                  interfaceDesigner); // UIデザイン
        lines.add(utf8("\xe9\x96\x8b\xe7\x99\xba : ") + maker + utf8("\xef\xbc\x88") + utf8(makerReading) +
                  utf8("\xef\xbc\x89"));                              // 開発, in full-width parentheses
        lines.add(utf8("\xe8\xb2\xa9\xe5\xa3\xb2 : ") + distributor); // 販売
    }
    else
    {
        lines.add(juce::String("Sound design : ") + soundDesigner);
        lines.add(juce::String("UI Design : ") + interfaceDesigner);
        lines.add("Development : " + maker);
        lines.add(juce::String("Distribute : ") + distributor);
    }

    lines.add({});
    lines.add(rightsNotice);

    const auto title = japanese ? name + utf8("\xe3\x81\xab\xe3\x81\xa4\xe3\x81\x84\xe3\x81\xa6") // について
                                : "About " + name;
    return {title, lines.joinIntoString("\n")};
}

OfferTexts updateOffer(bool japanese)
{
    const juce::String name = varnock::product::name;

    if (japanese)
        return {
            utf8("\xe6\x96\xb0\xe3\x81\x97\xe3\x81\x84\xe3\x83\x90\xe3\x83\xbc\xe3\x82\xb8\xe3\x83\xa7\xe3"
                 "\x83\xb3\xe3\x81\xae") +
                name +
                utf8("\xe3\x81\x8c\xe3\x83\xaa\xe3\x83\xaa\xe3\x83\xbc\xe3\x82\xb9\xe3\x81\x95\xe3\x82\x8c"
                     "\xe3\x81\xa6"
                     "\xe3\x81\x84\xe3\x81\xbe\xe3\x81\x99"), // 新しいバージョンの … がリリースされています
            utf8(
                "Web\xe3\x82\xb5\xe3\x82\xa4\xe3\x83\x88\xe3\x81\x8b\xe3\x82\x89\xe6\x96\xb0\xe3\x81\x97\xe3"
                "\x81\x84"
                "\xe3\x83\x90\xe3\x83\xbc\xe3\x82\xb8\xe3\x83\xa7\xe3\x83\xb3\xe3\x82\x92\xe5\x85\xa5\xe6\x89"
                "\x8b"
                "\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x81\x8b\xef\xbc\x9f "), // Webサイトから新しいバージョンを入手しますか？
            utf8("\xe3\x81\xaf\xe3\x81\x84"),              // はい
            utf8("\xe3\x81\x84\xe3\x81\x84\xe3\x81\x88")}; // いいえ

    return {"New " + name + " is released", "Do you want to get the new version ? ", "Yes, open the webpage",
            "No, check later"};
}

juce::String okButton()
{
    return "  OK  ";
}
} // namespace dialogTexts
