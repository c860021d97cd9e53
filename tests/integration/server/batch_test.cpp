/*
 * Checks the batch endpoint: table-bound batches posted to root/<table>/Batch and batches over any
 * table posted to root/Batch, whose rows are written as "VERB@Table". It covers the array of
 * per-row results, the options value, chunked transactions and the refusal of malformed or
 * forbidden input. The Batches fixture logs in an admin in SetUp, and its helpers add MO rows and
 * read their names back in ID order to show which changes were kept.
 */
#include <gtest/gtest.h>

#include "server_test_support.h"

namespace {

class Batches : public ServerTest {
 protected:
  void SetUp() override { admin_ = Admin(); }
  int64_t AddMO(const std::string& name) {
    // Returns the new ID that AddedId reads from the answer; JsonText turns the name into a JSON
    // string.
    return AddedId(admin_->Call("POST", "root/MO", "{\"Name\":" + JsonText(name) + "}"));
  }
  // The names keep their JSON quotes, so callers compare against values such as "\"y\"".
  std::vector<std::string> MONames() {
    std::vector<std::string> names;
    for (const Row& row : ParseRows(admin_->Call("GET", "root", "select Name from MO order by ID").Body)) {
      names.push_back(row.at("Name"));
    }
    return names;
  }
  std::unique_ptr<ProtocolTestClient> admin_;
};

TEST_F(Batches, TableBoundBatch) {
  const int64_t changed = AddMO("A");
  const int64_t removed = AddMO("B");
  const auto answer = admin_->Call(
      "PUT", "root/MO/Batch",
      "{\"MO\":[\"automaticTransactionPerRow\",1000,\"POST\",{\"Name\":\"x\",\"Actual\":true},\"PUT\",{\"RowID\":" +
          std::to_string(changed) + ",\"Name\":\"y\"},\"DELETE\"," + std::to_string(removed) + "]}");
  ASSERT_EQ(answer.Status, 200) << answer.Body;
  // Each row gives one result: the POST gives its new ID and the PUT and DELETE give 200. If A and
  // B got IDs 1 and 2, the answer is [3,200,200].
  EXPECT_EQ(answer.Body, "[" + std::to_string(removed + 1) + ",200,200]");
  EXPECT_EQ(MONames(), (std::vector<std::string>{"\"y\"", "\"x\""}));
}

TEST_F(Batches, AnyTableBatchAndTheOkAnswer) {
  const int64_t recs = AddedId(admin_->Call("POST", "root/Recs", "{\"Fam\":\"X\"}"));
  const auto mixed = admin_->Call("POST", "root/Batch",
                                  "[\"POST@MO\",{\"Name\":\"x\"},\"DELETE@Recs\"," + std::to_string(recs) +
                                      ",\"SIMPLE@MestoUkusa\",[\"ЛЕС\"]]");
  ASSERT_EQ(mixed.Status, 200) << mixed.Body;
  // The two adds answer with their new IDs, here 1 each, and the DELETE answers 200.
  EXPECT_EQ(mixed.Body, "[1,200,1]");
  EXPECT_EQ(admin_->Call("GET", "root/Recs/" + std::to_string(recs)).Status, 404);
  EXPECT_EQ(ParseObject(admin_->Call("GET", "root/MestoUkusa/1").Body).at("Name"), "\"ЛЕС\"");

  const auto onlyChanges =
      admin_->Call("PUT", "root/Batch", "[\"PUT@MO\",{\"ID\":1,\"Region\":\"R\"},\"DELETE@Options\",77]");
  // When no row adds a record, the whole answer is just ["OK"].
  EXPECT_EQ(onlyChanges.Body, "[\"OK\"]");
}

TEST_F(Batches, FailedRowsAreReportedAndTheRestRuns) {
  AddMO("A");
  const int64_t other = AddedId(admin_->Call("POST", "root/AuthUser", "{\"LogonName\":\"B\"}"));
  const auto answer = admin_->Call(
      "PUT", "root/Batch",
      "[\"automaticTransactionPerRow\",10,\"POST@AuthUser\",{\"LogonName\":\"Admin\"},\"POST@MO\",{\"Name\":\"B\"},"
      "\"PUT@AuthUser\",{\"RowID\":" + std::to_string(other) + ",\"LogonName\":\"admin\"},"
      "\"POST@MO\",{\"ID\":1,\"Name\":\"dup\"}]");
  ASSERT_EQ(answer.Status, 200) << answer.Body;
  // Taking the rows in turn: adding a second Admin gives 0, MO B gets ID 2, renaming user B to
  // "admin" gives 304, and reusing MO ID 1 gives 0.
  EXPECT_EQ(answer.Body, "[0,2,304,0]") << "logon names are unique regardless of Latin case";
  EXPECT_EQ(MONames(), (std::vector<std::string>{"\"A\"", "\"B\""}));

  const auto replaced =
      admin_->Call("PUT", "root/Batch", "[\"options\",2,\"POST@MO\",{\"ID\":1,\"Name\":\"new A\"}]");
  EXPECT_EQ(replaced.Body, "[1]");
  const auto ignored = admin_->Call("PUT", "root/Batch", "[\"options\",1,\"POST@MO\",{\"ID\":1,\"Name\":\"C\"}]");
  EXPECT_EQ(ignored.Body, "[0]");
  EXPECT_EQ(MONames(), (std::vector<std::string>{"\"new A\"", "\"B\""}));
}

TEST_F(Batches, StopOnFailureRollsBackTheCurrentChunk) {
  const auto answer = admin_->Call(
      "PUT", "root/Batch",
      "[\"automaticTransactionPerRow\",2,\"options\",32,\"POST@MO\",{\"Name\":\"a\"},\"POST@MO\",{\"Name\":\"b\"},"
      "\"POST@MO\",{\"Name\":\"c\"},\"POST@AuthUser\",{\"LogonName\":\"Admin\"},\"POST@MO\",{\"Name\":\"d\"}]");
  EXPECT_EQ(answer.Status, 500);
  EXPECT_EQ(answer.Body.rfind("{\r\n\"errorCode\":500,\r\n\"error\":\r\n{\"msg\":\"did break", 0), 0u) << answer.Body;
  EXPECT_EQ(MONames(), (std::vector<std::string>{"\"a\"", "\"b\""}));
}

TEST_F(Batches, MalformedOrForbiddenBatchesChangeNothing) {
  AddUser(*admin_, "ГБ1", "PW");
  auto user = LoggedIn("ГБ1", "PW");
  const auto forbidden =
      user->Call("PUT", "root/Batch", "[\"POST@MO\",{\"Name\":\"x\"},\"POST@AuthUser\",{\"LogonName\":\"X\"}]");
  EXPECT_EQ(forbidden.Status, 500);
  for (const char* body : {"not json", "[\"POST@Nothing\",{}]", "[\"UPSERT@MO\",{}]", "[\"POST@MO\"]",
                           "[\"POST\",{\"Name\":\"x\"}]", "{\"MO\":[\"POST@MO\",{\"Name\":\"x\"}]}",
                           "[\"PUT@MO\",{\"Name\":\"x\"}]", "[\"DELETE@MO\",\"x\"]", "[\"POST@MO\",7]",
                           "[\"SIMPLE@MO\",[\"x\"]]", "{\"MO\":1}", "{\"Recs\":[]}"}) {
    // Only this body goes to root/MO/Batch, where its table key does not match the table in the
    // URL.
    const std::string url = std::string(body) == "{\"Recs\":[]}" ? "root/MO/Batch" : "root/Batch";
    EXPECT_EQ(admin_->Call("PUT", url, body).Status, 500) << body;
  }
  // Rows the protocol does not call malformed but the client got wrong.
  for (const char* body : {"[\"POST@MO\",{\"Bad\":1}]", "[\"POST@MO\",{\"Name\":-1e-999}]",
                           "[\"PUT@MO\",{\"RowID\":1,\"Name\":\"x\",\"Region\":1e400}]"}) {
    // Each body parses but is wrong in content: an unknown column, or a number that a double
    // cannot represent. These give 400 rather than 500.
    EXPECT_EQ(admin_->Call("PUT", "root/Batch", body).Status, 400) << body;
  }
  // ГБ1 is the only MO name left, so none of the refused batches above stored a row.
  EXPECT_EQ(MONames(), (std::vector<std::string>{"\"ГБ1\""}));
  const auto wrongVerb = admin_->Call("GET", "root/Batch", "[]");
  EXPECT_EQ(wrongVerb.Status, 400);
  EXPECT_EQ(wrongVerb.Body, "{\r\n\"errorCode\":400,\r\n\"errorText\":\"PUT/POST only\"\r\n}");
}

TEST_F(Batches, AFailedParseNamesTheTableOfTheUrl) {
  const auto answer = admin_->Call("PUT", "root/MO/Batch", "{\"MO\":[\"POST\",");
  EXPECT_EQ(answer.Status, 500);
  // The error names MO, the table in the URL, even though the body broke off before its rows.
  EXPECT_NE(answer.Body.find("did break MO BATCH process"), std::string::npos) << answer.Body;
}

}  // namespace
