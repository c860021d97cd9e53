#pragma once
// The title bar's save command: what it saves depends on the last command.

void ClientSaveClick();
