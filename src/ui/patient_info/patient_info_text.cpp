/*
 * Turns a case record into labelled lines and shows them in the info page's view. PatientInfoLines
 * formats the record: FlagList summarises groups of flag fields and AppendUnlessEmpty drops
 * optional lines. GetPlaceKindName fetches the place name from the server. ShowPatientInfo ties
 * these together for a list row, and the copy functions work on the same view.
 */
#include "ui/patient_info/patient_info_text.h"

#include <QTextCursor>
#include <QTextEdit>
#include <utility>

#include "platform/grid/draw_grid.h"
#include "records/display_texts.h"
#include "records/record_lookup.h"
#include "records/record_types.h"
#include "ui/case_list/case_list_page.h"
#include "ui/main_window/main_window.h"
#include "ui/patient_info/patient_info_page.h"

namespace {

using FlagField = QString TSQLRecs::*;

// The texts of the fields that hold "Д", joined by ", "; NoneText when none does.
QString FlagList(const TSQLRecs& R, std::initializer_list<std::pair<FlagField, const char16_t*>> entries,
                 const QString& NoneText) {
  QStringList texts;
  for (const auto& [field, entry] : entries) {
    // Only a field equal to FlagYes counts. The texts join in the order given, so flags set on the
    // first and last entries give those two texts separated by a comma.
    if (R.*field == FlagYes) texts << QString::fromUtf16(entry);
  }
  // No match at all gives NoneText rather than an empty string.
  return texts.isEmpty() ? NoneText : texts.join(QStringLiteral(", "));
}

void AppendUnlessEmpty(QStringList& lines, const QString& label, const QString& value) {
  // An empty value drops the whole line, label included.
  if (!value.isEmpty()) lines << label + value;
}

}  // namespace

QStringList PatientInfoLines(const TSQLRecs& R, const QString& PlaceKindName) {
  const QString lab = FlagList(R,
                               {{&TSQLRecs::LabIFAKlesh, u"ИФА клеща"},
                                {&TSQLRecs::LabPCRKlesh, u"ПЦР клеща"},
                                {&TSQLRecs::LabIFAHuman, u"ИФА человека"},
                                {&TSQLRecs::LabPCRHuman, u"ПЦР человека"}},
                               QStringLiteral("не проводилось"));
  const QString tick = FlagList(R,
                                {{&TSQLRecs::ZabolKVEKlesh, u"КВЭ"},
                                 {&TSQLRecs::ZabolKBKlesh, u"КБ"},
                                 {&TSQLRecs::ZabolMEKlesh, u"МЭ"},
                                 {&TSQLRecs::ZabolGAKlesh, u"ГА"}},
                                QStringLiteral("не обнаружено"));
  const QString human = FlagList(R,
                                 {{&TSQLRecs::ZabolKVE, u"КВЭ"},
                                  {&TSQLRecs::ZabolKB, u"КБ"},
                                  {&TSQLRecs::ZabolME, u"МЭ"},
                                  {&TSQLRecs::ZabolGA, u"ГА"}},
                                 QStringLiteral("не обнаружено"));
  QStringList lines;
  // The name parts are joined with single spaces as they are, so an empty part leaves a double or
  // trailing space.
  lines << QStringLiteral("ФИО: \t") + R.Fam + u' ' + R.Im + u' ' + R.Ot;
  lines << QStringLiteral("Д/р: \t") + GetDateText(false, R.Dr);
  lines << QStringLiteral("Пол: \t") + R.Sex;
  // Empty strings become blank lines between the groups once joined with newlines.
  lines << QString();
  lines << QStringLiteral("Дата нападения клеща: \t") + GetDateText(true, R.DateNapad);
  lines << QStringLiteral("Дата обращения клеща: \t") + GetDateText(false, R.DateObr);
  lines << QStringLiteral("Дата удаления клеща:  \t") + GetDateText(true, R.DateIzvl);
  lines << QStringLiteral("Дата иммуноглобулина: \t") + GetDateText(false, R.DateImmunog);
  lines << QStringLiteral("Дата вакцинации:      \t\t") + GetDateText(false, R.DateVakzin);
  lines << QString();
  lines << QStringLiteral("Лабораторное исследование: \t") + lab;
  lines << QStringLiteral("Заболевание у клеща: \t\t") + tick;
  lines << QStringLiteral("Заболевание человека: \t\t") + human;
  lines << QString();
  lines << QStringLiteral("Местность где произошло нападение клеща: ") + PlaceKindName;
  AppendUnlessEmpty(lines, QStringLiteral("Наименование: "), R.MestoName);
  lines << QStringLiteral("Регион: ") + R.UkusRegion;
  lines << QStringLiteral("Населенный пункт: ") + R.UkusLocality;
  AppendUnlessEmpty(lines, QStringLiteral("Улица: "), R.UkusStreet);
  AppendUnlessEmpty(lines, QStringLiteral("Дом: "), R.UkusHouse);
  AppendUnlessEmpty(lines, QStringLiteral("Квартира: "), R.UkusFlat);
  lines << QString();
  lines << QStringLiteral("Область укуса: ") + R.OblUkusa;
  lines << QString();
  AppendUnlessEmpty(lines, QStringLiteral("Комментарий: "), R.Comment);
  return lines;
}

QString GetPlaceKindName(int MestoUkusa) {
  TSQLMestoUkusa place;
  const RetrieveResult found = RestClientOrRaise().Retrieve(QStringLiteral("ID = ?"), {MestoUkusa}, place);
  // A failed read raises here; a read that succeeded but found nothing yields an empty name.
  RaiseIfReadFailed(found);
  return found ? place.Name : QString();
}

void ShowPatientInfo(PatientInfoPage& page, int Row) {
  QTextEdit* mInfo = page.mInfo;
  // The view is cleared before anything that can raise, so a failed fetch leaves it empty.
  mInfo->clear();
  mInfo->setUpdatesEnabled(false);
  // Redraw's destructor turns updates back on even when GetCurrent or the look-up raises, so the
  // view is never left frozen.
  struct Redraw {
    QTextEdit* edit;
    ~Redraw() {
      edit->setUpdatesEnabled(true);
      edit->show();
    }
  } redraw{mInfo};
  const std::unique_ptr<TSQLRecs> R = TSQLRecs::GetCurrent(Row);
  mInfo->setPlainText(PatientInfoLines(*R, GetPlaceKindName(R->MestoUkusa)).join(u'\n'));
  // The cursor goes to the start so the view opens at the top of the text.
  mInfo->moveCursor(QTextCursor::Start);
}

void CopySelectedInfo(PatientInfoPage& page) { page.mInfo->copy(); }

void CopyAllInfo(PatientInfoPage& page) {
  page.mInfo->selectAll();
  // Copies through the same handler as the menu item.
  page.miCopySelectedClick();
}

void ShowPatientInfo() { ShowPatientInfo(*frmMain->patientInfo, frmMain->caseList->dgList->Row()); }
