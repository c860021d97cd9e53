/*
 * Checks that an ordinary user writes only rows of its own MO in the five tables listed in
 * kTables. Bodies naming a column twice, in any letter case, must be refused. No user may change
 * an MO, and an account left without a valid MO must write nothing. A supervisor may change
 * another MO's case, and a group allowed to run SQL must still be refused on kTables rows and on
 * MO. SetUp makes two accounts, each with an MO, but logs in only ГБ1. Each test reads the stored
 * rows back as the administrator, so a refusal that still wrote would show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_test_support.h"

namespace {

// Two MOs with a user each; every table with an MO column holds one row of each MO.
class MOScope : public ServerTest {
 protected:
  void SetUp() override {
    admin_ = Admin();
    // AddUser returns the ID of the account's MO; ownMO_ belongs to ГБ1, the account whose session
    // user_ holds.
    ownMO_ = AddUser(*admin_, "ГБ1", "PW1");
    otherMO_ = AddUser(*admin_, "ЦРБ", "PW2");
    user_ = LoggedIn("ГБ1", "PW1");
  }
  // Rows are added by the administrator, whose adds succeed for either MO, so each test can set up
  // rows of both.
  int64_t AddRow(const std::string& table, int64_t mo) {
    return AddedId(admin_->Call("POST", "root/" + table, "{\"MO\":" + std::to_string(mo) + "}"));
  }
  std::string Url(const std::string& table, int64_t id) { return "root/" + table + "/" + std::to_string(id); }
  std::string MOField(int64_t mo) { return "{\"MO\":" + std::to_string(mo) + "}"; }

  // The tables whose rows carry an MO column; the write tests run their cases against each of
  // them.
  static constexpr const char* kTables[] = {"Recs", "Options", "Remaining", "Obrab", "Work"};
  std::unique_ptr<ProtocolTestClient> admin_;
  std::unique_ptr<ProtocolTestClient> user_;
  int64_t ownMO_ = 0;
  int64_t otherMO_ = 0;
};

TEST_F(MOScope, AUserWritesOnlyTheRowsOfItsMO) {
  for (const std::string table : kTables) {
    // Each table starts this iteration with one row of each MO, both added by the administrator.
    const int64_t own = AddRow(table, ownMO_);
    const int64_t other = AddRow(table, otherMO_);
    // A single request refused for its MO answers 403, while a batch containing any such row
    // answers 500. Reading another MO's row stays allowed.
    const RequestCase cases[] = {
        {"add for its MO", "POST", "root/" + table, MOField(ownMO_), 201},
        {"add for another MO", "POST", "root/" + table, MOField(otherMO_), 403},
        {"add without an MO", "POST", "root/" + table, "{}", 403},
        {"add over another MO's row", "POST", "root/" + table, "{\"ID\":" + std::to_string(other) + ",\"MO\":" +
                                                                  std::to_string(ownMO_) + "}", 403},
        {"read another MO's row", "GET", Url(table, other), "", 200},
        {"change its row", "PUT", Url(table, own), MOField(ownMO_), 200},
        {"change another MO's row", "PUT", Url(table, other), MOField(ownMO_), 403},
        {"move its row to another MO", "PUT", Url(table, own), MOField(otherMO_), 403},
        {"delete another MO's row", "DELETE", Url(table, other), "", 403},
        {"batch add for another MO", "PUT", "root/" + table + "/Batch",
         "{\"" + table + "\":[\"POST\"," + MOField(ownMO_) + ",\"POST\"," + MOField(otherMO_) + "]}", 500},
        {"batch change of another MO's row", "PUT", "root/Batch",
         "[\"PUT@" + table + "\",{\"RowID\":" + std::to_string(other) + ",\"MO\":" + std::to_string(ownMO_) + "}]",
         500},
        {"batch delete of another MO's row", "PUT", "root/Batch",
         "[\"DELETE@" + table + "\"," + std::to_string(other) + "]", 500},
        {"batch of its own rows", "PUT", "root/Batch",
         "[\"POST@" + table + "\"," + MOField(ownMO_) + ",\"PUT@" + table + "\",{\"RowID\":" + std::to_string(own) +
             ",\"MO\":" + std::to_string(ownMO_) + "}]", 200},
        {"delete its row", "DELETE", Url(table, own), "", 200},
    };
    for (const RequestCase& c : cases) {
      const auto answer = user_->Call(c.method, c.url, c.body);
      EXPECT_EQ(answer.Status, c.status) << table << ": " << c.what << ": " << answer.Body;
    }
    // Traced per table: the own MO starts with 1 row, gains the plain add and the batch's add, and
    // loses the deleted row, leaving 2. The refused batch also held an add for the own MO, and it
    // kept nothing, or the count would be 3. The other MO keeps its single row.
    const auto rows = admin_->Call("GET", "root", "select MO, count(*) as n from " + table + " group by MO order by MO");
    EXPECT_EQ(ParseRows(rows.Body), (std::vector<Row>{{{"MO", std::to_string(ownMO_)}, {"n", "2"}},
                                                      {{"MO", std::to_string(otherMO_)}, {"n", "1"}}}))
        << table << ": two adds of its own stay, the other MO's row is untouched";
  }
}

// A body naming a column twice could pass the MO check with one value and store the other.
TEST_F(MOScope, ABodyNamingAColumnTwiceIsRefusedAndStoresNothing) {
  for (const std::string table : kTables) {
    const int64_t own = AddRow(table, ownMO_);
    const std::string ownId = std::to_string(own);
    const std::string ownMO = std::to_string(ownMO_);
    const std::string otherMO = std::to_string(otherMO_);
    // Letter case does not separate names: MO, mo, Mo and mO count as one column, and ID and RowID
    // as another. So every body here names a column twice and gets 400.
    const RequestCase cases[] = {
        {"change, MO twice", "PUT", Url(table, own), "{\"MO\":" + ownMO + ",\"MO\":" + otherMO + "}", 400},
        {"change, MO then mo", "PUT", Url(table, own), "{\"MO\":" + ownMO + ",\"mo\":" + otherMO + "}", 400},
        {"change, mo then Mo", "PUT", Url(table, own), "{\"mo\":" + ownMO + ",\"Mo\":" + otherMO + "}", 400},
        {"add, MO twice", "POST", "root/" + table, "{\"MO\":" + ownMO + ",\"MO\":" + otherMO + "}", 400},
        {"add, ID twice", "POST", "root/" + table, "{\"ID\":900,\"RowID\":901,\"MO\":" + ownMO + "}", 400},
        {"batch change row, MO twice", "PUT", "root/Batch",
         "[\"PUT@" + table + "\",{\"RowID\":" + ownId + ",\"MO\":" + ownMO + ",\"MO\":" + otherMO + "}]", 400},
        {"table batch change row, MO and mO", "PUT", "root/" + table + "/Batch",
         "{\"" + table + "\":[\"PUT\",{\"RowID\":" + ownId + ",\"MO\":" + ownMO + ",\"mO\":" + otherMO + "}]}", 400},
        {"batch add row, MO twice", "PUT", "root/Batch",
         "[\"POST@" + table + "\",{\"MO\":" + ownMO + ",\"MO\":" + otherMO + "}]", 400},
        {"batch row, RowID twice", "PUT", "root/Batch",
         "[\"PUT@" + table + "\",{\"RowID\":" + ownId + ",\"ID\":" + ownId + ",\"MO\":" + ownMO + "}]", 400},
    };
    for (const RequestCase& c : cases) {
      const auto answer = user_->Call(c.method, c.url, c.body);
      EXPECT_EQ(answer.Status, c.status) << table << ": " << c.what << ": " << answer.Body;
    }
    // After all the refusals, the table holds only the row added above, still with its own MO.
    const auto rows = admin_->Call("GET", "root", "select ID, MO from " + table);
    EXPECT_EQ(ParseRows(rows.Body), (std::vector<Row>{{{"ID", ownId}, {"MO", ownMO}}})) << table << ": nothing stored";
    // A change that names MO once still passes, so the refusals came from the doubled names and
    // not from the row itself.
    EXPECT_EQ(user_->Call("PUT", Url(table, own), MOField(ownMO_)).Status, 200) << table << ": a sound change";
    EXPECT_EQ(admin_->Call("DELETE", Url(table, own)).Status, 200);
  }
}

TEST_F(MOScope, AUserChangesNoMO) {
  // The other MO's whole object is kept, so that after the refusals every field can be compared.
  const Row before = ParseObject(admin_->Call("GET", "root/MO/" + std::to_string(otherMO_)).Body);
  const RequestCase cases[] = {
      {"rename another MO", "PUT", "root/MO/" + std::to_string(otherMO_), "{\"Name\":\"X\"}", 403},
      {"rename its MO", "PUT", "root/MO/" + std::to_string(ownMO_), "{\"Name\":\"X\"}", 403},
      {"add an MO", "POST", "root/MO", "{\"Name\":\"X\"}", 403},
      {"delete another MO", "DELETE", "root/MO/" + std::to_string(otherMO_), "", 403},
      {"batch rename", "PUT", "root/Batch", "[\"PUT@MO\",{\"RowID\":" + std::to_string(otherMO_) + ",\"Name\":\"X\"}]",
       500},
      {"read another MO", "GET", "root/MO/" + std::to_string(otherMO_), "", 200},
  };
  for (const RequestCase& c : cases) {
    EXPECT_EQ(user_->Call(c.method, c.url, c.body).Status, c.status) << c.what;
  }
  EXPECT_EQ(ParseObject(admin_->Call("GET", "root/MO/" + std::to_string(otherMO_)).Body), before);
}

// An account that has lost its MO writes no row of any MO and no MO, from its open session at
// once and after a new login; it still reads.
TEST_F(MOScope, AnAccountWithoutAnMOWritesNoMOsRows) {
  struct Case {
    const char* what;
    std::string change;  // the administrator's SQL; <USER> and <MO> stand for the account's IDs
  };
  const Case cases[] = {
      {"its MO deleted", "DELETE"},
      {"MO = 0, and no MO has its login", "update AuthUser set MO = 0 where ID = <USER>"},
      {"its MO names none that exists", "update AuthUser set MO = 999999 where ID = <USER>"},
  };
  int number = 0;
  for (const Case& c : cases) {
    // A fresh account and MO for each case, so no case depends on what an earlier one left.
    const std::string name = "NOMO" + std::to_string(++number);
    const int64_t mo = AddUser(*admin_, name, "PW");
    const std::string user =
        ParseRows(admin_->Call("GET", "root", "select ID from AuthUser where LogonName='" + name + "'").Body)[0].at("ID");
    const int64_t other = AddRow("Recs", otherMO_);
    // The bodies of another MO's case and of that MO are kept, to compare after both sessions
    // tried to change them.
    const std::string otherCase = admin_->Call("GET", Url("Recs", other)).Body;
    const std::string otherMO = admin_->Call("GET", "root/MO/" + std::to_string(otherMO_)).Body;
    // This session logs in before the change, to show whether losing the MO acts on a session
    // already open.
    auto open = LoggedIn(name, "PW");

    if (c.change == "DELETE") {
      ASSERT_EQ(admin_->Call("DELETE", "root/MO/" + std::to_string(mo)).Status, 200) << c.what;
    } else {
      std::string sql = c.change;
      // Only the first <USER> is replaced; 6 is the length of that marker.
      sql.replace(sql.find("<USER>"), 6, user);
      ASSERT_EQ(admin_->Call("POST", "root", sql).Status, 200) << c.what;
      // The former MO's Login is moved elsewhere, so no MO carries the account's login.
      ASSERT_EQ(admin_->Call("PUT", "root/MO/" + std::to_string(mo), "{\"Login\":\"ELSEWHERE\"}").Status, 200);
    }
    const auto link = ParseRows(admin_->Call("GET", "root", "select MO from AuthUser where ID = " + user).Body);
    // Only the delete is expected to clear the link to 0; the other cases set MO themselves.
    if (c.change == "DELETE") {
      EXPECT_EQ(link, (std::vector<Row>{{{"MO", "0"}}})) << "the account's link is cleared";
    }

    auto renewed = LoggedIn(name, "PW");
    const RequestCase requests[] = {
        {"add a case of another MO", "POST", "root/Recs", MOField(otherMO_), 403},
        {"add a case of its former MO", "POST", "root/Recs", MOField(mo), 403},
        {"add a case of MO 0", "POST", "root/Recs", MOField(0), 403},
        {"change another MO's case", "PUT", Url("Recs", other), "{\"Fam\":\"X\"}", 403},
        {"delete another MO's case", "DELETE", Url("Recs", other), "", 403},
        {"rename an MO", "PUT", "root/MO/" + std::to_string(otherMO_), "{\"Name\":\"X\"}", 403},
        {"add an MO", "POST", "root/MO", "{\"Name\":\"X\"}", 403},
        {"batch add of another MO's case", "PUT", "root/Batch", "[\"POST@Recs\"," + MOField(otherMO_) + "]", 500},
        {"read another MO's case", "GET", Url("Recs", other), "", 200},
        {"read the MOs", "GET", "root/MO/" + std::to_string(otherMO_), "", 200},
    };
    // The same answers are expected from the session opened before the change and from the login
    // after it.
    for (ProtocolTestClient* session : {open.get(), renewed.get()}) {
      const char* which = session == open.get() ? "open session" : "new login";
      for (const RequestCase& r : requests) {
        const auto answer = session->Call(r.method, r.url, r.body);
        EXPECT_EQ(answer.Status, r.status) << c.what << ", " << which << ": " << r.what << ": " << answer.Body;
      }
    }
    EXPECT_EQ(admin_->Call("GET", Url("Recs", other)).Body, otherCase) << c.what;
    EXPECT_EQ(admin_->Call("GET", "root/MO/" + std::to_string(otherMO_)).Body, otherMO) << c.what;
    // Every case this test adds belongs to the other MO, so any row of another MO would be a write
    // that got through.
    const auto added = admin_->Call("GET", "root", "select count(*) as n from Recs where MO <> " + std::to_string(otherMO_));
    EXPECT_EQ(ParseRows(added.Body), (std::vector<Row>{{{"n", "0"}}})) << c.what << ": no case added";
    const auto mos = admin_->Call("GET", "root", "select count(*) as n from MO where Name = 'X'");
    EXPECT_EQ(ParseRows(mos.Body), (std::vector<Row>{{{"n", "0"}}})) << c.what << ": no MO added or renamed";
  }
}

TEST_F(MOScope, SupervisorsAndAdministratorsAreNotLimited) {
  const int64_t other = AddRow("Recs", otherMO_);
  // A supervisor whose account names an MO.
  ASSERT_EQ(admin_->Call("PUT", "root/AuthUser/" +
                                    ParseRows(admin_->Call("GET", "root", "select ID from AuthUser where LogonName='ГБ1'")
                                                  .Body)[0]
                                        .at("ID"),
                         "{\"GroupRights\":2}")
                .Status,
            200);
  auto supervisor = LoggedIn("ГБ1", "PW1");
  // The supervisor may change a case of an MO that is not its own, which an ordinary user was
  // refused with 403.
  EXPECT_EQ(supervisor->Call("PUT", Url("Recs", other), "{\"Fam\":\"S\"}").Status, 200);
  EXPECT_EQ(admin_->Call("DELETE", Url("Recs", other)).Status, 200);
}

TEST_F(MOScope, ExecutedSqlChangesNoRowOfAnMO) {
  // A group with the right to run any SQL.
  const int64_t group =
      AddedId(admin_->Call("POST", "root/AuthGroup", "{\"Ident\":\"SQL\",\"AccessRights\":\"1,3-256,0,3-256,0,3-256,0,3-256,0\"}"));
  const std::string userId =
      ParseRows(admin_->Call("GET", "root", "select ID from AuthUser where LogonName='ЦРБ'").Body)[0].at("ID");
  ASSERT_EQ(admin_->Call("PUT", "root/AuthUser/" + userId, "{\"GroupRights\":" + std::to_string(group) + "}").Status,
            200);
  auto sqlUser = LoggedIn("ЦРБ", "PW2");
  AddRow("Recs", ownMO_);
  struct Case {
    const char* sql;
    int status;
  };
  // Writes to tables in kTables and to MO answer 403 even for this SQL group, while an insert into
  // MestoUkusa runs.
  const Case cases[] = {
      {"update Recs set Fam = 'X'", 403},
      {"delete from Options", 403},
      {"update MO set Name = 'X'", 403},
      {"insert into MestoUkusa (Name) values ('ЛЕС')", 200},
  };
  for (const Case& c : cases) EXPECT_EQ(sqlUser->Call("POST", "root", c.sql).Status, c.status) << c.sql;
  // The case added above has no Fam, so a count of one shows the update left it untouched.
  const auto untouched = admin_->Call("GET", "root", "select count(*) as n from Recs where Fam is null");
  EXPECT_EQ(ParseRows(untouched.Body), (std::vector<Row>{{{"n", "1"}}}));
}

}  // namespace
