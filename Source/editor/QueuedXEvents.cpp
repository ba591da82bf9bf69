#include "QueuedXEvents.h"

#if defined(__linux__)
// The framework's X11 declarations, kept to this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include <juce_gui_basics/juce_gui_basics.h>

#if defined(__linux__)
#if __has_include(<juce_events/native/juce_EventLoopInternal_linux.h>)
#include <juce_events/native/juce_EventLoopInternal_linux.h>
#else
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif
#endif

namespace varnock
{
bool handOverQueuedXEvents()
{
#if defined(__linux__)
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    auto* x11 = juce::X11Symbols::getInstance();
    if (display == nullptr || x11->xEventsQueued(display, QueuedAlready) == 0)
        return false;
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11->xConnectionNumber(display));
    return true;
#else
    return false;
#endif
}
} // namespace varnock
