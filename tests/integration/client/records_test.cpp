/*
 * Tests the REST client's record calls against the connected server. It covers adding, reading,
 * changing and deleting a case, SQL execution by session, batches, both list layouts, value lists
 * filled from a column, and loading the case behind a list row. Cases come from SampleCase under
 * an MO number from UnusedMO, so a test can select only its own rows with MO = n. Tests switch
 * between the administrator and a user session with Admin and LoginUser. The layout test starts
 * its own server for each layout.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>

#include "connected_test.h"
#include "platform/format/conversions.h"
#include "platform/format/date_codec.h"
#include "platform/rest/record_json.h"
#include "records/client_settings.h"
#include "records/value_lists.h"
#include "records/record_types.h"

namespace {

// An MO number no real MO has, so that a test's cases can be told apart.
int UnusedMO() { return 900000 + static_cast<int>(QRandomGenerator::global()->bounded(99999)); }

// Fills the fields with text that stresses escaping: Cyrillic, an apostrophe and double quotes in
// Ot, guillemets in MestoName and a newline in Comment. All twelve flags start as FlagNo, and then
// ZabolKB is set to FlagYes.
TSQLRecs SampleCase(int mo, const QString& surname) {
  TSQLRecs recs;
  recs.Fam = surname;
  recs.Im = QStringLiteral("Анна");
  recs.Ot = QStringLiteral("О'Нил \"мл.\"");
  recs.Sex = SexFemale;
  recs.Dr = EncodeDateTime({1990, 3, 15});
  recs.MO = mo;
  recs.DateNapad = EncodeDateTime({2024, 5, 1, 10, 20, 0});
  recs.DateObr = EncodeDateTime({2024, 5, 2});
  recs.DateIzvl = EncodeDateTime({2024, 5, 1, 12, 0, 0});
  for (QString* flag : {&recs.LabIFAKlesh, &recs.LabPCRKlesh, &recs.LabIFAHuman, &recs.LabPCRHuman,
                        &recs.ZabolKVEKlesh, &recs.ZabolKBKlesh, &recs.ZabolMEKlesh, &recs.ZabolGAKlesh,
                        &recs.ZabolKVE, &recs.ZabolKB, &recs.ZabolME, &recs.ZabolGA}) {
    *flag = FlagNo;
  }
  recs.ZabolKB = FlagYes;
  recs.MestoUkusa = 2;
  recs.MestoName = QStringLiteral("СНТ «Берёзка»");
  recs.OblUkusa = QStringLiteral("рука");
  recs.Comment = QStringLiteral("строка 1\nстрока 2");
  return recs;
}

using RecordsTest = ConnectedTest;

TEST_F(RecordsTest, ACaseIsAddedReadChangedAndDeleted) {
  const int mo = UnusedMO();
  TSQLRecs recs = SampleCase(mo, QStringLiteral("Иванова"));
  const qint64 id = Create(recs);
  ASSERT_NE(id, 0);
  // Create fills in Created and Modified from the server, and the two are equal for a new record.
  EXPECT_NE(recs.Created, 0);
  EXPECT_EQ(recs.Modified, recs.Created);
  EXPECT_GE(UnpackTimeLog(recs.Created).Year, 2024) << "the server's clock";

  TSQLRecs stored;
  ASSERT_TRUE(Client().Retrieve(id, stored));
  // The record read back must match the one written, field for field, as JSON.
  EXPECT_EQ(RecordToJson(stored, true), RecordToJson(recs, true));

  recs.Fam = QStringLiteral("Петрова");
  recs.DateVakzin = EncodeDateTime({2024, 4, 1});
  ASSERT_TRUE(Client().Update(recs));
  TSQLRecs found;
  ASSERT_TRUE(Client().Retrieve(QStringLiteral("MO = ? and Fam = ?"), {mo, QStringLiteral("Петрова")}, found));
  EXPECT_EQ(found.ID, id);
  EXPECT_EQ(found.DateVakzin, recs.DateVakzin);
  // An update keeps Created as it was and never moves Modified backwards.
  EXPECT_EQ(found.Created, stored.Created);
  EXPECT_GE(found.Modified, stored.Modified);

  // Our server offers no "blob" method; its answer does not matter, the deletion does.
  static_cast<void>(Client().CallBack(HttpMethod::Delete, "blob", id, RecsTable()));
  EXPECT_TRUE(Client().Delete(RecsTable(), id));
  TSQLRecs gone;
  // After deletion, a read by ID reports NotFound and clears the target record's ID.
  EXPECT_EQ(Client().Retrieve(id, gone).Outcome, RetrieveOutcome::NotFound);
  EXPECT_EQ(gone.ID, 0);
  // The read by condition also reports NotFound once the MO's only case is gone.
  EXPECT_EQ(Client().Retrieve(QStringLiteral("MO = ?"), {mo}, gone).Outcome, RetrieveOutcome::NotFound);
}

TEST_F(RecordsTest, SqlExecutionIsTheAdministrators) {
  const int mo = UnusedMO();
  TSQLRecs recs = SampleCase(mo, QStringLiteral("Сидорова"));
  const qint64 id = Create(recs);
  const QString user = Unique(QStringLiteral("ORVU"));
  CreateUserOfNewMO(user, QStringLiteral("PASS"));

  // Values inside :(...): are inlined parameters.
  const QString update =
      QStringLiteral("UPDATE Recs SET UkusRegion = :('Район'): WHERE ID = :(") + QString::number(id) + "):";
  ASSERT_TRUE(LoginUser(user, QStringLiteral("PASS")));
  // A user session may select but not execute. The same statement succeeds for the administrator.
  EXPECT_FALSE(Client().Execute(update));
  EXPECT_TRUE(Client().ExecuteList(QStringLiteral("SELECT ID FROM Recs WHERE MO = :(") + QString::number(mo) + "):"));
  Admin();
  EXPECT_TRUE(Client().Execute(update));
  TSQLRecs stored;
  ASSERT_TRUE(Client().Retrieve(id, stored));
  EXPECT_EQ(stored.UkusRegion, QStringLiteral("Район"));
}

TEST_F(RecordsTest, ABatchAddsUpdatesAndDeletes) {
  const QString prefix = Unique(QStringLiteral("Место "));
  TSQLMestoUkusa kept;
  kept.Name = prefix + QStringLiteral(" 1");
  Create(kept);
  TSQLMestoUkusa removed;
  removed.Name = prefix + QStringLiteral(" 2");
  Create(removed);

  // Commands run in the order they were added, and results holds one entry per command in that
  // order.
  TSQLRestBatch batch(Client(), MestoUkusaTable(), 10);
  TSQLMestoUkusa added;
  added.Name = prefix + QStringLiteral(" 3");
  batch.Add(added);
  kept.Name = prefix + QStringLiteral(" 1б");
  batch.Update(kept);
  batch.Delete(removed.ID);
  std::vector<qint64> results;
  ASSERT_EQ(Client().BatchSend(batch, &results), 200);
  ASSERT_EQ(results.size(), 3u);
  // An added row's result is its new ID, which is removed at the end. The update and the delete
  // each answer 200.
  EXPECT_GT(results[0], 0);
  RemoveAtEnd(MestoUkusaTable(), results[0]);
  EXPECT_EQ(results[1], 200);
  EXPECT_EQ(results[2], 200);

  // Only the renamed kept row and the added row remain, in ID order. The deleted row is gone.
  const auto rows = Rows(QStringLiteral("SELECT ID, Name FROM MestoUkusa WHERE Name LIKE :('") + prefix +
                         QStringLiteral("%'): ORDER BY ID"));
  const std::vector<std::vector<QString>> expected{{QString::number(kept.ID), prefix + QStringLiteral(" 1б")},
                                                   {QString::number(results[0]), prefix + QStringLiteral(" 3")}};
  EXPECT_EQ(rows, expected);
}

TEST_F(RecordsTest, BothListLayouts) {
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "expanded");
    RunningServer::Options options;
    if (compact) options.ExtraArguments = {"--compact"};
    // Each layout needs its own server. If one cannot be started, the whole test is skipped.
    if (!UseFreshServer(options)) GTEST_SKIP() << "chooses the layout of its own server";
    Admin();
    const auto none = Client().ExecuteList(QStringLiteral("SELECT ID, Name FROM MestoUkusa"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->RowCount(), 0);
    // An empty result still carries its columns, and the lookup of "name" finds the Name column at
    // index 1.
    EXPECT_EQ(none->FieldIndex("name"), 1);
    for (const char16_t* name : {u"Лес", u"Дача"}) {
      TSQLMestoUkusa place;
      place.Name = QString::fromUtf16(name);
      Create(place);
    }
    const auto two = Client().ExecuteList(QStringLiteral("SELECT ID, Name FROM MestoUkusa ORDER BY ID"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->RowCount(), 2);
    // Rows count from 1 here, so row 2 is the second place added, "Дача".
    EXPECT_EQ(two->GetString(2, 1), QStringLiteral("Дача"));
    TSQLMestoUkusa place;
    EXPECT_TRUE(Client().Retrieve(QStringLiteral("Name = ?"), {QStringLiteral("Дача")}, place));
    QStringList list;
    // With false as the fourth argument, the list keeps table order.
    FillValueList(MestoUkusaTable(), list, QStringLiteral("Name"), false, QString());
    EXPECT_EQ(list, (QStringList{QStringLiteral("Лес"), QStringLiteral("Дача")}));
  }
}

using ValueListTest = ConnectedTest;

TEST_F(ValueListTest, SurnamesOnceTrimmedWithoutBlanks) {
  const int mo = UnusedMO();
  // Three spellings of one surname with surrounding spaces, plus an empty name and a blank one.
  for (const char16_t* surname : {u" Иванов ", u"Иванов", u"", u"   ", u"Петров", u"Иванов  "}) {
    TSQLRecs recs = SampleCase(mo, QString::fromUtf16(surname));
    Create(recs);
  }
  // Seeded with an entry, so the check shows that the list is replaced rather than appended to.
  QStringList list{QStringLiteral("from before")};
  FillValueList(RecsTable(), list, QStringLiteral("Fam"), true, QStringLiteral("MO = ") + QString::number(mo));
  // Sorted because only the content is checked. The three Ivanovs collapse to one entry, and the
  // empty and blank names are dropped.
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (QStringList{QStringLiteral("Иванов"), QStringLiteral("Петров")}));

  // Every place column of the edit pages lists the same way.
  FillValueList(RecsTable(), list, QStringLiteral("MestoName"), true, QStringLiteral("MO = ") + QString::number(mo));
  // All six cases share SampleCase's place name, so only one entry remains.
  EXPECT_EQ(list, QStringList{QStringLiteral("СНТ «Берёзка»")});
}

// Every kind keeps its row's position, an empty name included: the index gives the kind.
TEST_F(ValueListTest, KindsOfPlaceInTableOrderWithEveryName) {
  const QString prefix = Unique(QStringLiteral("Вид "));
  qint64 first = 0;
  for (const QString& name : {prefix + QStringLiteral(" лес"), QString(), prefix + QStringLiteral(" дача"),
                              QStringLiteral("  ")}) {
    TSQLMestoUkusa place;
    place.Name = name;
    const qint64 id = Create(place);
    if (first == 0) first = id;
  }
  QStringList list;
  // ID >= first selects the rows added here, and they are kept without trimming or dropping.
  FillValueList(MestoUkusaTable(), list, QStringLiteral("Name"), false, QStringLiteral("ID >= ") + QString::number(first));
  EXPECT_EQ(list, (QStringList{prefix + QStringLiteral(" лес"), QString(), prefix + QStringLiteral(" дача"),
                               QStringLiteral("  ")}));
}

TEST_F(ValueListTest, AFailedQueryLeavesTheListEmpty) {
  Admin();
  QStringList list{QStringLiteral("from before")};
  FillValueList(RecsTable(), list, QStringLiteral("NoSuchColumn"), true, QString());
  // The failed query also clears what was in the list before.
  EXPECT_TRUE(list.isEmpty());
}

using CurrentCaseTest = ConnectedTest;

TEST_F(CurrentCaseTest, LoadsTheCaseOfAListRow) {
  const int mo = UnusedMO();
  TSQLRecs first = SampleCase(mo, QStringLiteral("Первая"));
  TSQLRecs second = SampleCase(mo, QStringLiteral("Вторая"));
  Create(first);
  Create(second);
  // GetCurrent reads the row's ID from this table on the connection.
  Connection().CaseListTable = Client().ExecuteList(
      QStringLiteral("select r.id, Fam, Im, Ot, Sex, Dr from recs r  WHERE r.mo = :(") + QString::number(mo) +
      QStringLiteral("): ORDER BY r.id ASC"));
  ASSERT_TRUE(Connection().CaseListTable);
  ASSERT_EQ(Connection().CaseListTable->RowCount(), 2);

  // Row 2 is the second case by ID. It is loaded with fields outside the list's columns, such as
  // DateNapad.
  const auto loaded = TSQLRecs::GetCurrent(2);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ID, second.ID);
  EXPECT_EQ(loaded->Fam, QStringLiteral("Вторая"));
  EXPECT_EQ(loaded->DateNapad, second.DateNapad);
  EXPECT_EQ(TSQLRecs::GetCurrent(1)->ID, first.ID);

  // Row 0, the row one past the last and a negative row all raise.
  for (const int row : {0, 3, -1}) EXPECT_THROW(TSQLRecs::GetCurrent(row), EConvertError) << row;

  ASSERT_TRUE(Client().Delete(RecsTable(), second.ID));
  const auto deleted = TSQLRecs::GetCurrent(2);
  ASSERT_TRUE(deleted);
  // The row of a deleted case gives a record with ID 0 rather than nothing.
  EXPECT_EQ(deleted->ID, 0);

  Connection().CaseListTable.reset();
  // Without a list table, any row raises.
  EXPECT_THROW(TSQLRecs::GetCurrent(1), EConvertError);
}

}  // namespace
