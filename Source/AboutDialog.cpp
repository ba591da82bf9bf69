// The about box and the update offer: modal windows of their own, not children of the editor.
// Their completions can run after the editor is gone (its destructor ends a modal box with 0),
// so they hold the editor through a safe pointer and do nothing once it is cleared.

#include "PluginEditor.h"
#include "PreferredLanguages.h"

namespace
{
constexpr int okResult = 1;
constexpr int yesResult = 1;
constexpr int noResult = 2;

/** Ends a box's modal state if it still has one, and hides it; the editor keeps it. */
void dismiss(juce::AlertWindow& window)
{
    if (window.isCurrentlyModal())
        window.exitModalState(0);
    window.setVisible(false);
}
} // namespace

void VarnockAudioProcessorEditor::showAboutDialog()
{
    ++aboutDialogRequests;

    const bool japanese = dialogTexts::isJapanese(varnock::firstPreferredLanguage());
    const auto aboutTexts = dialogTexts::about(japanese);

    if (updateAvailable)
        openUpdateOffer(japanese, aboutTexts);
    else
        openAboutBox(aboutTexts);
}

void VarnockAudioProcessorEditor::openAboutBox(const dialogTexts::Texts& texts)
{
    aboutAlert = std::make_unique<juce::AlertWindow>(texts.title, texts.message,
                                                     juce::MessageBoxIconType::NoIcon, nullptr);
    aboutAlert->addButton(dialogTexts::okButton(), okResult, juce::KeyPress(), juce::KeyPress());

    auto* window = aboutAlert.get();
    juce::Component::SafePointer<VarnockAudioProcessorEditor> editor(this);
    aboutAlert->enterModalState(true,
                                juce::ModalCallbackFunction::create(
                                    [editor, window](int)
                                    {
                                        if (editor != nullptr && editor->aboutAlert.get() == window)
                                            dismiss(*window);
                                    }),
                                false);
    aboutAlert->grabKeyboardFocus();
}

void VarnockAudioProcessorEditor::openUpdateOffer(bool japanese, const dialogTexts::Texts& aboutTexts)
{
    const auto offer = dialogTexts::updateOffer(japanese);
    updateAlert = std::make_unique<juce::AlertWindow>(offer.title, offer.message,
                                                      juce::MessageBoxIconType::WarningIcon, nullptr);
    updateAlert->addButton(offer.yesButton, yesResult, juce::KeyPress(), juce::KeyPress());
    updateAlert->addButton(offer.noButton, noResult, juce::KeyPress(), juce::KeyPress());

    auto* window = updateAlert.get();
    juce::Component::SafePointer<VarnockAudioProcessorEditor> editor(this);
    updateAlert->enterModalState(true,
                                 juce::ModalCallbackFunction::create(
                                     [editor, window, aboutTexts](int result)
                                     {
                                         if (editor == nullptr || editor->updateAlert.get() != window)
                                             return;

                                         dismiss(*window);
                                         if (result == yesResult)
                                             juce::URL(UpdateCheck::homePage()).launchInDefaultBrowser();
                                         else
                                             editor->openAboutBox(aboutTexts);
                                     }),
                                 false);
    updateAlert->grabKeyboardFocus();
}
