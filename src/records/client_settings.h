#pragma once
// The settings globals of the client: server address and port, the current MO and the title.

#include <QString>

struct ClientSettings {
  QString ServerHost;
  QString ServerPort;
  int CurrentMO = 0;
  QString AppTitle;
};

ClientSettings& Settings();

// AppTitle := the program's title.
void SetAppDefaults();
// The default server address and port.
void SetDefaultConnection();
