// A host's window for a plug-in's embedded X11 editor: its own X connection and a plain top-level
// window, placed where it is asked. The editor keeps a connection of its own.
#pragma once

#include <X11/Xlib.h> // include last: its macros (None, Bool, Status) rename the test framework's names

namespace testing_support
{
struct X11ParentWindow
{
    Display* display = XOpenDisplay(nullptr);
    Window window = 0;

    X11ParentWindow(int x, int y, int width, int height)
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~X11ParentWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    X11ParentWindow(const X11ParentWindow&) = delete;
    X11ParentWindow& operator=(const X11ParentWindow&) = delete;

    /** Handles (discards) what the server sent about the parent. */
    void drainEvents()
    {
        XEvent event;
        while (XPending(display) > 0)
            XNextEvent(display, &event);
    }

    void resize(int width, int height)
    {
        XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display, False);
    }

    /** The first window inside the parent, such as an editor the plug-in put there; 0 if none. */
    Window firstChild() const
    {
        Window root = 0, parentOfWindow = 0, *children = nullptr, first = 0;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parentOfWindow, &children, &count) != 0 && count > 0)
            first = children[0];
        if (children != nullptr)
            XFree(children);
        return first;
    }

    /** Where a window (the editor's) lies on the screen, and its size: x, y, width, height. */
    void geometryOf(Window child, int& x, int& y, int& width, int& height) const
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, child, &attributes);
        Window unused = 0;
        XTranslateCoordinates(display, child, DefaultRootWindow(display), 0, 0, &x, &y, &unused);
        width = attributes.width;
        height = attributes.height;
    }
};
} // namespace testing_support
