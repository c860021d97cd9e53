/*
 * Drives list queries as an ordinary user of one MO and checks the answers. It covers the expanded
 * and compact JSON layouts, the sql URL parameter and the :(...): inline parameters. It also
 * covers date ranges, the selects a client sends, the rule of one read-only statement, and the
 * tables a user may not read. SetUp makes the administrator, the account ГБ1 with its MO, and that
 * account's session. AddCase stores cases of that MO through the session, and Ids reduces an
 * answer to its ID column. CompactListQueries reuses all of it on a server started with --compact.
 */
#include <gtest/gtest.h>

#include "server_test_support.h"

namespace {

// Cases of one MO with a user of that MO.
class ListQueries : public ServerTest {
 protected:
  // Options pass through to ServerTest so a subclass can start the server with other arguments;
  // the default adds none.
  explicit ListQueries(RunningServer::Options options = {}) : ServerTest(std::move(options)) {}

  void SetUp() override {
    admin_ = Admin();
    // mo_ is the ID that AddUser returns for the account's MO, and AddCase writes it into every
    // case.
    mo_ = AddUser(*admin_, "ГБ1", "SECRET");
    user_ = LoggedIn("ГБ1", "SECRET");
  }
  int64_t AddCase(const std::string& fields) {
    const int64_t id =
        AddedId(user_->Call("POST", "root/Recs", "{\"MO\":" + std::to_string(mo_) + (fields.empty() ? "" : ",") + fields + "}"));
    EXPECT_GT(id, 0) << fields;
    return id;
  }
  // The IDs a list query finds, in its order.
  std::vector<std::string> Ids(const std::string& sql) {
    const auto answer = user_->Call("GET", "root", sql);
    EXPECT_EQ(answer.Status, 200) << sql << "\n" << answer.Body;
    std::vector<std::string> ids;
    for (const Row& row : ParseRows(answer.Body)) ids.push_back(row.at("ID"));
    return ids;
  }

  std::unique_ptr<ProtocolTestClient> admin_;
  std::unique_ptr<ProtocolTestClient> user_;
  int64_t mo_ = 0;
};

TEST_F(ListQueries, ExpandedLayoutAndCompactZeroRows) {
  const int64_t id = AddCase("\"Fam\":\"ИВАНОВ\",\"Sex\":\"М\"");
  const auto answer = user_->Call("GET", "root", "select r.id, Fam, Sex from recs r");
  EXPECT_EQ(answer.Status, 200);
  EXPECT_EQ(answer.Header("Content-Type"), "application/json; charset=UTF-8");
  EXPECT_EQ(answer.Body, "[{\"ID\":" + std::to_string(id) + ",\"Fam\":\"ИВАНОВ\",\"Sex\":\"М\"}]\n");
  const auto empty = user_->Call("GET", "root", "select r.id, Fam from recs r where Fam = 'НЕТ'");
  // With no rows, even the default server answers in the compact layout: the field count and
  // names, then a row count of zero.
  EXPECT_EQ(empty.Body, "{\"fieldCount\":2,\"values\":[\"ID\",\"Fam\"],\"rowCount\":0}\n");
}

TEST_F(ListQueries, SqlInTheUrl) {
  const int64_t id = AddCase("\"Fam\":\"ПЕТРОВ\"");
  // The query travels in the sql parameter, percent-encoded with + for spaces, and carries an
  // inline parameter. The row it must find is the one just added.
  const auto answer = user_->Call("GET", "root?sql=select+ID%2C+Fam+from+Recs+where+Fam%3D%3A%28%27%D0%9F%D0%95%D0%A2%D0%A0%D0%9E%D0%92%27%29%3A");
  ASSERT_EQ(answer.Status, 200) << answer.Body;
  EXPECT_EQ(ParseRows(answer.Body), (std::vector<Row>{{{"ID", std::to_string(id)}, {"Fam", "\"ПЕТРОВ\""}}}));
  // With neither a sql parameter nor a body the request is refused with 400.
  EXPECT_EQ(user_->Call("GET", "root").Status, 400) << "no SQL at all";
}

TEST_F(ListQueries, InlineParametersAreBoundAsValues) {
  const int64_t quote = AddCase("\"Fam\":\"O'NEIL\"");
  const int64_t tricky = AddCase("\"Fam\":\"a'):(b\"");
  const int64_t plain = AddCase("\"Fam\":\"ИВАНОВ\"");
  const std::string select = "select ID from Recs where Fam = ";
  // An inline value may be single-quoted with a doubled quote inside, or double-quoted around a
  // bare quote; both forms find O'NEIL.
  EXPECT_EQ(Ids(select + ":('O''NEIL'):"), (std::vector<std::string>{std::to_string(quote)}));
  EXPECT_EQ(Ids(select + ":(\"O'NEIL\"):"), (std::vector<std::string>{std::to_string(quote)}));
  // The stored value itself contains the '):( sequence. Inside quotes it does not end the
  // parameter, so exactly that case is found.
  EXPECT_EQ(Ids(select + ":('a''):(b'):"), (std::vector<std::string>{std::to_string(tricky)}));
  // The explicit length 9 keeps the NUL inside the string, which a C string would cut short. The
  // length 28 below does the same for the NUL after Recs.
  EXPECT_EQ(user_->Call("GET", "root", select + std::string(":('x\0y'):", 9)).Status, 400) << "a NUL inside a value";
  // What would break out of a quoted literal stays inside the value.
  EXPECT_EQ(Ids(select + ":(''' OR 1=1 --'):"), (std::vector<std::string>{}));
  // Each value matches only a name equal to its whole text, and no case has such a name, so
  // nothing is found.
  EXPECT_EQ(Ids(select + ":('x'' OR Fam <> '''):"), (std::vector<std::string>{}));
  // A like pattern and an unquoted number are both accepted as parameters.
  EXPECT_EQ(Ids("select ID from Recs where Fam like :('ИВА%'): and MO = :(" + std::to_string(mo_) + "):"),
            (std::vector<std::string>{std::to_string(plain)}));
  // An unquoted value that is not a number, unlike the MO above, is refused.
  EXPECT_EQ(user_->Call("GET", "root", select + ":(abc):").Status, 400) << "malformed parameter";
  EXPECT_EQ(user_->Call("GET", "root", std::string("select ID from Recs\0 where 1", 28)).Status, 400) << "NUL outside";
  // A bare ? would stay unbound, so the statement is refused instead of run.
  EXPECT_EQ(user_->Call("GET", "root", "select ID from Recs where Fam = ?").Status, 400) << "unbound placeholder";
}

TEST_F(ListQueries, Iso8601BetweenIncludesADateOnlyValue) {
  const int64_t firstDay = AddCase("\"DateNapad\":\"2024-05-01\"");
  AddCase("\"DateNapad\":\"2024-04-30T23:59:59\"");
  const int64_t lastSecond = AddCase("\"DateNapad\":\"2024-05-31T23:59:59\"");
  AddCase("\"DateNapad\":\"2024-06-01\"");
  AddCase("\"DateNapad\":\"\"");
  // Traced: 2024-05-01, stored as a date alone, falls inside a range that starts at its midnight.
  // 23:59:59 on 30 April and 2024-06-01 fall outside. The last second of May equals the upper
  // bound. The empty date matches nothing. So two IDs come back, in ID order.
  EXPECT_EQ(Ids("select ID from Recs where DateNapad BETWEEN :('2024-05-01T00:00:00.000Z'): AND "
                ":('2024-05-31T23:59:59.000Z'): order by ID"),
            (std::vector<std::string>{std::to_string(firstDay), std::to_string(lastSecond)}));
  // A work mark looked up by its day's midnight finds the mark stored as a date alone.
  const int64_t mark = AddedId(user_->Call("POST", "root/Work", "{\"MO\":" + std::to_string(mo_) +
                                                                     ",\"Mark\":2,\"DateMark\":\"2024-05-01\"}"));
  EXPECT_EQ(Ids("SELECT ID,Modified,Created,MO,Mark,DateMark FROM Work WHERE MO = :(" + std::to_string(mo_) +
                "): and DateMark = :('2024-05-01T00:00:00.000Z'): LIMIT 1"),
            (std::vector<std::string>{std::to_string(mark)}));
}

TEST_F(ListQueries, TheClientsSelectsRunForAUser) {
  const int64_t mestoId = AddedId(admin_->Call("POST", "root/MestoUkusa", "{\"Name\":\"ЛЕС\"}"));
  // 2024 sits from bit 26 up and 4 from bit 22. SQLite binds + before >>, and >> and & left to
  // right, so the list's filter reads (Created >> 26) & 4095. That shifts out the 4 and leaves
  // 2024.
  const int64_t created2024 = (int64_t{2024} << 26) | (int64_t{4} << 22);
  AddCase("\"Fam\":\"ИВАНОВ\",\"Im\":\"ИВАН\",\"Ot\":\"ИВАНОВИЧ\",\"Dr\":\"2010-06-15\",\"Sex\":\"М\","
          "\"DateNapad\":\"2024-05-10T12:30:00\",\"DateObr\":\"2024-05-10\",\"ZabolKB\":\"Д\",\"LabIFAHuman\":\"Н\","
          "\"LabPCRHuman\":\"Н\",\"MestoUkusa\":" + std::to_string(mestoId) + ",\"Created\":" + std::to_string(created2024));
  AddCase("\"Fam\":\"ИВАНОВ\",\"Im\":\"ИВАН\",\"Ot\":\"ИВАНОВИЧ\",\"Dr\":\"2010-06-15\",\"Sex\":\"М\","
          "\"DateNapad\":\"2024-05-20\",\"DateObr\":\"2024-05-21\",\"ZabolKB\":\"Н\",\"MestoUkusa\":" +
          std::to_string(mestoId) + ",\"Created\":" + std::to_string(created2024));
  const std::string mo = ":(" + std::to_string(mo_) + "):";
  const std::string caseList =
      "select r.id, Fam, Im, Ot, Sex, Dr, DateNapad, DateIzvl, DateVakzin, DateImmunog, OblUkusa, (CASE WHEN "
      "ZabolKVEKlesh = \"Д\" or ZabolKBKlesh = \"Д\" or ZabolMEKlesh = \"Д\" or ZabolGAKlesh = \"Д\" THEN \"Д\" ELSE "
      "\"Н\" END) as ZabolKlesh, (CASE WHEN ZabolKVE = \"Д\" or ZabolKB = \"Д\" or ZabolME = \"Д\" or ZabolGA = \"Д\" "
      "THEN \"Д\" ELSE \"Н\" END) as Zabol, (CASE WHEN LabIFAKlesh = \"Д\" or LabPCRKlesh = \"Д\" or LabIFAHuman = "
      "\"Д\" or LabPCRHuman = \"Д\" THEN \"Д\" ELSE \"Н\" END) as Lab from recs r  WHERE r.mo = " + mo +
      " AND r.Created >> 6+6+5+5+4 & 4095  = 2024 AND Zabol      = \"Д\" ORDER BY r.id ASC";
  // Both cases are of 2024, but only the first has ZabolKB = "Д", so the Zabol alias lets exactly
  // one through.
  EXPECT_EQ(Ids(caseList).size(), 1u);

  // Whole years between Dr and DateNapad, less one if the birthday has not come yet. For
  // 2010-06-15 and 2024-05-10: 14 − 1 = 13, since 05-10 sorts before 06-15, so Children is "Д".
  const std::string age = "(strftime(\"%Y\", DateNapad) - strftime(\"%Y\", Dr)) - (strftime(\"%m-%d\", DateNapad) < "
                          "strftime(\"%m-%d\", Dr))";
  // FIOD joins the trimmed names and the birth date. The subquery keeps the FIOD values that occur
  // more than once among May cases. Both cases share one, so both rows return, the second found
  // through its date-only DateNapad.
  const std::string exportCheck =
      "select Fam, Im, Ot, Dr, Sex,  (TRIM(Fam) || TRIM(Im) || TRIM(Ot) || Dr) as FIOD, (CASE WHEN " + age +
      " < 18 THEN \"Д\" ELSE \"Н\" END)  as Children, DateNapad, m.Name as NameMestoUkusa from Recs r inner join "
      "MestoUkusa m on r.MestoUkusa = m.ID  WHERE r.mo = " + mo +
      " AND DateNapad BETWEEN :('2024-05-01T00:00:00.000Z'): AND :('2024-05-31T23:59:59.000Z'): AND  FIOD IN ( "
      "SELECT (TRIM(Fam) || TRIM(Im) || TRIM(Ot) || Dr) as FIOD from Recs  WHERE DateNapad BETWEEN "
      ":('2024-05-01T00:00:00.000Z'): AND :('2024-05-31T23:59:59.000Z'):  GROUP BY (FIOD)  HAVING COUNT(FIOD) > 1  )";
  const auto exported = user_->Call("GET", "root", exportCheck);
  ASSERT_EQ(exported.Status, 200) << exported.Body;
  const std::vector<Row> rows = ParseRows(exported.Body);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("Children"), "\"Д\"");
  EXPECT_EQ(rows[0].at("NameMestoUkusa"), "\"ЛЕС\"");

  // No Work row exists in this test, so the union's two rows come from the cases grouped by their
  // two DateObr values, 2024-05-10 and 2024-05-21.
  const std::string workList =
      "select Created, Date(r.DateMark) as DateObr, (CASE WHEN mark = 0 THEN \"ВВЕДЕНЫ ПОСЛЕ ОТЧЕТНОГО ПЕРИОДА\" WHEN "
      "mark = 1 THEN \"ВВЕДЕНЫ ПОСЛЕ ОТМЕТКИ ОБ ОТСУТСТВИИ\" WHEN mark = 2 THEN \"УКУШЕННЫЕ ОТСУТСТВУЮТ\" END) as "
      "Mark from work r WHERE r.mo = " + mo + " UNION select Created, DateObr, count(DateObr) as Mark from recs r "
      "WHERE r.mo = " + mo + " AND r.mo = " + mo + " GROUP BY DateObr Order by Created";
  const auto work = user_->Call("GET", "root", workList);
  ASSERT_EQ(work.Status, 200) << work.Body;
  EXPECT_EQ(ParseRows(work.Body).size(), 2u);
}

TEST_F(ListQueries, OnlyOneReadOnlyStatementRuns) {
  const int64_t id = AddCase("\"Fam\":\"СИДОРОВ\"");
  struct Case { const char* sql; int status; };
  const Case cases[] = {
      {"select ID from Recs; delete from Recs", 400},
      {"select ID from Recs; select 1", 400},
      {"delete from Recs", 400},
      {"update Recs set Fam = 'X'", 400},
      {"insert into MO (Name) values ('X')", 400},
      {"ATTACH DATABASE '/tmp/register-attach.db' AS x", 400},
      {"PRAGMA table_info(Recs)", 400},
      {"BEGIN", 400},
      {"select load_extension('x')", 400},
      {"select Nothing from Recs", 400},
      {"", 400},
  };
  for (const Case& c : cases) {
    const auto answer = user_->Call("GET", "root", c.sql);
    EXPECT_EQ(answer.Status, c.status) << c.sql;
    EXPECT_EQ(answer.Body, "{\r\n\"errorCode\":400,\r\n\"errorText\":\"Bad Request\"\r\n}") << c.sql;
  }
  // A trailing semicolon with only blanks after it, or a trailing line comment, still counts as
  // one statement.
  EXPECT_EQ(Ids("select ID from Recs; "), (std::vector<std::string>{std::to_string(id)})) << "a trailing semicolon";
  EXPECT_EQ(Ids("select ID, Fam from Recs -- the list\n"), (std::vector<std::string>{std::to_string(id)}));
  // The administrator is held to one statement too; the count of one that follows shows the delete
  // never ran.
  EXPECT_EQ(admin_->Call("GET", "root", "select ID from Recs; delete from Recs").Status, 400);
  EXPECT_EQ(Ids("select ID from Recs").size(), 1u);
}

TEST_F(ListQueries, UsersCannotReadTheAccountTables) {
  // A user gets 405 for the account tables, whether alone, joined or in a subquery. The same holds
  // for sqlite_master and for selects without any table.
  for (const char* sql : {"select * from AuthUser", "select count(*) from AuthUser", "select ID from AuthGroup",
                          "select r.ID from Recs r join AuthUser u on u.ID = r.MO",
                          "select ID from Recs where MO in (select MO from AuthUser)",
                          "select name from sqlite_master", "select 1", "select date('now')"}) {
    const auto answer = user_->Call("GET", "root", sql);
    EXPECT_EQ(answer.Status, 405) << sql;
  }
  // Reading an account row by its URL is refused the same way.
  EXPECT_EQ(user_->Call("GET", "root/AuthUser/1").Status, 405);
  // The administrator looks users up by name, and may select without a table.
  const auto lookup = admin_->Call("GET", "root", "SELECT ID,LogonName,MO FROM AuthUser WHERE LogonName = :('ГБ1'): LIMIT 1");
  ASSERT_EQ(lookup.Status, 200);
  EXPECT_EQ(ParseRows(lookup.Body).at(0).at("MO"), std::to_string(mo_));
  EXPECT_EQ(admin_->Call("GET", "root", "select 1 as one").Body, "[{\"one\":1}]\n");
}

class CompactListQueries : public ListQueries {
 protected:
  // Only the server's arguments differ, so SetUp and every helper are shared with ListQueries.
  CompactListQueries() : ListQueries(RunningServer::Options{"compact-admin", {"--compact"}}) {}
};

TEST_F(CompactListQueries, AnswerInTheCompactLayout) {
  const int64_t id = AddCase("\"Fam\":\"ИВАНОВ\",\"Sex\":\"М\"");
  const auto answer = user_->Call("GET", "root", "select r.id, Fam, Sex from recs r");
  // Compact layout: the field names, then every row's values in the same flat array, then the row
  // count.
  EXPECT_EQ(answer.Body, "{\"fieldCount\":3,\"values\":[\"ID\",\"Fam\",\"Sex\"," + std::to_string(id) +
                             ",\"ИВАНОВ\",\"М\"],\"rowCount\":1}\n");
}

}  // namespace
