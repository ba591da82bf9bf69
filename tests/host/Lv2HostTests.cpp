// The built LV2 bundle through lilv, as an LV2 host loads it: what it publishes, what it renders, the
// state it keeps, and what a misbehaving host cannot do to it.

#include "Lv2Host.h"
#include "ProcessorFixture.h"
#include "RendererTool.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

namespace
{
constexpr const char* uri = VARNOCK_LV2_URI;
constexpr int maxBlock = 512;

const lv2_host::World& world()
{
    static const lv2_host::World instance({VARNOCK_LV2_BUNDLE});
    return instance;
}

std::string propertyUri(const char* id)
{
    return std::string(uri) + ":" + id;
}

/** Runs a stereo buffer through an instance in blocks, as a host's audio thread does. */
juce::AudioBuffer<float> runThrough(lv2_host::Plugin& plugin, const juce::AudioBuffer<float>& input,
                                    int blockSize, const lv2_host::Unconnected& unconnected = {})
{
    juce::AudioBuffer<float> output(2, input.getNumSamples());
    output.clear();
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, input.getNumSamples() - start);
        const float* in[] = {input.getReadPointer(0, start),
                             input.getReadPointer(input.getNumChannels() - 1, start)};
        float* out[] = {output.getWritePointer(0, start), output.getWritePointer(1, start)};
        plugin.run(in, out, length, unconnected);
    }
    return output;
}

std::string stateKey()
{
    return std::string(uri) + ":StateString";
}

std::string stringType()
{
    return "http://lv2plug.in/ns/ext/atom#String";
}

/** A saved state holding `text` as the state string. */
lv2_host::SavedState stateWithText(const std::string& text, const std::string& type = stringType())
{
    lv2_host::SavedState state;
    state[stateKey()] = {type, std::vector<char>(text.begin(), text.end() + 1), 0};
    return state;
}
} // namespace

TEST(Lv2Host, PublishesTheParametersBypassAndStereoPorts)
{
    lv2_host::Plugin plugin(world(), uri, 48000.0, maxBlock);
    ASSERT_TRUE(plugin.valid()) << VARNOCK_LV2_BUNDLE;
    EXPECT_EQ(plugin.numAudioInputs(), 2);
    EXPECT_EQ(plugin.numAudioOutputs(), 2);
    EXPECT_TRUE(plugin.setControl("enabled", 1.0f)) << "the bypass, as lv2:enabled";

    // Every row of the parameter table is a parameter an LV2 host can set, with its name and range.
    LilvWorld* w = world().get();
    LilvNode* label = lilv_new_uri(w, "http://www.w3.org/2000/01/rdf-schema#label");
    LilvNode* minimum = lilv_new_uri(w, "http://lv2plug.in/ns/lv2core#minimum");
    LilvNode* maximum = lilv_new_uri(w, "http://lv2plug.in/ns/lv2core#maximum");
    LilvNode* defaultValue = lilv_new_uri(w, "http://lv2plug.in/ns/lv2core#default");
    for (const auto& spec : varnock::parameterTable)
    {
        SCOPED_TRACE(spec.id);
        LilvNode* parameter = lilv_new_uri(w, propertyUri(spec.id).c_str());
        const auto value = [&](LilvNode* predicate)
        { return lilv_world_get(w, parameter, predicate, nullptr); };

        LilvNode* name = value(label);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(lilv_node_as_string(name), spec.name);
        for (auto [predicate, expected] :
             {std::pair{minimum, 0.0f}, std::pair{maximum, 1.0f}, std::pair{defaultValue, spec.defaultValue}})
        {
            LilvNode* found = value(predicate);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(lilv_node_as_float(found), expected);
            lilv_node_free(found);
        }
        lilv_node_free(name);
        lilv_node_free(parameter);
    }
    for (auto* node : {label, minimum, maximum, defaultValue})
        lilv_node_free(node);
}

TEST(Lv2Host, RendersWhatTheRendererRenders)
{
    // Every mode, through the bundle's LV2 ports and through varnock-render, at two rates, from a
    // stereo source and from a mono one. The framework's LV2 client publishes the stereo layout
    // only, so a mono source goes into both inputs, as hosts feed a mono track to a stereo plug-in.
    const Settings modes[] = {
        {{"dbSide", 0.7f}, {"dbOutput", 0.35f}, {"dbInvertL", 1.0f}},
        {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}},
        {{"dbNormal", 0.0f}, {"dbTypeN", 1.0f}, {"dbSide", 0.2f}, {"dbSoloR", 1.0f}},
        {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}, {"dbTypeN", 1.0f}, {"dbOutput", 0.9f}},
        {{"dbNormal", 0.0f}, {"dbSoloL", 1.0f}},
        {{"dbEnable", 0.0f}, {"dbNormal", 0.0f}, {"dbTypeA", 1.0f}},
    };

    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    folder.createDirectory();

    int caseNumber = 0;
    for (const auto& settings : modes)
        for (const double rate : {44100.0, 96000.0})
            for (const bool monoSource : {false, true})
            {
                SCOPED_TRACE("case " + std::to_string(caseNumber++));
                auto input = makeSignal<float>(2, 9000, 1.4, caseNumber);
                if (monoSource)
                    input.copyFrom(1, 0, input, 0, 0, input.getNumSamples());

                const auto in = folder.getChildFile("in.wav"), out = folder.getChildFile("out.wav");
                writeWav(in, input, rate);
                juce::StringArray arguments;
                for (const auto& [id, value] : settings)
                    arguments.addArray({"--set", juce::String(id) + "=" + juce::String(value)});
                arguments.addArray({in.getFullPathName(), out.getFullPathName()});
                const auto run = runRenderer(arguments);
                ASSERT_EQ(run.exitCode, 0) << run.output;
                const auto expected = readAudio(out);

                lv2_host::Plugin plugin(world(), uri, rate, maxBlock);
                ASSERT_TRUE(plugin.valid());
                for (const auto& [id, value] : settings)
                    plugin.setParameter(propertyUri(id), value);
                const auto rendered = runThrough(plugin, input, maxBlock);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < input.getNumSamples(); ++i)
                        ASSERT_EQ(rendered.getSample(c, i), expected.getSample(c, i)) << c << ":" << i;
            }
}

TEST(Lv2Host, StateIsTheProcessorsBlockAndComesBack)
{
    const Settings settings{{"dbNormal", 0.0f}, {"dbTypeN", 1.0f}, {"dbSide", 0.123f}, {"dbInvertR", 1.0f}};

    lv2_host::Plugin plugin(world(), uri, 48000.0, maxBlock);
    ASSERT_TRUE(plugin.valid());
    for (const auto& [id, value] : settings)
        plugin.setParameter(propertyUri(id), value);
    runThrough(plugin, makeSignal<float>(2, 512), maxBlock);

    const auto saved = plugin.saveState();
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->count(stateKey()), 1u);
    const auto& text = saved->at(stateKey());
    EXPECT_EQ(text.type, stringType());

    // The same block the VST3 carries: the processor's own state, in base64.
    VarnockAudioProcessor reference;
    applySettings(reference, settings);
    juce::MemoryBlock block;
    reference.getStateInformation(block);
    EXPECT_EQ(juce::String(text.value.data()), block.toBase64Encoding());

    // Restored into a fresh instance, every value comes back.
    lv2_host::Plugin restored(world(), uri, 48000.0, maxBlock);
    ASSERT_TRUE(restored.valid());
    EXPECT_EQ(restored.restoreState(*saved), 0);
    EXPECT_EQ(restored.saveState(), saved);
}

TEST(Lv2Host, MisbehavingHostsCrashNothingAndLoseNothing)
{
    const auto input = makeSignal<float>(2, 4096, 1.6, 9);
    const Settings typeA{{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}, {"dbSide", 0.3f}};

    const auto freshPlugin = [&]
    {
        auto plugin = std::make_unique<lv2_host::Plugin>(world(), uri, 48000.0, maxBlock);
        for (const auto& [id, value] : typeA)
            plugin->setParameter(propertyUri(id), value);
        return plugin;
    };
    const auto allFinite = [](const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite(buffer.getSample(c, i)))
                    return false;
        return true;
    };

    const auto reference = runThrough(*freshPlugin(), input, maxBlock);

    // Odd block sizes give the same audio; one longer than the announced maximum too.
    for (const int blockSize : {1, 7, 333, 511, 1024})
    {
        SCOPED_TRACE("block " + std::to_string(blockSize));
        const auto rendered = runThrough(*freshPlugin(), input, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ(rendered.getSample(c, i), reference.getSample(c, i)) << c << ":" << i;
    }

    // Ports left unconnected: no crash, finite audio wherever audio is written.
    const struct
    {
        const char* name;
        lv2_host::Unconnected unconnected;
    } ports[] = {
        {"audio inputs", {true, false, false, false, false}},
        {"audio outputs", {false, true, false, false, false}},
        {"atom input", {false, false, true, false, false}},
        {"atom output", {false, false, false, true, false}},
        {"bypass, latency and free-wheeling", {false, false, false, false, true}},
        {"all", {true, true, true, true, true}},
    };
    for (const auto& port : ports)
    {
        SCOPED_TRACE(port.name);
        auto plugin = freshPlugin();
        EXPECT_TRUE(allFinite(runThrough(*plugin, input, maxBlock, port.unconnected)));
        EXPECT_TRUE(allFinite(runThrough(*plugin, input, maxBlock))) << "and connected again";
    }

    // States a session may hold: older, truncated or corrupt ones change nothing the user had.
    auto plugin = freshPlugin();
    runThrough(*plugin, input, maxBlock);
    const auto before = plugin->saveState();
    ASSERT_TRUE(before.has_value());

    const std::string corruptBlocks[] = {
        "",                                                             // nothing
        "not base64 at all ?!",                                         // not a state
        "VkMyIQAAAAA=",                                                 // the magic number and a zero length
        before->at(stateKey()).value.data() + std::string(32, 'A'),     // trailing rubbish
        std::string(before->at(stateKey()).value.data()).substr(0, 20), // cut short
    };
    for (const auto& text : corruptBlocks)
    {
        SCOPED_TRACE(text.substr(0, 40));
        plugin->restoreState(stateWithText(text));
        EXPECT_EQ(plugin->saveState(), before);
    }

    // An older session's state names fewer parameters: those it holds come back, the rest stay.
    {
        juce::XmlElement xml("MYPLUGINSETTINGS");
        xml.setAttribute("dbTypeN", 1);
        juce::MemoryBlock older;
        juce::AudioProcessor::copyXmlToBinary(xml, older);
        EXPECT_EQ(plugin->restoreState(stateWithText(older.toBase64Encoding().toStdString())), 0);

        VarnockAudioProcessor expected;
        applySettings(expected, typeA);
        applySettings(expected, {{"dbTypeN", 1.0f}});
        juce::MemoryBlock block;
        expected.getStateInformation(block);
        EXPECT_EQ(std::string(plugin->saveState()->at(stateKey()).value.data()),
                  block.toBase64Encoding().toStdString());
        plugin->restoreState(*before);
        ASSERT_EQ(plugin->saveState(), before);
    }

    lv2_host::SavedState wrongType =
        stateWithText(before->at(stateKey()).value.data(), "http://lv2plug.in/ns/ext/atom#Int");
    EXPECT_NE(plugin->restoreState(wrongType), 0);
    EXPECT_NE(plugin->restoreState({}), 0) << "a state without the plug-in's key";
    lv2_host::SavedState oddProgram;
    oddProgram[std::string(uri) + ":Program"] = {
        "http://lv2plug.in/ns/ext/atom#Int", {'\x2a', 0, 0, 0x7f}, 0};
    plugin->restoreState(oddProgram);
    EXPECT_EQ(plugin->saveState(), before);
    EXPECT_TRUE(allFinite(runThrough(*plugin, input, maxBlock)));
}
