/*
 * Validates the case edit pages by painting each control's frame and recording the object name of
 * the first failing control in FirstInvalidControl. ValidateCase clears that name before each run.
 * ValidateControls judges text controls by emptiness and date edits by DateColor. A control listed
 * in OptionalControls may be empty, so BuildControlLists must run before any validation.
 * ValidateCase checks the personal group, then the attack time, then the place group. It then
 * brings forward the page of the first failure and, once the message closes, focuses that control.
 */
#include "ui/case_edit/case_validation.h"

#include <QWidget>

#include "platform/format/clock.h"
#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"
#include "platform/widgets/bgr_color.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/page_control.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_edit/case_messages.h"
#include "ui/main_window/main_window.h"

QList<QWidget*> RequiredControls;
QList<QWidget*> OptionalControls;
QString FirstInvalidControl;

namespace {

// Gives today as a DateToDays day count, which is the scale DateColor compares the edits' dates
// against.
double Today() {
  const QDate today = Now().date();
  return double(DateToDays(today.year(), today.month(), today.day()));
}

// Typed text that is no date or time reads as no value, which fails.
double DateOf(const DateTimeEdit* edit, bool& readable) {
  try {
    readable = true;
    return edit->Date();
  } catch (const EConvertError&) {
    readable = false;
    return 0;
  }
}

// A time that cannot be converted counts as 0, the same as no time.
double TimeOf(const DateTimeEdit* edit) {
  try {
    return edit->Time();
  } catch (const EConvertError&) {
    return 0;
  }
}

// A time edit passes only with a non-zero time, optional or not, so a time that reads as 0 is red.
// For a date edit the checks run in order. Unreadable text is red. An optional empty date is
// neutral. An empty date, or one in 1900 or earlier, is red. A date after today is red unless
// allowFuture is set. For example, 01.01.1900 fails, and tomorrow fails when allowFuture is false.
quint32 DateColor(const DateTimeEdit* edit, bool optional, bool allowFuture) {
  if (edit->EditType() == DateTimeEditType::Time) {
    return TimeOf(edit) == 0 ? InvalidFrameColor : ValidFrameColor;
  }
  bool readable = true;
  const double date = DateOf(edit, readable);
  if (!readable) return InvalidFrameColor;
  if (optional && date == 0) return NeutralFrameColor;
  if (date == 0 || DecodeDateTime(date).Year <= 1900) return InvalidFrameColor;
  if (!allowFuture && date > Today()) return InvalidFrameColor;
  return ValidFrameColor;
}

// The whole date-time is read only to see whether it converts. The value itself is discarded.
bool Unreadable(const DateTimeEdit* edit) {
  try {
    edit->DateTime();
    return false;
  } catch (const EConvertError&) {
    return true;
  }
}

// The attack time is not validated, but typed text that reads as no time fails: it would
// not be stored.
bool AttackTimeReadable(const CaseEditPages& pages) {
  // This frame is only ever neutral or red, never green.
  DateTimeEdit* edit = pages.dedtTimeNapad;
  const bool readable = !Unreadable(edit);
  SetFrameColor(edit, readable ? NeutralFrameColor : InvalidFrameColor);
  // The attack time becomes the first failure only when the personal group found none before it.
  if (!readable && FirstInvalidControl.isEmpty()) FirstInvalidControl = edit->objectName();
  return readable;
}

// The message for the first failing control: what could not be read in it, or that fields
// are wrong.
bool ShowInvalidMessage() {
  // The unreadable-field message appears only when the first failure is a date edit whose text
  // does not convert. An empty or out-of-range date gets the general message instead.
  const DateTimeEdit* edit = frmMain->findChild<DateTimeEdit*>(FirstInvalidControl);
  if (edit && Unreadable(edit)) return ShowUnreadableFieldMessage(*edit);
  return ShowInvalidCaseMessage();
}

// Any non-empty text passes, including whitespace.
quint32 TextColor(const QString& text, bool optional) {
  if (!text.isEmpty()) return ValidFrameColor;
  return optional ? NeutralFrameColor : InvalidFrameColor;
}

}  // namespace

// dedtTimeNapad is in neither list. Only AttackTimeReadable checks it.
void BuildControlLists(const CaseEditPages& pages) {
  RequiredControls = {pages.dedtDr,    pages.dedtDateNapad, pages.dedtDateObr,   pages.dedtDateIzvl, pages.dedtTimeIzvl,
                      pages.cbbRegion, pages.cbbLocality,   pages.cbbMestoUkusa, pages.cbbOblUkusa};
  OptionalControls = {pages.cbbFam,    pages.cbbIm,    pages.cbbOt,   pages.dedtDateImmunog, pages.dedtDateVakzin,
                      pages.cbbStreet, pages.edtHouse, pages.edtFlat, pages.mComment};
}

// The order here decides which control FirstInvalidControl names. For example, when both
// dedtTimeIzvl and dedtDr fail, dedtTimeIzvl is named and later focused.
QList<QWidget*> PersonalGroup(const CaseEditPages& pages) {
  return {pages.cbbFam,       pages.cbbIm,       pages.cbbOt,        pages.dedtTimeIzvl,    pages.dedtDr,
          pages.dedtDateNapad, pages.dedtDateObr, pages.dedtDateIzvl, pages.dedtDateImmunog, pages.dedtDateVakzin};
}

QList<QWidget*> PlaceGroup(const CaseEditPages& pages) {
  return {pages.cbbRegion, pages.cbbLocality, pages.cbbOblUkusa, pages.cbbStreet,
          pages.edtHouse,  pages.edtFlat,     pages.mComment};
}

// Controls that are not FramedControl are skipped. Color is a BGR number and is converted for each
// of the two setters.
void SetControlColors(const QList<QWidget*>& Controls, quint32 Color) {
  for (QWidget* control : Controls) {
    if (auto* framed = dynamic_cast<FramedControl*>(control)) {
      framed->SetColor(ColorFromBgr(Color));
      framed->SetFocusColor(ColorFromBgr(Color));
    }
  }
}

void SetFrameColor(QWidget* Control, quint32 Color) {
  if (auto* framed = dynamic_cast<FramedControl*>(Control)) {
    framed->SetFrameColor(ColorFromBgr(Color));
    framed->SetFrameHotColor(ColorFromBgr(Color));
  }
}

void SetFrameColors(const QList<QWidget*>& Controls, quint32 Color) {
  for (QWidget* control : Controls) SetFrameColor(control, Color);
}

// Membership in OptionalControls decides whether a control may be empty. A control of any kind not
// handled here is painted green. The result reflects FirstInvalidControl, so a name left by an
// earlier list makes this call return false as well.
bool ValidateControls(const QList<QWidget*>& Controls, bool AllowFuture) {
  for (QWidget* control : Controls) {
    const bool optional = OptionalControls.contains(control);
    quint32 color = ValidFrameColor;
    if (const auto* combo = qobject_cast<const ComboBox*>(control)) {
      color = TextColor(combo->Text(), optional);
    } else if (const auto* edit = qobject_cast<const Edit*>(control)) {
      color = TextColor(edit->Text(), optional);
    } else if (const auto* memo = qobject_cast<const Memo*>(control)) {
      color = TextColor(memo->Text(), optional);
    } else if (const auto* dateEdit = qobject_cast<const DateTimeEdit*>(control)) {
      color = DateColor(dateEdit, optional, AllowFuture);
    }
    SetFrameColor(control, color);
    if (color == InvalidFrameColor && FirstInvalidControl.isEmpty()) FirstInvalidControl = control->objectName();
  }
  return FirstInvalidControl.isEmpty();
}

void ShowInvalidPage(TabSheet* Sheet) { frmMain->pcMain->SetActivePage(Sheet); }

bool ValidateCase() {
  const CaseEditPages& pages = *frmMain->caseEdit;
  // Clearing the name first lets this run report its own first failure.
  FirstInvalidControl.clear();
  bool personalValid = ValidateControls(PersonalGroup(pages), false);
  // The time check is evaluated before the &&, so it runs and paints its frame even after the
  // group has failed.
  personalValid = AttackTimeReadable(pages) && personalValid;
  // The place group is still validated after a personal failure, so its frames are painted too.
  if (!personalValid) ShowInvalidPage(frmMain->tsDataPat);
  // After a personal failure the place group fails too: FirstInvalidControl is taken.
  const bool placeValid = ValidateControls(PlaceGroup(pages), false);
  // tsDataInfo comes forward only when the personal page passed.
  if (personalValid && !placeValid) ShowInvalidPage(frmMain->tsDataInfo);
  if (personalValid && placeValid) return true;
  // The failing control is focused only when the message returns true and a child with that object
  // name is found.
  if (ShowInvalidMessage()) {
    if (auto* control = frmMain->findChild<QWidget*>(FirstInvalidControl)) control->setFocus();
  }
  return false;
}
