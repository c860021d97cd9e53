#include "ui/save_command/save_command.h"

void ClientSaveClick() {}
