#pragma once
// The REST client of the register server: server time, session authentication with signed
// URLs and keep-alive, list queries, record retrieval, add, update, delete, method calls,
// SQL execution and batches. Every call is synchronous; calls from several threads are
// serialised, so a request is signed and sent before the next one starts.
//
// Failures never throw: they come back as the results the callers test (false, an ID of 0,
// no table, an HTTP status other than 2xx; 0 when no answer came), which are [[nodiscard]].

#include <QString>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/rest/http_transport.h"
#include "platform/rest/periodic_timer.h"
#include "platform/rest/rest_batch.h"
#include "platform/rest/rest_model.h"
#include "platform/rest/result_table.h"
#include "platform/rest/sql_inline.h"
#include "platform/rest/sql_record.h"

// How a retrieval ended. The record's ID is 0 unless it was found; only a found record tests
// as true, so "no such row" and "no usable answer" tell apart only by Outcome.
enum class RetrieveOutcome { Found, NotFound, Failed };
struct [[nodiscard]] RetrieveResult {
  RetrieveOutcome Outcome;
  explicit operator bool() const { return Outcome == RetrieveOutcome::Found; }
  bool Failed() const { return Outcome == RetrieveOutcome::Failed; }
};

class TSQLRestClientURI {
 public:
  // The model must outlive the client.
  TSQLRestClientURI(const TSQLModel& model, std::unique_ptr<HttpTransport> transport);
  // Closes the open session.
  ~TSQLRestClientURI();
  TSQLRestClientURI(const TSQLRestClientURI&) = delete;
  TSQLRestClientURI& operator=(const TSQLRestClientURI&) = delete;

  const TSQLModel& Model() const { return model_; }

  // GET root/Timestamp; true when the server answered 200 with its time, which then sets the
  // offset of the server's clock. A client that never synchronised does so before its first
  // other request, and fails that request (status 503, nothing sent) when it cannot.
  [[nodiscard]] bool ServerTimestampSynchronize();
  // The server's current time as a TTimeLog: the client's UTC clock plus the offset.
  qint64 ServerTimestamp();

  // Closes any open session, then opens one for the user with the default authentication
  // (two round trips; the name is sent exactly as given, the password only as its hash).
  // `password` is the hash itself when `passwordIsHashed`.
  [[nodiscard]] bool SetUser(const QString& userName, const QString& password, bool passwordIsHashed = false);
  // Closes the open session and stops its keep-alive; nothing when none is open.
  void SessionClose();
  [[nodiscard]] bool SessionOpened() const;
  uint32_t SessionID() const;
  // The logon name as the server stored it; empty without a session.
  QString SessionUserName() const;
  // The idle time-out the server announced, in minutes; 0 without a session.
  int SessionTimeoutMinutes() const;
  // The keep-alive period: half the session's time-out, at most 1500 s; a positive
  // `interval` replaces it for the sessions opened afterwards.
  void SetKeepAliveInterval(std::chrono::milliseconds interval);
  static std::chrono::seconds KeepAlivePeriod(int timeoutMinutes);

  // GET root with the SQL as the body; the result table, or nothing.
  [[nodiscard]] std::unique_ptr<TSQLTableJSON> ExecuteList(const QString& sql);
  // POST root with the SQL as the body; true when the server ran it.
  [[nodiscard]] bool Execute(const QString& sql);

  // GET root/<Table>/<id>: fills the record; NotFound when the server answered 404, Failed
  // for any other answer but a record.
  RetrieveResult Retrieve(qint64 id, TSQLRecord& record);
  // The first row matching `whereTemplate` with its "?" marks replaced by the inlined values;
  // NotFound when none matched, Failed when the query got no result table.
  RetrieveResult Retrieve(const QString& whereTemplate, std::initializer_list<SqlValue> values, TSQLRecord& record);
  // The list query of a retrieval by condition: SELECT ID,<simple columns> FROM <Table>
  // WHERE <where> LIMIT 1.
  static QString RetrieveSQL(const TableDef& table, const QString& where);

  // POST root/<Table> with every simple column, Modified and Created set from the server's
  // clock; the new ID (also set in the record), 0 when the server did not add it.
  [[nodiscard]] qint64 Add(TSQLRecord& record);
  // PUT root/<Table>/<ID> with every simple column, Modified set from the server's clock.
  [[nodiscard]] bool Update(TSQLRecord& record);
  // DELETE root/<Table>/<id>.
  [[nodiscard]] bool Delete(const TableDef& table, qint64 id);
  // <method> root/<Table>/<id>/<name>; the HTTP status.
  [[nodiscard]] int CallBack(HttpMethod method, const std::string& name, qint64 id, const TableDef& table);
  // PUT root/<Table>/Batch with the batch; the HTTP status. `results` receives one entry per
  // command: the new ID of an add (0 when it failed), 200 or 304 for the others.
  [[nodiscard]] int BatchSend(const TSQLRestBatch& batch, std::vector<qint64>* results = nullptr);

 private:
  struct Session {
    uint32_t Id = 0;
    uint32_t PrivateKey = 0;
    std::string UserName;   // as given to SetUser, UTF-8
    std::string LogonName;  // as the server stored it
    std::string PasswordHash;
    int TimeoutMinutes = 0;
  };

  HttpResponse Call(HttpMethod method, const std::string& url, const std::string& body = {});
  HttpResponse CallLocked(HttpMethod method, const std::string& url, const std::string& body, bool renewSession);
  HttpResponse SendLocked(HttpMethod method, const std::string& url, const std::string& body);
  bool SynchronizeLocked();
  bool AuthenticateLocked(const std::string& userName, const std::string& passwordHash);
  void CloseSessionLocked();
  void StartKeepAlive();
  uint32_t NextSignatureTimestamp();
  std::string TableUrl(const TableDef& table) const;

  const TSQLModel& model_;
  std::unique_ptr<HttpTransport> transport_;
  mutable std::mutex mutex_;  // one request at a time; guards everything below
  bool synchronized_ = false;
  double serverOffsetDays_ = 0;
  std::optional<Session> session_;
  uint32_t lastSignatureTimestamp_ = 0;
  std::chrono::milliseconds keepAliveInterval_{0};
  PeriodicTimer keepAlive_;
};
