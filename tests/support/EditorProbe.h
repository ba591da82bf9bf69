#pragma once

#include "PluginEditor.h"

/** Reads what the editor keeps to itself. */
struct EditorProbe
{
    static const juce::Image& composite(const VarnockAudioProcessorEditor& e) { return e.backgroundImage; }
    static double sideDisplayValue(const VarnockAudioProcessorEditor& e) { return e.sideDisplayValue; }
    static double outputDisplayValue(const VarnockAudioProcessorEditor& e) { return e.outputDisplayValue; }
    static int aboutDialogRequests(const VarnockAudioProcessorEditor& e) { return e.aboutDialogRequests; }
    static double sideReadoutFor(float v) { return VarnockAudioProcessorEditor::sideReadoutFor(v); }
    static double outputReadoutFor(float v) { return VarnockAudioProcessorEditor::outputReadoutFor(v); }
    static juce::AlertWindow* aboutAlert(const VarnockAudioProcessorEditor& e) { return e.aboutAlert.get(); }
    static juce::AlertWindow* updateAlert(const VarnockAudioProcessorEditor& e)
    {
        return e.updateAlert.get();
    }
    static juce::ImageButton& logoButton(VarnockAudioProcessorEditor& e) { return e.logoButton; }
    static juce::ImageButton& noticeButton(VarnockAudioProcessorEditor& e) { return e.noticeButton; }
    static UpdateCheck& updateCheck(VarnockAudioProcessorEditor& e) { return *e.updateCheck; }
};
