// Cost of one 512-frame block at 48 kHz per iteration, so results compare from run to run; and
// the editor's idle cost as a share of one core.

#include "EditorProbe.h"
#include "ProcessorFixture.h"
#include "RatioReporter.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using testing_support::Settings;

template <typename Sample> juce::AudioBuffer<Sample> makeInput(int channels)
{
    juce::AudioBuffer<Sample> buffer(channels, blockSize);
    juce::Random random(5);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(c, i,
                             static_cast<Sample>(0.9 * std::sin(0.05 * i + c) + 0.1 * random.nextDouble()));
    return buffer;
}

template <typename Sample> void runProcessor(benchmark::State& state, int channels, const Settings& settings)
{
    auto processor = std::make_unique<VarnockAudioProcessor>();
    testing_support::prepare(*processor, channels, sampleRate, blockSize);
    testing_support::applySettings(*processor, settings);
    const auto input = makeInput<Sample>(channels);
    auto buffer = input;
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf(input, true);
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

/** The CPU time of the calling thread, as the benchmark library's CPU column counts it. */
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const Settings typeA{{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}};
const Settings typeN{{"dbNormal", 0.0f}, {"dbTypeN", 1.0f}};
} // namespace

static void BM_Normal(benchmark::State& state)
{
    runProcessor<float>(state, 2, {});
}

static void BM_TypeA(benchmark::State& state)
{
    runProcessor<float>(state, 2, typeA);
}

static void BM_TypeN(benchmark::State& state)
{
    runProcessor<float>(state, 2, typeN);
}

static void BM_TypeAN(benchmark::State& state)
{
    runProcessor<float>(state, 2, {{"dbNormal", 0.0f}, {"dbTypeA", 1.0f}, {"dbTypeN", 1.0f}});
}

static void BM_Disabled(benchmark::State& state)
{
    runProcessor<float>(state, 2, {{"dbEnable", 0.0f}});
}

static void BM_MonoTypeA(benchmark::State& state)
{
    runProcessor<float>(state, 1, typeA);
}

static void BM_FloatEntryTypeA(benchmark::State& state)
{
    runProcessor<float>(state, 2, typeA);
}

static void BM_DoublePathTypeA(benchmark::State& state)
{
    runProcessor<double>(state, 2, typeA);
}

/** What a developer would otherwise write: a peaking filter and a compressor from JUCE's dsp
    module, in double precision, on both channels. */
static void BM_ReferenceChain(benchmark::State& state)
{
    using namespace juce::dsp;
    const ProcessSpec spec{sampleRate, (juce::uint32)blockSize, 2};

    ProcessorDuplicator<IIR::Filter<double>, IIR::Coefficients<double>> peak;
    *peak.state = *IIR::Coefficients<double>::makePeakFilter(sampleRate, 8000.0, 1.1655432, 1.0471286);
    peak.prepare(spec);

    Compressor<double> compressor;
    compressor.setThreshold(-0.1);
    compressor.setRatio(1.5);
    compressor.setAttack(1.0);
    compressor.setRelease(3.0);
    compressor.prepare(spec);

    const auto floats = makeInput<float>(2);
    auto buffer = floats;
    juce::AudioBuffer<double> work(2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf(floats, true);
        // The same conversions the plug-in's float entry makes.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                work.setSample(c, i, buffer.getSample(c, i));

        AudioBlock<double> block(work);
        ProcessContextReplacing<double> context(block);
        peak.process(context);
        compressor.process(context);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(c, i, static_cast<float>(work.getSample(c, i)));
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

/** An open editor at a host scale (the first argument, in percent), shown in an off-screen window:
    the editor and an image of the window's size in device pixels, in the format the framework's
    X11 windows paint into (ARGB). */
struct OpenEditor
{
    explicit OpenEditor(float hostScale)
        : editor(dynamic_cast<VarnockAudioProcessorEditor*>(processor.createEditor()))
    {
        // Every editor asks the update site once; the benchmark has no use for the answer.
        EditorProbe::updateCheck(*editor).cancel();
        editor->stopTimer(); // the benchmark loop is the timer
        editor->setScaleFactor(hostScale);
        const auto window = editor->getBounds().transformedBy(editor->getTransform());
        screen = juce::Image(juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    }

    /** One tick of the 50 ms timer as a showing editor runs it: the parameter poll, and when the
        screen does not show what the parameters call for, the composite rebuild it posts and the
        repaint of the whole editor. Returns the CPU seconds spent painting. */
    double tick()
    {
        editor->timerCallback(); // off screen it stops after the poll; the rest follows here
        if (EditorProbe::screenIsCurrent(*editor))
            return 0.0;
        editor->handleAsyncUpdate();
        const double paintStart = threadCpuSeconds();
        juce::Graphics g(screen);
        g.addTransform(editor->getTransform()); // as the window around the editor paints it
        editor->paintEntireComponent(g, false);
        return threadCpuSeconds() - paintStart;
    }

    VarnockAudioProcessor processor;
    std::unique_ptr<VarnockAudioProcessorEditor> editor;
    juce::Image screen;
};

/** Runs ticks, `change` before each; core_percent is the CPU time of 20 ticks, one second's worth,
    as a share of one core, paint_percent the part of it spent painting (the composite's copy to the
    screen above all). */
template <typename Change> void runEditorTicks(benchmark::State& state, Change&& change)
{
    constexpr double ticksPerSecond = 20.0;
    OpenEditor open(static_cast<float>(state.range(0)) / 100.0f);
    open.tick(); // the first composite on screen

    double paintSeconds = 0.0;
    const double startSeconds = threadCpuSeconds();
    for (auto _ : state)
    {
        change(open.processor);
        paintSeconds += open.tick();
    }
    const auto ticks = static_cast<double>(state.iterations());
    const double secondsPerTick = (threadCpuSeconds() - startSeconds) / ticks;

    state.counters[RatioReporter::corePercentCounter] = 100.0 * ticksPerSecond * secondsPerTick;
    state.counters[RatioReporter::paintPercentCounter] = 100.0 * ticksPerSecond * paintSeconds / ticks;
}

/** The open editor at rest: nothing changes between ticks. */
static void BM_EditorIdle(benchmark::State& state)
{
    runEditorTicks(state, [](VarnockAudioProcessor&) {});
}

/** The open editor while the host automates OUTPUT: the readout changes at every tick. */
static void BM_EditorAutomated(benchmark::State& state)
{
    int step = 0;
    runEditorTicks(state,
                   [&step](VarnockAudioProcessor& processor)
                   {
                       step = (step + 1) % 100;
                       static_cast<juce::AudioProcessorParameter*>(processor.outputParam)
                           ->setValue(static_cast<float>(step) / 100.0f);
                   });
}

BENCHMARK(BM_Normal);
BENCHMARK(BM_TypeA);
BENCHMARK(BM_TypeN);
BENCHMARK(BM_TypeAN);
BENCHMARK(BM_Disabled);
BENCHMARK(BM_MonoTypeA);
BENCHMARK(BM_FloatEntryTypeA);
BENCHMARK(BM_DoublePathTypeA);
BENCHMARK(BM_ReferenceChain);
BENCHMARK(BM_EditorIdle)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorAutomated)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The editor reads the user's zoom from the settings file in the home folder; the benchmark
    // measures the editor as it opens for a user without one.
    const auto home = juce::File::createTempFile("home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_ReferenceChain", blockSize);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    home.deleteRecursively();
    return 0;
}
