#include "ui/case_edit/case_messages.h"

#include "ui/message_window/message_window.h"

void ShowCaseError(const QString& text) { frmMessage->ShowModalForm(msgtError, QStringLiteral("Ошибка!"), text); }

bool ShowInvalidCaseMessage() {
  return frmMessage->ShowModalForm(msgtError, QStringLiteral("Внимание"),
                                   QStringLiteral("Все поля должны быть верно заполнены")) == 2;
}

bool ConfirmCaseDeletion() {
  return frmMessage->ShowModalForm(msgtButton, QStringLiteral("Удаление записи"),
                                   QStringLiteral("Вы действительно хотите удалить выбранную запись?")) == 1;
}
