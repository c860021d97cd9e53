#pragma once
// Whether the desktop composites windows, that is whether a window's translucent pixels and its
// opacity let the windows behind it show through.

// On X11 only while a compositing manager runs on the application's screen; the other window
// systems (Wayland, the offscreen platform of the tests) are taken to compose their windows.
bool DesktopComposites();
