#include "RenderJob.h"

#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

#include <filesystem>
#include <iostream>

namespace
{
constexpr int maxBlockSize = 1 << 16;
constexpr double progressThresholdSeconds = 10.0;

bool parseUnitValue(const juce::String& text, float& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789.+-eE"))
        return false;

    const double parsed = trimmed.getDoubleValue();
    if (!(parsed >= 0.0 && parsed <= 1.0))
        return false;

    value = static_cast<float>(parsed);
    return true;
}

bool sameFile(const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    std::error_code error;
    return std::filesystem::equivalent(a.getFullPathName().toStdString(), b.getFullPathName().toStdString(),
                                       error);
}

class ProgressBar
{
public:
    explicit ProgressBar(bool enabled) : shown(enabled) {}

    void update(juce::int64 done, juce::int64 total)
    {
        if (!shown || total <= 0)
            return;

        const int percent = static_cast<int>(done * 100 / total);
        if (percent == lastPercent)
            return;

        lastPercent = percent;
        const int filled = percent * width / 100;
        std::cerr << "\r[" << std::string(static_cast<size_t>(filled), '#')
                  << std::string(static_cast<size_t>(width - filled), ' ') << "] " << percent << "%"
                  << std::flush;
    }

    ~ProgressBar()
    {
        if (shown && lastPercent >= 0)
            std::cerr << "\n";
    }

private:
    static constexpr int width = 40;
    bool shown;
    int lastPercent = -1;
};
} // namespace

std::optional<RenderJob> RenderJob::parse(const juce::StringArray& arguments, juce::String& error)
{
    RenderJob job;
    juce::StringArray files;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (argument == "--set" || argument == "--block")
        {
            if (i + 1 >= arguments.size())
            {
                error = argument + " needs a value";
                return std::nullopt;
            }

            const auto value = arguments[++i];

            if (argument == "--block")
            {
                if (!value.containsOnly("0123456789") || value.isEmpty() || value.getIntValue() < 1 ||
                    value.length() > 6 || value.getIntValue() > maxBlockSize)
                {
                    error = "block size must be a whole number from 1 to " + juce::String(maxBlockSize) +
                            ": " + value;
                    return std::nullopt;
                }
                job.blockSize = value.getIntValue();
                continue;
            }

            const auto id = value.upToFirstOccurrenceOf("=", false, false);
            Setting setting{id, 0.0f};

            if (!value.contains("=") || id.isEmpty())
            {
                error = "--set takes ID=VALUE: " + value;
                return std::nullopt;
            }
            if (!parseUnitValue(value.fromFirstOccurrenceOf("=", false, false), setting.value))
            {
                error = "value for " + id +
                        " must be a number from 0 to 1: " + value.fromFirstOccurrenceOf("=", false, false);
                return std::nullopt;
            }
            job.settings.push_back(setting);
        }
        else if (argument.startsWith("--"))
        {
            error = "unknown option " + argument;
            return std::nullopt;
        }
        else
        {
            files.add(argument);
        }
    }

    if (files.size() != 2)
    {
        error = "usage: varnock-render [--set ID=VALUE]... [--block N] IN.wav OUT.wav";
        return std::nullopt;
    }

    job.input = juce::File::getCurrentWorkingDirectory().getChildFile(files[0]);
    job.output = juce::File::getCurrentWorkingDirectory().getChildFile(files[1]);

    if (sameFile(job.input, job.output))
    {
        error = "output must not be the input file: " + files[1];
        return std::nullopt;
    }

    return job;
}

juce::String render(const RenderJob& job, bool showProgress)
{
    VarnockAudioProcessor processor;

    for (const auto& setting : job.settings)
        if (!varnock::findSpec(setting.parameterId))
            return "unknown parameter " + setting.parameterId;

    if (!job.input.existsAsFile())
        return "cannot read " + job.input.getFullPathName() + ": no such file";

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(job.input));

    if (reader == nullptr)
        return "cannot read " + job.input.getFullPathName() + ": not an audio file this tool reads";

    const int channels = static_cast<int>(reader->numChannels);
    if (channels < 1 || channels > 2)
        return "input has " + juce::String(channels) + " channels; only mono and stereo are supported";

    const auto layout = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add(layout);
    buses.outputBuses.add(layout);
    if (!processor.setBusesLayout(buses))
        return "the processor refused a " + juce::String(channels) + "-channel layout";

    for (const auto& setting : job.settings)
        processor.getParameters()[static_cast<int>(varnock::findSpec(setting.parameterId)->parameter)]
            ->setValue(setting.value);

    const auto temporary = job.output.getSiblingFile("." + job.output.getFileName() + ".partial");
    temporary.deleteFile();
    auto stream = temporary.createOutputStream();
    if (stream == nullptr)
        return "cannot write " + job.output.getFullPathName();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), reader->sampleRate, static_cast<unsigned int>(channels), 32, {}, 0));
    if (writer == nullptr)
    {
        stream.reset();
        temporary.deleteFile();
        return "cannot write a WAV file at " + juce::String(reader->sampleRate) + " Hz";
    }
    stream.release(); // the writer owns it now

    processor.setRateAndBufferSizeDetails(reader->sampleRate, job.blockSize);
    processor.prepareToPlay(reader->sampleRate, job.blockSize);

    juce::AudioBuffer<float> block(channels, job.blockSize);
    juce::MidiBuffer midi;
    ProgressBar progress(showProgress &&
                         reader->lengthInSamples > reader->sampleRate * progressThresholdSeconds);

    bool ok = true;
    for (juce::int64 position = 0; position < reader->lengthInSamples && ok; position += job.blockSize)
    {
        const auto length =
            static_cast<int>(juce::jmin<juce::int64>(job.blockSize, reader->lengthInSamples - position));
        block.setSize(channels, length, false, false, true);
        ok = reader->read(&block, 0, length, position, true, true);
        processor.processBlock(block, midi);
        ok = ok && writer->writeFromAudioSampleBuffer(block, 0, length);
        progress.update(position + length, reader->lengthInSamples);
    }

    processor.releaseResources();
    ok = writer->flush() && ok;
    writer.reset();

    if (!ok || !temporary.moveFileTo(job.output))
    {
        temporary.deleteFile();
        return "failed writing " + job.output.getFullPathName();
    }

    return {};
}
