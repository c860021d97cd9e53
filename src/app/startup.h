#pragma once
// The program's run once the application object exists: connection, version check, login,
// the main window and its event loop, and the orderly end.

#include <QString>

class ClientApplication;

// The exit code of the program: 0 when the user ended it (the login window or the main window
// closed, a quit signal), 1 when it could not run (no answer from the server, an outdated
// client, an error at start-up). A second copy ends inside, at once, without the work at exit.
int RunClient(ClientApplication& app);

// The text of the outdated-version message for the server's version (its text when it is no
// number).
QString OutdatedVersionText(float serverVersion, const QString& serverVersionText);
// True when the client may not run against that server version: above the client's own, or
// no number.
bool IsOutdatedClient(float serverVersion);
