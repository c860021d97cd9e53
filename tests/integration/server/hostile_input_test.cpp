/*
 * Sends hostile input to a running server through the admin client. The input includes JSON nested
 * past kMaxJsonDepth, invalid UTF-8, NUL, integers beyond 64 bits and forced IDs out of range. It
 * also runs statements longer than the SQL time limit. Each case travels the same ways: a single
 * POST, a PUT of one row and batch rows. The tests then check the refused status and that nothing
 * was stored.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/rest/protocol/json_depth.h"
#include "server_test_support.h"

namespace {

// `levels` arrays nested in one another, holding 1.
std::string NestedArrays(int levels) { return std::string(static_cast<size_t>(levels), '[') + "1" +
                                              std::string(static_cast<size_t>(levels), ']'); }

class Nesting : public ServerTest {
 protected:
  void SetUp() override { admin_ = Admin(); }
  std::unique_ptr<ProtocolTestClient> admin_;
};

TEST_F(Nesting, BodiesAndBatchRowsAreRefusedBeyondTheBound) {
  const int64_t row = AddedId(admin_->Call("POST", "root/Options", "{\"MO\":0,\"Name\":\"x\"}"));
  ASSERT_NE(row, 0);
  struct Case {
    const char* where;
    // Counts every level, including the objects and arrays that wrap the nested arrays.
    int depth;  // of the whole JSON text
    int status;
  };
  const Case cases[] = {
      {"POST", kMaxJsonDepth, 201},       {"POST", kMaxJsonDepth + 1, 400},       {"POST", 80'000, 400},
      {"PUT", kMaxJsonDepth, 200},        {"PUT", kMaxJsonDepth + 1, 400},        {"PUT", 80'000, 400},
      {"batch row", kMaxJsonDepth, 200},  {"batch row", kMaxJsonDepth + 1, 400},  {"batch row", 80'000, 400},
  };
  for (const Case& c : cases) {
    const std::string where = c.where;
    ProtocolTestClient::Answer answer;
    if (where == "POST") {
      // {"Value":[...]}: the record object holds the arrays.
      answer = admin_->Call("POST", "root/Options", "{\"MO\":0,\"Value\":" + NestedArrays(c.depth - 1) + "}");
    } else if (where == "PUT") {
      answer = admin_->Call("PUT", "root/Options/" + std::to_string(row), "{\"Value\":" + NestedArrays(c.depth - 1) + "}");
    } else {
      // {"Options":["POST",{"Value":[...]}]}: object, array and record above the arrays.
      answer = admin_->Call("PUT", "root/Options/Batch",
                            "{\"Options\":[\"POST\",{\"MO\":0,\"Value\":" + NestedArrays(c.depth - 3) + "}]}");
    }
    // An added row answers 201, while a PUT or a batch answers 200.
    EXPECT_EQ(answer.Status, c.status) << where << " at depth " << c.depth << ": " << answer.Body.substr(0, 200);
  }
  EXPECT_EQ(admin_->Call("GET", "root/Options/" + std::to_string(row)).Status, 200) << "the server still answers";
  const auto stored = admin_->Call("GET", "root", "select count(*) as n from Options where Value like '[[[%'");
  // Three values reach the table: the POST's new row, the PUT onto `row` and the batch's new row.
  // Every deeper case is refused, even at 80,000 levels.
  EXPECT_EQ(ParseRows(stored.Body), (std::vector<Row>{{{"n", "3"}}})) << "the values at the bound were kept";
}

class HostileValues : public ServerTest {};

// Texts that are no UTF-8 or hold NUL, whole numbers beyond 64 bits and forced IDs below 1: each
// is refused wherever a record travels, nothing is stored, and the lists stay JSON.
TEST_F(HostileValues, AreRefusedInBodiesAndBatchRows) {
  auto admin = Admin();
  const int64_t row = AddedId(admin->Call("POST", "root/Options", "{\"MO\":0,\"Name\":\"kept\"}"));
  ASSERT_NE(row, 0);
  struct Case {
    const char* what;
    std::string member;  // "Name":... as sent
  };
  const Case cases[] = {
      {"bytes FF FE", "\"Name\":\"a\xFF\xFE\""},
      {"overlong C0 AF", "\"Name\":\"\xC0\xAF\""},
      {"overlong E0 80 AF", "\"Name\":\"\xE0\x80\xAF\""},
      {"an encoded surrogate", "\"Name\":\"\xED\xA0\x80\""},
      {"a cut sequence", "\"Name\":\"\xD0\""},
      {"an escaped NUL", "\"Name\":\"a\\u0000b\""},
      {"a lone escaped surrogate", "\"Name\":\"\\udc00\""},
      {"2^63", "\"MO\":9223372036854775808"},
      {"-2^63 - 1", "\"MO\":-9223372036854775809"},
      {"2^64", "\"MO\":18446744073709551616"},
  };
  for (const Case& c : cases) {
    const std::string record = "{" + c.member + "}";
    // Each bad member is sent four ways: as a new record, as a PUT of the existing row, and as a
    // POST and a PUT inside a batch.
    const std::pair<std::string, ProtocolTestClient::Answer> answers[] = {
        {"POST", admin->Call("POST", "root/Options", record)},
        {"PUT", admin->Call("PUT", "root/Options/" + std::to_string(row), record)},
        {"batch POST", admin->Call("PUT", "root/Batch", "[\"POST@Options\"," + record + "]")},
        {"batch PUT", admin->Call("PUT", "root/Options/Batch", "{\"Options\":[\"PUT\",{\"RowID\":" +
                                                               std::to_string(row) + "," + c.member + "}]}")},
    };
    for (const auto& [where, answer] : answers) EXPECT_EQ(answer.Status, 400) << c.what << ", " << where << ": " << answer.Body;
  }
  // Forced IDs of 0 and -5 are refused, both as a single record and as a batch row.
  for (const char* id : {"0", "-5"}) {
    EXPECT_EQ(admin->Call("POST", "root/Options", std::string("{\"ID\":") + id + ",\"Name\":\"x\"}").Status, 400) << id;
    EXPECT_EQ(admin->Call("PUT", "root/Batch", std::string("[\"POST@Options\",{\"RowID\":") + id + "}]").Status, 400) << id;
  }
  const auto stored = admin->Call("GET", "root", "select ID, MO, Name from Options");
  // Only the first row remains, still holding its Name "kept". Values come back as JSON text, so
  // Name carries its quotes.
  EXPECT_EQ(ParseRows(stored.Body), (std::vector<Row>{{{"ID", std::to_string(row)}, {"MO", "0"}, {"Name", "\"kept\""}}}))
      << "nothing stored, nothing changed";
  // The valid edges are accepted: MO at 2^63 - 1, an escaped control character and an escaped
  // surrogate pair.
  EXPECT_EQ(admin->Call("POST", "root/Options", "{\"MO\":9223372036854775807,\"Name\":\"Д\\u0001\\ud83d\\ude00\"}").Status,
            201) << "the bounds themselves are stored";
}

class ForcedIds : public ServerTest {};

TEST_F(ForcedIds, IdsFrom2To53AreRefusedAndTheTableKeepsTakingAdds) {
  auto admin = Admin();
  struct Case {
    const char* id;
    int status;
  };
  const Case cases[] = {
      {"9007199254740991", 201},     // 2^53 - 1
      {"9007199254740992", 400},     // 2^53
      {"9223372036854775807", 400},  // 2^63 - 1
  };
  for (const Case& c : cases) {
    const std::string id = c.id;
    const auto single = admin->Call("POST", "root/MestoUkusa", "{\"ID\":" + id + ",\"Name\":\"x\"}");
    EXPECT_EQ(single.Status, c.status) << id;
    const auto batch = admin->Call("PUT", "root/MestoUkusa/Batch",
                                   "{\"MestoUkusa\":[\"options\",2,\"POST\",{\"ID\":" + id + ",\"Name\":\"y\"}]}");
    // A batch that succeeds answers 200, not 201.
    EXPECT_EQ(batch.Status, c.status == 201 ? 200 : 400) << id << ": " << batch.Body;
    // A plain add after each forced ID must still succeed.
    const auto next = admin->Call("POST", "root/MestoUkusa", "{\"Name\":\"next\"}");
    EXPECT_EQ(next.Status, 201) << "an add after the forced ID " << id;
  }
}

// A forced ID of a user outside the groups Admin and Supervisor stays at or below the highest ID
// the table has held, so that every MO's new rows are numbered where they were.
TEST_F(ForcedIds, AUserNeverMovesWhereNewRowsAreNumbered) {
  auto admin = Admin();
  const std::string mo = std::to_string(AddUser(*admin, "U", "PW"));
  auto user = LoggedIn("U", "PW");
  const std::string ofMO = "{\"MO\":" + mo + "}";
  AddedId(admin->Call("POST", "root/Recs", ofMO));
  // `gap` is the middle of three rows and is deleted below. That leaves a free ID under the
  // highest one, `last`.
  const std::string gap = std::to_string(AddedId(admin->Call("POST", "root/Recs", ofMO)));
  const int64_t last = AddedId(admin->Call("POST", "root/Recs", ofMO));
  ASSERT_EQ(admin->Call("DELETE", "root/Recs/" + gap).Status, 200);
  const std::string own = ",\"MO\":" + mo + "}";
  // For this user, IDs above the highest already held are refused with 403. This holds in Recs, in
  // a batch, and in MestoUkusa, which has no MO. 2^53 is still refused with 400.
  const RequestCase cases[] = {
      {"2^53 - 1", "POST", "root/Recs", "{\"ID\":9007199254740991" + own, 403},
      {"the highest ID + 1", "POST", "root/Recs", "{\"ID\":" + std::to_string(last + 1) + own, 403},
      {"2^53 - 1 in a batch", "PUT", "root/Batch", "[\"POST@Recs\",{\"ID\":9007199254740991" + own + "]", 403},
      {"2^53 - 1 in a table of no MO", "POST", "root/MestoUkusa", "{\"ID\":9007199254740991,\"Name\":\"x\"}", 403},
      {"2^53", "POST", "root/Recs", "{\"ID\":9007199254740992" + own, 400},
      {"a free ID below the highest", "POST", "root/Recs", "{\"ID\":" + gap + own, 201},
  };
  for (const RequestCase& c : cases) {
    const auto answer = user->Call(c.method, c.url, c.body);
    EXPECT_EQ(answer.Status, c.status) << c.what << ": " << answer.Body;
  }
  // None of the user's requests raised the numbering, so the next add follows `last`. This
  // includes the 201 into the gap, which lies below `last`.
  EXPECT_EQ(AddedId(admin->Call("POST", "root/Recs", ofMO)), last + 1) << "the next case of any MO";
  // The user's forced ID in MestoUkusa was refused, so the table's first add is numbered 1.
  EXPECT_EQ(AddedId(admin->Call("POST", "root/MestoUkusa", "{\"Name\":\"first\"}")), 1);
}

class SqlTimeBudget : public ServerTest {
 protected:
  // The demo data gives the cross join its rows, and statements are limited to one second of work.
  SqlTimeBudget() : ServerTest(RunningServer::Options{"test-admin-password", {"--seed-demo", "--sql-time-limit", "1"}}) {}
};

// Far more rows than one second of work: every combination of four cases of the demo.
constexpr const char* kCrossJoin = "Recs a, Recs b, Recs c, Recs d";

TEST_F(SqlTimeBudget, ALongStatementIsInterruptedWhileOthersAreServed) {
  struct Case {
    const char* what;
    const char* method;
    std::string sql;
    int status;
  };
  const Case cases[] = {
      {"a list query", "GET", std::string("select count(*) as n from ") + kCrossJoin, 408},
      {"an executed statement", "POST",
       std::string("insert into MestoUkusa (Name) select 'joined' from ") + kCrossJoin, 408},
  };
  for (const Case& c : cases) {
    auto admin = Admin();
    auto other = Admin();
    std::atomic<bool> longSent{false};
    std::atomic<bool> longDone{false};
    int longStatus = 0;
    // The long request runs on its own thread. Meanwhile a second admin client keeps sending short
    // queries.
    std::thread longRequest([&] {
      longSent = true;
      longStatus = admin->Call(c.method, "root", c.sql).Status;
      longDone = true;
    });
    while (!longSent) std::this_thread::yield();
    // Others are answered while the long statement runs.
    int answeredMeanwhile = 0;
    for (int i = 0; i < 10'000 && !longDone; ++i) {
      // A short answer counts only if it arrived before the long request finished. That is why
      // longDone is checked again after the call.
      if (other->Call("GET", "root", "select count(*) as n from MO").Status == 200 && !longDone) ++answeredMeanwhile;
    }
    longRequest.join();
    // An interrupted statement is answered 408.
    EXPECT_EQ(longStatus, c.status) << c.what;
    EXPECT_GT(answeredMeanwhile, 0) << c.what;
  }
  auto admin = Admin();
  const auto inserted = admin->Call("GET", "root", "select count(*) as n from MestoUkusa where Name = 'joined'");
  // No row of the interrupted insert remains.
  EXPECT_EQ(ParseRows(inserted.Body), (std::vector<Row>{{{"n", "0"}}})) << "the interrupted insert was undone";
}

}  // namespace
