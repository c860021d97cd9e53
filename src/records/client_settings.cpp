/*
 * Holds the client's settings in one object created on the first call to Settings, and fills in
 * defaults from the built-in constants.
 */
#include "records/client_settings.h"

#include "records/app_constants.h"

ClientSettings& Settings() {
  static ClientSettings settings;
  return settings;
}

void SetAppDefaults() { Settings().AppTitle = AppTitleText; }

void SetDefaultConnection() {
  Settings().ServerHost = DefaultServerHost;
  Settings().ServerPort = DefaultServerPort;
}
