/*
 * Talks to the register-server over one kept-alive httplib connection. Send writes the request
 * exactly as given. Call signs the URL with the session, then sends it. Login makes the two round
 * trips of the authentication and stores the session id, private key and logon name that Sign and
 * Close use afterwards. Each signed URL uses up one client timestamp.
 */
#include "protocol_test_client.h"

#include <rapidjson/document.h>

#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/sha256.h"
#include "platform/rest/protocol/url_encoding.h"
#include "platform/rest/protocol/url_signature.h"

// An absent header and one with an empty value both give an empty string.
std::string ProtocolTestClient::Answer::Header(const std::string& name) const {
  const auto found = Headers.find(name);
  return found == Headers.end() ? std::string() : found->second;
}

ProtocolTestClient::ProtocolTestClient(const std::string& host, int port) : http_(host, port) {
  // URLs are sent as the caller built them; encoding them here again would change a URL that has
  // already been signed.
  http_.set_url_encode(false);
  http_.set_keep_alive(true);
  // Headers and body go out as two writes; without this the body waits for a delayed ACK.
  http_.set_tcp_nodelay(true);
  http_.set_read_timeout(60, 0);
}

ProtocolTestClient::Answer ProtocolTestClient::Send(const std::string& method, const std::string& url,
                                                    const std::string& body) {
  httplib::Request request;
  request.method = method;
  request.path = "/" + url;
  request.body = body;
  request.set_header("Content-Type", "application/json; charset=UTF-8");
  // Content-Length always, even 0; httplib writes it itself for an empty POST, PUT or PATCH.
  const bool lengthWritten = method == "GET" || method == "POST" || method == "PUT" || method == "PATCH";
  if (body.empty() && !lengthWritten) request.set_header("Content-Length", "0");
  const httplib::Result result = http_.send(request);
  Answer answer;
  // A transport failure returns an Answer with Status 0 and no body or headers.
  if (!result) return answer;
  answer.Status = result->status;
  answer.Body = result->body;
  answer.Headers = result->headers;
  return answer;
}

std::string ProtocolTestClient::Sign(const std::string& url) {
  // Signs with the current timestamp and then advances it: from the start value, the first URL
  // carries 0x1000 and the next one 0x1001.
  return protocol::SignUrl(url, sessionId_, privateKey_, timestamp_++);
}

ProtocolTestClient::Answer ProtocolTestClient::Call(const std::string& method, const std::string& url,
                                                    const std::string& body) {
  return Send(method, Sign(url), body);
}

ProtocolTestClient::Answer ProtocolTestClient::Login(const std::string& userName, const std::string& password) {
  // Cleared first, so any failed step below leaves HasSession false.
  sessionId_ = 0;
  const std::string name = protocol::UrlEncode(userName);
  Answer nonceAnswer = Send("GET", "root/Auth?UserName=" + name);
  if (nonceAnswer.Status != 200) return nonceAnswer;
  rapidjson::Document nonce;
  nonce.Parse(nonceAnswer.Body.c_str());
  // A nonce answer that cannot be parsed comes back with its 200 status, but no session is set;
  // callers must check HasSession as well as the status.
  if (nonce.HasParseError() || !nonce.IsObject() || !nonce.HasMember("result")) return nonceAnswer;
  const std::string clientNonce = protocol::RandomHex(32);
  // The password hash serves twice: once in the proof and once to derive the session's private
  // key.
  const std::string hash = protocol::PasswordHashHexa(password);
  const std::string proof = protocol::LoginProof("root", nonce["result"].GetString(), clientNonce, userName, hash);
  Answer answer = Send("GET", "root/Auth?UserName=" + name + "&Password=" + proof + "&ClientNonce=" + clientNonce);
  if (answer.Status != 200) return answer;
  rapidjson::Document login;
  login.Parse(answer.Body.c_str());
  if (login.HasParseError() || !login.IsObject() || !login.HasMember("result")) return answer;
  const std::string result = login["result"].GetString();
  const auto id = protocol::SessionIdOfResult(result);
  if (!id) return answer;
  sessionId_ = *id;
  privateKey_ = protocol::SessionPrivateKey(result, hash);
  // Close needs this name; the name the server returns wins over the one that was typed.
  logonName_ = login.HasMember("logonname") ? login["logonname"].GetString() : userName;
  return answer;
}

ProtocolTestClient::Answer ProtocolTestClient::Close() {
  Answer answer = Call("GET", "root/Auth?UserName=" + protocol::UrlEncode(logonName_) + "&Session=" +
                                  std::to_string(sessionId_));
  // The session is dropped whatever the server answers to the close.
  sessionId_ = 0;
  return answer;
}
