/*
 * Runs the server's login protocol end to end through test clients: the plain Timestamp answer,
 * the nonce request, login proofs, URL signatures and closing a session. A login first fetches a
 * server nonce from root/Auth, then sends a proof built from the server name, both nonces, the
 * logon name and the password hash. After login, every other URL must carry a signature bound to
 * the session ID and a timestamp. Call sends a signed URL and Send sends the URL as given, which
 * is how the tests compare signed and unsigned requests.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/sha256.h"
#include "platform/rest/protocol/url_signature.h"
#include "server_test_support.h"

namespace {

class Authentication : public ServerTest {};

TEST_F(Authentication, TimestampIsTheUtcTimeLogAsPlainText) {
  auto client = NewClient();
  // The three spellings show that the path is matched without regard to case, a trailing slash or
  // query parameters.
  for (const char* url : {"root/Timestamp", "ROOT/timestamp/", "root/Timestamp?x=1"}) {
    const auto answer = client->Send("GET", url);
    ASSERT_EQ(answer.Status, 200) << url;
    EXPECT_EQ(answer.Header("Content-Type"), "text/plain; charset=UTF-8");
    const int64_t timeLog = std::stoll(answer.Body);
    // Writing the number back must give the whole body, so the body holds only decimal digits,
    // with no blanks or line end.
    EXPECT_EQ(std::to_string(timeLog), answer.Body);
    // The bits above bit 26 of a time log hold the year; for example 2025 << 26 is 135895449600,
    // and shifting back gives 2025.
    EXPECT_GE(timeLog >> 26, 2024);
  }
  EXPECT_EQ(client->Send("POST", "root/Timestamp").Status, 200);
  EXPECT_EQ(client->Send("GET", "other/Timestamp").Status, 404);
}

TEST_F(Authentication, LoginAnswer) {
  auto client = NewClient();
  const auto answer = client->Login("Admin", server_.AdminPassword());
  ASSERT_EQ(answer.Status, 200) << answer.Body;
  const Row login = ParseObject(answer.Body);
  EXPECT_EQ(login.at("logonid"), "1");
  EXPECT_EQ(login.at("logonname"), "\"Admin\"");
  EXPECT_EQ(login.at("logongroup"), "1");
  EXPECT_EQ(login.at("timeout"), "10");
  EXPECT_EQ(login.at("server"), "\"register-server\"");
  // A prefix match at offset 0 checks that the answer begins with the result member.
  EXPECT_EQ(answer.Body.rfind("{\"result\":\"", 0), 0u) << "result comes first";
  // Call signs the URL, so a 404 for the missing record shows that the new session's signature was
  // accepted.
  EXPECT_EQ(client->Call("GET", "root/MO/1").Status, 404);
}

// The nonce's windows are tested on a clock of the test (nonce_window_test.cpp).
TEST_F(Authentication, NonceForAnyUserAndAnyCaseOfTheParameter) {
  auto client = NewClient();
  // A nonce is given for a user that does not exist and for any case of the parameter name.
  for (const char* url : {"root/Auth?UserName=nobody", "root/Auth?username=Admin", "root/Auth?USERNAME=Admin"}) {
    const auto answer = client->Send("GET", url);
    ASSERT_EQ(answer.Status, 200) << url;
    const Row nonce = ParseObject(answer.Body);
    // ParseObject keeps JSON strings quoted, so 66 is 64 hex digits plus the two quotes.
    ASSERT_EQ(nonce.at("result").size(), 66u) << url;
    EXPECT_EQ(nonce.at("result").find_first_not_of("\"0123456789abcdef"), std::string::npos) << url;
  }
}

TEST_F(Authentication, RefusedLogins) {
  auto client = NewClient();
  struct Case { std::string user; std::string password; const char* error; };
  const Case cases[] = {
      {"Nobody", "x", "Authentication Failed: Unknown user (2)"},
      {"Admin", "wrong", "Authentication Failed: Invalid password (3)"},
      {"admin", server_.AdminPassword(), "Authentication Failed: Invalid password (3)"},  // the stored spelling counts
  };
  for (const Case& c : cases) {
    const auto answer = client->Login(c.user, c.password);
    EXPECT_EQ(answer.Status, 403) << c.user;
    // The error body is compared byte for byte, including the CRLF line breaks.
    EXPECT_EQ(answer.Body, "{\r\n\"errorCode\":403,\r\n\"errorText\":\"" + std::string(c.error) + "\"\r\n}");
    EXPECT_FALSE(client->HasSession());
  }
}

TEST_F(Authentication, AnAccountWithoutPasswordHashCannotLogIn) {
  auto admin = Admin();
  ASSERT_EQ(admin->Call("POST", "root/AuthUser", "{\"LogonName\":\"NOHASH\",\"GroupRights\":1}").Status, 201);
  auto client = NewClient();
  // The nonce is asked for first because the proof must be built on a nonce this server issued.
  const std::string serverNonce = ParseObject(client->Send("GET", "root/Auth?UserName=NOHASH").Body).at("result");
  const std::string clientNonce = protocol::RandomHex(32);
  const std::string proof =
      protocol::LoginProof("root", serverNonce.substr(1, 64), clientNonce, "NOHASH", "");
  const auto answer = client->Send("GET", "root/Auth?UserName=NOHASH&Password=" + proof + "&ClientNonce=" + clientNonce);
  EXPECT_EQ(answer.Status, 403);
  EXPECT_EQ(ParseObject(answer.Body).at("errorText"), "\"Authentication Failed: Invalid password (3)\"");
}

TEST_F(Authentication, ProofRules) {
  auto client = NewClient();
  const std::string nonce = ParseObject(client->Send("GET", "root/Auth?UserName=Admin").Body).at("result");
  // Strips the surrounding quotes, whatever the nonce's length.
  const std::string serverNonce = nonce.substr(1, nonce.size() - 2);
  const std::string hash = protocol::PasswordHashHexa(server_.AdminPassword());
  auto login = [&](const std::string& clientNonce, const std::string& proof) {
    return client->Send("GET", "root/Auth?UserName=Admin&Password=" + proof + "&ClientNonce=" + clientNonce);
  };
  const std::string clientNonce = protocol::RandomHex(32);
  std::string proof = protocol::LoginProof("root", serverNonce, clientNonce, "Admin", hash);
  // The upper-cased proof is accepted below, so the server compares hex digits without regard to
  // case.
  for (char& c : proof) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(login(clientNonce, proof).Status, 200) << "upper-case proof";
  EXPECT_EQ(login(clientNonce, proof.substr(1)).Status, 403) << "63 digits";
  // The server name inside the proof is case sensitive, unlike the URL path.
  EXPECT_EQ(login(clientNonce, protocol::LoginProof("ROOT", serverNonce, clientNonce, "Admin", hash)).Status, 403);
  EXPECT_EQ(login(clientNonce, protocol::LoginProof("root", protocol::RandomHex(32), clientNonce, "Admin", hash)).Status,
            403)
      << "a nonce the server never gave";
}

TEST_F(Authentication, EveryOtherUrlNeedsAValidSignature) {
  auto admin = Admin();
  auto other = Admin();
  const std::string signedUrl = admin->Sign("root/MO/1");
  auto send = [&](const std::string& url) { return admin->Send("GET", url).Status; };

  EXPECT_EQ(send(signedUrl), 404) << "valid";
  EXPECT_EQ(send("root/MO/1"), 403) << "missing";
  std::string forged = admin->Sign("root/MO/1");
  // Changes only the last character, so the signature keeps its length and form but no longer
  // matches.
  forged.back() = forged.back() == '0' ? '1' : '0';
  EXPECT_EQ(send(forged), 403) << "forged";
  EXPECT_EQ(send(admin->Sign("root/MO/1") + "&x=1"), 403) << "parameter after the signature";
  std::string moved = admin->Sign("root/MO/1");
  moved.replace(moved.find("MO/1"), 4, "MO/2");
  EXPECT_EQ(send(moved), 403) << "signed for another URL";
  std::string foreign = admin->Sign("root/MO/1");
  // Eight hex digits that start 24 characters before the end are replaced by the other session's
  // ID, so the tail of a signed URL carries the session ID.
  foreign.replace(foreign.size() - 24, 8, protocol::Hex8(other->SessionId()));
  EXPECT_EQ(send(foreign), 403) << "another session's ID";
  // Each URL here is refused with 403, even root/Nothing, so an unsigned request is refused before
  // its URL is looked up.
  for (const char* url : {"root", "root/Recs", "root/Batch", "root/CacheFlush/_ping_", "root/Nothing"}) {
    EXPECT_EQ(admin->Send("POST", url).Status, 403) << url;
  }

  admin->SetTimestamp(0x100000);
  EXPECT_EQ(admin->Call("GET", "root/MO/1").Status, 404);
  // The test's own labels put one unit near a quarter of a second: 19 units are 4.9 s and 240
  // units are about a minute.
  admin->SetTimestamp(0x100000 - 19);
  EXPECT_EQ(admin->Call("GET", "root/MO/1").Status, 404) << "4.9 s older";
  admin->SetTimestamp(0x100000 - 240);
  const auto stale = admin->Call("GET", "root/MO/1");
  EXPECT_EQ(stale.Status, 403) << "a minute older";
  EXPECT_EQ(stale.Body, "{\r\n\"errorCode\":403,\r\n\"errorText\":\"Authentication Failed: Invalid signature (0)\"\r\n}");
}

TEST_F(Authentication, KeepAliveAndClose) {
  auto admin = Admin();
  const auto ping = admin->Call("POST", "root/CacheFlush/_ping_");
  EXPECT_EQ(ping.Status, 200);
  // The ping is a signed request that keeps the session open and reports a count of 0.
  EXPECT_EQ(ping.Body, "{\"count\":0}");
  EXPECT_EQ(admin->Call("GET", "root/CacheFlush").Status, 200);

  const uint32_t id = admin->SessionId();
  // Closing a session requires the logon name exactly as stored, the session's own ID and a signed
  // URL; each attempt below that breaks one of these answers 400 and leaves the session open.
  EXPECT_EQ(admin->Call("GET", "root/Auth?UserName=admin&Session=" + std::to_string(id)).Status, 400)
      << "the logon name must match exactly";
  EXPECT_EQ(admin->Call("GET", "root/Auth?UserName=Admin&Session=" + std::to_string(id + 1)).Status, 400);
  EXPECT_EQ(admin->Send("GET", "root/Auth?UserName=Admin&Session=" + std::to_string(id)).Status, 400)
      << "an unsigned close";
  EXPECT_EQ(admin->Call("GET", "root/MO/1").Status, 404) << "still open";
  // The ID may also be given as eight hex digits; after this close the session's signatures are
  // refused.
  EXPECT_EQ(admin->Call("GET", "root/Auth?UserName=Admin&SessionHex=" + protocol::Hex8(id)).Status, 200);
  const auto after = admin->Send("GET", admin->Sign("root/MO/1"));
  EXPECT_EQ(after.Status, 403);
}

}  // namespace
