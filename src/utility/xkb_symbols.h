#pragma once
// Reading the layouts of an XKB keymap from its symbols name.

#include <QString>

// The 0-based keyboard group that holds the layout in a symbols name such as
// "pc+us+ru:2+inet(evdev)" (us is group 0, ru group 1); -1 when the keymap has no such layout.
int XkbGroupOfLayout(const QString& symbolsName, const QString& layout);
