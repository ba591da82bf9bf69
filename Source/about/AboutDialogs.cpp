#include "AboutDialogs.h"

#include "PreferredLanguages.h"
#include "UpdateCheck.h"

namespace
{
constexpr int okResult = 1;
constexpr int yesResult = 1;
constexpr int noResult = 2;

/** A box of its own on the desktop, drawn at the editor's scale: without an associated component
    the framework would draw it at the display's scale alone. */
class ScaledAlertWindow final : public juce::AlertWindow
{
public:
    ScaledAlertWindow(float scaleToUse, const juce::String& title, const juce::String& message,
                      juce::MessageBoxIconType icon)
        : juce::AlertWindow(title, message, icon, nullptr), scale(scaleToUse)
    {
    }

    float getDesktopScaleFactor() const override
    {
        return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
    }

private:
    const float scale;
};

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

void AboutDialogs::show(bool updateAvailable, float scaleToUse)
{
    ++requests;
    scale = scaleToUse;

    const bool japanese = dialogTexts::isJapanese(varnock::firstPreferredLanguage());
    const auto aboutTexts = dialogTexts::about(japanese);

    if (updateAvailable)
        openUpdateOffer(japanese, aboutTexts);
    else
        openAboutBox(aboutTexts);
}

std::unique_ptr<juce::AlertWindow> AboutDialogs::makeWindow(const juce::String& title,
                                                            const juce::String& message,
                                                            juce::MessageBoxIconType icon) const
{
    return std::make_unique<ScaledAlertWindow>(scale, title, message, icon);
}

void AboutDialogs::openAboutBox(const dialogTexts::Texts& texts)
{
    aboutAlert = makeWindow(texts.title, texts.message, juce::MessageBoxIconType::NoIcon);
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
    updateAlert = makeWindow(offer.title, offer.message, juce::MessageBoxIconType::WarningIcon);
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
