// The plug-in's own LV2 UI opened as an LV2 host opens it: the X11 UI that the plug-in publishes,
// loaded from its binary, given a parent window, instance access to a running instance, URID
// mapping, a resize channel and the idle interface the host drives.
#pragma once

#include "Lv2Host.h"

#include <lv2/ui/ui.h>

#include <functional>
#include <memory>
#include <string>

namespace lv2_host
{
class Ui
{
public:
    /** Called when the UI asks its parent to take a size. */
    using ResizeRequest = std::function<void(int width, int height)>;

    /** Opens the plug-in's X11 UI inside `parentWindow` (an X window id); `valid()` is false when
        the plug-in has none or it cannot be made. */
    Ui(const World& world, const std::string& pluginUri, Plugin& plugin, unsigned long parentWindow,
       ResizeRequest onResize);
    ~Ui();

    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    bool valid() const noexcept { return handle != nullptr; }

    /** The UI's own window, an X window id. */
    unsigned long widget() const noexcept { return reinterpret_cast<unsigned long>(widgetHandle); }

    /** Gives the UI its turn to handle events; false once it asks to be closed. */
    bool idle();

private:
    struct Features;

    ResizeRequest resizeRequest;
    std::unique_ptr<Features> features;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widgetHandle = nullptr;
};
} // namespace lv2_host
