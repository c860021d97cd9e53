#pragma once
// Ending the event loop on SIGTERM, SIGINT and SIGHUP.

// From now on these signals make the application quit its event loops; the program then ends
// in order.
void QuitOnSignals();
