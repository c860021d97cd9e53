/*
 * Checks what the server accepts as a request body and what text it sends back. It tests bytes
 * that follow a JSON value, keeps every answer valid UTF-8 while leaving stored bytes unchanged,
 * and tests how the ISO8601 collation orders rows. The tests inspect stored data by sending SQL in
 * the body of GET root as the admin.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "server_test_support.h"
#include "utf8_text.h"

namespace {

class BodyAndAnswerTexts : public ServerTest {};

// Nothing but blanks may follow the JSON value of a body, and no NUL byte may stand anywhere in
// it: what follows would be ignored.
TEST_F(BodyAndAnswerTexts, ANulOrTextAfterTheValueIsRefused) {
  auto admin = Admin();
  // One row is added before the cases so that the PUT case has a record to change.
  const std::string row = std::to_string(AddedId(admin->Call("POST", "root/Options", "{\"MO\":0,\"Name\":\"kept\"}")));
  struct Case {
    const char* what;
    std::string after;  // the record
    bool accepted;
  };
  const Case cases[] = {
      {"blanks", " \r\n\t", true},
      {"a NUL and a record", std::string("\0{\"Name\":\"hidden\"}", 19), false},
      {"a NUL", std::string(1, '\0'), false},
      {"a record", "{\"Name\":\"hidden\"}", false},
      {"a letter", "x", false},
  };
  for (const Case& c : cases) {
    const std::string record = "{\"MO\":0,\"Name\":\"added\"}";
    // Each case is tried three ways: as a new record, as a change and as a batch row.
    const std::pair<std::string, ProtocolTestClient::Answer> answers[] = {
        {"POST", admin->Call("POST", "root/Options", record + c.after)},
        {"PUT", admin->Call("PUT", "root/Options/" + row, "{\"Name\":\"changed\"}" + c.after)},
        {"batch", admin->Call("PUT", "root/Batch", "[\"POST@Options\"," + record + "]" + c.after)},
    };
    for (const auto& [where, answer] : answers) {
      if (c.accepted) {
        EXPECT_EQ(answer.Status / 100, 2) << c.what << ", " << where << ": " << answer.Body;
      } else {
        EXPECT_EQ(answer.Status, 400) << c.what << ", " << where << ": " << answer.Body;
      }
    }
    if (c.accepted) {
      // The accepted PUT renamed the row, so its name is set back to kept before the next case.
      ASSERT_EQ(admin->Call("PUT", "root/Options/" + row, "{\"Name\":\"kept\"}").Status, 200);
    }
  }
  const auto stored = admin->Call("GET", "root", "select Name, count(*) as n from Options group by Name order by Name");
  // Only the blanks case stored rows: its POST and batch give added twice, and the restored first
  // row gives kept once.
  EXPECT_EQ(ParseRows(stored.Body), (std::vector<Row>{{{"Name", "\"added\""}, {"n", "2"}}, {{"Name", "\"kept\""}, {"n", "1"}}}))
      << "only the bodies followed by blanks were stored";
}

// Every answer is UTF-8: texts stored before, or by the administrator's SQL, that are not are
// sent with U+FFFD in place of each ill-formed part, and SQL texts that are not are refused.
TEST_F(BodyAndAnswerTexts, EveryAnswerIsUtf8) {
  auto admin = Admin();
  // The stored text is A, the byte 0xFF and B; 0xFF can never appear in well-formed UTF-8.
  ASSERT_EQ(admin->Call("POST", "root", "INSERT INTO MestoUkusa (Name) VALUES (CAST(x'41ff42' AS TEXT))").Status, 200);
  AddUser(*admin, "U", "PW");
  auto user = LoggedIn("U", "PW");
  const auto list = user->Call("GET", "root", "select ID, Name from MestoUkusa");
  ASSERT_EQ(list.Status, 200);
  const auto rows = ParseRows(list.Body);
  ASSERT_EQ(rows.size(), 1u) << list.Body;
  // The bad byte is sent as EF BF BD, the UTF-8 encoding of U+FFFD.
  EXPECT_EQ(rows[0].at("Name"), "\"A\xEF\xBF\xBD" "B\"");
  struct Case {
    const char* what;
    ProtocolTestClient& client;
    std::string method;
    std::string url;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"the stored text in a list", *user, "GET", "root", "select Name from MestoUkusa", 200},
      {"the stored text in a record", *user, "GET", "root/MestoUkusa/" + rows[0].at("ID"), "", 200},
      {"a column alias", *admin, "GET", "root", "select 360 as \"\xBF\"", 400},
      {"a literal of a list", *user, "GET", "root", "select ID from MestoUkusa where Name = 'A\xFF" "B'", 400},
      {"an inline parameter", *user, "GET", "root", "select ID from MestoUkusa where Name = :('\xC0\xAF'):", 400},
      {"SQL in the URL", *admin, "GET", "root?sql=select+360+as+%BF", "", 400},
      {"an executed statement", *admin, "POST", "root", "UPDATE MestoUkusa SET Name='\xED\xA0\x80'", 400},
  };
  for (const Case& c : cases) {
    const auto answer = c.client.Call(c.method, c.url, c.body);
    EXPECT_EQ(answer.Status, c.status) << c.what << ": " << answer.Body;
    // Error answers must be valid UTF-8 too, even when they quote the refused SQL.
    EXPECT_TRUE(IsValidUtf8(answer.Body)) << c.what << ": " << answer.Body;
  }
  EXPECT_EQ(ParseRows(admin->Call("GET", "root", "select hex(Name) as h from MestoUkusa").Body),
            (std::vector<Row>{{{"h", "\"41FF42\""}}}))
      << "the stored bytes stay as they are";
}

// The ISO8601 collation orders every list the same way whatever order its rows come in: the
// empty text, then the dates in time order, then the other texts.
TEST_F(BodyAndAnswerTexts, Iso8601OrderDoesNotDependOnTheRowsOrder) {
  auto admin = Admin();
  std::vector<std::string> values = {"2020-01-01", "2020-13-45", "T10:00:00", ""};
  // Sorting first lets next_permutation visit all 24 orders of the four values before it returns
  // false.
  std::sort(values.begin(), values.end());
  do {
    std::string sql = "select column1 as D from (values ";
    // Builds the list ('a'),('b'),... from the current order.
    for (size_t i = 0; i < values.size(); ++i) sql += (i > 0 ? "),('" : "('") + values[i] + "'";
    const auto answer = admin->Call("GET", "root", sql + ")) order by D collate ISO8601");
    ASSERT_EQ(answer.Status, 200) << answer.Body;
    // By the expected list, a bare time sorts before the date and the impossible 2020-13-45 after
    // it.
    EXPECT_EQ(ParseRows(answer.Body), (std::vector<Row>{{{"D", "\"\""}},
                                                        {{"D", "\"T10:00:00\""}},
                                                        {{"D", "\"2020-01-01\""}},
                                                        {{"D", "\"2020-13-45\""}}}))
        << sql;
  } while (std::next_permutation(values.begin(), values.end()));
}

}  // namespace
