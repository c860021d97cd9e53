/*
 * Checks that list queries, sent as GET on root, keep matching the database. Each answer must show
 * the last committed write. A session's read rights must still hold after others ran the same
 * text. Results that vary by themselves must never repeat. Thousands of distinct texts from one or
 * two accounts must all be answered. SetUp makes the administrator's client; users are added and
 * logged in through the shared ServerTest helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "server_test_support.h"

namespace {

// Repeated list queries: whatever the server keeps, a session sees what it may read, as the
// last committed write left it.
class RepeatedLists : public ServerTest {
 protected:
  void SetUp() override { admin_ = Admin(); }
  // Returns the names in ID order as this client sees them. A non-200 answer fails the test, but
  // its body is still returned, so the comparisons that follow show the error text.
  std::string Names(ProtocolTestClient& client) {
    const auto answer = client.Call("GET", "root", "select Name from MestoUkusa order by ID");
    EXPECT_EQ(answer.Status, 200) << answer.Body;
    return answer.Body;
  }
  std::unique_ptr<ProtocolTestClient> admin_;
};

TEST_F(RepeatedLists, EveryKindOfWriteShowsInTheNextAnswer) {
  AddUser(*admin_, "ГБ1", "PW");
  auto user = LoggedIn("ГБ1", "PW");
  // Row A is the target of the change and of the delete below, which address it by this ID.
  const int64_t first = AddedId(admin_->Call("POST", "root/MestoUkusa", "{\"Name\":\"A\"}"));
  struct Case {
    const char* what;
    std::string method;
    std::string url;
    std::string body;
  };
  const Case cases[] = {
      {"an add", "POST", "root/MestoUkusa", "{\"Name\":\"B\"}"},
      {"a change", "PUT", "root/MestoUkusa/" + std::to_string(first), "{\"Name\":\"C\"}"},
      {"a batch", "PUT", "root/MestoUkusa/Batch", "{\"MestoUkusa\":[\"POST\",{\"Name\":\"D\"}]}"},
      {"executed SQL", "POST", "root", "update MestoUkusa set Name = 'E' where Name = 'D'"},
      {"a delete", "DELETE", "root/MestoUkusa/" + std::to_string(first), ""},
  };
  // Each write is measured against a read made just before it. Two reads with nothing between must
  // agree. The read after the write must differ from them and must match the administrator's own
  // read.
  for (const Case& c : cases) {
    const std::string before = Names(*user);
    EXPECT_EQ(Names(*user), before) << c.what << ": a repeated query, nothing written";
    const auto written = admin_->Call(c.method, c.url, c.body);
    ASSERT_LT(written.Status, 300) << c.what << ": " << written.Body;
    EXPECT_NE(Names(*user), before) << c.what;
    EXPECT_EQ(Names(*user), Names(*admin_)) << c.what;
  }
  // Traced: A became C and was then deleted, and B stays. D was added by the batch and renamed E
  // by the SQL. So B, then E, remain in ID order.
  EXPECT_EQ(Names(*user), "[{\"Name\":\"B\"},{\"Name\":\"E\"}]\n");
}

TEST_F(RepeatedLists, ASessionThatMayNotReadATableIsRefusedAfterOthersRead) {
  const int64_t group = AddedId(
      admin_->Call("POST", "root/AuthGroup", "{\"Ident\":\"NoCases\",\"AccessRights\":\"0,3-4,6-256,0,0,0,0\"}"));
  AddUser(*admin_, "ГБ1", "PW");
  AddUser(*admin_, "ЦРБ", "PW");
  const std::string userId =
      ParseRows(admin_->Call("GET", "root", "select ID from AuthUser where LogonName='ЦРБ'").Body)[0].at("ID");
  ASSERT_EQ(admin_->Call("PUT", "root/AuthUser/" + userId, "{\"GroupRights\":" + std::to_string(group) + "}").Status,
            200);
  auto reader = LoggedIn("ГБ1", "PW");
  auto restricted = LoggedIn("ЦРБ", "PW");
  const std::string sql = "select count(*) as n from Recs";
  // The administrator runs this text first, then the ordinary reader twice, so anything kept of it
  // already exists when the restricted account asks. The refusal must still come, while a table it
  // may read still answers.
  EXPECT_EQ(admin_->Call("GET", "root", sql).Status, 200);
  EXPECT_EQ(reader->Call("GET", "root", sql).Status, 200);
  EXPECT_EQ(reader->Call("GET", "root", sql).Status, 200);
  EXPECT_EQ(restricted->Call("GET", "root", sql).Status, 405);
  EXPECT_EQ(restricted->Call("GET", "root", "select count(*) as n from MO").Status, 200);
}

TEST_F(RepeatedLists, ResultsThatChangeWithoutAWriteAreNotRepeated) {
  admin_->Call("POST", "root/MO", "{\"Name\":\"A\"}");
  const std::string sql = "select random() as r from MO";
  // random() gives a new value on each run, so two equal bodies would mean an earlier answer was
  // served again.
  EXPECT_NE(admin_->Call("GET", "root", sql).Body, admin_->Call("GET", "root", sql).Body);
}

// Distinct small lists with no write between them, far more than the kept answers' memory holds
// at the size of an answer's first buffer: by one account, then by two at once, every one is
// answered, whatever the server keeps of them.
TEST_F(RepeatedLists, ManyDistinctSmallListsNeverLockAnAccountOut) {
  constexpr int kLists = 10'000;
  AddUser(*admin_, "ГБ1", "PW");
  AddUser(*admin_, "ЦРБ", "PW");
  auto first = LoggedIn("ГБ1", "PW");
  auto second = LoggedIn("ЦРБ", "PW");
  // Lists numbered from `from` on, each its own text; the first refusal is reported.
  auto listMany = [](ProtocolTestClient& client, int from) {
    for (int i = from; i < from + kLists; ++i) {
      // The constant column i makes each of the kLists texts differ from every other.
      const auto answer = client.Call("GET", "root", "select ID, Name, " + std::to_string(i) + " as n from MO");
      if (answer.Status != 200) return "list " + std::to_string(i) + ": " + std::to_string(answer.Status) + " " + answer.Body;
    }
    return std::string();
  };
  EXPECT_EQ(listMany(*first, 0), "") << "one account";
  std::string secondRefusal;
  // The second account takes numbers 20,000 to 29,999 while the first takes 10,000 to 19,999, so
  // the threads never send the same text. secondRefusal is read only after join.
  std::thread other([&] { secondRefusal = listMany(*second, 2 * kLists); });
  EXPECT_EQ(listMany(*first, kLists), "") << "two accounts, the first";
  other.join();
  EXPECT_EQ(secondRefusal, "") << "two accounts, the second";
}

}  // namespace
