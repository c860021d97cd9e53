/*
 * Loads and saves the current MO's stock record and treatment record between the server and the
 * settings and treatments pages. Loading retrieves by MO; on failure it clears the edits and
 * rethrows, otherwise it shows the values. Saving first reads the typed values, then retrieves the
 * stored record by MO so its ID is known, sets MO, copies the typed values onto the record and
 * calls UpdateOrAdd. That call updates the record when it was found and adds it when the ID is
 * zero.
 */
#include "ui/settings/settings_records.h"

#include <array>

#include "platform/format/conversions.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/toggle_button.h"
#include "records/client_settings.h"
#include "ui/main_window/main_window.h"
#include "records/record_lookup.h"
#include "ui/settings/obrab_page.h"
#include "ui/settings/settings_page.h"

namespace {

// The placeholder is filled with Settings().CurrentMO by FormatSQL in RetrieveOrRaise.
const QString kMOCondition = QStringLiteral("mo = ?");

// Pairs an edit with the record field it shows, so loading and saving use the same mapping.
struct IntField {
  Edit* edit;
  qint32 TSQLRemaining::*field;
};

// The order matches the page's table, and PrepareRemaining relies on indexes into this array.
std::array<IntField, 6> RemainingFields(const SettingsPage& page) {
  return {{{page.edtRemainingIGMO, &TSQLRemaining::IGMO},
           {page.edtRemainingIGAO, &TSQLRemaining::IGAO},
           {page.edtRemainingYOMO, &TSQLRemaining::YOMO},
           {page.edtRemainingYOAO, &TSQLRemaining::YOAO},
           {page.edtRemainingANMO, &TSQLRemaining::ANMO},
           {page.edtRemainingANAO, &TSQLRemaining::ANAO}}};
}

// The fields of one treatment group.
struct ObrabFields {
  double TSQLObrab::*Plan;
  double TSQLObrab::*Obrab;
  double TSQLObrab::*NeOb;
  qint32 TSQLObrab::*KolOb;
  double TSQLObrab::*Summa;
  QString TSQLObrab::*Kem;
};

constexpr ObrabFields kAkar{&TSQLObrab::ObrabAkarPlan, &TSQLObrab::ObrabAkarObrab, &TSQLObrab::ObrabAkarNeOb,
                            &TSQLObrab::ObrabAkarKolOb, &TSQLObrab::ObrabAkarSumma, &TSQLObrab::ObrabAkarKem};
constexpr ObrabFields kDera{&TSQLObrab::ObrabDeraPlan, &TSQLObrab::ObrabDeraObrab, &TSQLObrab::ObrabDeraNeOb,
                            &TSQLObrab::ObrabDeraKolOb, &TSQLObrab::ObrabDeraSumma, &TSQLObrab::ObrabDeraKem};

// Any Kem value other than FlagYes shows No as down.
void ShowGroup(const ObrabGroup& group, const TSQLObrab& record, const ObrabFields& fields) {
  group.Plan->SetText(FloatToStr(record.*fields.Plan));
  group.Obrab->SetText(FloatToStr(record.*fields.Obrab));
  group.NeOb->SetText(FloatToStr(record.*fields.NeOb));
  group.KolOb->SetText(QString::number(record.*fields.KolOb));
  group.Summa->SetText(FloatToStr(record.*fields.Summa));
  if (record.*fields.Kem == FlagYes) {
    group.KemDa->SetDown(true);
  } else {
    group.KemNet->SetDown(true);
  }
}

void ReadGroup(const ObrabGroup& group, TSQLObrab& record, const ObrabFields& fields) {
  record.*fields.Plan = StrToFloat(group.Plan->Text());
  record.*fields.Obrab = StrToFloat(group.Obrab->Text());
  record.*fields.NeOb = StrToFloat(group.NeOb->Text());
  record.*fields.KolOb = StrToInt(group.KolOb->Text());
  record.*fields.Summa = StrToFloat(group.Summa->Text());
  // The No toggle is never read: Yes not down is saved as FlagNo.
  record.*fields.Kem = group.KemDa->Down() ? FlagYes : FlagNo;
}

// Copies the values read from the page onto the looked-up record.
void CopyObrabValues(const TSQLObrab& from, TSQLObrab& to) {
  for (const ObrabFields* fields : {&kAkar, &kDera}) {
    to.*fields->Plan = from.*fields->Plan;
    to.*fields->Obrab = from.*fields->Obrab;
    to.*fields->NeOb = from.*fields->NeOb;
    to.*fields->KolOb = from.*fields->KolOb;
    to.*fields->Summa = from.*fields->Summa;
    to.*fields->Kem = from.*fields->Kem;
  }
}

}  // namespace

// When no row matches, the retrieved record keeps its default field values, and those are shown.
void LoadRemaining(SettingsPage& page) {
  TSQLRemaining remaining;
  try {
    RetrieveOrRaise(remaining, kMOCondition, {Settings().CurrentMO});
  } catch (...) {
    // Empty edits cannot be saved over the stored values by mistake.
    for (const IntField& f : RemainingFields(page)) f.edit->Clear();
    throw;
  }
  for (const IntField& f : RemainingFields(page)) f.edit->SetText(QString::number(remaining.*f.field));
}

std::unique_ptr<TSQLRemaining> PrepareRemaining(const SettingsPage& page) {
  // The typed values are held apart because RetrieveOrRaise refills the whole record. They are
  // applied afterwards, so the stored ID stays while the typed numbers replace the stored ones.
  std::array<qint32, 6> values{};
  const auto fields = RemainingFields(page);
  for (size_t i = 0; i < fields.size(); ++i) values[i] = StrToInt(fields[i].edit->Text());
  auto remaining = std::make_unique<TSQLRemaining>();
  RetrieveOrRaise(*remaining, kMOCondition, {Settings().CurrentMO});
  // Setting MO makes a record that was not found (ID 0) get added for the current MO.
  remaining->MO = Settings().CurrentMO;
  for (size_t i = 0; i < fields.size(); ++i) (*remaining).*fields[i].field = values[i];
  return remaining;
}

void WriteRemaining(TSQLRemaining& remaining) { UpdateOrAdd(remaining); }

void SaveRemaining(const SettingsPage& page) { WriteRemaining(*PrepareRemaining(page)); }

void LoadObrab(ObrabPage& page) {
  TSQLObrab obrab;
  try {
    RetrieveOrRaise(obrab, kMOCondition, {Settings().CurrentMO});
  } catch (...) {
    for (const ObrabGroup& group : {page.Akar(), page.Dera()}) {
      for (Edit* edit : {group.Plan, group.Obrab, group.NeOb, group.KolOb, group.Summa}) edit->Clear();
    }
    throw;
  }
  // When the MO has no stored record, both groups show Yes down.
  if (obrab.ID == 0) obrab.ObrabAkarKem = obrab.ObrabDeraKem = FlagYes;
  ShowGroup(page.Akar(), obrab, kAkar);
  ShowGroup(page.Dera(), obrab, kDera);
}

void SaveObrab(const ObrabPage& page) {
  // The typed values go into a separate record because RetrieveOrRaise fills every field of obrab.
  // CopyObrabValues then moves only the report fields.
  TSQLObrab typed;
  ReadGroup(page.Akar(), typed, kAkar);
  ReadGroup(page.Dera(), typed, kDera);
  TSQLObrab obrab;
  RetrieveOrRaise(obrab, kMOCondition, {Settings().CurrentMO});
  obrab.MO = Settings().CurrentMO;
  CopyObrabValues(typed, obrab);
  UpdateOrAdd(obrab);
}

// These overloads act on the pages held by frmMain, which must already exist.
void LoadRemaining() { LoadRemaining(*frmMain->settingsPage); }

void LoadObrab() { LoadObrab(*frmMain->obrabPage); }
