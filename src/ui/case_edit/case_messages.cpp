/*
 * Shows the modal messages of the case pages through frmMessage and turns its result numbers into
 * true or false. A closed error face gives 2 and a confirmed question gives 1. A date or time
 * field is named by a caption looked up from its object name.
 */
#include "ui/case_edit/case_messages.h"

#include <utility>

#include "platform/widgets/date_time_edit.h"
#include "ui/message_window/message_window.h"

void ShowCaseError(const QString& text) { frmMessage->ShowModalForm(msgtError, QStringLiteral("Ошибка!"), text); }

bool ShowInvalidCaseMessage() {
  return frmMessage->ShowModalForm(msgtError, QStringLiteral("Внимание"),
                                   QStringLiteral("Все поля должны быть верно заполнены")) == 2;
}

namespace {

// The names the messages give the date and time fields of the case pages.
const std::pair<const char*, const char*> kDateFieldNames[] = {
    {"dedtDr", "Дата рождения"},
    {"dedtDateNapad", "Дата нападения"},
    {"dedtTimeNapad", "Время нападения"},
    {"dedtDateObr", "Дата обращения"},
    {"dedtDateIzvl", "Дата удаления"},
    {"dedtTimeIzvl", "Время удаления"},
    {"dedtDateImmunog", "Дата иммуноглобулинизации"},
    {"dedtDateVakzin", "Дата вакцинации"},
};

// An object name that is not in the table falls back to the object name itself, so the message
// still names the field.
QString FieldName(const QWidget& control) {
  for (const auto& [name, caption] : kDateFieldNames) {
    if (control.objectName() == QLatin1String(name)) return QString::fromUtf8(caption);
  }
  return control.objectName();
}

}  // namespace

bool ShowUnreadableFieldMessage(const DateTimeEdit& edit) {
  // Time edits get the time wording and every other edit type gets the date wording. The typed
  // text is shown trimmed.
  const QString text =
      edit.EditType() == DateTimeEditType::Time
          ? QStringLiteral("В поле «%1» не удалось прочитать время «%2». Введите его как 14:30 или 1430.")
          : QStringLiteral("В поле «%1» не удалось прочитать дату «%2». Введите её как 15.05.2026 или 15052026.");
  return frmMessage->ShowModalForm(msgtError, QStringLiteral("Внимание"),
                                   text.arg(FieldName(edit), edit.text().trimmed())) == 2;
}

bool ConfirmCaseDeletion() {
  return frmMessage->ShowModalForm(msgtButton, QStringLiteral("Удаление записи"),
                                   QStringLiteral("Вы действительно хотите удалить выбранную запись?")) == 1;
}
