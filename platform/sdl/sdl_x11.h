#pragma once
// What SDL's X11 driver needs from us beyond SDL's own calls.

namespace platform::sdl {

// SDL wakes a waiting event loop by sending an event to the focused window over a second
// connection of its own; when that window has just been closed, the server answers BadWindow
// on that connection, and Xlib's default handler ends the process as the connection closes.
// After this, such an answer is ignored; every other error goes to the handler before.
void IgnoreLateWakeupErrors();

}  // namespace platform::sdl
