#include "ui/case_edit/case_messages.h"

#include <QMessageBox>

void ShowCaseError(const QString& text) {
  QMessageBox::critical(nullptr, QStringLiteral("Ошибка!"), text);
}

bool ShowInvalidCaseMessage() {
  QMessageBox::warning(nullptr, QStringLiteral("Внимание"), QStringLiteral("Все поля должны быть верно заполнены"));
  return true;
}

bool ConfirmCaseDeletion() {
  return QMessageBox::question(nullptr, QStringLiteral("Удаление записи"),
                               QStringLiteral("Вы действительно хотите удалить выбранную запись?")) ==
         QMessageBox::Yes;
}
