#pragma once

#include <juce_core/juce_core.h>

/** The texts of the about box and the update offer, in English or Japanese. */
namespace dialogTexts
{
struct Texts
{
    juce::String title;
    juce::String message;
};

struct OfferTexts
{
    juce::String title;
    juce::String message;
    juce::String yesButton; // returns 1
    juce::String noButton;  // returns 2
};

/** Japanese when the first preferred language tag begins with exactly "ja". */
bool isJapanese(const juce::String& firstLanguageTag);

Texts about(bool japanese);
OfferTexts updateOffer(bool japanese);

/** The about box's only button: "  OK  ", returning 1. */
juce::String okButton();
} // namespace dialogTexts
