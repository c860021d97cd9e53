#pragma once
// A small client of the register's protocol for tests and benchmarks of the server: sends
// URLs exactly as given (the caller encodes them), logs in with the default authentication and
// signs every later URL with the session.

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>

class ProtocolTestClient {
 public:
  struct Answer {
    int Status = 0;  // 0 when the request failed in transport
    std::string Body;
    httplib::Headers Headers;

    std::string Header(const std::string& name) const;
  };

  ProtocolTestClient(const std::string& host, int port);

  // `url` is the request target without its leading "/", e.g. "root/MO/17?x=1".
  Answer Send(const std::string& method, const std::string& url, const std::string& body = {});
  // The same, with the session's signature appended.
  Answer Call(const std::string& method, const std::string& url, const std::string& body = {});
  // `url` with the session's signature appended and the client timestamp advanced.
  std::string Sign(const std::string& url);

  // Both round trips of the login; the answer of the second. The session is kept when it is 200.
  Answer Login(const std::string& userName, const std::string& password);
  // Closes the session with its signed close request.
  Answer Close();

  bool HasSession() const { return sessionId_ != 0; }
  uint32_t SessionId() const { return sessionId_; }
  uint32_t PrivateKey() const { return privateKey_; }
  const std::string& LogonName() const { return logonName_; }
  // The next client timestamp; it starts at 0x1000 and grows by one per signed URL.
  void SetTimestamp(uint32_t timestamp) { timestamp_ = timestamp; }
  uint32_t Timestamp() const { return timestamp_; }

 private:
  httplib::Client http_;
  uint32_t sessionId_ = 0;
  uint32_t privateKey_ = 0;
  uint32_t timestamp_ = 0x1000;
  std::string logonName_;
};
