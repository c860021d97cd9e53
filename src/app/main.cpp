/*
 * Builds the application object and returns the exit code of RunClient.
 */
#include "app/startup.h"
#include "platform/widgets/client_application.h"

int main(int argc, char** argv) {
  ClientApplication app(argc, argv);
  return RunClient(app);
}
