#pragma once
// The messages of the case pages, shown modally in the program's message window.

#include <QString>

// The error face under "Ошибка!"; its result is not needed.
void ShowCaseError(const QString& text);
// The error face under "Внимание" with "Все поля должны быть верно заполнены"; true when it
// was closed (result 2).
bool ShowInvalidCaseMessage();
// The question face under "Удаление записи"; true when confirmed (result 1).
bool ConfirmCaseDeletion();
