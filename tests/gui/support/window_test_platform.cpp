/*
 * Defaults the Qt platform to offscreen and leaves any platform already named untouched.
 */
#include <QtGlobal>

#include "window_test_main.h"

void UseOwnPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}
