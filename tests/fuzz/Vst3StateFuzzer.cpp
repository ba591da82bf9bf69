// libFuzzer target: arbitrary component states into IComponent::setState of the plug-in's VST3
// wrapper, compiled into this binary with the address sanitizer so its reads are checked.
//
// For every input, on one component reused for the whole run, starting from a known state:
//  - no crash and no sanitizer report;
//  - a VstW or CcnK container whose header does not fit the data, or whose trailer of private data
//    is inconsistent, changes nothing at all;
//  - without a consistent trailer the framework's bypass state stays as it was;
//  - a block our reader must refuse (StateOracle.h) leaves our parameters as they were.
// Whole .vstpreset files ("VST3...") are left to the sanitizers.

#include "StateOracle.h"
#include "Vst3Harness.h"

#include <cstdio>
#include <cstdlib>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace
{
using namespace varnock_fuzz;

struct Fixture
{
    Component component{GetPluginFactory()};
    Bytes known;

    Fixture()
    {
        if (!component.isValid())
            fail("no component");
        component.setState(makeBlock(
            stateXml(R"(dbEnable="0" dbNormal="0" dbTypeA="1" dbTypeN="1" dbSoloL="1")"
                     R"( dbSoloR="1" dbInvertL="1" dbInvertR="1" dbSide="0.25" dbOutput="0.875")")));
        known = component.getState();
        if (container::blockOf(known).empty())
            fail("the wrapper wrote no readable state");
    }

    [[noreturn]] static void fail(const char* what)
    {
        std::fprintf(stderr, "VST3 state fuzzer: %s\n", what);
        std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static Fixture fixture;
    auto& component = fixture.component;

    component.setState(fixture.known);
    const Bytes input(data, data + size);
    component.setState(input);
    const auto after = component.getState();

    if (container::startsWith(input, "VST3"))
        return 0;

    const auto isContainer = container::startsWith(input, "VstW") || container::startsWith(input, "CcnK");
    const auto chunk = isContainer ? container::chunkOf(input) : std::optional<Bytes>(input);
    const auto parts = chunk ? container::split(*chunk) : std::nullopt;

    if (!parts)
    {
        if (after != fixture.known)
            Fixture::fail("an inconsistent container changed the state");
        return 0;
    }

    if (!parts->hasTrailer && container::frameworkPartOf(after) != container::frameworkPartOf(fixture.known))
        Fixture::fail("a state without private data changed the bypass");

    if (readBlock(parts->block.data(), parts->block.size()).verdict == Verdict::refused &&
        container::blockOf(after) != container::blockOf(fixture.known))
        Fixture::fail("a block the reader refuses changed a parameter");

    return 0;
}
