// The case record as the edit pages give it.

#include "platform/widgets/combo_box.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/toggle_button.h"
#include "records/record_types.h"
#include "ui/case_edit/case_edit_pages.h"
#include "ui/case_edit/case_editing.h"
#include "ui/case_edit/case_saving.h"
#include "ui/case_edit/place_kind_rule.h"

namespace {

// A down toggle gives FlagYes and an up toggle gives FlagNo.
QString YesNo(const ToggleButton* button) { return button->Down() ? FlagYes : FlagNo; }

}  // namespace

// Leading and trailing spaces, tabs and line breaks are cut. For example, "  ab\r\n" gives "ab",
// and an all-blank text gives an empty string.
QString TrimControlChars(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= 32) ++begin;
  while (end > begin && text[end - 1].unicode() <= 32) --end;
  return text.mid(begin, end - begin);
}

void FillCase(CaseEditPages& pages, TSQLRecs& R, qint32 mo) {
  R.MO = mo;
  R.Fam = pages.cbbFam->Text();
  R.Im = pages.cbbIm->Text();
  R.Ot = pages.cbbOt->Text();
  R.Dr = pages.dedtDr->Date();
  R.Sex = pages.btnSexW->Down() ? SexFemale : SexMale;
  // Children is emptied on every fill, whatever R held before.
  R.Children.clear();
  // The day of the date edit and the time of day of the time edit, each read on its own.
  R.DateNapad = pages.dedtDateNapad->Date() + pages.dedtTimeNapad->Time();
  R.DateObr = pages.dedtDateObr->Date();
  R.DateIzvl = pages.dedtDateIzvl->Date() + pages.dedtTimeIzvl->Time();
  R.DateImmunog = pages.dedtDateImmunog->Date();
  R.DateVakzin = pages.dedtDateVakzin->Date();
  // The order is the same as YesNoToggles, so index i pairs each record field with its toggle.
  // Both hold twelve entries.
  QString* flags[12] = {&R.LabIFAKlesh,   &R.LabPCRKlesh,  &R.LabIFAHuman,  &R.LabPCRHuman,
                        &R.ZabolKVEKlesh, &R.ZabolKBKlesh, &R.ZabolMEKlesh, &R.ZabolGAKlesh,
                        &R.ZabolKVE,      &R.ZabolKB,      &R.ZabolME,      &R.ZabolGA};
  const QList<ToggleButton*> toggles = pages.YesNoToggles();
  for (int i = 0; i < 12; ++i) *flags[i] = YesNo(toggles[i]);
  const int kind = pages.cbbMestoUkusa->ItemIndex();
  // The stored identifier is the index plus one. Index 9 stores 10, and no selection (-1) stores
  // 0.
  R.MestoUkusa = kind + 1;
  R.MestoName = pages.cbbMestoName->Text();
  R.UkusRegion = pages.cbbRegion->Text();
  R.UkusLocality = pages.cbbLocality->Text();
  // The row rule reads the combo index, not the stored identifier.
  const AddressRows rows = PlaceKindRows(kind);
  if (rows.Street) R.UkusStreet = pages.cbbStreet->Text();
  if (rows.House) R.UkusHouse = pages.edtHouse->Text();
  if (rows.Flat) R.UkusFlat = pages.edtFlat->Text();
  // The row visibility is applied to the pages again after they have been read.
  cbbMestoUkusaChange(pages);
  R.OblUkusa = pages.cbbOblUkusa->Text();
  // The comment is the only field that is trimmed. The other texts are stored exactly as the
  // controls give them.
  R.Comment = TrimControlChars(pages.mComment->Text());
}
