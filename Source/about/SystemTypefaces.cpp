#include "SystemTypefaces.h"

#include "PreferredLanguages.h"

#if JUCE_LINUX || JUCE_BSD
#include <fontconfig/fontconfig.h>
#endif

namespace systemTypefaces
{
juce::String installedFamilyCovering(const juce::String& languageTag)
{
#if JUCE_LINUX || JUCE_BSD
    if (languageTag.isEmpty() || FcInit() == FcFalse)
        return {};

    const auto language = languageTag.toLowerCase();
    const auto* languageName = reinterpret_cast<const FcChar8*>(language.toRawUTF8());
    const auto loadable = juce::Font::findAllTypefaceNames(); // the framework reads only some font files

    FcPattern* pattern = FcPatternCreate();
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, languageName);
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    juce::String family;
    FcResult result = FcResultNoMatch;
    if (FcFontSet* ranked = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result))
    {
        for (int i = 0; i < ranked->nfont && family.isEmpty(); ++i)
        {
            FcLangSet* covered = nullptr;
            FcChar8* name = nullptr;
            if (FcPatternGetLangSet(ranked->fonts[i], FC_LANG, 0, &covered) != FcResultMatch ||
                FcLangSetHasLang(covered, languageName) == FcLangDifferentLang ||
                FcPatternGetString(ranked->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch)
                continue;

            const auto candidate = juce::String::fromUTF8(reinterpret_cast<const char*>(name));
            if (loadable.contains(candidate))
                family = candidate;
        }
        FcFontSetDestroy(ranked);
    }

    FcLangSetDestroy(languages);
    FcPatternDestroy(pattern);
    return family;
#else
    juce::ignoreUnused(languageTag);
    return {};
#endif
}

juce::String defaultSansSerifFor(const juce::String& languageTag)
{
    const auto named = varnock::defaultTypefaceForLanguage(languageTag);
    if (named.isEmpty())
        return {};

    if (juce::Font::findAllTypefaceNames().contains(named))
        return named;

    // A name the framework cannot load would leave the dialogs without a typeface (JUCE 8 hands out
    // none for it): without a covering family, the framework's default stays.
    return installedFamilyCovering(languageTag.startsWith("zh") ? "zh-cn" : "ja");
}
} // namespace systemTypefaces
