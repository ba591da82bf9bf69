// The saved state block: its exact bytes, and the reader's steps, each of which refuses silently.

#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
/** Records every host notification, in order, as (parameter index, new value). */
struct NotificationLog : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back(index, value);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};

juce::MemoryBlock blockWithText(const juce::String& xmlText, int lengthAdjustment = 0)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    const auto utf8 = xmlText.toUTF8();
    const auto bytes = (int)strlen(utf8);
    out.writeInt(bytes + lengthAdjustment);
    out.write(utf8, (size_t)bytes);
    out.writeByte(0);
    out.flush();
    return block;
}

/** What the state keeps: switches as on or off, faders as their values. */
std::vector<float> savedValues(juce::AudioProcessor& processor)
{
    std::vector<float> result;
    for (auto* parameter : processor.getParameters())
    {
        const bool isSwitch = dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr;
        result.push_back(isSwitch ? (parameter->getValue() >= 0.5f ? 1.0f : 0.0f) : parameter->getValue());
    }
    return result;
}

std::vector<float> values(juce::AudioProcessor& processor)
{
    std::vector<float> result;
    for (auto* parameter : processor.getParameters())
        result.push_back(parameter->getValue());
    return result;
}

const juce::String defaultXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MYPLUGINSETTINGS dbEnable=\"1\" "
                                "dbNormal=\"1\" dbTypeA=\"0\" dbTypeN=\"0\" dbSoloL=\"0\" dbSoloR=\"0\" "
                                "dbInvertL=\"0\" dbInvertR=\"0\" dbSide=\"0.5\" dbOutput=\"0.5\"/>";
} // namespace

TEST(State, DefaultBlockByteForByte)
{
    VarnockAudioProcessor processor;
    juce::MemoryBlock block;
    block.append("junk", 4); // replaced, not appended to
    processor.getStateInformation(block);

    const auto expected = blockWithText(defaultXml);
    EXPECT_EQ(block, expected) << block.toString();
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(static_cast<const char*>(block.getData()) + 4),
              block.getSize() - 9);
    EXPECT_EQ(juce::String((const char*)block.getData(), 4), "VC2!");
}

TEST(State, RoundTripOntoFreshAndSameInstance)
{
    juce::Random random(99);
    for (int round = 0; round < 50; ++round)
    {
        VarnockAudioProcessor source;
        for (auto* parameter : source.getParameters())
            parameter->setValueNotifyingHost(random.nextFloat());
        juce::MemoryBlock block;
        source.getStateInformation(block);

        VarnockAudioProcessor restored;
        restored.setStateInformation(block.getData(), (int)block.getSize());
        EXPECT_EQ(savedValues(restored), savedValues(source)) << block.toString();

        NotificationLog log;
        source.addListener(&log);
        source.setStateInformation(block.getData(), (int)block.getSize());
        source.removeListener(&log);
        EXPECT_TRUE(log.changes.empty()) << block.toString();
    }
}

TEST(State, OnlyDifferingParametersChangeOnceEachInOrder)
{
    VarnockAudioProcessor processor;
    NotificationLog log;
    processor.addListener(&log);

    const auto block =
        blockWithText("<mypluginsettings dbEnable=\"1\" dbTypeA=\"1\" dbSoloR=\"1\" dbSide=\"0.25\" "
                      "dbOutput=\"0.5\" dbinvertL=\"1\" extra=\"x\"><child/>text</mypluginsettings>");
    processor.setStateInformation(block.getData(), (int)block.getSize());
    processor.removeListener(&log);

    const std::vector<std::pair<int, float>> expected{{2, 1.0f}, {5, 1.0f}, {8, 0.25f}};
    EXPECT_EQ(log.changes, expected); // tag case ignored; "dbinvertL" is not dbInvertL; missing ones kept
    EXPECT_TRUE(processor.normalParam->get());
}

TEST(State, AttributeTextReadsAsTheFrameworkReadsNumbers)
{
    const struct
    {
        const char* text;
        bool switchOn;
        float fader;
    } cases[] = {
        {"1", true, 1.0f},
        {"2", true, 1.0f},
        {"-1", true, 0.0f},
        {"0.5", true, 0.5f},
        {"0", false, 0.0f},
        {"0.0", false, 0.0f},
        {"true", false, 0.0f},
        {"yes", false, 0.0f},
        {"", false, 0.0f},
        {"  0.75abc", true, 0.75f},
        {"1.5", true, 1.0f},
        {"-3", true, 0.0f},
        {"0.12345", true, 0.123f},
        {"0.9996", true, 1.0f},
        {"1e-3", true, 0.001f},
        {"nan", false, 0.0f},
        // Exponents too long for the framework's int: read as the infinity or zero they mean.
        {"1e99999999999", true, 1.0f},
        {"1e-99999999999", false, 0.0f},
        {"000e0003397464870000481605", true, 1.0f},
        {"0.5E+00000000000000000000000000", true, 0.5f},
        {"-2.5e000000000000000000000007", true, 0.0f},
        {"&#48;.&#x35;", true, 0.5f},          // character references read as their characters
        {"0.75&Quot;&apos;&GT;", true, 0.75f}, // predefined entities in any case read too
    };

    for (const auto& c : cases)
    {
        VarnockAudioProcessor processor;
        processor.enableParam->setValueNotifyingHost(c.switchOn ? 0.0f : 1.0f); // so every row changes it
        processor.sideParam->setValueNotifyingHost(0.3f);
        const auto block = blockWithText(juce::String("<MYPLUGINSETTINGS dbEnable=\"") + c.text +
                                         "\" dbSide=\"" + c.text + "\"/>");
        processor.setStateInformation(block.getData(), (int)block.getSize());
        EXPECT_EQ(processor.enableParam->get(), c.switchOn) << c.text;
        EXPECT_NEAR(processor.sideParam->get(), c.fader, 1e-6) << c.text;
    }
}

TEST(State, EveryFailedReadingStepChangesNothing)
{
    const auto valid = blockWithText("<MYPLUGINSETTINGS dbTypeA=\"1\" dbSide=\"0.9\"/>");
    auto withBytes = [&](std::initializer_list<std::pair<int, char>> edits, int size = -1)
    {
        juce::MemoryBlock block(valid);
        for (auto [offset, byte] : edits)
            block[(size_t)offset] = byte;
        if (size >= 0)
            block.setSize((size_t)size);
        return block;
    };

    // Raw bytes after the header, for text that is not UTF-8.
    auto withRawText = [](const char* bytes, size_t size)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        out.writeInt(0x21324356);
        out.writeInt((int)size);
        out.write(bytes, size);
        out.writeByte(0);
        out.flush();
        return block;
    };
    const char truncatedSequence[] = "<MYPLUGINSETTINGS dbTypeA=\"1\" x=\"\xe3";
    const char badContinuation[] = "<MYPLUGINSETTINGS dbTypeA=\"1\" x=\"\xe3\x41\x41\"/>";
    const char overlong[] = "<MYPLUGINSETTINGS dbTypeA=\"1\" x=\"\xe0\x9b\x9d\"/>";
    const char surrogate[] = "<MYPLUGINSETTINGS dbTypeA=\"1\" x=\"\xed\xa0\x80\"/>";
    const char beyondUnicode[] = "<MYPLUGINSETTINGS dbTypeA=\"1\" x=\"\xf4\x90\x80\x80\"/>";
    const char wellFormed[] = "<MYPLUGINSETTINGS dbTypeA=\"1\" x=\"\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\xb5\"/>";

    const struct
    {
        const char* name;
        juce::MemoryBlock block;
    } cases[] = {
        {"UTF-8 sequence cut by the end of the text",
         withRawText(truncatedSequence, sizeof truncatedSequence - 1)},
        {"UTF-8 sequence with bad continuation bytes",
         withRawText(badContinuation, sizeof badContinuation - 1)},
        {"overlong UTF-8 form", withRawText(overlong, sizeof overlong - 1)},
        {"UTF-8 encoded surrogate", withRawText(surrogate, sizeof surrogate - 1)},
        {"UTF-8 beyond U+10FFFF", withRawText(beyondUnicode, sizeof beyondUnicode - 1)},
        {"empty", {}},
        {"eight bytes", withBytes({}, 8)},
        {"wrong magic", withBytes({{0, 'v'}})},
        {"zero length", blockWithText("<MYPLUGINSETTINGS dbTypeA=\"1\"/>", -30)},
        {"negative length", withBytes({{7, (char)0x80}})},
        {"length beyond the data cuts the text", withBytes({}, 30)},
        {"unterminated quote", blockWithText("<MYPLUGINSETTINGS dbTypeA=\"1/>")},
        {"other tag", blockWithText("<OTHERSETTINGS dbTypeA=\"1\"/>")},
        {"not xml", blockWithText("dbTypeA=1")},
        {"comment followed by text inside the element",
         blockWithText("<MYPLUGINSETTINGS dbTypeA=\"1\"><!--note-->text</MYPLUGINSETTINGS>")},
        {"processing instruction followed by text inside the element",
         blockWithText("<MYPLUGINSETTINGS dbTypeA=\"1\"><?pi?>text</MYPLUGINSETTINGS>")},
        {"document type declaring entities",
         blockWithText("<!DOCTYPE s [<!ENTITY e \"1\">]><MYPLUGINSETTINGS dbTypeA=\"&e;\"/>")},
        {"nesting deep enough to exhaust a recursive parser",
         blockWithText("<MYPLUGINSETTINGS dbTypeA=\"1\">" + juce::String::repeatedString("<a>", 200000) +
                       "</MYPLUGINSETTINGS>")},
        {"character reference cut off by the end of the text",
         blockWithText("<MYPLUGINSETTINGS dbTypeA=\"1\">&#x4")},
        {"entity that is not predefined", blockWithText("<MYPLUGINSETTINGS dbEnable=\"&zero;\"/>")},
        {"entity whose name reads as markup holding a cut-off reference",
         blockWithText("<MYPLUGINSETTINGS dbTypeA=\"1\">&<d>xxx&#x;</MYPLUGINSETTINGS>")},
        {"character reference without digits", blockWithText("<MYPLUGINSETTINGS dbEnable=\"&#x;0\"/>")},
    };

    for (const auto& c : cases)
    {
        VarnockAudioProcessor processor;
        NotificationLog log;
        processor.addListener(&log);
        const auto before = values(processor);
        processor.setStateInformation(c.block.getData(), (int)c.block.getSize());
        processor.removeListener(&log);
        EXPECT_EQ(values(processor), before) << c.name;
        EXPECT_TRUE(log.changes.empty()) << c.name;
    }

    // A declared length beyond the data still reads when what is there parses, and so does text
    // with well-formed characters of two, three and four bytes.
    for (const auto& block : {blockWithText("<MYPLUGINSETTINGS dbTypeA=\"1\"/>", 1000),
                              withRawText(wellFormed, sizeof wellFormed - 1)})
    {
        VarnockAudioProcessor processor;
        processor.setStateInformation(block.getData(), (int)block.getSize());
        EXPECT_TRUE(processor.typeAParam->get());
    }
}
