// What the controls do: fader drags and button clicks become parameter changes wrapped in host
// gestures. The way back, parameter to control, is the timer's (EditorReadout.cpp).
#include "PluginEditor.h"

#include "Numerics.h"

namespace
{

// Parameter names as the host sees them are limited to 100 characters; the controls carry the
// same names.
constexpr int parameterNameLength = 100;

juce::AudioProcessorParameter* findByName(juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(parameterNameLength) == name)
            return parameter;
    return nullptr;
}

bool isOn(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getValue() >= 0.5f;
}

} // namespace

juce::AudioParameterFloat* VarnockAudioProcessorEditor::getParameterForSlider(juce::Slider* slider)
{
    if (slider == nullptr)
        return nullptr;
    return dynamic_cast<juce::AudioParameterFloat*>(findByName(audioProcessor, slider->getName()));
}

juce::AudioParameterBool* VarnockAudioProcessorEditor::getParameterForButton(juce::Button* button)
{
    if (button == nullptr)
        return nullptr;
    return dynamic_cast<juce::AudioParameterBool*>(findByName(audioProcessor, button->getName()));
}

void VarnockAudioProcessorEditor::sliderDragStarted(juce::Slider* slider)
{
    if (auto* parameter = getParameterForSlider(slider))
        parameter->beginChangeGesture();
}

void VarnockAudioProcessorEditor::sliderDragEnded(juce::Slider* slider)
{
    if (auto* parameter = getParameterForSlider(slider))
        parameter->endChangeGesture();
}

void VarnockAudioProcessorEditor::sliderValueChanged(juce::Slider* slider)
{
    auto* parameter = getParameterForSlider(slider);
    if (parameter == nullptr || (slider != sideSlider.get() && slider != outputSlider.get()))
        return;

    const auto value = (float)slider->getValue();
    // A value the parameter already holds is not sent to the host again.
    if (varnock::approximatelyEqual(value, parameter->get()))
        return;

    parameter->setValueNotifyingHost(parameter->getNormalisableRange().convertTo0to1(value));
}

void VarnockAudioProcessorEditor::setBoolParameter(juce::AudioParameterBool* parameter, bool on)
{
    if (parameter == nullptr || isOn(*parameter) == on)
        return;
    parameter->setValueNotifyingHost(on ? 1.0f : 0.0f);
}

void VarnockAudioProcessorEditor::gestureSetting(juce::AudioParameterBool* parameter, bool on)
{
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    setBoolParameter(parameter, on);
    parameter->endChangeGesture();
}

void VarnockAudioProcessorEditor::buttonClicked(juce::Button* button)
{
    if (button == &logoButton || button == &noticeButton)
    {
        showAboutDialog();
        return;
    }

    auto* parameter = getParameterForButton(button);
    if (parameter == nullptr)
        return;

    const bool state = button->getToggleState();

    // The three mode keys act as one selector: the clicked mode goes on, the others off, whatever
    // the click did to the key's own toggle state (the next tick puts that back).
    if (button == enableButton.get())
    {
        gestureSetting(parameter, state);
    }
    else if (button == normalButton.get())
    {
        gestureSetting(parameter, true);
        gestureSetting(getParameterForButton(typeAButton.get()), false);
        gestureSetting(getParameterForButton(typeNButton.get()), false);
    }
    else if (button == typeAButton.get())
    {
        gestureSetting(parameter, true);
        gestureSetting(getParameterForButton(normalButton.get()), false);
        gestureSetting(getParameterForButton(typeNButton.get()), false);
    }
    else if (button == typeNButton.get())
    {
        // The NORMAL gesture nests inside the TYPE-N one; hosts have always seen it that way.
        parameter->beginChangeGesture();
        setBoolParameter(parameter, true);
        gestureSetting(getParameterForButton(normalButton.get()), false);
        parameter->endChangeGesture();
        gestureSetting(getParameterForButton(typeAButton.get()), false);
    }
    else if (button == soloLButton.get())
    {
        // At most one side is soloed after a click.
        gestureSetting(parameter, state);
        gestureSetting(getParameterForButton(soloRButton.get()), false);
    }
    else if (button == soloRButton.get())
    {
        gestureSetting(parameter, state);
        gestureSetting(getParameterForButton(soloLButton.get()), false);
    }
    else if (button == invertLButton.get() || button == invertRButton.get())
    {
        gestureSetting(parameter, state);
    }
}
