// The built bundle, loaded through VST3 hosting: what a host sees and what it hears.

#include "HostedPlugin.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(Vst3Host, LoadsWithItsParametersAndBypassLast)
{
    const auto plugin = loadBuiltPlugin();
    ASSERT_NE(plugin, nullptr) << VARNOCK_VST3_BUNDLE;

    const char* names[] = {"Enable",   "Normal",   "Type A",   "Type N", "Solo L", "Solo R",
                           "Invert L", "Invert R", "Side Mid", "Attack", "Bypass"};
    const float defaults[] = {1, 1, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0};

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ(parameters.size(), 11);
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ(parameters[i]->getName(100), names[i]);
        EXPECT_EQ(parameters[i]->getValue(), defaults[i]) << names[i];
        EXPECT_TRUE(parameters[i]->isAutomatable()) << names[i];
    }
    EXPECT_EQ(plugin->getBypassParameter(), parameters[10]);
    EXPECT_EQ(parameters[9]->getText(0.5f, 100), "0.50");
}

TEST(Vst3Host, OutputEqualsTheInProcessProcessor)
{
    const struct
    {
        int channels;
        Settings settings;
    } cases[] = {
        {2, {}},
        {2, {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}, {"dbOutput", 0.7f}}},
        {2, {{"dbNormal", 0.0f}, {"dbTypeN", 1.0f}, {"dbSide", 0.9f}, {"dbSoloR", 1.0f}}},
        {2, {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}, {"dbTypeN", 1.0f}, {"dbInvertL", 1.0f}}},
        {1, {{"dbSide", 0.2f}, {"dbInvertR", 1.0f}}},
        {1, {{"dbNormal", 0.0f}, {"dbTypeN", 1.0f}}},
    };

    for (const auto& c : cases)
    {
        const auto plugin = loadBuiltPlugin();
        ASSERT_NE(plugin, nullptr);

        const auto set = c.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        ASSERT_TRUE(plugin->setBusesLayout(layout));

        VarnockAudioProcessor reference;
        prepare(reference, c.channels, 48000.0, 512);
        applySettings(reference, c.settings);

        // The hosted parameters share the processor's order.
        plugin->prepareToPlay(48000.0, 512);
        for (const auto& [id, value] : c.settings)
            plugin->getParameters()[reference.getParameters().indexOf(findParameter(reference, id))]
                ->setValue(value);

        const auto input = makeSignal<float>(c.channels, 512 * 40, 1.4, c.channels);
        auto hosted = input;
        auto local = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < input.getNumSamples(); start += 512)
        {
            juce::AudioBuffer<float> hostedBlock(hosted.getArrayOfWritePointers(), c.channels, start, 512);
            juce::AudioBuffer<float> localBlock(local.getArrayOfWritePointers(), c.channels, start, 512);
            plugin->processBlock(hostedBlock, midi);
            reference.processBlock(localBlock, midi);
        }
        plugin->releaseResources();

        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ(hosted.getSample(ch, i), local.getSample(ch, i)) << ch << ":" << i;
    }
}
