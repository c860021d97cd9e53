/*
 * Tests the work page: WorkMarkDay's morning window, the text of WorkListSQL, the grid
 * LoadWorkList fills and SetWorkMark. The fixture creates a user and that user's MO, plus a second
 * MO with its own user, so that rows of another MO can be shown not to leak. Rows are added under
 * the administrator and then get a chosen Created time by a raw UPDATE, because the list is
 * ordered by Created. TearDown resets the clock and hands the Work rows of both MOs to
 * RemoveAtEnd.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QWidget>
#include <memory>
#include <optional>

#include "connected_test.h"
#include "platform/format/clock.h"
#include "platform/format/date_codec.h"
#include "platform/grid/draw_grid.h"
#include "platform/grid/table_to_grid.h"
#include "records/client_settings.h"
#include "records/record_types.h"
#include "ui/work_page/work_mark_day.h"
#include "ui/work_page/work_marks.h"
#include "ui/work_page/work_page.h"

namespace {

QDateTime At(int year, int month, int day, int hour, int minute, int second = 0, int millisecond = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond));
}

TEST(WorkMarkDay, TheMorningWindowInMilliseconds) {
  struct Case {
    const char* name;
    QDateTime now;
    std::optional<QDate> day;
  };
  // The window runs from 06:00 to 10:00 inclusive, to the millisecond, and names the previous day.
  // The last two cases check the step back across a year end and onto 29 February.
  const std::vector<Case> cases{
      {"just before six", At(2024, 5, 10, 5, 59, 59, 999), std::nullopt},
      {"at six", At(2024, 5, 10, 6, 0), QDate(2024, 5, 9)},
      {"at ten", At(2024, 5, 10, 10, 0), QDate(2024, 5, 9)},
      {"a millisecond before ten", At(2024, 5, 10, 9, 59, 59, 999), QDate(2024, 5, 9)},
      {"a millisecond after ten", At(2024, 5, 10, 10, 0, 0, 1), std::nullopt},
      {"the first of January", At(2025, 1, 1, 8, 0), QDate(2024, 12, 31)},
      {"the first of March in a leap year", At(2024, 3, 1, 7, 0), QDate(2024, 2, 29)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WorkMarkDay(c.now), c.day);
  }
}

TEST(WorkListSQL, TheQueryWithAndWithoutTheYear) {
  const int previous = Settings().CurrentMO;
  // CurrentMO is set to 17 so that it appears in the query as the three :(17): parameters. The
  // previous value is restored at the end.
  Settings().CurrentMO = 17;
  const QString marks = QStringLiteral(
      "select Created, Date(r.DateMark) as DateObr, (CASE WHEN mark = 0 THEN 'ВВЕДЕНЫ ПОСЛЕ ОТЧЕТНОГО ПЕРИОДА' "
      "WHEN mark = 1 THEN 'ВВЕДЕНЫ ПОСЛЕ ОТМЕТКИ ОБ ОТСУТСТВИИ' WHEN mark = 2 THEN 'УКУШЕННЫЕ ОТСУТСТВУЮТ' END) "
      "as Mark from work r WHERE r.mo = :(17): UNION select Created, DateObr, count(DateObr) as Mark from recs r "
      "WHERE r.mo = :(17): AND r.mo = :(17):");
  // Only the recs part gets the year condition: 6+6+5+5+4 = 26 bits are shifted off Created before
  // masking the year. The work marks are listed for every year.
  EXPECT_EQ(WorkListSQL(QStringLiteral("2024")),
            marks + QStringLiteral(" AND r.Created >> 6+6+5+5+4 & 4095  = 2024 GROUP BY DateObr Order by Created"));
  // "Все года" drops the year condition but keeps the grouping and ordering.
  EXPECT_EQ(WorkListSQL(QStringLiteral("Все года")), marks + QStringLiteral(" GROUP BY DateObr Order by Created"));
  Settings().CurrentMO = previous;
}

class WorkPageTest : public ConnectedTest {
 protected:
  void SetUp() override {
    ConnectedTest::SetUp();
    user_ = Unique(QStringLiteral("ORVU"));
    CreateUser(user_, QStringLiteral("PASS"));
    mo_ = CreateMO(Unique(QStringLiteral("ГБ ")), user_);
    otherMO_ = CreateMO(Unique(QStringLiteral("ЦРБ ")), Unique(QStringLiteral("ORVO")));
    page_ = std::make_unique<WorkPage>(&tab_);
  }

  void TearDown() override {
    SetNow({});
    Admin();
    for (qint64 mo : {mo_, otherMO_}) {
      for (const auto& row : Rows(QStringLiteral("SELECT ID FROM Work WHERE MO = ") + QString::number(mo))) {
        RemoveAtEnd(TSQLWork().Table(), row[0].toLongLong());
      }
    }
    ConnectedTest::TearDown();
  }

  void LogInUser() { ASSERT_TRUE(LoginUser(user_, QStringLiteral("PASS"))); }

  static qint64 TimeLog(const QDateTime& at) {
    // Milliseconds are passed as 0, so only whole seconds reach Created.
    return PackTimeLog({at.date().year(), at.date().month(), at.date().day(), at.time().hour(), at.time().minute(),
                        at.time().second(), 0});
  }
  // DateMark and DateObr take a day count, given here as a double.
  static double Day(int year, int month, int day) { return static_cast<double>(DateToDays(year, month, day)); }

  // Adds the row with the administrator's session, then sets its creation time.
  void AddCreated(TSQLRecord& record, const QDateTime& created) {
    Admin();
    const qint64 id = Create(record);
    // The table name comes from the record's definition as bytes with a size, so it is built with
    // fromUtf8 and that size.
    ASSERT_TRUE(Client().Execute(QStringLiteral("UPDATE %1 SET Created = %2 WHERE ID = %3")
                                     .arg(QString::fromUtf8(record.Table().Name.data(), record.Table().Name.size()))
                                     .arg(TimeLog(created))
                                     .arg(id)));
  }
  void AddMark(qint64 mo, int mark, double day, const QDateTime& created) {
    TSQLWork work;
    work.MO = static_cast<qint32>(mo);
    work.Mark = mark;
    work.DateMark = day;
    AddCreated(work, created);
  }
  void AddCase(qint64 mo, double dateObr, const QDateTime& created) {
    TSQLRecs recs;
    recs.MO = static_cast<qint32>(mo);
    recs.Fam = QStringLiteral("ИВАНОВ");
    recs.DateObr = dateObr;
    AddCreated(recs, created);
  }

  // The work grid's shown texts, header row first.
  std::vector<std::vector<QString>> GridTexts() const {
    std::vector<std::vector<QString>> texts;
    const ResultTableModel* model = page_->Adapter()->Model();
    // Without a table there are no data rows, and only the header is read.
    const int rows = page_->Adapter()->Table() ? page_->Adapter()->Table()->RowCount() : 0;
    // Row 0 is the header, so the loop runs up to and including `rows`.
    for (int row = 0; row <= rows; ++row) {
      texts.push_back({model->CellText(0, row), model->CellText(1, row), model->CellText(2, row)});
    }
    return texts;
  }

  // The MO's marks as (Mark, day) with the administrator's session.
  std::vector<std::vector<QString>> Marks(qint64 mo) {
    Admin();
    return Rows(QStringLiteral("SELECT Mark, Date(DateMark) FROM Work WHERE MO = ") + QString::number(mo) +
                QStringLiteral(" ORDER BY ID"));
  }

  QString user_;
  qint64 mo_ = 0;
  qint64 otherMO_ = 0;
  QWidget tab_;
  std::unique_ptr<WorkPage> page_;
};

TEST_F(WorkPageTest, MarksOfEveryYearAndCountsOfTheYearInterleavedByCreation) {
  AddMark(mo_, 1, Day(2023, 8, 1), At(2023, 8, 2, 9, 0));
  AddMark(mo_, 2, Day(2024, 5, 1), At(2024, 5, 2, 8, 0));
  AddMark(mo_, 0, Day(2024, 5, 5), At(2024, 5, 6, 8, 30));
  // The other MO's mark and case must not appear in this MO's grid.
  AddMark(otherMO_, 2, Day(2024, 5, 1), At(2024, 5, 2, 7, 0));
  AddCase(mo_, Day(2024, 5, 3), At(2024, 5, 3, 10, 0));
  // The two cases on 3 May 2024 share a DateObr, so they group into one row counting 2.
  AddCase(mo_, Day(2024, 5, 3), At(2024, 5, 3, 11, 0));
  AddCase(mo_, Day(2023, 7, 9), At(2023, 7, 10, 12, 0));
  AddCase(otherMO_, Day(2024, 5, 4), At(2024, 5, 4, 12, 0));
  LogInUser();

  const std::vector<QString> header{"Дата ввода записи", "Дата обследования", "Введено записей"};
  const std::vector<QString> mark1{"02.08.2023", "01.08.2023", "ВВЕДЕНЫ ПОСЛЕ ОТМЕТКИ ОБ ОТСУТСТВИИ"};
  const std::vector<QString> mark2{"02.05.2024", "01.05.2024", "УКУШЕННЫЕ ОТСУТСТВУЮТ"};
  const std::vector<QString> cases2024{"03.05.2024", "03.05.2024", "2"};
  const std::vector<QString> mark0{"06.05.2024", "05.05.2024", "ВВЕДЕНЫ ПОСЛЕ ОТЧЕТНОГО ПЕРИОДА"};
  const std::vector<QString> cases2023{"10.07.2023", "09.07.2023", "1"};

  LoadWorkList(*page_, QStringLiteral("2024"));
  // For 2024, the 2023 mark still shows because marks are not filtered by year. The 2023 case is
  // missing. Rows follow Created: 2 Aug 2023, 2 May, 3 May, 6 May 2024.
  EXPECT_EQ(GridTexts(), (std::vector<std::vector<QString>>{header, mark1, mark2, cases2024, mark0}));
  LoadWorkList(*page_, QStringLiteral("Все года"));
  // With every year, the 2023 case created on 10 July 2023 comes first.
  EXPECT_EQ(GridTexts(), (std::vector<std::vector<QString>>{header, cases2023, mark1, mark2, cases2024, mark0}));
  // The grid should take focus, unless the tab holding it is not shown.
  EXPECT_TRUE(page_->dgWork->hasFocus() || !tab_.isVisible());
}

TEST_F(WorkPageTest, AFailedQueryIsReportedAndLeavesTheGridEmpty) {
  LogInUser();
  LoadWorkList(*page_, QStringLiteral("Все года"));
  // A year text the server cannot read makes the query fail.
  EXPECT_THROW(LoadWorkList(*page_, QStringLiteral("ГОД")), std::runtime_error);
  // A failed load leaves no work table, neither on the connection nor in the grid's adapter.
  EXPECT_EQ(Connection().WorkListTable, nullptr);
  EXPECT_EQ(page_->Adapter()->Table(), nullptr);
}

TEST_F(WorkPageTest, TheMarkIsForTheDayBeforeAndOnlyInTheMorning) {
  // A mark of another MO for the same day must not count as this MO's mark.
  AddMark(otherMO_, 0, Day(2024, 5, 9), At(2024, 5, 10, 7, 0));
  LogInUser();
  struct Press {
    QDateTime now;
    bool marked;
  };
  // The two presses outside the window are refused. The presses at 06:00 and 10:00 both mark 9
  // May, and the 2025 press marks 31 Dec 2024.
  const std::vector<Press> presses{
      {At(2024, 5, 10, 5, 59, 59, 999), false}, {At(2024, 5, 10, 10, 0, 0, 1), false},
      {At(2024, 5, 10, 6, 0), true},            {At(2024, 5, 10, 10, 0), true},
      {At(2025, 1, 1, 8, 0), true},
  };
  for (const Press& press : presses) {
    SCOPED_TRACE(press.now.toString(Qt::ISODateWithMs).toStdString());
    SetNow([at = press.now] { return at; });
    EXPECT_EQ(SetWorkMark(), press.marked);
  }
  // Only one row exists for 9 May, so the second press in the window did not add a duplicate. Each
  // mark is of kind 2, and the other MO keeps its own kind-0 mark.
  EXPECT_EQ(Marks(mo_), (std::vector<std::vector<QString>>{{"2", "2024-05-09"}, {"2", "2024-12-31"}}));
  EXPECT_EQ(Marks(otherMO_), (std::vector<std::vector<QString>>{{"0", "2024-05-09"}}));
}

TEST_F(WorkPageTest, AMarkOfAnEarlierKindIsTurnedIntoTheMorningMark) {
  AddMark(mo_, 1, Day(2024, 5, 9), At(2024, 5, 9, 20, 0));
  LogInUser();
  SetNow([] { return At(2024, 5, 10, 7, 30); });
  EXPECT_TRUE(SetWorkMark());
  // The earlier kind-1 mark for the same day becomes kind 2 in the same single row instead of
  // gaining a second row.
  EXPECT_EQ(Marks(mo_), (std::vector<std::vector<QString>>{{"2", "2024-05-09"}}));
}

}  // namespace
