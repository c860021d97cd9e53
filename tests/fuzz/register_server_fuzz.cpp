// libFuzzer target of register-server. The first byte chooses what the rest goes through:
//  0 raw HTTP bytes, cut into reads where the input says, through the request reader and the
//    request handler;
//  1 a request signed by the session of one role (administrator, supervisor, an MO's user,
//    guest) to a route the input chooses, with a body of the input, through the handler;
//  2 the reader of the clients' JSON, and a record's fields read from what it parsed;
//  3 the two collations, on three texts;
//  4 the small parsers: access rights, routes, query parameters, inline parameters, Base64,
//    session signatures, ISO dates, and the JSON string writer.
// Every answer must be JSON in UTF-8; a record added must read back, one deleted must be gone,
// and the database must pass PRAGMA integrity_check after every write.

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "access_rights.h"
#include "base64.h"
#include "client_json.h"
#include "collations.h"
#include "database.h"
#include "demo_seed.h"
#include "http_error.h"
#include "http_request_reader.h"
#include "inline_parameters.h"
#include "json_text.h"
#include "model_tables.h"
#include "platform/format/date_codec.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/sha256.h"
#include "platform/rest/protocol/url_signature.h"
#include "query_parameters.h"
#include "record_fields.h"
#include "register_handler.h"
#include "route.h"
#include "schema_setup.h"
#include "server_options.h"
#include "sqlite_memory.h"
#include "utf8_text.h"

namespace {

constexpr char kAdminPassword[] = "fuzz-admin";
// The database is made anew after this many inputs, so that it stays small.
constexpr int kInputsPerDatabase = 2000;

void Require(bool holds, const char* what, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "register_server_fuzz: %s: %.*s\n", what, static_cast<int>(std::min<size_t>(detail.size(), 400)),
               detail.data());
  std::abort();
}

// The input read from the front: bytes that choose, then texts.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : text_(reinterpret_cast<const char*>(data), size) {}
  uint8_t Byte() {
    if (text_.empty()) return 0;
    const auto byte = static_cast<uint8_t>(text_[0]);
    text_.remove_prefix(1);
    return byte;
  }
  // A text whose length is the next byte.
  std::string_view Text() {
    const size_t length = std::min<size_t>(Byte(), text_.size());
    const std::string_view text = text_.substr(0, length);
    text_.remove_prefix(length);
    return text;
  }
  std::string_view Rest() const { return text_; }

 private:
  std::string_view text_;
};

// Every answer of the server is JSON in UTF-8, or plain bytes it declares otherwise.
void CheckAnswer(const HttpResponse& response) {
  Require(response.Status >= 200 && response.Status < 600, "status out of range", std::to_string(response.Status));
  const std::string_view body = response.BodyText();
  if (response.ContentType != kJsonContentType || body.empty()) return;
  Require(IsValidUtf8(body), "answer not UTF-8", body);
  rapidjson::Document document;
  document.Parse(body.data(), body.size());
  Require(!document.HasParseError(), "answer not JSON", body);
}

struct Role {
  const char* Login;
  std::string Password;
  uint32_t SessionId = 0;
  uint32_t Key = 0;
  uint32_t Timestamp = 0x1000;
};

// REGISTER_SERVER_FUZZ_DB (run_server_fuzz.sh removes it after the run), else a file of this
// process in memory-backed storage.
std::string DatabasePath() {
  if (const char* path = std::getenv("REGISTER_SERVER_FUZZ_DB")) return path;
  return "/dev/shm/register_server_fuzz_" + std::to_string(getpid()) + ".db";
}

// A register with the demo data, one handler on it, and a session for each role.
class Register {
 public:
  Register()
      : path_(DatabasePath()),
        state_(ParseServerOptions({"--db", path_, "--sql-time-limit", "1", "--max-answer-size", "8",
                                   "--answer-budget", "64", "--json-memory", "64"},
                                  std::nullopt)) {
    Remove();
    {
      Database db(path_);
      PrepareDatabase(db, kAdminPassword);
      SeedDemoData(db);
      const std::string accounts = "INSERT INTO AuthUser (LogonName,DisplayName,PasswordHashHexa,GroupRights) VALUES "
                                   "('SUPER','S','" + protocol::PasswordHashHexa("SUPERPASS") + "',2),"
                                   "('GUEST','G','" + protocol::PasswordHashHexa("GUESTPASS") + "',4)";
      db.Exec(accounts.c_str());
    }
    checker_ = std::make_unique<Database>(path_);
    handler_ = std::make_unique<RegisterHandler>(state_);
    const DemoAccount& user = DemoAccounts().front();
    roles_ = {{"Admin", kAdminPassword}, {"SUPER", "SUPERPASS"}, {user.Login.data(), std::string(user.Password)},
              {"GUEST", "GUESTPASS"}};
    for (Role& role : roles_) LogIn(role);
  }
  ~Register() {
    handler_.reset();
    checker_.reset();
    Remove();
  }

  HttpResponse Handle(HttpRequest request) {
    request.RemoteAddress = "10.0.0.1";
    request.ReceivedAt = std::chrono::steady_clock::now();
    HttpResponse response = handler_->Handle(request);
    Require(!response.HandleAgainAt, "a request held back");
    CheckAnswer(response);
    return response;
  }
  // Whether the role's session still acts (an administrator may have removed its account).
  bool Signed(size_t roleIndex, const std::string& method, const std::string& url, std::string body,
              HttpResponse& response) {
    Role& role = roles_[roleIndex % roles_.size()];
    HttpRequest request;
    request.Method = method;
    request.Target = "/" + protocol::SignUrl(url, role.SessionId, role.Key, role.Timestamp++);
    request.Body = std::move(body);
    response = Handle(std::move(request));
    return !(response.Status == 403 && response.BodyText().find("Invalid signature") != std::string::npos);
  }
  void CheckIntegrity() {
    Statement check = checker_->Prepare("PRAGMA integrity_check");
    Require(check.Step(), "integrity_check gave no row");
    Require(check.ColumnText(0) == "ok", "integrity_check", check.ColumnText(0));
  }
  size_t RoleCount() const { return roles_.size(); }

 private:
  void LogIn(Role& role) {
    HttpRequest request;
    request.Method = "GET";
    const std::string nonce = state_.Nonce.Current();
    const std::string clientNonce(64, 'c');
    const std::string hash = protocol::PasswordHashHexa(role.Password);
    request.Target = "/root/Auth?UserName=" + std::string(role.Login) + "&Password=" +
                     protocol::LoginProof("root", nonce, clientNonce, role.Login, hash) + "&ClientNonce=" + clientNonce;
    const HttpResponse response = Handle(request);
    Require(response.Status == 200, "login refused", response.BodyText());
    rapidjson::Document answer;
    answer.Parse(response.Body.c_str());
    const std::string result = answer["result"].GetString();
    role.SessionId = *protocol::SessionIdOfResult(result);
    role.Key = protocol::SessionPrivateKey(result, hash);
  }
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }

  std::string path_;
  ServerState state_;
  std::unique_ptr<Database> checker_;
  std::unique_ptr<RegisterHandler> handler_;
  std::vector<Role> roles_;
};

std::unique_ptr<Register> register_;
int inputs_ = 0;

Register& CurrentRegister() {
  if (!register_ || ++inputs_ % kInputsPerDatabase == 0) {
    register_.reset();
    register_ = std::make_unique<Register>();
  }
  return *register_;
}

void RawHttp(Input& input) {
  const size_t firstCut = input.Byte();
  const size_t secondCut = firstCut + input.Byte();
  std::string_view bytes = input.Rest();
  // Up to four requests one after the other on the connection, each read in up to three pieces.
  for (int request = 0; request < 4 && !bytes.empty(); ++request) {
    HttpRequestReader reader;
    size_t consumed = 0;
    HttpRequestReader::Result result = HttpRequestReader::Result::NeedMore;
    for (const size_t end : {firstCut, secondCut, bytes.size()}) {
      if (result != HttpRequestReader::Result::NeedMore || end <= consumed) continue;
      result = reader.Read(bytes.substr(consumed, std::min(end, bytes.size()) - consumed), consumed);
      Require(consumed <= bytes.size(), "the reader took more than it was given");
    }
    if (result != HttpRequestReader::Result::Complete) return;
    CurrentRegister().Handle(reader.TakeRequest());
    bytes.remove_prefix(consumed);
  }
}

void SignedRequest(Input& input) {
  Register& server = CurrentRegister();
  const size_t role = input.Byte() % server.RoleCount();
  static constexpr const char* kMethods[] = {"GET", "POST", "PUT", "DELETE"};
  const std::string method = kMethods[input.Byte() % 4];
  const std::string table(ServerTable(1 + input.Byte() % ModelTableCount()).Name);
  const std::string id = std::to_string(input.Byte() % 48);
  std::string url;
  switch (input.Byte() % 7) {
    case 0: url = "root"; break;
    case 1: url = "root?sql=" + std::string(input.Text()); break;
    case 2: url = "root/" + table; break;
    case 3: url = "root/" + table + "/" + id; break;
    case 4: url = "root/" + table + "/Batch"; break;
    case 5: url = "root/Batch"; break;
    default: url = "root/" + table + "/" + id + "/" + std::string(input.Text()); break;
  }
  HttpResponse response;
  if (!server.Signed(role, method, url, std::string(input.Rest()), response)) {
    register_.reset();  // a role's account was removed or moved out of its group: start again
    return;
  }
  if (method == "GET") return;
  if (response.Status / 100 == 2) server.CheckIntegrity();
  // What was added reads back; what was deleted is gone.
  HttpResponse readBack;
  if (response.Status == 201) {
    std::string location;
    for (const auto& [name, value] : response.Headers) {
      if (name == "Location") location = value;
    }
    if (!server.Signed(0, "GET", "root/" + location, {}, readBack)) return register_.reset();
    const std::string_view record = readBack.BodyText();
    Require(readBack.Status == 200, "an added record does not read back", location + " " + std::string(record));
    const std::string addedId = location.substr(location.rfind('/') + 1);
    Require(record.starts_with("{\"ID\":" + addedId + ",") || record == "{\"ID\":" + addedId + "}",
            "the record read back has another ID", location + " " + std::string(record));
  } else if (method == "DELETE" && response.Status == 200 && url == "root/" + table + "/" + id) {
    // The administrator may have removed its own account.
    if (!server.Signed(0, "GET", url, {}, readBack)) return register_.reset();
    Require(readBack.Status == 404, "a deleted record still reads", readBack.BodyText());
  }
}

// Every text of a parsed document is UTF-8 without NUL, member names included.
void CheckTexts(const ClientValue& root) {
  std::vector<const ClientValue*> pending = {&root};
  while (!pending.empty()) {
    const ClientValue& value = *pending.back();
    pending.pop_back();
    if (value.IsString()) {
      const std::string_view text(value.GetString(), value.GetStringLength());
      Require(IsValidUtf8(text) && text.find('\0') == std::string_view::npos, "a text read is not storable", text);
    } else if (value.IsArray()) {
      for (const auto& item : value.GetArray()) pending.push_back(&item);
    } else if (value.IsObject()) {
      for (const auto& member : value.GetObject()) {
        pending.push_back(&member.name);
        pending.push_back(&member.value);
      }
    }
  }
}

void ClientJson(Input& input) {
  const TableDef& table = ServerTable(1 + input.Byte() % ModelTableCount());
  const std::string_view text = input.Rest();
  ByteBudget budget(size_t{64} << 20);
  JsonMemory memory(budget);
  ClientDocument document(memory);
  const JsonVerdict verdict = ReadClientJson(text, document);
  if (verdict != JsonVerdict::Parsed) return;
  Require(text.find('\0') == std::string_view::npos, "a text with NUL was parsed", text);
  CheckTexts(document.Root());
  try {
    const RecordFields fields = ReadRecordFields(document.Root(), table);
    if (fields.ForcedId) Require(*fields.ForcedId >= 1 && *fields.ForcedId < kMaxForcedId, "forced ID out of range");
  } catch (const HttpError& error) {
    Require(error.Status() == 400, "a record refused with another status than 400", error.Text());
  }
}

int Sign(int value) { return (value > 0) - (value < 0); }

void Collations(Input& input) {
  const std::string_view texts[] = {input.Text(), input.Text(), input.Rest()};
  for (const auto compare : {CompareIso8601, CompareSystemNoCase}) {
    int order[3][3];
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) order[a][b] = Sign(compare(texts[a], texts[b]));
    }
    for (int a = 0; a < 3; ++a) {
      Require(order[a][a] == 0, "a text differs from itself", texts[a]);
      for (int b = 0; b < 3; ++b) {
        Require(order[a][b] == -order[b][a], "not antisymmetric", std::string(texts[a]) + " / " + std::string(texts[b]));
        for (int c = 0; c < 3; ++c) {
          if (order[a][b] <= 0 && order[b][c] <= 0) {
            Require(order[a][c] <= 0, "not transitive",
                    std::string(texts[a]) + " / " + std::string(texts[b]) + " / " + std::string(texts[c]));
          }
        }
      }
    }
  }
}

void SmallParsers(Input& input) {
  const std::string_view text = input.Rest();
  try {
    (void)AccessRights::Parse(text).ReadKey();
  } catch (const std::invalid_argument&) {
  }
  try {
    if (const auto route = ParseRoute(text)) (void)QueryParameters(route->Query).Get("sql");
  } catch (const HttpError& error) {
    Require(error.Status() == 400, "a route refused with another status than 400");
  }
  const ExtractedSql extracted = ExtractInlineParameters(text);
  Require(extracted.Parameters.size() <= static_cast<size_t>(kMaxInlineParameters), "too many inline parameters");
  if (!extracted.Malformed && !extracted.TooMany && extracted.Parameters.empty()) {
    Require(extracted.Sql == text, "a text without parameters changed", text);
  }
  if (const auto bytes = DecodeBase64(text)) {
    std::string again;
    AppendBase64(again, *bytes);
    Require(DecodeBase64(again) == bytes, "Base64 does not read back");
  }
  (void)protocol::ParseSessionSignature(text);
  (void)ParseIso(text);
  std::string json;
  AppendJsonString(json, text);
  Require(json.size() == JsonStringLength(text), "JsonStringLength differs from the text written");
  Require(IsValidUtf8(json), "a JSON string not UTF-8", json);
  rapidjson::Document document;
  document.Parse(json.data(), json.size());
  Require(!document.HasParseError() && document.IsString(), "a JSON string does not parse", json);
  if (IsValidUtf8(text)) {
    Require(std::string_view(document.GetString(), document.GetStringLength()) == text, "a text changed", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Require(LimitSqliteMemory(size_t{256} << 20), "cannot limit SQLite's memory");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  switch (input.Byte() % 5) {
    case 0: RawHttp(input); break;
    case 1: SignedRequest(input); break;
    case 2: ClientJson(input); break;
    case 3: Collations(input); break;
    default: SmallParsers(input); break;
  }
  return 0;
}
