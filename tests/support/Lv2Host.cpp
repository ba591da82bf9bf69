#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace lv2_host
{
namespace
{
constexpr size_t atomCapacity = 65536;

LV2_URID mapCallback(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<UridMap*>(handle)->map(uri);
}

const char* unmapCallback(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    return static_cast<UridMap*>(handle)->unmap(urid);
}

/** A lilv node that frees itself. */
struct Node
{
    LilvNode* node;
    Node(LilvWorld* world, const char* uri) : node(lilv_new_uri(world, uri)) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    operator const LilvNode*() const { return node; }
};
} // namespace

World::World(const std::vector<std::string>& extraBundles) : world(lilv_world_new())
{
    lilv_world_load_all(world);
    for (const auto& bundle : extraBundles)
    {
        const auto path = bundle.back() == '/' ? bundle : bundle + "/";
        LilvNode* uri = lilv_new_file_uri(world, nullptr, path.c_str());
        lilv_world_load_bundle(world, uri);
        lilv_node_free(uri);
    }
}

World::~World()
{
    lilv_world_free(world);
}

const LilvPlugin* World::findPlugin(const std::string& uri) const
{
    return lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), Node(world, uri.c_str()));
}

std::string World::labelOf(const std::string& uri) const
{
    const Node subject(world, uri.c_str()), label(world, LILV_NS_RDFS "label");
    LilvNode* found = lilv_world_get(world, subject, label, nullptr);
    std::string result = found != nullptr ? lilv_node_as_string(found) : "";
    lilv_node_free(found);
    return result;
}

unsigned UridMap::map(const std::string& uri)
{
    const auto [found, added] = urids.try_emplace(uri, static_cast<unsigned>(uris.size()) + 1);
    if (added)
        uris.push_back(uri);
    return found->second;
}

const char* UridMap::unmap(unsigned urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

/** The features every instance gets, kept alive as long as it. */
struct Plugin::Features
{
    LV2_URID_Map map;
    LV2_URID_Unmap unmap;
    int32_t minBlock = 1, maxBlock, nominalBlock, sequenceSize = static_cast<int32_t>(atomCapacity);
    float sampleRate;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature, unmapFeature, optionsFeature, boundedFeature;
    std::vector<const LV2_Feature*> list;
    LV2_Atom_Forge forge;

    Features(UridMap& urids, double rate, int maxBlockLength)
        : map{&urids, mapCallback}, unmap{&urids, unmapCallback}, maxBlock(maxBlockLength),
          nominalBlock(maxBlockLength), sampleRate(static_cast<float>(rate))
    {
        const auto urid = [&urids](const char* uri) { return urids.map(uri); };
        const auto option = [&](const char* key, const char* type, const void* value, uint32_t size)
        { return LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, urid(key), size, urid(type), value}; };

        options = {
            option(LV2_BUF_SIZE__minBlockLength, LV2_ATOM__Int, &minBlock, sizeof(int32_t)),
            option(LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, &maxBlock, sizeof(int32_t)),
            option(LV2_BUF_SIZE__nominalBlockLength, LV2_ATOM__Int, &nominalBlock, sizeof(int32_t)),
            option(LV2_BUF_SIZE__sequenceSize, LV2_ATOM__Int, &sequenceSize, sizeof(int32_t)),
            option(LV2_PARAMETERS__sampleRate, LV2_ATOM__Float, &sampleRate, sizeof(float)),
            LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };

        mapFeature = {LV2_URID__map, &map};
        unmapFeature = {LV2_URID__unmap, &unmap};
        optionsFeature = {LV2_OPTIONS__options, options.data()};
        boundedFeature = {LV2_BUF_SIZE__boundedBlockLength, nullptr};
        list = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};
        lv2_atom_forge_init(&forge, &map);
    }
};

Plugin::Plugin(const World& world, const std::string& uri, double sampleRate, int maxBlockLength)
    : features(std::make_unique<Features>(uridMap, sampleRate, maxBlockLength))
{
    urid = {uridMap.map(LV2_ATOM__Chunk), uridMap.map(LV2_ATOM__Sequence), uridMap.map(LV2_ATOM__Object),
            uridMap.map(LV2_ATOM__Float), uridMap.map(LV2_PATCH__Set),     uridMap.map(LV2_PATCH__property),
            uridMap.map(LV2_PATCH__value)};

    const LilvPlugin* plugin = world.findPlugin(uri);
    if (plugin == nullptr)
        return;

    LilvWorld* w = world.get();
    const Node audioPort(w, LV2_CORE__AudioPort), controlPort(w, LV2_CORE__ControlPort),
        atomPort(w, LV2_ATOM__AtomPort), inputPort(w, LV2_CORE__InputPort);

    const uint32_t numPorts = lilv_plugin_get_num_ports(plugin);
    controlValues.assign(numPorts, 0.0f);
    std::vector<float> defaults(numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());

    instance = lilv_plugin_instantiate(plugin, sampleRate, features->list.data());
    if (instance == nullptr)
        return;

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        const bool input = lilv_port_is_a(plugin, port, inputPort);

        if (lilv_port_is_a(plugin, port, audioPort))
            (input ? audioInputs : audioOutputs).push_back(index);
        else if (lilv_port_is_a(plugin, port, atomPort))
            (input ? atomInputs : atomOutputs).push_back(index);
        else if (lilv_port_is_a(plugin, port, controlPort))
        {
            controlValues[index] = std::isnan(defaults[index]) ? 0.0f : defaults[index];
            if (input)
                controlIndex[lilv_node_as_string(lilv_port_get_symbol(plugin, port))] = index;
            lilv_instance_connect_port(instance, index, &controlValues[index]);
        }
    }

    atomBuffers.assign(atomInputs.size() + atomOutputs.size(), std::vector<char>(atomCapacity));
    lilv_instance_activate(instance);
}

Plugin::~Plugin()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
}

bool Plugin::setControl(const std::string& symbol, float value)
{
    const auto found = controlIndex.find(symbol);
    if (found == controlIndex.end())
        return false;
    controlValues[found->second] = value;
    return true;
}

void Plugin::setParameter(const std::string& propertyUri, float value)
{
    pendingParameters.emplace_back(propertyUri, value);
}

void Plugin::run(const float* const* inputs, float* const* outputs, int numSamples,
                 const Unconnected& unconnected)
{
    for (size_t i = 0; i < audioInputs.size(); ++i)
        lilv_instance_connect_port(instance, audioInputs[i],
                                   unconnected.audioInputs ? nullptr : const_cast<float*>(inputs[i]));
    for (size_t i = 0; i < audioOutputs.size(); ++i)
        lilv_instance_connect_port(instance, audioOutputs[i],
                                   unconnected.audioOutputs ? nullptr : outputs[i]);
    for (const auto& [symbol, index] : controlIndex)
        lilv_instance_connect_port(instance, index, unconnected.controls ? nullptr : &controlValues[index]);

    auto& forge = features->forge;
    for (size_t i = 0; i < atomInputs.size(); ++i)
    {
        auto& buffer = atomBuffers[i];
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        if (i == 0)
            for (const auto& [property, value] : pendingParameters)
            {
                lv2_atom_forge_frame_time(&forge, 0);
                LV2_Atom_Forge_Frame object;
                lv2_atom_forge_object(&forge, &object, 0, urid.patchSet);
                lv2_atom_forge_key(&forge, urid.patchProperty);
                lv2_atom_forge_urid(&forge, uridMap.map(property));
                lv2_atom_forge_key(&forge, urid.patchValue);
                lv2_atom_forge_float(&forge, value);
                lv2_atom_forge_pop(&forge, &object);
            }
        lv2_atom_forge_pop(&forge, &sequence);
        lilv_instance_connect_port(instance, atomInputs[i], unconnected.atomInput ? nullptr : buffer.data());
    }
    pendingParameters.clear();

    for (size_t i = 0; i < atomOutputs.size(); ++i)
    {
        auto& buffer = atomBuffers[atomInputs.size() + i];
        auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
        atom->type = urid.chunk;
        atom->size = static_cast<uint32_t>(buffer.size() - sizeof(LV2_Atom));
        lilv_instance_connect_port(instance, atomOutputs[i],
                                   unconnected.atomOutput ? nullptr : buffer.data());
    }

    lilv_instance_run(instance, static_cast<uint32_t>(numSamples));

    if (!unconnected.atomOutput)
        for (size_t i = 0; i < atomOutputs.size(); ++i)
            collectReportedParameters(atomBuffers[atomInputs.size() + i].data());
}

void Plugin::collectReportedParameters(const void* buffer)
{
    const auto* sequence = static_cast<const LV2_Atom_Sequence*>(buffer);
    if (sequence->atom.type != urid.sequence)
        return;

    LV2_ATOM_SEQUENCE_FOREACH(sequence, event)
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        if (event->body.type != urid.object || object->body.otype != urid.patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, urid.patchProperty, &property, urid.patchValue, &value, 0);
        if (property == nullptr || value == nullptr || value->type != urid.floatValue)
            continue;
        if (const char* uri = uridMap.unmap(reinterpret_cast<const LV2_Atom_URID*>(property)->body))
            reportedParameters.emplace_back(uri, reinterpret_cast<const LV2_Atom_Float*>(value)->body);
    }
}

std::vector<std::pair<std::string, float>> Plugin::takeReportedParameters()
{
    return std::exchange(reportedParameters, {});
}

void* Plugin::handle() const
{
    return lilv_instance_get_handle(instance);
}

const LV2_Feature* const* Plugin::featureList() const
{
    return features->list.data();
}

namespace
{
struct StoreContext
{
    UridMap* urids;
    SavedState* state;
};

LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                       uint32_t flags)
{
    auto* context = static_cast<StoreContext*>(handle);
    const char* keyUri = context->urids->unmap(key);
    const char* typeUri = context->urids->unmap(type);
    if (keyUri == nullptr || typeUri == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    const auto* bytes = static_cast<const char*>(value);
    (*context->state)[keyUri] = SavedProperty{typeUri, std::vector<char>(bytes, bytes + size), flags};
    return LV2_STATE_SUCCESS;
}

struct RetrieveContext
{
    UridMap* urids;
    const SavedState* state;
};

const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    auto* context = static_cast<RetrieveContext*>(handle);
    const char* keyUri = context->urids->unmap(key);
    if (keyUri == nullptr)
        return nullptr;

    const auto found = context->state->find(keyUri);
    if (found == context->state->end())
        return nullptr;

    *size = found->second.value.size();
    *type = context->urids->map(found->second.type);
    *flags = found->second.flags;
    return found->second.value.data();
}
} // namespace

std::optional<SavedState> Plugin::saveState()
{
    const auto* iface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (iface == nullptr)
        return std::nullopt;

    SavedState state;
    StoreContext context{&uridMap, &state};
    iface->save(lilv_instance_get_handle(instance), store, &context, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                features->list.data());
    return state;
}

int Plugin::restoreState(const SavedState& state)
{
    const auto* iface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance, LV2_STATE__interface));
    if (iface == nullptr)
        return -1;

    RetrieveContext context{&uridMap, &state};
    return static_cast<int>(
        iface->restore(lilv_instance_get_handle(instance), retrieve, &context, 0, features->list.data()));
}
} // namespace lv2_host
