// What a VST3 host reads from the bundle's factory, and the container it stores the state in.

#include "HostedPlugin.h"
#include "ProcessorFixture.h"
#include "ProductInfo.h"
#include "Vst3Module.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

using namespace testing_support;
using namespace Steinberg;

// The compatibility class's interface as VST3 SDKs later than the framework's declare it (a host
// built with one sees the same type).
// Interfaces of the SDK have no virtual destructor by design: they are released, never deleted.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
namespace Steinberg
{
class IPluginCompatibility : public FUnknown
{
public:
    virtual tresult PLUGIN_API getCompatibilityJSON(IBStream* stream) = 0;
};
} // namespace Steinberg
#pragma GCC diagnostic pop

namespace
{
std::string hex(const TUID id)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        text += digits[((unsigned char)id[i]) >> 4];
        text += digits[((unsigned char)id[i]) & 15];
    }
    return text;
}

juce::uint32 bigEndianAt(const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::bigEndianInt(static_cast<const char*>(block.getData()) + offset);
}

juce::MemoryBlock read(IBStream& stream)
{
    int64 size = 0;
    stream.seek(0, IBStream::kIBSeekEnd, &size);
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    juce::MemoryBlock block((size_t)size);
    int32 done = 0;
    stream.read(block.getData(), (int32)size, &done);
    return block;
}

juce::MemoryBlock componentState(Vst::IComponent& component)
{
    MemoryStream stream;
    component.getState(&stream);
    return read(stream);
}

/** The host-side container around a state block, as the wrapper writes it (bypass off). */
juce::MemoryBlock wrapInContainer(const juce::MemoryBlock& state)
{
    juce::MemoryBlock result;
    juce::MemoryOutputStream out(result, false);
    for (auto field : {juce::ByteOrder::bigEndianInt("VstW"), 8u, 1u, 0u})
        out.writeIntBigEndian((int)field);
    for (auto field : {juce::ByteOrder::bigEndianInt("CcnK"), (juce::uint32)(160 - 8 + state.getSize()),
                       juce::ByteOrder::bigEndianInt("FBCh"), 2u, juce::ByteOrder::bigEndianInt("Qvrt"),
                       0x00010004u, 0u, 0u})
        out.writeIntBigEndian((int)field);
    for (int i = 0; i < 124; ++i)
        out.writeByte(0);
    out.writeIntBigEndian((int)state.getSize());
    out.write(state.getData(), state.getSize());
    out.flush();
    return result;
}

constexpr size_t containerHeaderSize = 16 + 160;

constexpr const char* compatibilityClass = "Plugin Compatibility Class";
const TUID compatibilityInterface = INLINE_UID(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
} // namespace

TEST(Identity, FactoryAndClassesPublishTheProduct)
{
    Vst3Module module(VARNOCK_VST3_BUNDLE);
    auto* factory = module.getFactory();
    ASSERT_NE(factory, nullptr);

    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "BRELT-AUDIO");
    EXPECT_EQ(juce::String(info.url), juce::String(varnock::product::updateSite) + "/"); // the maker's site
    EXPECT_STREQ(info.email, "support@varnock.example");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

    FUnknownPtr<IPluginFactory2> factory2(factory);
    ASSERT_TRUE(factory2);

    const struct
    {
        const char* category;
        const char* subCategories;
    } classes[] = {
        {kVstAudioEffectClass, "Fx"},
        {kVstComponentControllerClass, "Fx"},
        {compatibilityClass, ""},
    };
    ASSERT_EQ(factory->countClasses(), 3);
    for (int32 i = 0; i < 3; ++i)
    {
        PClassInfo2 classInfo{};
        ASSERT_EQ(factory2->getClassInfo2(i, &classInfo), kResultOk);
        EXPECT_STREQ(classInfo.category, classes[i].category);
        EXPECT_STREQ(classInfo.subCategories, classes[i].subCategories);
        EXPECT_STREQ(classInfo.name, "Varnock");
        EXPECT_STREQ(classInfo.vendor, "BRELT-AUDIO");
        EXPECT_STREQ(classInfo.version, "1.0.4");
        EXPECT_EQ(classInfo.classFlags, 0u);
        EXPECT_EQ(classInfo.cardinality, PClassInfo::kManyInstances);
    }

    const auto description = describeBuiltPlugin();
    EXPECT_EQ(description.name, "Varnock");
    EXPECT_EQ(description.manufacturerName, "BRELT-AUDIO");
    EXPECT_EQ(description.version, "1.0.4");
    EXPECT_EQ(description.category, "Fx");
    EXPECT_FALSE(description.isInstrument);

    // JUCE 8 describes a bundle from its moduleinfo.json, which holds no buses, so its scan reports
    // no channels; the instance a host creates has the two stereo buses on either framework.
    const auto instance = loadBuiltPlugin();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
}

TEST(Identity, ClassIdentifiersStayTheSameFromBuildToBuild)
{
    // Derived from the plug-in code and name: a host finds saved instances again only while these
    // hold. A change here means the name or a code changed.
    Vst3Module module(VARNOCK_VST3_BUNDLE);
    ASSERT_NE(module.getFactory(), nullptr);

    const struct
    {
        const char* category;
        const char* id;
    } expected[] = {
        {kVstAudioEffectClass, "565354517672747661726E6F636B0000"},
        {kVstComponentControllerClass, "565345517672747661726E6F636B0000"},
        {compatibilityClass, "ABCDEF01C0DEF00D4D616E7551767274"},
    };

    for (const auto& e : expected)
    {
        PClassInfo info{};
        ASSERT_TRUE(module.findClass(e.category, info)) << e.category;
        EXPECT_EQ(hex(info.cid), e.id) << e.category;
    }
}

TEST(Identity, CompatibilityClassReplacesNoOlderClasses)
{
    Vst3Module module(VARNOCK_VST3_BUNDLE);
    ASSERT_NE(module.getFactory(), nullptr);

    PClassInfo info{};
    ASSERT_TRUE(module.findClass(compatibilityClass, info));
    void* object = nullptr;
    ASSERT_EQ(module.getFactory()->createInstance(info.cid, compatibilityInterface, &object), kResultOk);
    auto* compatibility = static_cast<IPluginCompatibility*>(object);

    MemoryStream stream;
    EXPECT_EQ(compatibility->getCompatibilityJSON(&stream), kResultOk);
    EXPECT_EQ(compatibility->getCompatibilityJSON(nullptr), kInvalidArgument);
    const auto json = read(stream);
    EXPECT_EQ(json.toString(), "[]");
    compatibility->release();
}

TEST(Identity, StateTravelsInTheBankContainer)
{
    Vst3Module module(VARNOCK_VST3_BUNDLE);
    auto* component = module.createComponent();
    ASSERT_NE(component, nullptr);

    VarnockAudioProcessor reference;
    applySettings(reference,
                  {{"dbNormal", 0.0f}, {"dbTypeN", 1.0f}, {"dbSide", 0.123f}, {"dbInvertR", 1.0f}});
    juce::MemoryBlock ourBlock;
    reference.getStateInformation(ourBlock);

    auto container = wrapInContainer(ourBlock);
    MemoryStream incoming(container.getData(), (TSize)container.getSize());
    ASSERT_EQ(component->setState(&incoming), kResultOk);

    const auto saved = componentState(*component);
    ASSERT_GT(saved.getSize(), containerHeaderSize + ourBlock.getSize());
    EXPECT_EQ(bigEndianAt(saved, 0), juce::ByteOrder::bigEndianInt("VstW"));
    EXPECT_EQ(bigEndianAt(saved, 4), 8u);
    EXPECT_EQ(bigEndianAt(saved, 8), 1u);
    EXPECT_EQ(bigEndianAt(saved, 12), 0u); // not bypassed
    EXPECT_EQ(bigEndianAt(saved, 16), juce::ByteOrder::bigEndianInt("CcnK"));
    EXPECT_EQ(bigEndianAt(saved, 24), juce::ByteOrder::bigEndianInt("FBCh"));
    EXPECT_EQ(bigEndianAt(saved, 32), juce::ByteOrder::bigEndianInt("Qvrt"));
    EXPECT_EQ(bigEndianAt(saved, 36), 0x00010004u);
    const auto chunkSize = bigEndianAt(saved, 16 + 156);
    EXPECT_EQ(bigEndianAt(saved, 20), 160 - 8 + chunkSize);
    EXPECT_EQ(saved.getSize(), containerHeaderSize + chunkSize);

    // Our block comes first in the chunk; the framework's own data follows it.
    EXPECT_EQ(juce::MemoryBlock(static_cast<const char*>(saved.getData()) + containerHeaderSize,
                                ourBlock.getSize()),
              ourBlock);

    auto* fresh = module.createComponent();
    ASSERT_NE(fresh, nullptr);
    auto savedCopy = saved;
    MemoryStream again(savedCopy.getData(), (TSize)savedCopy.getSize());
    ASSERT_EQ(fresh->setState(&again), kResultOk);
    EXPECT_EQ(componentState(*fresh), saved);

    for (auto* c : {component, fresh})
    {
        c->terminate();
        c->release();
    }
}

TEST(Identity, LayoutsOfferedByAHost)
{
    using Set = juce::AudioChannelSet;
    const struct
    {
        const char* name;
        Set input, output;
        bool accepted;
    } cases[] = {
        {"stereo", Set::stereo(), Set::stereo(), true},
        {"mono", Set::mono(), Set::mono(), true},
        {"mono to stereo", Set::mono(), Set::stereo(), false},
        {"stereo to mono", Set::stereo(), Set::mono(), false},
        {"disabled output", Set::stereo(), Set::disabled(), false},
        {"disabled input", Set::disabled(), Set::stereo(), false},
        {"5.1", Set::create5point1(), Set::create5point1(), false},
        {"quad", Set::quadraphonic(), Set::quadraphonic(), false},
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.input);
        layout.outputBuses.add(c.output);

        VarnockAudioProcessor processor;
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), c.accepted) << c.name;

        // VST3 negotiates arrangements; switching a bus off is a separate call the host makes.
        if (c.input.isDisabled() || c.output.isDisabled())
            continue;

        const auto hosted = loadBuiltPlugin();
        ASSERT_NE(hosted, nullptr);
        EXPECT_EQ(hosted->setBusesLayout(layout), c.accepted) << c.name;
    }

    VarnockAudioProcessor processor;
    EXPECT_FALSE(processor.checkBusesLayoutSupported({})) << "no buses at all";
}
