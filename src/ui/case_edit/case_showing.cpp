// Filling the case edit pages: for a new case, from a stored case, and the rules that change
// the pages while the user types.

#include <QLabel>

#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/toggle_button.h"
#include "records/record_types.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_edit/case_editing.h"
#include "ui/case_edit/place_kind_rule.h"
#include "utility/form_helpers.h"

namespace {

// The place kind a new case starts with: index 9, identifier 10.
constexpr int NewCasePlaceKind = 9;

}  // namespace

// qobject_cast tries the kinds in this order and the first match wins. A control of any other kind
// is passed over untouched.
void ClearControls(const QList<QWidget*>& Controls) {
  for (QWidget* control : Controls) {
    if (auto* edit = qobject_cast<Edit*>(control)) {
      edit->Clear();
    } else if (auto* dateEdit = qobject_cast<DateTimeEdit*>(control)) {
      dateEdit->Clear();
    } else if (auto* combo = qobject_cast<ComboBox*>(control)) {
      combo->Clear();
    } else if (auto* memo = qobject_cast<Memo*>(control)) {
      memo->Clear();
    } else if (auto* toggle = qobject_cast<ToggleButton*>(control)) {
      toggle->SetDown(true);
    }
  }
}

void ReleaseToggles(const QList<ToggleButton*>& Buttons) {
  for (ToggleButton* button : Buttons) button->SetDown(false);
}

// Each label is shown or hidden together with its field. For example, index 9 hides street, house
// and flat, because kind 9 falls in 8..15 for the house and flat, and 9 is one of the street's
// hidden kinds.
void cbbMestoUkusaChange(CaseEditPages& pages) {
  const AddressRows rows = PlaceKindRows(pages.cbbMestoUkusa->ItemIndex());
  pages.lblHouse->setVisible(rows.House);
  pages.edtHouse->setVisible(rows.House);
  pages.lblFlat->setVisible(rows.Flat);
  pages.edtFlat->setVisible(rows.Flat);
  pages.lblStreet->setVisible(rows.Street);
  pages.cbbStreet->setVisible(rows.Street);
}

// Date 0 means that the visit date is empty. A visit date that has already been typed is left
// alone.
void dedtDateNapadExit(CaseEditPages& pages) {
  if (pages.dedtDateObr->Date() == 0) SetDateOrClear(pages.dedtDateObr, pages.dedtDateNapad->Date());
}

// The list passed to ClearControls holds no toggles. The twelve toggles are released separately,
// and the sex pair is set only by the last line.
void PrepareNewCase(CaseEditPages& pages) {
  ClearControls({pages.cbbFam, pages.cbbIm, pages.cbbOt, pages.dedtDr, pages.cbbRegion, pages.cbbLocality,
                 pages.cbbStreet, pages.edtHouse, pages.edtFlat, pages.dedtDateNapad, pages.dedtDateObr,
                 pages.dedtDateIzvl, pages.dedtDateImmunog, pages.dedtDateVakzin, pages.dedtTimeNapad,
                 pages.dedtTimeIzvl, pages.cbbMestoUkusa, pages.cbbOblUkusa, pages.mComment,
                 // Nothing of the last case shown stays.
                 pages.cbbMestoName});
  // The preset comes after the clearing, so the preset is the selection that stays. With index 9
  // the street, house and flat rows start hidden.
  pages.cbbMestoUkusa->SetItemIndex(NewCasePlaceKind);
  cbbMestoUkusaChange(pages);
  ReleaseToggles(pages.YesNoToggles());
  pages.btnSexW->SetDown(true);
}

// Controls are set from R without being emptied first. The sex pair changes only when Sex is
// exactly SexFemale or SexMale.
void ShowCase(CaseEditPages& pages, const TSQLRecs& R) {
  pages.cbbFam->SetText(R.Fam);
  pages.cbbIm->SetText(R.Im);
  pages.cbbOt->SetText(R.Ot);
  SetDateOrClear(pages.dedtDr, R.Dr);
  // The pair cannot be released: another text leaves it as it was.
  if (R.Sex == SexFemale) pages.btnSexW->SetDown(true);
  if (R.Sex == SexMale) pages.btnSexM->SetDown(true);
  // The time edits take the full date-times. The date edits below are set from the same values.
  pages.dedtTimeNapad->SetTime(R.DateNapad);
  pages.dedtTimeIzvl->SetTime(R.DateIzvl);
  SetDateOrClear(pages.dedtDateObr, R.DateObr);
  SetDateOrClear(pages.dedtDateNapad, R.DateNapad);
  SetDateOrClear(pages.dedtDateIzvl, R.DateIzvl);
  SetDateOrClear(pages.dedtDateImmunog, R.DateImmunog);
  SetDateOrClear(pages.dedtDateVakzin, R.DateVakzin);
  const QString* flags[12] = {&R.LabIFAKlesh,   &R.LabPCRKlesh,  &R.LabIFAHuman,  &R.LabPCRHuman,
                              &R.ZabolKVEKlesh, &R.ZabolKBKlesh, &R.ZabolMEKlesh, &R.ZabolGAKlesh,
                              &R.ZabolKVE,      &R.ZabolKB,      &R.ZabolME,      &R.ZabolGA};
  const QList<ToggleButton*> toggles = pages.YesNoToggles();
  // A toggle is down only when its flag equals FlagYes. Any other text, including an empty one,
  // leaves it up.
  for (int i = 0; i < 12; ++i) toggles[i]->SetDown(*flags[i] == FlagYes);
  // The identifier becomes an index here: 10 gives 9, and a stored 0 gives -1, which means no
  // item.
  pages.cbbMestoUkusa->SetItemIndex(R.MestoUkusa - 1);
  pages.cbbMestoName->SetText(R.MestoName);
  pages.cbbRegion->SetText(R.UkusRegion);
  pages.cbbLocality->SetText(R.UkusLocality);
  // Street, house and flat get their values even when the kind hides their rows. The call below
  // then hides those rows, and FillCase does not read them back.
  pages.cbbStreet->SetText(R.UkusStreet);
  pages.edtHouse->SetText(R.UkusHouse);
  pages.edtFlat->SetText(R.UkusFlat);
  cbbMestoUkusaChange(pages);
  pages.cbbOblUkusa->SetText(R.OblUkusa);
  pages.mComment->SetText(R.Comment);
}
