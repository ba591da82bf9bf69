// The about box and the update offer: modal windows of their own, not children of the editor, so
// the framework's default look-and-feel draws them.
#pragma once

#include "DialogTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AboutDialogs
{
public:
    AboutDialogs() = default;
    ~AboutDialogs();

    /** Opens the update offer when a newer version is known, the about box otherwise; either
        replaces the window of its kind held before. The windows are drawn at `scale` (the editor's
        host scale and zoom) on top of the display's own. */
    void show(bool updateAvailable, float scale = 1.0f);

    /** The windows last opened, shown or hidden; nullptr before the first. */
    juce::AlertWindow* getAboutAlert() const noexcept { return aboutAlert.get(); }
    juce::AlertWindow* getUpdateAlert() const noexcept { return updateAlert.get(); }

    /** How often a dialog was asked for. */
    int getRequestCount() const noexcept { return requests; }

private:
    void openAboutBox(const dialogTexts::Texts& texts);
    void openUpdateOffer(bool japanese, const dialogTexts::Texts& aboutTexts);

    std::unique_ptr<juce::AlertWindow> makeWindow(const juce::String& title, const juce::String& message,
                                                  juce::MessageBoxIconType icon) const;

    std::unique_ptr<juce::AlertWindow> updateAlert, aboutAlert;
    int requests = 0;
    float scale = 1.0f;

    // A completion can run after the owner is gone (its destruction ends a modal box with 0):
    // it holds this object weakly and does nothing once it is cleared.
    JUCE_DECLARE_WEAK_REFERENCEABLE(AboutDialogs)
    JUCE_DECLARE_NON_COPYABLE(AboutDialogs)
};
