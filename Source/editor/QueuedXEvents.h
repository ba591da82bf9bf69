// The framework's Linux message loop wakes for data on its X connection. Events the X library has
// already read off that connection, while it waited for the reply to some request outside the
// loop's own reading (a pointer query in a timer, say), leave the connection quiet: they would wait
// for the next event from the server, which a button release ending a click or a drag may never
// get while the pointer rests. Every host drives the loop this way, whatever the format.
#pragma once

namespace varnock
{
/** Hands the X events already queued in the framework's connection to its event loop, on the
    message thread. True when there were any. Elsewhere than on X11, does nothing. */
bool handOverQueuedXEvents();
} // namespace varnock
