#pragma once
// The X11 side of the keyboard layout switch.

#include <QString>

// Locks the keyboard group whose layout is `layout` ("ru", "us") when the application runs on
// X11 and the keymap has that layout. False when nothing was switched.
bool LockX11KeyboardLayout(const QString& layout);
