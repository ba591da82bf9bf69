// A small LV2 host on lilv, Debian's LV2 host library: it loads a plug-in by URI with the features
// hosts commonly give (URID mapping, options, bounded block length), connects every port, sets
// control ports by symbol and parameters (patch:Set) by URI, runs blocks, and saves and restores
// state through the plug-in's state interface. The tests render through it and give it hostile
// input; the peer benchmark times plug-ins with it. It needs neither the framework nor a display.
#pragma once

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lv2_host
{
/** The LV2 world: every installed bundle, plus the ones given. */
class World
{
public:
    explicit World(const std::vector<std::string>& extraBundles = {});
    ~World();

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /** The plug-in with the URI, or nullptr when none is installed. */
    const LilvPlugin* findPlugin(const std::string& uri) const;

    /** A resource's rdfs:label, such as a parameter's name; empty when it has none. */
    std::string labelOf(const std::string& uri) const;

    LilvWorld* get() const noexcept { return world; }

private:
    LilvWorld* world = nullptr;
};

/** URIs to URIDs, as LV2's urid:map and urid:unmap features hand them out. */
class UridMap
{
public:
    unsigned map(const std::string& uri);
    const char* unmap(unsigned urid) const;

private:
    std::vector<std::string> uris; // URID n is uris[n - 1]
    std::unordered_map<std::string, unsigned> urids;
};

/** What a run leaves unconnected, for hosts that misbehave. */
struct Unconnected
{
    bool audioInputs = false, audioOutputs = false, atomInput = false, atomOutput = false, controls = false;
};

/** A saved state: keys (URIs) to typed values, as a host would keep them in a session. */
struct SavedProperty
{
    std::string type; // the value's type URI
    std::vector<char> value;
    unsigned flags = 0;

    bool operator==(const SavedProperty& other) const
    {
        return type == other.type && value == other.value && flags == other.flags;
    }
};
using SavedState = std::map<std::string, SavedProperty>;

class Plugin
{
public:
    /** Instantiates the plug-in; `valid()` is false when it cannot be found or made. */
    Plugin(const World& world, const std::string& uri, double sampleRate, int maxBlockLength);
    ~Plugin();

    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    bool valid() const noexcept { return instance != nullptr; }
    int numAudioInputs() const noexcept { return static_cast<int>(audioInputs.size()); }
    int numAudioOutputs() const noexcept { return static_cast<int>(audioOutputs.size()); }

    /** Sets an input control port by symbol; false when there is none. */
    bool setControl(const std::string& symbol, float value);

    /** Sends a parameter (patch:Set of the property URI to a float) with the next block. */
    void setParameter(const std::string& propertyUri, float value);

    /** Runs one block of `numSamples` (at most the maximum block length, unless the test wants
        more) from and into the host's own buffers. */
    void run(const float* const* inputs, float* const* outputs, int numSamples,
             const Unconnected& unconnected = {});

    /** The state through the plug-in's state interface; nullopt when it has none. */
    std::optional<SavedState> saveState();

    /** Restores a state; returns the plug-in's status (0 is success). */
    int restoreState(const SavedState& state);

    /** The parameters (patch:Set, property URI to value) the plug-in reported in the blocks run
        since the last call. */
    std::vector<std::pair<std::string, float>> takeReportedParameters();

    UridMap& urids() noexcept { return uridMap; }

    /** What a UI with instance access gets: the instance's handle, and the host's features. */
    void* handle() const;
    const LV2_Feature* const* featureList() const;

private:
    struct Features;

    UridMap uridMap;
    std::unique_ptr<Features> features;
    LilvInstance* instance = nullptr;

    std::vector<unsigned> audioInputs, audioOutputs, atomInputs, atomOutputs;
    std::map<std::string, unsigned> controlIndex;
    std::vector<float> controlValues;           // by port index; output and non-control ports keep a dummy
    std::vector<std::vector<char>> atomBuffers; // by position in atomInputs, then atomOutputs
    std::vector<std::pair<std::string, float>> pendingParameters, reportedParameters;

    // Mapped once (as is the forge's own set): run() is what the peer benchmark times.
    struct
    {
        unsigned chunk, sequence, object, floatValue, patchSet, patchProperty, patchValue;
    } urid;

    void collectReportedParameters(const void* sequence);
};
} // namespace lv2_host
