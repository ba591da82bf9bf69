#include "Lv2Ui.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace lv2_host
{
struct Ui::Features
{
    LV2UI_Resize resize;
    LV2_Feature parentFeature, instanceFeature, idleFeature, resizeFeature;
    std::vector<const LV2_Feature*> list;
};

namespace
{
/** A path from a file URI, as lilv gives it. */
std::string pathOf(const LilvNode* uri)
{
    char* path = lilv_file_uri_parse(lilv_node_as_uri(uri), nullptr);
    std::string result = path != nullptr ? path : "";
    lilv_free(path);
    return result;
}

int resizeCallback(LV2UI_Feature_Handle handle, int width, int height)
{
    (*static_cast<Ui::ResizeRequest*>(handle))(width, height);
    return 0;
}

// The UI talks to the instance directly; what it would send through the host goes nowhere.
void writeCallback(LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}
} // namespace

Ui::Ui(const World& world, const std::string& pluginUri, Plugin& plugin, unsigned long parentWindow,
       ResizeRequest onResize)
    : resizeRequest(std::move(onResize))
{
    const LilvPlugin* found = world.findPlugin(pluginUri);
    if (found == nullptr)
        return;

    LilvNode* x11Class = lilv_new_uri(world.get(), LV2_UI__X11UI);
    const LilvUI* x11Ui = nullptr;
    LilvUIs* uis = lilv_plugin_get_uis(found);
    LILV_FOREACH(uis, it, uis)
    {
        if (lilv_ui_is_a(lilv_uis_get(uis, it), x11Class))
            x11Ui = lilv_uis_get(uis, it);
    }
    lilv_node_free(x11Class);

    if (x11Ui != nullptr)
    {
        const std::string uiUri = lilv_node_as_uri(lilv_ui_get_uri(x11Ui));
        const std::string bundle = pathOf(lilv_ui_get_bundle_uri(x11Ui));
        library = dlopen(pathOf(lilv_ui_get_binary_uri(x11Ui)).c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto entry =
            library != nullptr
                ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"))
                : nullptr;
        for (uint32_t index = 0; entry != nullptr; ++index)
        {
            const LV2UI_Descriptor* candidate = entry(index);
            if (candidate == nullptr)
                break;
            if (uiUri == candidate->URI)
            {
                descriptor = candidate;
                break;
            }
        }

        if (descriptor != nullptr)
        {
            features = std::make_unique<Features>();
            features->resize = {&resizeRequest, resizeCallback};
            features->parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(parentWindow)};
            features->instanceFeature = {LV2_INSTANCE_ACCESS_URI, plugin.handle()};
            features->idleFeature = {LV2_UI__idleInterface, nullptr};
            features->resizeFeature = {LV2_UI__resize, &features->resize};
            for (auto* const* host = plugin.featureList(); *host != nullptr; ++host)
                features->list.push_back(*host);
            for (const auto* own : {&features->parentFeature, &features->instanceFeature,
                                    &features->idleFeature, &features->resizeFeature})
                features->list.push_back(own);
            features->list.push_back(nullptr);

            handle = descriptor->instantiate(descriptor, pluginUri.c_str(), (bundle + "/").c_str(),
                                             writeCallback, this, &widgetHandle, features->list.data());
        }
    }
    lilv_uis_free(uis);
}

Ui::~Ui()
{
    if (handle != nullptr)
        descriptor->cleanup(handle);
    if (library != nullptr)
        dlclose(library);
}

bool Ui::idle()
{
    const auto* idleInterface =
        descriptor->extension_data != nullptr
            ? static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface))
            : nullptr;
    return idleInterface == nullptr || idleInterface->idle(handle) == 0;
}
} // namespace lv2_host
