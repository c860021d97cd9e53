/*
 * Helpers shared by the integration tests: parsing list and object answers into rows of JSON
 * texts, building request texts, and setting up accounts either through an administrator's client
 * or straight in a database. ParseRows and ParseObject record a malformed answer as a test failure
 * and return what they have, so the test goes on and fails on the content. The ServerTest members
 * bind the free helpers to the fixture's own server.
 */
#include "server_test_support.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/rest/protocol/authentication.h"

namespace {

// Compact JSON text of any value, so a string cell keeps its quotes and escapes.
std::string ToText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

std::vector<Row> ParseRows(const std::string& body) {
  rapidjson::Document document;
  document.Parse(body.c_str(), body.size());
  std::vector<Row> rows;
  if (document.HasParseError()) {
    ADD_FAILURE() << "not JSON: " << body;
    return rows;
  }
  // The array layout: one object per row, with member names as keys.
  if (document.IsArray()) {
    for (const auto& item : document.GetArray()) {
      Row row;
      for (const auto& member : item.GetObject()) row[member.name.GetString()] = ToText(member.value);
      rows.push_back(row);
    }
    return rows;
  }
  if (!document.IsObject() || !document.HasMember("fieldCount") || !document.HasMember("values")) {
    ADD_FAILURE() << "no list: " << body;
    return rows;
  }
  // The other layout: `values` holds the fieldCount field names first, then the cells row after
  // row; with fieldCount 2 and values ["ID","Name",1,"a",2,"b"], the rows are {ID:1, Name:"a"} and
  // {ID:2, Name:"b"}.
  const int fields = document["fieldCount"].GetInt();
  const auto& values = document["values"];
  // i starts past the names, and each inner loop takes one row's cells, advancing i once per
  // field.
  for (rapidjson::SizeType i = static_cast<rapidjson::SizeType>(fields); i < values.Size();) {
    Row row;
    for (int field = 0; field < fields; ++field, ++i) {
      row[values[static_cast<rapidjson::SizeType>(field)].GetString()] = ToText(values[i]);
    }
    rows.push_back(row);
  }
  // rowCount must agree with the number of rows found.
  EXPECT_EQ(document["rowCount"].GetInt(), static_cast<int>(rows.size()));
  return rows;
}

Row ParseObject(const std::string& body) {
  rapidjson::Document document;
  document.Parse(body.c_str(), body.size());
  Row row;
  if (document.HasParseError() || !document.IsObject()) {
    ADD_FAILURE() << "not a JSON object: " << body;
    return row;
  }
  for (const auto& member : document.GetObject()) row[member.name.GetString()] = ToText(member.value);
  return row;
}

std::string RowsOfHex(int rows, int hexBytes) {
  // hex of a zeroblob of hexBytes / 2 bytes gives hexBytes zero digits when hexBytes is even; with
  // rows 3 and hexBytes 8, each i from 1 to 3 comes with "00000000".
  return "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(rows) +
         ") select i, hex(zeroblob(" + std::to_string(hexBytes / 2) + ")) as x from n";
}

std::string JsonText(const std::string& text) {
  // Writing the string value through the writer adds the quotes and escapes.
  rapidjson::Value value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
  return ToText(value);
}

std::unique_ptr<ProtocolTestClient> ServerTest::Admin() {
  auto client = NewClient();
  const auto answer = client->Login("Admin", server_.AdminPassword());
  // A failed login is recorded, but the client is returned all the same.
  EXPECT_EQ(answer.Status, 200) << answer.Body;
  return client;
}

int64_t ServerTest::AddedId(const ProtocolTestClient::Answer& answer) { return AddedRowId(answer); }

int64_t AddedRowId(const ProtocolTestClient::Answer& answer) {
  // Any answer but 201 yields 0, which callers check with EXPECT_GT.
  if (answer.Status != 201) return 0;
  const std::string location = answer.Header("Location");
  // The ID is the text after the last slash of Location.
  return std::stoll(location.substr(location.rfind('/') + 1));
}

int64_t AddUserOfMO(ProtocolTestClient& admin, const std::string& name, const std::string& password) {
  // The MO is added first, since the user row names its ID.
  const int64_t mo = AddedRowId(admin.Call("POST", "root/MO", "{\"Name\":" + JsonText(name) + ",\"Login\":" +
                                                                           JsonText(name) + ",\"Actual\":true}"));
  EXPECT_GT(mo, 0);
  // The user is of group 3 with Role 1, bound to the new MO, and has an empty end date.
  const int64_t user = AddedRowId(admin.Call(
      "POST", "root/AuthUser",
      "{\"LogonName\":" + JsonText(name) + ",\"DisplayName\":" + JsonText(name) + ",\"PasswordHashHexa\":\"" +
          protocol::PasswordHashHexa(password) + "\",\"GroupRights\":3,\"MO\":" + std::to_string(mo) +
          ",\"Role\":1,\"MOReadOnly\":0,\"DateB\":\"2014-01-01\",\"DateE\":\"\"}"));
  EXPECT_GT(user, 0);
  return mo;
}

std::unique_ptr<ProtocolTestClient> LogIn(const std::string& host, int port, const std::string& name,
                                          const std::string& password) {
  auto client = std::make_unique<ProtocolTestClient>(host, port);
  const auto answer = client->Login(name, password);
  EXPECT_EQ(answer.Status, 200) << name << ": " << answer.Body;
  return client;
}

int64_t ServerTest::AddUser(ProtocolTestClient& admin, const std::string& name, const std::string& password) {
  return AddUserOfMO(admin, name, password);
}

std::unique_ptr<ProtocolTestClient> ServerTest::LoggedIn(const std::string& name, const std::string& password) {
  return LogIn(server_.Host(), server_.Port(), name, password);
}

HttpResponse HandleUntilAnswered(RequestHandler& handler, const HttpRequest& request,
                                 std::chrono::steady_clock::time_point& now) {
  HttpResponse response = handler.Handle(request);
  // Each time the handler defers the request, the test's clock jumps to the time it named and the
  // request is handled again, until an answer comes.
  while (response.HandleAgainAt) {
    now = *response.HandleAgainAt;
    response = handler.Handle(request);
  }
  return response;
}

void AddUserAccount(Database& db, const std::string& name, const std::string& password) {
  // Written directly with SQL, not through the protocol, with MO 0 and empty dates.
  Statement insert = db.Prepare(
      "INSERT INTO AuthUser (LogonName,DisplayName,PasswordHashHexa,GroupRights,MO,Role,MOReadOnly,DateB,DateE) "
      "VALUES (?,?,?,3,0,1,0,'','')");
  insert.Bind(1, std::string_view(name));
  insert.Bind(2, std::string_view(name));
  insert.Bind(3, std::string_view(protocol::PasswordHashHexa(password)));
  insert.Step();
}

std::string Repeated(const std::string& head, const std::string& item, const std::string& tail, size_t bytes) {
  std::string text = head;
  // Items are added only while head, items and tail still fit in `bytes`: with head "[", item
  // "1,", tail "1]" and 9 bytes, three items fit and the result is "[1,1,1,1]", exactly 9 bytes;
  // when head and tail alone exceed `bytes`, no item is added.
  text.reserve(bytes + tail.size());
  while (text.size() + item.size() + tail.size() <= bytes) text += item;
  return text + tail;
}
