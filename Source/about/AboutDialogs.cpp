#include "AboutDialogs.h"

#include "PreferredLanguages.h"
#include "UpdateCheck.h"

namespace
{
constexpr int okResult = 1;
constexpr int yesResult = 1;
constexpr int noResult = 2;

/** Ends a box's modal state if it still has one, and hides it; its owner keeps it. */
void dismiss(juce::AlertWindow& window)
{
    if (window.isCurrentlyModal())
        window.exitModalState(0);
    window.setVisible(false);
}
} // namespace

AboutDialogs::~AboutDialogs()
{
    aboutAlert.reset();
    updateAlert.reset();
}

void AboutDialogs::show(bool updateAvailable)
{
    ++requests;

    const bool japanese = dialogTexts::isJapanese(varnock::firstPreferredLanguage());
    const auto aboutTexts = dialogTexts::about(japanese);

    if (updateAvailable)
        openUpdateOffer(japanese, aboutTexts);
    else
        openAboutBox(aboutTexts);
}

void AboutDialogs::openAboutBox(const dialogTexts::Texts& texts)
{
    aboutAlert = std::make_unique<juce::AlertWindow>(texts.title, texts.message,
                                                     juce::MessageBoxIconType::NoIcon, nullptr);
    aboutAlert->addButton(dialogTexts::okButton(), okResult, juce::KeyPress(), juce::KeyPress());

    auto* window = aboutAlert.get();
    juce::WeakReference<AboutDialogs> self(this);
    aboutAlert->enterModalState(true,
                                juce::ModalCallbackFunction::create(
                                    [self, window](int)
                                    {
                                        if (self != nullptr && self->aboutAlert.get() == window)
                                            dismiss(*window);
                                    }),
                                false);
    aboutAlert->grabKeyboardFocus();
}

void AboutDialogs::openUpdateOffer(bool japanese, const dialogTexts::Texts& aboutTexts)
{
    const auto offer = dialogTexts::updateOffer(japanese);
    updateAlert = std::make_unique<juce::AlertWindow>(offer.title, offer.message,
                                                      juce::MessageBoxIconType::WarningIcon, nullptr);
    updateAlert->addButton(offer.yesButton, yesResult, juce::KeyPress(), juce::KeyPress());
    updateAlert->addButton(offer.noButton, noResult, juce::KeyPress(), juce::KeyPress());

    auto* window = updateAlert.get();
    juce::WeakReference<AboutDialogs> self(this);
    updateAlert->enterModalState(true,
                                 juce::ModalCallbackFunction::create(
                                     [self, window, aboutTexts](int result)
                                     {
                                         if (self == nullptr || self->updateAlert.get() != window)
                                             return;

                                         dismiss(*window);
                                         if (result == yesResult)
                                             juce::URL(UpdateCheck::homePage()).launchInDefaultBrowser();
                                         else
                                             self->openAboutBox(aboutTexts);
                                     }),
                                 false);
    updateAlert->grabKeyboardFocus();
}
