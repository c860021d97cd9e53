/*
 * Checks the server's record REST calls, made by a client logged in as administrator, against
 * exact statuses, bodies and headers. Tests add the rows they need through the API and read them
 * back with ParseObject or ParseRows, which give each member as its JSON text, so strings are
 * expected with their quotes.
 */
#include <gtest/gtest.h>

#include "platform/rest/protocol/authentication.h"
#include "server_test_support.h"

namespace {

class Records : public ServerTest {
 protected:
  // Each test starts with its own administrator session, made before its body runs.
  void SetUp() override { admin_ = Admin(); }
  std::unique_ptr<ProtocolTestClient> admin_;
};

TEST_F(Records, AddGetUpdateDelete) {
  const auto added = admin_->Call("POST", "root/mo", "{\"Name\":\"ГБ №1\",\"Login\":\"ГБ1\",\"Actual\":true}");
  ASSERT_EQ(added.Status, 201) << added.Body;
  // A created record answers 201 with an empty body; later calls spell the table MO and still find
  // it, so the table name in the path does not depend on case.
  EXPECT_EQ(added.Body, "");
  const int64_t id = AddedId(added);
  EXPECT_EQ(added.Header("Location"), "mo/" + std::to_string(id)) << "relative, with the table as requested";

  const auto read = admin_->Call("GET", "root/MO/" + std::to_string(id));
  ASSERT_EQ(read.Status, 200);
  // The columns never set come back as null, and the boolean true as 1.
  EXPECT_EQ(read.Body, "{\"ID\":" + std::to_string(id) +
                           ",\"Name\":\"ГБ №1\",\"FullName\":null,\"Address\":null,\"Region\":null,\"Login\":\"ГБ1\","
                           "\"Actual\":1}");

  // PUT changes only the fields it names; Name keeps its value, as the next checks show.
  EXPECT_EQ(admin_->Call("PUT", "root/MO/" + std::to_string(id), "{\"Region\":\"СЕВЕРНЫЙ\",\"Actual\":false}").Status,
            200);
  const Row changed = ParseObject(admin_->Call("GET", "root/MO/" + std::to_string(id)).Body);
  EXPECT_EQ(changed.at("Region"), "\"СЕВЕРНЫЙ\"");
  EXPECT_EQ(changed.at("Actual"), "0");
  EXPECT_EQ(changed.at("Name"), "\"ГБ №1\"");
  EXPECT_EQ(admin_->Call("PUT", "root/MO/" + std::to_string(id), "").Status, 200) << "nothing to change";

  EXPECT_EQ(admin_->Call("DELETE", "root/MO/" + std::to_string(id)).Status, 200);
  const auto missing = admin_->Call("GET", "root/MO/" + std::to_string(id));
  EXPECT_EQ(missing.Status, 404);
  // Errors come back as a small JSON object with CRLF line breaks, the same shape for 400 and 403
  // below.
  EXPECT_EQ(missing.Body, "{\r\n\"errorCode\":404,\r\n\"errorText\":\"Not Found\"\r\n}");
  EXPECT_EQ(admin_->Call("PUT", "root/MO/999", "{\"Name\":\"X\"}").Status, 200) << "a missing ID";
  EXPECT_EQ(admin_->Call("DELETE", "root/MO/999").Status, 200) << "a missing ID";
}

TEST_F(Records, ValuesAreStoredByTheirJsonType) {
  const int64_t id = AddedId(admin_->Call(
      "POST", "root/Recs",
      "{\"Fam\":\"ИВАНОВ\",\"MO\":3,\"Children\":{\"a\":[1,2]},\"DateNapad\":\"\xEF\xBF\xB1" "2024-05-01T10:00:00\","
      "\"MestoUkusa\":2.5,\"Comment\":null,\"Modified\":135832315166,\"LabIFAKlesh\":true}"));
  ASSERT_GT(id, 0);
  // The object in Children is stored as its JSON text and read back as a string; the date comes
  // back without the bytes that lead it; 2.5, null and the large integer come back as sent.
  const Row stored = ParseObject(admin_->Call("GET", "root/Recs/" + std::to_string(id)).Body);
  EXPECT_EQ(stored.at("Children"), "\"{\\\"a\\\":[1,2]}\"");
  EXPECT_EQ(stored.at("DateNapad"), "\"2024-05-01T10:00:00\"");
  EXPECT_EQ(stored.at("MestoUkusa"), "2.5");
  EXPECT_EQ(stored.at("Comment"), "null");
  EXPECT_EQ(stored.at("Modified"), "135832315166");
  EXPECT_EQ(stored.at("LabIFAKlesh"), "\"1\"") << "a number stored in a text column becomes text";
  EXPECT_EQ(stored.count("Data"), 0u);
}

TEST_F(Records, MalformedRecordsAreRefused) {
  // Each body is refused with 400: an unknown field, JSON cut short, an array, a bare string, a
  // value with leading bytes the server does not accept, and a non-numeric ID.
  for (const char* body : {"{\"Nothing\":1}", "{\"Name\":\"x\"", "[1,2]", "\"x\"", "{\"Name\":\"\xEF\xBF\xB0!!\"}",
                           "{\"ID\":\"x\",\"Name\":\"a\"}"}) {
    const auto answer = admin_->Call("POST", "root/MO", body);
    EXPECT_EQ(answer.Status, 400) << body;
    EXPECT_EQ(answer.Body, "{\r\n\"errorCode\":400,\r\n\"errorText\":\"Bad Request\"\r\n}");
  }
  EXPECT_EQ(admin_->Call("PUT", "root/MO/1", "{\"Name\":1,\"Nothing\":2}").Status, 400);
  EXPECT_EQ(admin_->Call("GET", "root/MO").Status, 400);
  EXPECT_EQ(admin_->Call("PATCH", "root/MO/1", "{}").Status, 400);
}

TEST_F(Records, AForcedIdThatExistsIsAnError) {
  const auto first = admin_->Call("POST", "root/Options", "{\"ID\":500,\"MO\":0,\"Name\":\"a\",\"Value\":\"1\"}");
  EXPECT_EQ(AddedId(first), 500);
  // The second add forces ID 500 through RowID; it is refused and the first row's Name stays.
  const auto again = admin_->Call("POST", "root/Options", "{\"RowID\":500,\"MO\":0,\"Name\":\"b\",\"Value\":\"2\"}");
  EXPECT_EQ(again.Status, 400);
  EXPECT_EQ(ParseObject(admin_->Call("GET", "root/Options/500").Body).at("Name"), "\"a\"");
}

TEST_F(Records, RightsOfAUser) {
  AddUser(*admin_, "ЛЕСНАЯ", "PW");
  auto user = LoggedIn("ЛЕСНАЯ", "PW");
  // A plain user may not read account or group rows (405) nor write them (403).
  EXPECT_EQ(user->Call("GET", "root/AuthUser/1").Status, 405);
  EXPECT_EQ(user->Call("GET", "root/AuthGroup/3").Status, 405);
  EXPECT_EQ(user->Call("POST", "root/AuthUser", "{\"LogonName\":\"X\",\"GroupRights\":1}").Status, 403);
  EXPECT_EQ(user->Call("PUT", "root/AuthUser/1", "{\"PasswordHashHexa\":\"00\"}").Status, 403);
  EXPECT_EQ(user->Call("PUT", "root/AuthGroup/3", "{\"AccessRights\":\"47,1-256,0,1-256,0,1-256,0,1-256,0\"}").Status,
            403);
  EXPECT_EQ(user->Call("DELETE", "root/AuthUser/1").Status, 403);
  const auto denied = user->Call("DELETE", "root/AuthGroup/1");
  EXPECT_EQ(denied.Body, "{\r\n\"errorCode\":403,\r\n\"errorText\":\"Forbidden\"\r\n}");
  EXPECT_EQ(admin_->Login("Admin", server_.AdminPassword()).Status, 200) << "the administrator is untouched";
  EXPECT_EQ(user->Call("GET", "root/MO/1").Status, 200);
}

TEST_F(Records, BlobFieldsAndTheBlobNameOfCases) {
  const int64_t user = AddedId(admin_->Call("POST", "root/AuthUser",
                                            "{\"LogonName\":\"B\",\"Data\":\"\xEF\xBF\xB0" "AQID\",\"GroupRights\":3}"));
  // A field name after the ID reads the raw blob bytes as octet-stream.
  const auto blob = admin_->Call("GET", "root/AuthUser/" + std::to_string(user) + "/Data");
  EXPECT_EQ(blob.Status, 200);
  EXPECT_EQ(blob.Header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(blob.Body, "\x01\x02\x03");
  EXPECT_EQ(admin_->Call("PUT", "root/AuthUser/" + std::to_string(user) + "/Data", std::string("\x00\xff", 2)).Status, 200);
  EXPECT_EQ(admin_->Call("GET", "root/AuthUser/Data/" + std::to_string(user)).Body, std::string("\x00\xff", 2));
  // Naming a column that is not a blob, or no column at all, is refused.
  EXPECT_EQ(admin_->Call("GET", "root/AuthUser/" + std::to_string(user) + "/LogonName").Status, 400);
  EXPECT_EQ(admin_->Call("PUT", "root/AuthUser/" + std::to_string(user) + "/Nothing", "x").Status, 400);

  const int64_t recs = AddedId(admin_->Call("POST", "root/Recs", "{\"Fam\":\"X\"}"));
  // Reading Recs through /blob is refused, but DELETE with /blob still acts on the case itself.
  EXPECT_EQ(admin_->Call("GET", "root/Recs/" + std::to_string(recs) + "/blob").Status, 400);
  EXPECT_EQ(admin_->Call("DELETE", "root/Recs/" + std::to_string(recs) + "/blob").Status, 200);
  EXPECT_EQ(admin_->Call("GET", "root/Recs/" + std::to_string(recs)).Status, 404) << "DELETE removed the case";
  EXPECT_EQ(admin_->Call("DELETE", "root/Recs/" + std::to_string(recs)).Status, 200);
}

TEST_F(Records, DeletingAnMOClearsItsUsersReference) {
  const int64_t mo = AddUser(*admin_, "ЗАРЕЧНАЯ", "PW");
  // GET on root with an SQL body returns rows; the user's MO is the one AddUser returned.
  const auto before = admin_->Call("GET", "root", "select MO from AuthUser where LogonName = :('ЗАРЕЧНАЯ'):");
  EXPECT_EQ(ParseRows(before.Body).at(0).at("MO"), std::to_string(mo));
  EXPECT_EQ(admin_->Call("DELETE", "root/MO/" + std::to_string(mo)).Status, 200);
  const auto after = admin_->Call("GET", "root", "select MO from AuthUser where LogonName = :('ЗАРЕЧНАЯ'):");
  // Deleting the MO set the user's reference to 0 rather than leaving the old ID.
  EXPECT_EQ(ParseRows(after.Body).at(0).at("MO"), "0");
}

TEST_F(Records, InternalStateCountsWrites) {
  const auto first = admin_->Call("POST", "root/MO", "{\"Name\":\"A\"}");
  const int before = std::stoi(first.Header("Server-InternalState"));
  admin_->Call("POST", "root/MO", "{\"Name\":\"B\"}");
  // The header on the GET is one above the first POST's, after one more write.
  const auto read = admin_->Call("GET", "root/MO/1");
  EXPECT_EQ(std::stoi(read.Header("Server-InternalState")), before + 1);
}

// The user account as the user import writes it, with the register's own columns.
TEST_F(Records, ImportedUsersCanLogIn) {
  // The account is written with PasswordHashHexa of KIDS, so logging in with KIDS checks the hash
  // the import stored.
  const auto answer = admin_->Call(
      "PUT", "root/Batch",
      "[\"automaticTransactionPerRow\",1000,\"POST@AuthUser\",{\"LogonName\":\"ДП2\",\"DisplayName\":\"ДП №2\","
      "\"PasswordHashHexa\":\"" + protocol::PasswordHashHexa("KIDS") + "\",\"GroupRights\":3,\"MO\":4,\"Role\":1,"
      "\"MOReadOnly\":0,\"DateB\":\"2014-01-01\",\"DateE\":\"\"}]");
  ASSERT_EQ(answer.Status, 200) << answer.Body;
  auto user = NewClient();
  const auto login = user->Login("ДП2", "KIDS");
  ASSERT_EQ(login.Status, 200);
  // The login answer reports GroupRights as logongroup, and a timeout of 60.
  EXPECT_EQ(ParseObject(login.Body).at("logongroup"), "3");
  EXPECT_EQ(ParseObject(login.Body).at("timeout"), "60");
  EXPECT_EQ(user->Login("дп2", "KIDS").Status, 403) << "Cyrillic names keep their case";
}

}  // namespace
