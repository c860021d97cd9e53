/*
 * Checks the text the patient information page shows for one case, and its copy actions, against a
 * connected server. SetUp creates a user of a new MO, a place kind named ЛЕС and a fresh page.
 * Each test stores a case of that MO and loads a one-row case list. It then calls ShowPatientInfo
 * with list row 1, which reads the case behind that row and fills mInfo with labelled lines. Blank
 * lines separate the sections, absent dates read отсутствует, and empty flag groups show a fixed
 * phrase.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <memory>

#include "connected_test.h"
#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"
#include "records/record_types.h"
#include "ui/patient_info/patient_info_page.h"
#include "ui/patient_info/patient_info_text.h"

namespace {

double Day(int year, int month, int day, int hour = 0, int minute = 0) {
  return EncodeDateTime({year, month, day, hour, minute, 0, 0});
}

class PatientInfoTest : public ConnectedTest {
 protected:
  void SetUp() override {
    ConnectedTest::SetUp();
    // Unique gives each run a distinct logon name, so repeated runs do not collide with users
    // created earlier.
    const QString user = Unique(QStringLiteral("ORVU"));
    mo_ = CreateUserOfNewMO(user, QStringLiteral("PASS"));
    TSQLMestoUkusa place;
    place.Name = QStringLiteral("ЛЕС");
    // The id of this place kind is what MestoUkusa refers to, and its name is what the place line
    // prints.
    placeId_ = Create(place);
    page_ = std::make_unique<PatientInfoPage>(&tab_);
  }

  TSQLRecs FullCase() const {
    TSQLRecs r;
    r.MO = static_cast<qint32>(mo_);
    r.Fam = QStringLiteral("ИВАНОВ");
    r.Im = QStringLiteral("ПЕТР");
    r.Ot = QStringLiteral("СЕРГЕЕВИЧ");
    r.Sex = QStringLiteral("М");
    r.Dr = Day(1980, 4, 15);
    r.DateNapad = Day(2023, 6, 3, 14, 5);
    r.DateObr = Day(2023, 6, 4);
    r.DateIzvl = Day(2023, 6, 3, 18, 30);
    r.DateImmunog = Day(2023, 6, 5);
    r.DateVakzin = Day(2023, 6, 6);
    // Every lab flag is set, so the lab line lists all four tests in a fixed order.
    r.LabIFAKlesh = r.LabPCRKlesh = r.LabIFAHuman = r.LabPCRHuman = FlagYes;
    // With ZabolKVEKlesh at FlagNo the tick line lists only КБ and ГА. The human line lists only
    // КВЭ, although ZabolKB holds д.
    r.ZabolKVEKlesh = FlagNo;
    r.ZabolKBKlesh = r.ZabolGAKlesh = FlagYes;
    r.ZabolKVE = FlagYes;
    r.ZabolKB = QStringLiteral("д");
    r.MestoUkusa = static_cast<qint32>(placeId_);
    r.MestoName = QStringLiteral("СОСНОВЫЙ БОР");
    r.UkusRegion = QStringLiteral("ЛЕСНОЙ");
    r.UkusLocality = QStringLiteral("СОСНОВКА");
    r.UkusStreet = QStringLiteral("ЛЕСНАЯ");
    r.UkusHouse = QStringLiteral("5");
    r.UkusFlat = QStringLiteral("12");
    r.OblUkusa = QStringLiteral("ГОЛЕНЬ");
    r.Comment = QStringLiteral("ПОВТОРНЫЙ УКУС");
    return r;
  }

  // Stores the case and loads a case list of it alone; its grid row is 1.
  qint64 ListOf(TSQLRecs r) {
    // The stored id is returned so a test can later delete the case that the loaded list still
    // refers to.
    const qint64 id = Create(r);
    LoadList(QStringLiteral("SELECT ID, Fam FROM Recs WHERE ID = ") + QString::number(id));
    return id;
  }

  void LoadList(const QString& sql) {
    // The page reads its rows from Connection().CaseListTable, so the list must be set before
    // ShowPatientInfo is called.
    Connection().CaseListTable = Client().ExecuteList(sql);
    ASSERT_TRUE(Connection().CaseListTable);
  }

  // Splitting on newlines turns a trailing newline into a final empty element, which the expected
  // lists include.
  QStringList Shown() const { return page_->mInfo->toPlainText().split(u'\n'); }

  qint64 mo_ = 0;
  qint64 placeId_ = 0;
  QWidget tab_;
  std::unique_ptr<PatientInfoPage> page_;
};

// The tab runs after each label mirror the page's alignment, so they must match exactly.
const QStringList kFullCase{
    "ФИО: \tИВАНОВ ПЕТР СЕРГЕЕВИЧ",
    "Д/р: \t15.04.1980",
    "Пол: \tМ",
    "",
    "Дата нападения клеща: \t03.06.2023 14:05",
    "Дата обращения клеща: \t04.06.2023",
    "Дата удаления клеща:  \t03.06.2023 18:30",
    "Дата иммуноглобулина: \t05.06.2023",
    "Дата вакцинации:      \t\t06.06.2023",
    "",
    "Лабораторное исследование: \tИФА клеща, ПЦР клеща, ИФА человека, ПЦР человека",
    "Заболевание у клеща: \t\tКБ, ГА",
    "Заболевание человека: \t\tКВЭ",
    "",
    "Местность где произошло нападение клеща: ЛЕС",
    "Наименование: СОСНОВЫЙ БОР",
    "Регион: ЛЕСНОЙ",
    "Населенный пункт: СОСНОВКА",
    "Улица: ЛЕСНАЯ",
    "Дом: 5",
    "Квартира: 12",
    "",
    "Область укуса: ГОЛЕНЬ",
    "",
    "Комментарий: ПОВТОРНЫЙ УКУС",
};

TEST_F(PatientInfoTest, AFullCaseHasTwentyFiveLines) {
  ListOf(FullCase());
  ShowPatientInfo(*page_, 1);
  EXPECT_EQ(Shown(), kFullCase);
  EXPECT_EQ(page_->mInfo->textCursor().position(), 0);
}

// Without Ot the name line keeps its joining space. The name, street, house, flat and comment
// lines drop out: 25 minus 5 gives 20 elements, the last being the blank before the missing
// comment.
TEST_F(PatientInfoTest, ABareCaseLeavesOutItsFiveEmptyLines) {
  TSQLRecs r;
  r.MO = static_cast<qint32>(mo_);
  r.Fam = QStringLiteral("ПЕТРОВА");
  r.Im = QStringLiteral("АННА");
  r.Sex = QStringLiteral("Ж");
  r.DateNapad = Day(2024, 5, 1, 9, 0);
  r.MestoUkusa = static_cast<qint32>(placeId_);
  r.UkusRegion = QStringLiteral("ЗАРЕЧНЫЙ");
  r.UkusLocality = QStringLiteral("ЗАРЕЧЬЕ");
  r.OblUkusa = QStringLiteral("ШЕЯ");
  ListOf(r);
  ShowPatientInfo(*page_, 1);
  const QStringList expected{
      "ФИО: \tПЕТРОВА АННА ",
      "Д/р: \tотсутствует",
      "Пол: \tЖ",
      "",
      "Дата нападения клеща: \t01.05.2024 09:00",
      "Дата обращения клеща: \tотсутствует",
      "Дата удаления клеща:  \tотсутствует",
      "Дата иммуноглобулина: \tотсутствует",
      "Дата вакцинации:      \t\tотсутствует",
      "",
      "Лабораторное исследование: \tне проводилось",
      "Заболевание у клеща: \t\tне обнаружено",
      "Заболевание человека: \t\tне обнаружено",
      "",
      "Местность где произошло нападение клеща: ЛЕС",
      "Регион: ЗАРЕЧНЫЙ",
      "Населенный пункт: ЗАРЕЧЬЕ",
      "",
      "Область укуса: ШЕЯ",
      "",
  };
  EXPECT_EQ(Shown(), expected);
}

TEST_F(PatientInfoTest, AnUnknownPlaceKindLeavesItsLineEndingAfterTheBlank) {
  TSQLRecs r = FullCase();
  // Id 99 matches no place kind, so the place line ends after its colon but keeps its position.
  // All 25 lines remain, and index 14 is that line.
  r.MestoUkusa = 99;
  ListOf(r);
  ShowPatientInfo(*page_, 1);
  ASSERT_EQ(Shown().size(), 25);
  EXPECT_EQ(Shown()[14], "Местность где произошло нападение клеща: ");
}

TEST_F(PatientInfoTest, ACaseDeletedAfterTheListLoadedShowsEmptyValues) {
  const qint64 id = ListOf(FullCase());
  Admin();
  // The list still holds the deleted id. The page therefore finds no record and prints every field
  // empty: the name line is just its two joining spaces.
  ASSERT_TRUE(Client().Delete(TSQLRecs().Table(), id));
  ShowPatientInfo(*page_, 1);
  const QStringList expected{
      "ФИО: \t  ",
      "Д/р: \tотсутствует",
      "Пол: \t",
      "",
      "Дата нападения клеща: \tотсутствует",
      "Дата обращения клеща: \tотсутствует",
      "Дата удаления клеща:  \tотсутствует",
      "Дата иммуноглобулина: \tотсутствует",
      "Дата вакцинации:      \t\tотсутствует",
      "",
      "Лабораторное исследование: \tне проводилось",
      "Заболевание у клеща: \t\tне обнаружено",
      "Заболевание человека: \t\tне обнаружено",
      "",
      "Местность где произошло нападение клеща: ",
      "Регион: ",
      "Населенный пункт: ",
      "",
      "Область укуса: ",
      "",
  };
  EXPECT_EQ(Shown(), expected);
}

TEST_F(PatientInfoTest, AnEmptyListRaisesAndLeavesTheTextEmpty) {
  ListOf(FullCase());
  ShowPatientInfo(*page_, 1);
  // A list with no rows makes reading row 1 throw EConvertError, and the text shown before has
  // already been cleared.
  LoadList(QStringLiteral("SELECT ID, Fam FROM Recs WHERE ID = 0"));
  EXPECT_THROW(ShowPatientInfo(*page_, 1), EConvertError);
  EXPECT_EQ(page_->mInfo->toPlainText(), "");
}

TEST_F(PatientInfoTest, CopyingThePartTheWholeAndNothing) {
  ListOf(FullCase());
  ShowPatientInfo(*page_, 1);
  QClipboard* clipboard = QGuiApplication::clipboard();

  clipboard->setText(QStringLiteral("before"));
  // With no selection the clipboard keeps what it held.
  CopySelectedInfo(*page_);
  EXPECT_EQ(clipboard->text(), "before") << "nothing selected, nothing copied";

  QTextCursor cursor = page_->mInfo->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(int(QStringLiteral("ФИО: \tИВАНОВ").size()), QTextCursor::KeepAnchor);
  page_->mInfo->setTextCursor(cursor);
  // The menu action copies only the selected characters, tab included.
  page_->miCopySelected->trigger();
  EXPECT_EQ(clipboard->text(), "ФИО: \tИВАНОВ");

  // Copy all places the whole text on the clipboard, joined by newlines, and also selects all of
  // it.
  page_->miCopyAll->trigger();
  EXPECT_EQ(clipboard->text(), kFullCase.join(u'\n'));
  EXPECT_EQ(page_->mInfo->textCursor().selectedText().size(), page_->mInfo->toPlainText().size());
}

TEST_F(PatientInfoTest, TheCopyMenuIsTheOnlyContextMenu) {
  // The custom policy replaces the edit's built-in menu, so pmContex with its two copy entries is
  // the only menu. The edit is read-only, so copying is all it offers.
  EXPECT_EQ(page_->mInfo->contextMenuPolicy(), Qt::CustomContextMenu);
  const QList<QAction*> actions = page_->pmContex->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), "Копировать");
  EXPECT_EQ(actions[1]->text(), "Копировать все");
  EXPECT_TRUE(page_->mInfo->isReadOnly());
}

}  // namespace
