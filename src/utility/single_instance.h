#pragma once
// One running copy of the program per user.

#include <QString>

inline const QString kAlreadyRunningText = QStringLiteral("Внимание! Программа уже запущена.");

// Returns when no other copy holds the lock named after `name` (a lock file in the user's
// runtime folder, held until the process ends). Otherwise shows kAlreadyRunningText in a plain
// message box centred on the screen and, once it is closed, ends the process at once with exit
// code 0, without any of the program's work at exit.
void CheckSingleInstance(const QString& name);
