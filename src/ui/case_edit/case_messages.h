#pragma once
// The messages of the case pages, shown modally in the program's message window.

#include <QString>

class DateTimeEdit;

// The error face under "Ошибка!"; its result is not needed.
void ShowCaseError(const QString& text);
// The error face under "Внимание" with "Все поля должны быть верно заполнены"; true when it
// was closed (result 2).
bool ShowInvalidCaseMessage();
// The error face under "Внимание" saying which date or time field could not be read, what it
// holds and how to type it; true when it was closed (result 2).
bool ShowUnreadableFieldMessage(const DateTimeEdit& edit);
// The question face under "Удаление записи"; true when confirmed (result 1).
bool ConfirmCaseDeletion();
