/*
 * Implements the REST client on top of an HttpTransport. Its state is guarded by mutex_: public
 * methods take the lock and call the *Locked helpers, which expect it to be held already. A
 * request goes Call, then CallLocked (first-time clock synchronisation, otherwise 503), then
 * SendLocked (signs the URL when a session is open), then the transport. On an authentication
 * failure CallLocked logs in again and resends once. Logging in takes two GETs on root/Auth, and a
 * PeriodicTimer pings the server under the same lock to keep the session alive.
 */
#include "platform/rest/rest_client.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "platform/format/date_codec.h"
#include "platform/rest/json_values.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/json_depth.h"
#include "platform/rest/protocol/sha256.h"
#include "platform/rest/protocol/url_encoding.h"
#include "platform/rest/protocol/url_signature.h"
#include "platform/rest/record_json.h"

namespace {

constexpr int kStatusNotFound = 404;
constexpr int kStatusUnavailable = 503;
// Added to the signature counter so that it never starts near zero (older servers reject a
// session's second request when its first timestamp was below their tolerance).
constexpr uint32_t kSignatureCounterBase = 0x10000;
constexpr std::chrono::seconds kLongestKeepAlivePeriod{1500};
constexpr int kDefaultSessionTimeoutMinutes = 60;

double NowUtcAsDateTime() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  // 25569 days separate the TDateTime epoch from the Unix epoch; milliseconds are turned into
  // fractional days, so 43,200,000 ms gives 25569.5.
  return 25569.0 + static_cast<double>(ms) / 86'400'000.0;
}

std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// 204 No Content also counts as success.
bool IsSuccess(int status) { return status == 200 || status == 204; }

// A signature refused or a session unknown to the server, as opposed to a missing right.
bool IsAuthenticationFailure(const HttpResponse& response) {
  // A 403 alone could be a missing right; only this body text marks a refused signature or an
  // unknown session.
  return response.Status == 403 && response.Body.find("Authentication Failed") != std::string::npos;
}

// The ID at the end of a Location header ("Options/17" or "root/Options/17").
qint64 TrailingId(const std::string& location) {
  // Scans back over the trailing digits, so "root/Options/17" gives "17" and 17; when what remains
  // does not parse, the result is 0.
  size_t start = location.size();
  while (start > 0 && location[start - 1] >= '0' && location[start - 1] <= '9') --start;
  return ParseJsonInteger(std::string_view(location).substr(start)).value_or(0);
}

// Keys match ignoring ASCII case and the first match wins; a value that is not an object has no
// members.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  const std::string_view wanted(name);
  for (const auto& member : object.GetObject()) {
    const std::string_view key(member.name.GetString(), member.name.GetStringLength());
    if (EqualsIgnoringAsciiCase(key, wanted)) return &member.value;
  }
  return nullptr;
}

std::string StringMember(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  // A missing or non-string member gives an empty string, which the callers treat as absent.
  if (!value || !value->IsString()) return {};
  return std::string(value->GetString(), value->GetStringLength());
}

}  // namespace

TSQLRestClientURI::TSQLRestClientURI(const TSQLModel& model, std::unique_ptr<HttpTransport> transport)
    : model_(model), transport_(std::move(transport)) {}

// The destructor stops the keep-alive and sends the logout request for an open session.
TSQLRestClientURI::~TSQLRestClientURI() { SessionClose(); }

std::string TSQLRestClientURI::TableUrl(const TableDef& table) const {
  std::string url = model_.Root();
  url += '/';
  url.append(table.Name);
  return url;
}

uint32_t TSQLRestClientURI::NextSignatureTimestamp() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  // The steady clock in 256 ms ticks plus the base; 1,000,000 ms gives 3906 + 65536 = 69442.
  // Taking the maximum means a timestamp never falls below the last one sent; requests within one
  // tick share it.
  const uint32_t ticks = static_cast<uint32_t>(static_cast<uint64_t>(ms) >> 8) + kSignatureCounterBase;
  lastSignatureTimestamp_ = std::max(lastSignatureTimestamp_, ticks);
  return lastSignatureTimestamp_;
}

HttpResponse TSQLRestClientURI::SendLocked(HttpMethod method, const std::string& url, const std::string& body) {
  HttpRequest request{method, url, body};
  // Signing happens here at send time, so the retry after a new login uses the new session's ID
  // and key.
  if (session_) request.Url = protocol::SignUrl(url, session_->Id, session_->PrivateKey, NextSignatureTimestamp());
  return transport_->Request(request);
}

HttpResponse TSQLRestClientURI::CallLocked(HttpMethod method, const std::string& url, const std::string& body,
                                           bool renewSession) {
  // Synchronisation runs before any request, login included; a failed attempt is repeated on the
  // next call.
  if (!synchronized_ && !SynchronizeLocked()) {
    HttpResponse unavailable;
    unavailable.Status = kStatusUnavailable;
    return unavailable;
  }
  HttpResponse response = SendLocked(method, url, body);
  // Login passes renewSession false for its own calls, so a failed login never recurses into
  // another login.
  if (renewSession && session_ && IsAuthenticationFailure(response)) {
    // The session expired on the server: log in again with the same account and retry once.
    const Session expired = *session_;
    // When the new login fails, session_ stays empty and the original 403 is returned.
    if (AuthenticateLocked(expired.UserName, expired.PasswordHash)) response = SendLocked(method, url, body);
  }
  return response;
}

HttpResponse TSQLRestClientURI::Call(HttpMethod method, const std::string& url, const std::string& body) {
  std::lock_guard lock(mutex_);
  return CallLocked(method, url, body, true);
}

bool TSQLRestClientURI::SynchronizeLocked() {
  // Sent straight to the transport, unsigned and outside CallLocked, which would otherwise try to
  // synchronise again.
  HttpRequest request{HttpMethod::Get, model_.Root() + "/Timestamp", {}};
  const HttpResponse response = transport_->Request(request);
  if (response.Status != 200) return false;
  std::string_view text(response.Body);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  const auto timeLog = ParseJsonInteger(text);
  if (!timeLog || *timeLog <= 0) return false;
  const double serverTime = TimeLogToDateTime(*timeLog);
  if (serverTime == 0) return false;
  // The offset is kept in days; ServerTimestamp adds it back to the client's clock.
  serverOffsetDays_ = serverTime - NowUtcAsDateTime();
  synchronized_ = true;
  return true;
}

bool TSQLRestClientURI::ServerTimestampSynchronize() {
  std::lock_guard lock(mutex_);
  return SynchronizeLocked();
}

qint64 TSQLRestClientURI::ServerTimestamp() {
  std::lock_guard lock(mutex_);
  // When synchronisation fails the offset stays as it was, 0 at first, so the client's own clock
  // is used.
  if (!synchronized_) SynchronizeLocked();
  return DateTimeToTimeLog(NowUtcAsDateTime() + serverOffsetDays_);
}

bool TSQLRestClientURI::AuthenticateLocked(const std::string& userName, const std::string& passwordHash) {
  // The old session is dropped without a logout request; the two login calls go out unsigned.
  session_.reset();
  const std::string authUrl = model_.Root() + "/Auth?UserName=" + protocol::UrlEncode(userName);
  const HttpResponse nonceAnswer = CallLocked(HttpMethod::Get, authUrl, {}, false);
  if (nonceAnswer.Status != 200) return false;
  rapidjson::Document nonceJson;
  if (!ParseDocumentWithinDepth(nonceAnswer.Body, nonceJson)) return false;
  const std::string serverNonce = StringMember(nonceJson, "result");
  if (serverNonce.empty()) return false;

  const std::string clientNonce = protocol::RandomHex(32);
  const std::string proof = protocol::LoginProof(model_.Root(), serverNonce, clientNonce, userName, passwordHash);
  const HttpResponse loginAnswer = CallLocked(
      HttpMethod::Get, authUrl + "&Password=" + proof + "&ClientNonce=" + clientNonce, {}, false);
  if (loginAnswer.Status != 200) return false;
  rapidjson::Document login;
  if (!ParseDocumentWithinDepth(loginAnswer.Body, login)) return false;
  const std::string result = StringMember(login, "result");
  const auto sessionId = protocol::SessionIdOfResult(result);
  // Session IDs 0 and 1 are refused.
  if (!sessionId || *sessionId <= 1) return false;
  // Only the default CRC-32 signature is spoken.
  const std::string algorithm = StringMember(login, "algo");
  // An answer with no algorithm is taken as CRC-32.
  if (!algorithm.empty() && !EqualsIgnoringAsciiCase(algorithm, "crc32")) return false;

  Session session;
  session.Id = *sessionId;
  session.PrivateKey = protocol::SessionPrivateKey(result, passwordHash);
  session.UserName = userName;
  session.LogonName = StringMember(login, "logonname");
  if (session.LogonName.empty()) session.LogonName = userName;
  session.PasswordHash = passwordHash;
  session.TimeoutMinutes = kDefaultSessionTimeoutMinutes;
  // Only a positive integer replaces the 60-minute default.
  if (const rapidjson::Value* timeout = Member(login, "timeout"); timeout && timeout->IsInt() && timeout->GetInt() > 0) {
    session.TimeoutMinutes = timeout->GetInt();
  }
  session_ = std::move(session);
  return true;
}

bool TSQLRestClientURI::SetUser(const QString& userName, const QString& password, bool passwordIsHashed) {
  // The lock is taken only for the login; StartKeepAlive locks mutex_ itself, so it runs after the
  // lock is released.
  SessionClose();
  const std::string hash = passwordIsHashed ? Utf8(password) : protocol::PasswordHashHexa(Utf8(password));
  bool ok = false;
  {
    std::lock_guard lock(mutex_);
    ok = AuthenticateLocked(Utf8(userName), hash);
  }
  if (ok) StartKeepAlive();
  return ok;
}

void TSQLRestClientURI::CloseSessionLocked() {
  if (!session_) return;
  // Logout names the logon name the server returned and is signed with the session it ends; the
  // session is forgotten whatever the answer.
  const std::string url = model_.Root() + "/Auth?UserName=" + protocol::UrlEncode(session_->LogonName) +
                          "&Session=" + std::to_string(session_->Id);
  SendLocked(HttpMethod::Get, url, {});
  session_.reset();
}

void TSQLRestClientURI::SessionClose() {
  // Stop runs before mutex_ is taken, the lock that the timer's callback also needs.
  keepAlive_.Stop();
  std::lock_guard lock(mutex_);
  CloseSessionLocked();
}

bool TSQLRestClientURI::SessionOpened() const {
  std::lock_guard lock(mutex_);
  return session_.has_value();
}

uint32_t TSQLRestClientURI::SessionID() const {
  std::lock_guard lock(mutex_);
  return session_ ? session_->Id : 0;
}

QString TSQLRestClientURI::SessionUserName() const {
  std::lock_guard lock(mutex_);
  return session_ ? QString::fromStdString(session_->LogonName) : QString();
}

int TSQLRestClientURI::SessionTimeoutMinutes() const {
  std::lock_guard lock(mutex_);
  return session_ ? session_->TimeoutMinutes : 0;
}

void TSQLRestClientURI::SetKeepAliveInterval(std::chrono::milliseconds interval) {
  std::lock_guard lock(mutex_);
  keepAliveInterval_ = interval;
}

std::chrono::seconds TSQLRestClientURI::KeepAlivePeriod(int timeoutMinutes) {
  if (timeoutMinutes <= 0) timeoutMinutes = kDefaultSessionTimeoutMinutes;
  // 30 seconds per minute of time-out is half the time-out: 20 minutes gives 600 s, 60 minutes
  // gives 1800 s, capped to 1500 s.
  return std::min(std::chrono::seconds(static_cast<int64_t>(timeoutMinutes) * 30), kLongestKeepAlivePeriod);
}

void TSQLRestClientURI::StartKeepAlive() {
  std::chrono::milliseconds period;
  {
    std::lock_guard lock(mutex_);
    if (!session_) return;
    // The period is read once when the timer starts, so SetKeepAliveInterval only affects sessions
    // opened later.
    period = keepAliveInterval_.count() > 0 ? keepAliveInterval_ : KeepAlivePeriod(session_->TimeoutMinutes);
  }
  keepAlive_.Start(period, [this] {
    std::lock_guard lock(mutex_);
    // renewSession is true, so a ping that finds the session expired logs in again.
    if (session_) CallLocked(HttpMethod::Post, model_.Root() + "/CacheFlush/_ping_", {}, true);
  });
}

std::unique_ptr<TSQLTableJSON> TSQLRestClientURI::ExecuteList(const QString& sql) {
  // The SQL goes in the body of a GET on the root.
  HttpResponse response = Call(HttpMethod::Get, model_.Root(), Utf8(sql));
  if (response.Status != 200) return nullptr;
  return TSQLTableJSON::Parse(std::move(response.Body));
}

bool TSQLRestClientURI::Execute(const QString& sql) {
  return IsSuccess(Call(HttpMethod::Post, model_.Root(), Utf8(sql)).Status);
}

RetrieveResult TSQLRestClientURI::Retrieve(qint64 id, TSQLRecord& record) {
  HttpResponse response = Call(HttpMethod::Get, TableUrl(record.Table()) + '/' + std::to_string(id));
  std::unique_ptr<TSQLTableJSON> table;
  if (response.Status == 200) table = TSQLTableJSON::ParseRecord(std::move(response.Body));
  if (!table) {
    record.ID = 0;
    // Only a 404 is NotFound; any other failure, including an unparseable 200, is Failed.
    return {response.Status == kStatusNotFound ? RetrieveOutcome::NotFound : RetrieveOutcome::Failed};
  }
  FillRecordFromRow(record, *table, 1);
  // An answer without an ID column keeps the requested ID.
  if (table->FieldIndexID() < 0) record.ID = id;
  // A row whose ID column holds 0 counts as NotFound.
  return {record.ID != 0 ? RetrieveOutcome::Found : RetrieveOutcome::NotFound};
}

QString TSQLRestClientURI::RetrieveSQL(const TableDef& table, const QString& where) {
  QString select = QStringLiteral("ID");
  for (const ColumnDef& column : table.SimpleColumns()) {
    select += u',';
    select += QString::fromUtf8(column.Name.data(), static_cast<qsizetype>(column.Name.size()));
  }
  QString clause = where;
  // " LIMIT 1" is appended unless the clause already ends with it in any case; "Name=?" becomes
  // "Name=? LIMIT 1".
  if (!clause.endsWith(QStringLiteral(" LIMIT 1"), Qt::CaseInsensitive)) clause += QStringLiteral(" LIMIT 1");
  return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") +
         QString::fromUtf8(table.Name.data(), static_cast<qsizetype>(table.Name.size())) + SQLFromWhere(clause);
}

RetrieveResult TSQLRestClientURI::Retrieve(const QString& whereTemplate, std::initializer_list<SqlValue> values,
                                           TSQLRecord& record) {
  const std::unique_ptr<TSQLTableJSON> table =
      ExecuteList(RetrieveSQL(record.Table(), FormatSQL(whereTemplate, values)));
  if (!table || table->RowCount() < 1) {
    record.ID = 0;
    return {table ? RetrieveOutcome::NotFound : RetrieveOutcome::Failed};
  }
  FillRecordFromRow(record, *table, 1);
  return {record.ID != 0 ? RetrieveOutcome::Found : RetrieveOutcome::NotFound};
}

qint64 TSQLRestClientURI::Add(TSQLRecord& record) {
  // The stamps are set before the request, so the record keeps them even when the POST fails.
  SetRecordTimes(record, ServerTimestamp(), true);
  const HttpResponse response = Call(HttpMethod::Post, TableUrl(record.Table()), RecordToJson(record));
  // Only 201 Created counts as added; the ID comes from the Location header.
  record.ID = response.Status == 201 ? TrailingId(response.Location) : 0;
  return record.ID;
}

bool TSQLRestClientURI::Update(TSQLRecord& record) {
  // A record with no positive ID sends nothing.
  if (record.ID <= 0) return false;
  SetRecordTimes(record, ServerTimestamp(), false);
  const std::string url = TableUrl(record.Table()) + '/' + std::to_string(record.ID);
  return IsSuccess(Call(HttpMethod::Put, url, RecordToJson(record)).Status);
}

bool TSQLRestClientURI::Delete(const TableDef& table, qint64 id) {
  return IsSuccess(Call(HttpMethod::Delete, TableUrl(table) + '/' + std::to_string(id)).Status);
}

int TSQLRestClientURI::CallBack(HttpMethod method, const std::string& name, qint64 id, const TableDef& table) {
  // The method name is URL-encoded; the raw status is returned.
  return Call(method, TableUrl(table) + '/' + std::to_string(id) + '/' + protocol::UrlEncode(name)).Status;
}

int TSQLRestClientURI::BatchSend(const TSQLRestBatch& batch, std::vector<qint64>* results) {
  // The results are cleared first, so any failure leaves them empty.
  if (results) results->clear();
  const HttpResponse response = Call(HttpMethod::Put, TableUrl(batch.Table()) + "/Batch", batch.Body());
  if (response.Status != 200 || !results) return response.Status;
  rapidjson::Document answer;
  if (!ParseDocumentWithinDepth(response.Body, answer) || !answer.IsArray()) return response.Status;
  // A single "OK" stands for every command, giving one 200 per command.
  if (answer.Size() == 1 && answer[0].IsString() && std::string_view(answer[0].GetString()) == "OK") {
    results->assign(static_cast<size_t>(batch.Count()), 200);
    return response.Status;
  }
  // An entry that is not an integer is recorded as 0.
  for (const auto& entry : answer.GetArray()) results->push_back(entry.IsInt64() ? entry.GetInt64() : 0);
  return response.Status;
}
