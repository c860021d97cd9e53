/*
 * Drives TSQLRestClientURI against FakeServer, an in-memory HttpTransport that keeps the register
 * server's login and URL signature rules and passes other signed requests to a per-test Answer.
 * Login takes three requests: the server time, a nonce request, and a proof built from both nonces
 * and the password hash. Each later request carries a session signature whose timestamps never go
 * back. The tests cover refused logins, retrieval, add, update and delete results, batches,
 * renewal of an expired session, and keep-alive pings that must never overlap other calls.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/format/date_codec.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/json_depth.h"
#include "platform/rest/protocol/url_encoding.h"
#include "platform/rest/protocol/url_signature.h"
#include "platform/rest/rest_client.h"
#include "records/record_schema.h"
#include "records/record_types.h"

namespace {

// Nonce returned on the first login step; the proof in the second step is checked against it.
constexpr char kServerNonce[] = "5b7687b0d4f2e27712388be3eb5cc1963b6700e57325a330f9f08905aa5e552a";

// Splits the text after '?' into decoded values. A key without '=' maps to empty text, and a
// repeated key keeps its last value. The loop runs while pos <= size, so an empty pair after a
// trailing '&' is still visited.
std::map<std::string, std::string> QueryOf(const std::string& url) {
  std::map<std::string, std::string> query;
  const size_t start = url.find('?');
  if (start == std::string::npos) return query;
  size_t pos = start + 1;
  while (pos <= url.size()) {
    size_t end = url.find('&', pos);
    if (end == std::string::npos) end = url.size();
    const std::string pair = url.substr(pos, end - pos);
    const size_t eq = pair.find('=');
    query[pair.substr(0, eq)] = eq == std::string::npos ? "" : protocol::UrlDecode(pair.substr(eq + 1));
    pos = end + 1;
  }
  return query;
}

// Everything before '?', or the whole URL when it has none.
std::string PathOf(const std::string& url) { return url.substr(0, url.find('?')); }

// A register server in memory that speaks the authentication and signature rules and lets
// each test answer the other requests. It fails the test on overlapping requests.
class FakeServer : public HttpTransport {
 public:
  struct Account {
    std::string Name;
    std::string PasswordHash;
  };

  // Default answer: a table with one field and no rows, so list queries succeed without a script.
  std::function<HttpResponse(const HttpRequest&)> Answer = [](const HttpRequest&) {
    return Ok(R"({"fieldCount":1,"values":["ID"],"rowCount":0})");
  };
  // One account; it stores the password hash, not the password.
  std::vector<Account> Accounts{{"Admin", protocol::PasswordHashHexa("quarlet")}};
  std::string Algorithm;
  int TimeoutMinutes = 10;
  // When false, timestamp requests get status 500.
  bool TimestampWorks = true;
  qint64 ServerTime = 135832315166;
  // Session number given at the next successful login, then incremented.
  uint32_t NextSession = 1507643;

  static HttpResponse Ok(std::string body) { return HttpResponse{200, std::move(body), {}}; }
  static HttpResponse Status(int status, std::string body = {}) { return HttpResponse{status, std::move(body), {}}; }

  HttpResponse Request(const HttpRequest& request) override {
    // fetch_add returns the earlier count, so a request still running marks an overlap. The sleep
    // widens the window in which a second request could arrive.
    if (inFlight_.fetch_add(1) != 0) overlapped_ = true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    HttpResponse response = Handle(request);
    inFlight_.fetch_sub(1);
    return response;
  }

  // Copies under the lock, so tests can read while the client's keep-alive thread sends.
  std::vector<HttpRequest> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<HttpRequest> RequestsTo(const std::string& path) const {
    std::vector<HttpRequest> matching;
    for (const HttpRequest& r : Requests()) {
      if (PathOf(r.Url) == path) matching.push_back(r);
    }
    return matching;
  }
  void ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }
  bool Overlapped() const { return overlapped_; }
  uint32_t CurrentSession() const {
    std::lock_guard lock(mutex_);
    // 0 means no session is open.
    return session_ ? session_->Id : 0;
  }
  void ForgetSessions() {
    std::lock_guard lock(mutex_);
    session_.reset();
  }
  // The timestamps of the signed requests, in the order they arrived.
  std::vector<uint32_t> SignatureTimestamps() const {
    std::vector<uint32_t> stamps;
    for (const HttpRequest& r : Requests()) {
      // Unsigned requests, the timestamp and login steps, are skipped.
      if (const auto signature = protocol::ParseSessionSignature(r.Url)) stamps.push_back(signature->Timestamp);
    }
    return stamps;
  }

 private:
  struct Session {
    uint32_t Id;
    uint32_t Key;
    std::string LogonName;
  };

  HttpResponse Handle(const HttpRequest& request) {
    // Each request is recorded before it is answered, refused ones included.
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    const std::string path = PathOf(request.Url);
    if (path == "root/Timestamp") return TimestampWorks ? Ok(std::to_string(ServerTime)) : Status(500);
    if (path == "root/Auth") return Auth(request);
    const auto signature = protocol::ParseSessionSignature(request.Url);
    // A request passes only if its signature names the open session and recomputing it with that
    // session's key over the signed part gives the same value. The 403 body sent otherwise is what
    // the renewal test relies on.
    const bool valid = signature && session_ && signature->SessionId == session_->Id &&
                       protocol::UrlSignature(session_->Key, signature->TimestampHex, signature->SignedPart) ==
                           signature->Signature;
    if (!valid) return Status(403, "{\r\n\"errorCode\":403,\r\n\"errorText\":\"Authentication Failed: Invalid signature (0)\"\r\n}");
    lock.unlock();
    return Answer(request);
  }

  HttpResponse Auth(const HttpRequest& request) {
    auto query = QueryOf(request.Url);
    // A query with Session is a logout: the session is closed only when both its number and user
    // name match, otherwise 400.
    if (query.count("Session")) {
      if (session_ && query["Session"] == std::to_string(session_->Id) && query["UserName"] == session_->LogonName) {
        session_.reset();
        return Ok("");
      }
      return Status(400);
    }
    // Without ClientNonce this is the first step, and the answer is only the server nonce.
    if (!query.count("ClientNonce")) return Ok(std::string("{\"result\":\"") + kServerNonce + "\"}");
    for (const Account& account : Accounts) {
      if (account.Name != query["UserName"]) continue;
      const std::string proof =
          protocol::LoginProof("root", kServerNonce, query["ClientNonce"], account.Name, account.PasswordHash);
      // A wrong proof ends the search, so the invalid-password 403 follows.
      if (proof != query["Password"]) break;
      // The result is the session number, a plus sign and a fixed hex part. The session key is
      // derived from it and the password hash, and the tests rely on client and server deriving
      // the same key.
      const std::string result = std::to_string(NextSession) + "+97A44F1071A17DE7551BE829D4C8750DB5E88A5B8DB9D7358B63B12BCB880CD2";
      session_ = Session{NextSession++, protocol::SessionPrivateKey(result, account.PasswordHash), account.Name};
      std::string body = "{\"result\":\"" + result + "\",\"logonid\":1,\"logonname\":\"" + account.Name +
                         "\",\"logongroup\":1,\"timeout\":" + std::to_string(TimeoutMinutes);
      // algo is sent only when a test sets Algorithm.
      if (!Algorithm.empty()) body += ",\"algo\":\"" + Algorithm + "\"";
      return Ok(body + "}");
    }
    return Status(403, "{\r\n\"errorCode\":403,\r\n\"errorText\":\"Authentication Failed: Invalid password (3)\"\r\n}");
  }

  mutable std::mutex mutex_;
  std::vector<HttpRequest> requests_;
  std::optional<Session> session_;
  std::atomic<int> inFlight_{0};
  std::atomic<bool> overlapped_{false};
};

class RestClientTest : public ::testing::Test {
 protected:
  // The client owns the transport; server_ is a raw pointer that stays valid while client_ lives.
  RestClientTest() : model_(ModelTables(), "root") {
    auto server = std::make_unique<FakeServer>();
    server_ = server.get();
    client_ = std::make_unique<TSQLRestClientURI>(model_, std::move(server));
  }

  TSQLModel model_;
  FakeServer* server_;
  std::unique_ptr<TSQLRestClientURI> client_;
};

TEST_F(RestClientTest, LogsInWithTheNameAsGivenAndSignsEveryLaterRequestLast) {
  server_->Accounts.push_back({"Иван Петров", protocol::PasswordHashHexa("пароль")});
  ASSERT_TRUE(client_->SetUser(QStringLiteral("Иван Петров"), QStringLiteral("пароль")));
  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Url, "root/Timestamp");
  // The first Auth step sends only the user name, UTF-8 percent-encoded with a space as '+'.
  EXPECT_EQ(requests[1].Url, "root/Auth?UserName=%D0%98%D0%B2%D0%B0%D0%BD+%D0%9F%D0%B5%D1%82%D1%80%D0%BE%D0%B2");
  const auto login = QueryOf(requests[2].Url);
  // The client nonce has 64 characters, and Password carries the proof rather than the password.
  EXPECT_EQ(login.at("ClientNonce").size(), 64u);
  EXPECT_EQ(login.at("Password"), protocol::LoginProof("root", kServerNonce, login.at("ClientNonce"), "Иван Петров",
                                                       protocol::PasswordHashHexa("пароль")));
  EXPECT_EQ(client_->SessionID(), 1507643u);
  EXPECT_EQ(client_->SessionTimeoutMinutes(), 10);

  server_->ClearRequests();
  EXPECT_TRUE(client_->ExecuteList(QStringLiteral("SELECT ID FROM MO")));
  TSQLMO mo;
  server_->Answer = [](const HttpRequest&) { return FakeServer::Ok(R"({"ID":17,"Name":"x"})"); };
  EXPECT_TRUE(client_->Retrieve(17, mo));
  EXPECT_EQ(client_->CallBack(HttpMethod::Delete, "blob", 17, RecsTable()), 200);
  const auto signedRequests = server_->Requests();
  ASSERT_EQ(signedRequests.size(), 3u);
  EXPECT_EQ(signedRequests[0].Method, HttpMethod::Get);
  // An SQL list goes as a GET to the root, with the statement in the body.
  EXPECT_EQ(signedRequests[0].Url.substr(0, 23), "root?session_signature=");
  EXPECT_EQ(signedRequests[0].Body, "SELECT ID FROM MO");
  // The signature parameter is appended last; a URL without a query gets '?session_signature='.
  EXPECT_EQ(signedRequests[1].Url.substr(0, 30), "root/MO/17?session_signature=0");
  EXPECT_EQ(signedRequests[2].Method, HttpMethod::Delete);
  // CallBack builds the path as root, table, ID and method name.
  EXPECT_EQ(PathOf(signedRequests[2].Url), "root/Recs/17/blob");
  const auto stamps = server_->SignatureTimestamps();
  ASSERT_EQ(stamps.size(), 3u);
  EXPECT_GE(stamps[0], 0x10000u);
  EXPECT_LE(stamps[0], stamps[1]);
  EXPECT_LE(stamps[1], stamps[2]);

  server_->ClearRequests();
  client_->SessionClose();
  EXPECT_FALSE(client_->SessionOpened());
  EXPECT_EQ(server_->CurrentSession(), 0u);
  const auto close = server_->Requests();
  ASSERT_EQ(close.size(), 1u);
  const auto closeSignature = protocol::ParseSessionSignature(close[0].Url);
  ASSERT_TRUE(closeSignature);
  // Logout is itself signed; its signed part is the Auth URL with UserName and Session.
  EXPECT_EQ(closeSignature->SignedPart, "root/Auth?UserName=" + protocol::UrlEncode("Иван Петров") + "&Session=1507643");
  EXPECT_EQ(closeSignature->SessionId, 1507643u);
}

TEST_F(RestClientTest, RefusedLoginsLeaveNoSession) {
  struct Case {
    const char* name;
    std::function<void(FakeServer&)> setUp;
  };
  // In the first two cases the proof fails on the server. In the last two the stored hash matches
  // the password sent, so the server opens a session, and the client must refuse it itself: for an
  // algo it does not take, and for session number 1.
  const std::vector<Case> cases{
      {"wrong password", [](FakeServer&) {}},
      {"unknown user", [](FakeServer& s) { s.Accounts.clear(); }},
      {"signature algorithm not spoken", [](FakeServer& s) {
         s.Accounts[0].PasswordHash = protocol::PasswordHashHexa("wrong");
         s.Algorithm = "md5";
       }},
      {"session number 1", [](FakeServer& s) {
         s.Accounts[0].PasswordHash = protocol::PasswordHashHexa("wrong");
         s.NextSession = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSQLModel model(ModelTables(), "root");
    auto owned = std::make_unique<FakeServer>();
    FakeServer& server = *owned;
    c.setUp(server);
    TSQLRestClientURI client(model, std::move(owned));
    EXPECT_FALSE(client.SetUser(QStringLiteral("Admin"), QStringLiteral("wrong")));
    EXPECT_FALSE(client.SessionOpened());
    server.ClearRequests();
    // Only the request it sends is looked at.
    static_cast<void>(client.ExecuteList(QStringLiteral("SELECT 1")));
    // With no session the statement goes unsigned to root as one request, with no new login
    // attempt.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Url, "root");
  }
}

TEST_F(RestClientTest, LoginAnswersThatAreNoSessionFail) {
  // Each answer breaks a different part of login parsing, ending with an answer nested far past
  // the JSON depth bound, which must fail and not be parsed.
  const std::vector<std::pair<const char*, std::function<HttpResponse(const HttpRequest&)>>> answers{
      {"nonce refused", [](const HttpRequest&) { return FakeServer::Status(500); }},
      {"nonce not JSON", [](const HttpRequest&) { return FakeServer::Ok("<html>"); }},
      {"login answered with a new nonce", [](const HttpRequest&) { return FakeServer::Ok(R"({"result":"abcdef"})"); }},
      {"result not text", [](const HttpRequest&) { return FakeServer::Ok(R"({"result":17})"); }},
      {"truncated", [](const HttpRequest&) { return FakeServer::Ok(R"({"result":"15+AB)"); }},
      {"nested too deep", [](const HttpRequest&) { return FakeServer::Ok("{\"result\":" + std::string(80'000, '[')); }},
  };
  for (const auto& [name, answer] : answers) {
    SCOPED_TRACE(name);
    // An HTTP layer that answers every Auth request the same way.
    class Scripted : public HttpTransport {
     public:
      explicit Scripted(std::function<HttpResponse(const HttpRequest&)> a) : answer_(std::move(a)) {}
      HttpResponse Request(const HttpRequest& r) override {
        // Only the timestamp is answered properly; both Auth steps get the scripted answer.
        return r.Url == "root/Timestamp" ? FakeServer::Ok("135832315166") : answer_(r);
      }

     private:
      std::function<HttpResponse(const HttpRequest&)> answer_;
    };
    TSQLModel model(ModelTables(), "root");
    TSQLRestClientURI client(model, std::make_unique<Scripted>(answer));
    EXPECT_FALSE(client.SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")));
    EXPECT_FALSE(client.SessionOpened());
  }
}

TEST_F(RestClientTest, WithoutTheServersTimeNothingElseIsSent) {
  server_->TimestampWorks = false;
  // Without the server time, a later call and a login send nothing but further timestamp requests.
  EXPECT_FALSE(client_->ServerTimestampSynchronize());
  server_->ClearRequests();
  EXPECT_FALSE(client_->ExecuteList(QStringLiteral("SELECT 1")));
  EXPECT_FALSE(client_->SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")));
  ASSERT_FALSE(server_->Requests().empty());
  for (const HttpRequest& request : server_->Requests()) EXPECT_EQ(request.Url, "root/Timestamp");
}

TEST_F(RestClientTest, ServerTimeFollowsTheServersClock) {
  const QDateTime inAnHour = QDateTime::currentDateTimeUtc().addSecs(3600);
  const QDate d = inAnHour.date();
  const QTime t = inAnHour.time();
  // The server clock is set an hour ahead. After synchronising, ServerTimestamp must read that
  // time within 5 seconds, so the client follows the server's clock and not the local one.
  server_->ServerTime = PackTimeLog({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
  ASSERT_TRUE(client_->ServerTimestampSynchronize());
  const double difference = TimeLogToDateTime(client_->ServerTimestamp()) - TimeLogToDateTime(server_->ServerTime);
  // A difference in days times 86400 gives seconds.
  EXPECT_LT(std::abs(difference) * 86400, 5.0);
}

TEST_F(RestClientTest, AddUpdateAndDeleteResults) {
  ASSERT_TRUE(client_->SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")));
  server_->Answer = [](const HttpRequest& r) {
    // Add is a POST that succeeds only on 201 and takes the new ID from the end of the location,
    // 123 here. Update is a PUT, and 204 counts as done.
    if (r.Method == HttpMethod::Post) return HttpResponse{201, "", "Remaining/123"};
    if (PathOf(r.Url) == "root/Remaining/5") return FakeServer::Status(204);
    return FakeServer::Status(403, "{\"errorCode\":403,\"errorText\":\"Forbidden\"}");
  };
  TSQLRemaining remaining;
  remaining.MO = 3;
  EXPECT_EQ(client_->Add(remaining), 123);
  EXPECT_EQ(remaining.ID, 123);
  // Add stamps Created and Modified with the same time and sends Created but no ID.
  EXPECT_NE(remaining.Created, 0);
  EXPECT_EQ(remaining.Modified, remaining.Created);
  const HttpRequest add = server_->RequestsTo("root/Remaining").back();
  EXPECT_EQ(add.Body.find("\"ID\""), std::string::npos);
  EXPECT_NE(add.Body.find("\"Created\":" + std::to_string(remaining.Created)), std::string::npos);

  remaining.ID = 5;
  EXPECT_TRUE(client_->Update(remaining));
  EXPECT_EQ(server_->RequestsTo("root/Remaining/5").back().Method, HttpMethod::Put);
  remaining.ID = 6;
  server_->ClearRequests();
  EXPECT_FALSE(client_->Update(remaining));
  EXPECT_EQ(server_->RequestsTo("root/Auth").size(), 0u) << "a missing right is no expired session";
  EXPECT_FALSE(client_->Delete(RemainingTable(), 6));
  remaining.ID = 0;
  server_->ClearRequests();
  // An ID of 0 is refused before any request is sent.
  EXPECT_FALSE(client_->Update(remaining));
  EXPECT_TRUE(server_->Requests().empty());

  server_->Answer = [](const HttpRequest&) { return FakeServer::Ok(""); };
  TSQLRemaining other;
  other.ID = 9;
  EXPECT_EQ(client_->Add(other), 0) << "only 201 means added";
  // A failed add also sets the record's ID to 0.
  EXPECT_EQ(other.ID, 0);
}

TEST_F(RestClientTest, RetrievalByConditionInlinesTheValues) {
  ASSERT_TRUE(client_->SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")));
  server_->Answer = [](const HttpRequest&) {
    return FakeServer::Ok(R"({"fieldCount":4,"values":["ID","MO","Name","Value"],"rowCount":0})");
  };
  TSQLOptions option;
  option.ID = 4;
  // Placeholders are inlined into the SQL: texts are quoted with inner quotes doubled, numbers are
  // bare, and each value sits inside :( ):. LIMIT 1 is added, and an answer with no rows is
  // NotFound, which sets option.ID to 0.
  EXPECT_EQ(client_->Retrieve(QStringLiteral("Name = ? and MO = ?"), {QStringLiteral("it's"), 17}, option).Outcome,
            RetrieveOutcome::NotFound);
  EXPECT_EQ(option.ID, 0);
  EXPECT_EQ(server_->RequestsTo("root").back().Body,
            "SELECT ID,MO,Name,Value FROM Options WHERE Name = :('it''s'): and MO = :(17): LIMIT 1");

  server_->Answer = [](const HttpRequest&) {
    return FakeServer::Ok(R"([{"ID":8,"MO":0,"Name":"version","Value":"1,8"}])");
  };
  EXPECT_TRUE(client_->Retrieve(QStringLiteral("Name = ?"), {QStringLiteral("version")}, option));
  EXPECT_EQ(option.ID, 8);
  EXPECT_EQ(option.Value, QStringLiteral("1,8"));

  server_->Answer = [](const HttpRequest&) { return FakeServer::Status(400, R"({"errorCode":400})"); };
  // An error status is Failed rather than NotFound, and it also sets the ID to 0.
  EXPECT_TRUE(client_->Retrieve(QStringLiteral("Name = ?"), {QStringLiteral("version")}, option).Failed());
  EXPECT_EQ(option.ID, 0);

  // RetrieveSQL selects the table's columns and puts WHERE before a condition but not before ORDER
  // BY; an existing LIMIT 1 is not added again.
  const std::vector<std::pair<QString, QString>> sql{
      {QStringLiteral("MO = 1"), QStringLiteral("SELECT ID,Name FROM MestoUkusa WHERE MO = 1 LIMIT 1")},
      {QStringLiteral("MO = 1 LIMIT 1"), QStringLiteral("SELECT ID,Name FROM MestoUkusa WHERE MO = 1 LIMIT 1")},
      {QStringLiteral("ORDER BY ID DESC"), QStringLiteral("SELECT ID,Name FROM MestoUkusa ORDER BY ID DESC LIMIT 1")},
  };
  for (const auto& [where, expected] : sql) EXPECT_EQ(TSQLRestClientURI::RetrieveSQL(MestoUkusaTable(), where), expected);
  EXPECT_EQ(TSQLRestClientURI::RetrieveSQL(AuthUserTable(), QStringLiteral("LogonName = 'A'")),
            QStringLiteral("SELECT ID,LogonName,DisplayName,PasswordHashHexa,GroupRights FROM AuthUser WHERE "
                           "LogonName = 'A' LIMIT 1"));
}

TEST_F(RestClientTest, FailedRetrievalByIdLeavesIdZero) {
  ASSERT_TRUE(client_->SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")));
  // Only 404 counts as NotFound. A cut-off body, an array, and the other error statuses are
  // Failed, and each case sets recs.ID to 0.
  const std::vector<std::pair<HttpResponse, RetrieveOutcome>> answers{
      {FakeServer::Status(404, R"({"errorCode":404,"errorText":"Not Found"})"), RetrieveOutcome::NotFound},
      {FakeServer::Ok(R"({"ID":17,"Name":)"), RetrieveOutcome::Failed},
      {FakeServer::Ok("[]"), RetrieveOutcome::Failed},
      {FakeServer::Status(500, R"({"errorCode":500,"errorText":"Internal Server Error"})"), RetrieveOutcome::Failed},
      {FakeServer::Status(405, R"({"errorCode":405,"errorText":"Method Not Allowed"})"), RetrieveOutcome::Failed},
  };
  for (const auto& [answer, outcome] : answers) {
    server_->Answer = [answer](const HttpRequest&) { return answer; };
    TSQLRecs recs;
    recs.ID = 17;
    const RetrieveResult result = client_->Retrieve(17, recs);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Outcome, outcome) << answer.Status << " " << answer.Body;
    EXPECT_EQ(recs.ID, 0);
  }
}

TEST_F(RestClientTest, AnExpiredSessionIsRenewedOnce) {
  ASSERT_TRUE(client_->SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")));
  const uint32_t first = client_->SessionID();
  // With the server's session dropped, the next signed request gets the invalid-signature 403. The
  // client logs in once more and repeats the statement, so root sees two requests and Auth sees
  // two (nonce and proof).
  server_->ForgetSessions();
  server_->ClearRequests();
  EXPECT_TRUE(client_->Execute(QStringLiteral("UPDATE Recs SET Fam = Fam")));
  EXPECT_NE(client_->SessionID(), first);
  EXPECT_EQ(server_->RequestsTo("root").size(), 2u);
  EXPECT_EQ(server_->RequestsTo("root/Auth").size(), 2u);

  // With no account left the renewal fails, so the statement fails and the session stays closed.
  server_->Accounts.clear();
  server_->ForgetSessions();
  EXPECT_FALSE(client_->Execute(QStringLiteral("UPDATE Recs SET Fam = Fam")));
  EXPECT_FALSE(client_->SessionOpened());
}

TEST_F(RestClientTest, BatchBodyAndResults) {
  ASSERT_TRUE(client_->SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")));
  // The third argument is written into the body after automaticTransactionPerRow.
  TSQLRestBatch batch(*client_, MestoUkusaTable(), 1000);
  TSQLMestoUkusa added;
  added.Name = QStringLiteral("x");
  TSQLMestoUkusa changed;
  changed.ID = 5;
  changed.Name = QStringLiteral("y");
  // Add, Update and Delete each return the entry's index in the batch: 0, 1, 2.
  EXPECT_EQ(batch.Add(added), 0);
  EXPECT_EQ(batch.Update(changed), 1);
  EXPECT_EQ(batch.Delete(7), 2);
  EXPECT_EQ(batch.Body(),
            R"({"MestoUkusa":["automaticTransactionPerRow",1000,"POST",{"Name":"x"},"PUT",{"RowID":5,"Name":"y"},"DELETE",7]})");
  // An empty batch is the table name with an empty array.
  EXPECT_EQ(TSQLRestBatch(*client_, MOTable(), 100).Body(), R"({"MO":[]})");

  // The answer gives one result per entry, and the batch goes as a PUT to the table's Batch path.
  server_->Answer = [](const HttpRequest&) { return FakeServer::Ok("[1234,200,304]"); };
  std::vector<qint64> results;
  EXPECT_EQ(client_->BatchSend(batch, &results), 200);
  EXPECT_EQ(results, (std::vector<qint64>{1234, 200, 304}));
  const HttpRequest sent = server_->RequestsTo("root/MestoUkusa/Batch").back();
  EXPECT_EQ(sent.Method, HttpMethod::Put);
  EXPECT_EQ(sent.Body, batch.Body());

  // A bare ["OK"] answer counts as success for each entry: 200 three times.
  server_->Answer = [](const HttpRequest&) { return FakeServer::Ok("[\"OK\"]"); };
  EXPECT_EQ(client_->BatchSend(batch, &results), 200);
  EXPECT_EQ(results, (std::vector<qint64>{200, 200, 200}));

  // Answers nested beyond the bound give no results; the client lives on.
  for (const int depth : {kMaxJsonDepth + 1, 80'000}) {
    // kMaxJsonDepth + 1 is the first refused depth, and 80 000 brackets is far deeper. Both still
    // return status 200, with results emptied.
    server_->Answer = [depth](const HttpRequest&) { return FakeServer::Ok(std::string(static_cast<size_t>(depth), '[')); };
    EXPECT_EQ(client_->BatchSend(batch, &results), 200);
    EXPECT_TRUE(results.empty()) << depth;
  }
}

TEST(KeepAlivePeriod, HalfTheTimeoutAtMost1500Seconds) {
  // Half the timeout in seconds, capped at 1500: 10 minutes give 300 s and 1 gives 30. 50 minutes
  // or more, zero and negative timeouts all give 1500.
  const std::vector<std::pair<int, int>> cases{{10, 300}, {1, 30}, {50, 1500}, {60, 1500}, {600, 1500}, {0, 1500}, {-5, 1500}};
  for (const auto& [minutes, seconds] : cases) EXPECT_EQ(TSQLRestClientURI::KeepAlivePeriod(minutes).count(), seconds);
}

TEST_F(RestClientTest, KeepAlivePingsStopWithTheSessionAndNeverOverlapOtherCalls) {
  // A 5 ms interval makes pings come quickly. The loop ends at five pings or after 10 seconds.
  client_->SetKeepAliveInterval(std::chrono::milliseconds(5));
  ASSERT_TRUE(client_->SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server_->RequestsTo("root/CacheFlush/_ping_").size() < 5 && std::chrono::steady_clock::now() < deadline) {
    // Calls between the pings; their answers are not looked at.
    static_cast<void>(client_->ExecuteList(QStringLiteral("SELECT 1")));
  }
  const auto pings = server_->RequestsTo("root/CacheFlush/_ping_");
  ASSERT_GE(pings.size(), 5u);
  for (const HttpRequest& ping : pings) {
    EXPECT_EQ(ping.Method, HttpMethod::Post);
    EXPECT_TRUE(ping.Body.empty());
    // Pings are signed POSTs with an empty body to CacheFlush/_ping_.
    EXPECT_TRUE(protocol::ParseSessionSignature(ping.Url));
  }
  const auto stamps = server_->SignatureTimestamps();
  // Timestamps stay in order across pings and other calls, and FakeServer saw no two requests at
  // once.
  for (size_t i = 1; i < stamps.size(); ++i) EXPECT_LE(stamps[i - 1], stamps[i]);
  EXPECT_FALSE(server_->Overlapped());

  client_->SessionClose();
  const size_t afterClose = server_->RequestsTo("root/CacheFlush/_ping_").size();
  // 50 ms is ten keep-alive intervals, yet no new ping arrives after SessionClose.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server_->RequestsTo("root/CacheFlush/_ping_").size(), afterClose);

  // Destruction stops a running keep-alive before the transport goes.
  ASSERT_TRUE(client_->SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")));
  // The client is reset while a session, and with it the keep-alive, is running; FakeServer is
  // owned by the client and goes with it.
  client_.reset();
}

}  // namespace
