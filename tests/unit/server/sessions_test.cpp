/*
 * Checks SessionStore against the protocol helpers a client uses. Open makes a session for a
 * SessionUser and returns it with the login result text. protocol::SessionPrivateKey derives a key
 * from that text and the password hash, and protocol::SignUrl signs with it. Authenticate takes a
 * signed URL and returns the session's user or nothing. The store's clock and key-text source are
 * injected, so the fixture moves time by changing now_ and every key text is fixed. Tests cover
 * signature checks, timestamps, idle expiry, the per-account cap and closing, then replay fixed
 * signed URLs.
 */
#include <gtest/gtest.h>

#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/url_signature.h"
#include "sessions.h"

#include <string>
#include <vector>

namespace {

using Clock = SessionStore::Clock;

constexpr size_t kPerAccount = 3;

class OpenSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last field, 10, is the group timeout in minutes that the expiry tests count against;
    // user id 7 is the account the cap test opens more sessions for.
    SessionUser user{7, "Admin", protocol::PasswordHashHexa("quarlet"), 1, AccessRights::Parse(kAdminRights), 10};
    std::tie(session_, result_) = store_.Open(user);
  }
  // The URL signed with the key of the session whose login result is `result` and a client timestamp.
  static std::string SignedFor(const std::string& result, const std::string& url, uint32_t timestamp) {
    // The key is computed as a client would, from the login result and the password hash, never
    // read from the store.
    const uint32_t key = protocol::SessionPrivateKey(result, protocol::PasswordHashHexa("quarlet"));
    return protocol::SignUrl(url, *protocol::SessionIdOfResult(result), key, timestamp);
  }
  std::string Signed(const std::string& url, uint32_t timestamp) const { return SignedFor(result_, url, timestamp); }
  static SessionUser User(int64_t id) {
    return SessionUser{id, "U" + std::to_string(id), protocol::PasswordHashHexa("quarlet"), 3, AccessRights::Parse(kUserRights), 10};
  }
  bool Accepted(const std::string& url) { return store_.Authenticate(url).has_value(); }

  Clock::time_point now_ = Clock::now();
  // The clock lambda reads now_, so moving now_ moves the store's time, and the key source always
  // returns 64 "A"s; kPerAccount caps sessions for one account.
  SessionStore store_{[this] { return now_; }, [] { return std::string(64, 'A'); }, 1000, kPerAccount};
  Session session_;
  std::string result_;
};

TEST_F(OpenSession, LoginResultCarriesTheSessionAndAnUpperCaseKey) {
  ASSERT_EQ(protocol::SessionIdOfResult(result_), session_.Id);
  EXPECT_GT(session_.Id, 1u);
  // With that fixed source, this checks the result keeps 64 upper-case hex characters after the
  // "+".
  const std::string key = result_.substr(result_.find('+') + 1);
  EXPECT_EQ(key.size(), 64u);
  EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_F(OpenSession, VerificationRules) {
  // Timestamps are client ticks that the comments count at about a quarter second. 19 ticks back
  // is accepted and 240 back is refused, and the same signed URL may be sent twice.
  EXPECT_TRUE(Accepted(Signed("root/MO/17", 0x1000)));
  EXPECT_TRUE(Accepted(Signed("root/MO/17", 0x1000)));          // the same URL again
  EXPECT_TRUE(Accepted(Signed("root/MO?select=ID", 0x1100)));   // later, "&" separator
  EXPECT_TRUE(Accepted(Signed("root", 0x1100 - 19)));           // 4.9 s older
  EXPECT_FALSE(Accepted(Signed("root", 0x1100 - 60 * 4)));      // a minute older

  std::string tampered = Signed("root/MO/17", 0x1200);
  tampered.replace(tampered.find("17"), 2, "18");
  EXPECT_FALSE(Accepted(tampered));

  std::string upperCase = Signed("root/MO/17", 0x1200);
  const size_t name = upperCase.find("session_signature");
  upperCase.replace(name, 17, "SESSION_SIGNATURE");
  // The parameter name matches in any case only right after "?", not after "&".
  EXPECT_TRUE(Accepted(upperCase));  // any case directly after "?"
  std::string upperAfterAmpersand = Signed("root/MO?x=1", 0x1200);
  upperAfterAmpersand.replace(upperAfterAmpersand.find("session_signature"), 17, "SESSION_SIGNATURE");
  EXPECT_FALSE(Accepted(upperAfterAmpersand));

  EXPECT_FALSE(Accepted(Signed("root/MO/17", 0x1200) + "&x=1"));  // nothing may follow the signature
  EXPECT_FALSE(Accepted("root/MO/17"));
  EXPECT_FALSE(Accepted("root/MO/17?session_signature=zz"));
  std::string foreign = Signed("root/MO/17", 0x1200);
  // The first eight of the last 24 characters are overwritten with the next session id in hex, so
  // the signature names a session the key does not belong to.
  foreign.replace(foreign.size() - 24, 8, protocol::Hex8(session_.Id + 1));
  EXPECT_FALSE(Accepted(foreign));
}

TEST_F(OpenSession, TheFirstRequestMayCarryAnyTimestamp) {
  // With no earlier request there is no timestamp to compare with, so both 3 and 0 are accepted.
  EXPECT_TRUE(Accepted(Signed("root", 3)));
  EXPECT_TRUE(Accepted(Signed("root", 0)));
}

TEST_F(OpenSession, IdleSessionsExpireAfterTheGroupTimeout) {
  // Each accepted request restarts the 10-minute idle timer, so 9 plus 9 minutes pass. A gap of 10
  // minutes and a second is refused.
  now_ += std::chrono::minutes(9);
  EXPECT_TRUE(Accepted(Signed("root", 0x1000)));
  now_ += std::chrono::minutes(9);  // activity restarted the timer
  EXPECT_TRUE(Accepted(Signed("root", 0x1001)));
  now_ += std::chrono::minutes(10) + std::chrono::seconds(1);
  EXPECT_FALSE(Accepted(Signed("root", 0x1002)));
  now_ -= std::chrono::minutes(5);  // expired sessions are gone for good
  EXPECT_FALSE(Accepted(Signed("root", 0x1003)));
}

// A session takes its group's new idle timeout, counted from the change.
TEST_F(OpenSession, ANewGroupTimeoutAppliesFromTheChange) {
  now_ += std::chrono::minutes(5);
  // SetTimeout takes minutes and counts from the moment it is called. Set to 60 at minute 5, the
  // session still works at minute 64. Setting 2 again before the last wait makes the 2 minutes and
  // a second run from that call.
  store_.SetTimeout(session_.Id, 60);
  now_ += std::chrono::minutes(59);
  EXPECT_TRUE(Accepted(Signed("root", 0x1000))) << "beyond the 10 minutes of the login";
  store_.SetTimeout(session_.Id, 2);
  now_ += std::chrono::minutes(2) - std::chrono::seconds(1);
  EXPECT_TRUE(Accepted(Signed("root", 0x1001)));
  store_.SetTimeout(session_.Id, 2);
  now_ += std::chrono::minutes(2) + std::chrono::seconds(1);
  EXPECT_FALSE(Accepted(Signed("root", 0x1002)));
}

// One account holds kPerAccount sessions at most: a login beyond them closes its session that
// expires first, the one idle the longest; other accounts keep theirs.
TEST_F(OpenSession, ALoginBeyondTheAccountsCapClosesItsIdlestSession) {
  // The fixture session opened at minute 0, and two more at minutes 1 and 2 reach the cap of
  // three. Using the first again at minute 3 leaves later[0] the idlest, so the fourth login
  // closes it, not the oldest.
  const std::string other = store_.Open(User(8)).second;
  std::vector<std::string> later;
  for (size_t i = 1; i < kPerAccount; ++i) {
    now_ += std::chrono::minutes(1);
    later.push_back(store_.Open(User(7)).second);
  }
  now_ += std::chrono::minutes(1);
  EXPECT_TRUE(Accepted(Signed("root", 0x1000))) << "the first session, used again";
  store_.Open(User(7));
  EXPECT_TRUE(Accepted(Signed("root", 0x1001))) << "the first session";
  EXPECT_FALSE(Accepted(SignedFor(later[0], "root", 0x1000))) << "the session idle the longest";
  EXPECT_TRUE(Accepted(SignedFor(later[1], "root", 0x1000)));
  EXPECT_TRUE(Accepted(SignedFor(other, "root", 0x1000))) << "another account's session";
}

TEST_F(OpenSession, ClosedSessionsAreRefused) {
  EXPECT_TRUE(store_.HasOpenSession(7));
  // After Close, account 7 has no session left and the signed URL is refused.
  store_.Close(session_.Id);
  EXPECT_FALSE(store_.HasOpenSession(7));
  EXPECT_FALSE(Accepted(Signed("root", 0x1000)));
}

// The login of the protocol's vectors: session 1507643 with the key text below.
TEST(SessionVectors, VectorSessionAcceptsTheVectorSignatures) {
  constexpr const char* kKeyText = "97A44F1071A17DE7551BE829D4C8750DB5E88A5B8DB9D7358B63B12BCB880CD2";
  // With this third argument and the fixed key text, the first Open yields session 1507643 as the
  // checks below require; the last argument caps an account at one session.
  SessionStore store(Clock::now, [] { return std::string(kKeyText); }, (1507643u ^ 77u) - 1, 1);
  const SessionUser admin{1, "Admin", "c24ce3e49c1ad904bee7d8510d5c1013541bc93b01a136ddfbb79c859f0ba7ef", 1,
                          AccessRights::Parse(kAdminRights), 10};
  const auto [session, result] = store.Open(admin);
  EXPECT_EQ(result, std::string("1507643+") + kKeyText);
  EXPECT_EQ(session.Id, 1507643u);
  EXPECT_EQ(session.PrivateKey, 0xc22bb719u);
  // Every fixed URL must authenticate as Admin, including ones whose query holds several
  // parameters and percent-encoded text.
  for (const char* url : {"root/MO/17?session_signature=0017013b003ade684dce1093",
                          "root?session_signature=0017013b003ade68b02a849c",
                          "root/Recs?session_signature=0017013b003ade688aa51f3b",
                          "root/CacheFlush/_ping_?session_signature=0017013b003ade6829f57927",
                          "root/Recs/17/blob?session_signature=0017013b003ade687b037f07",
                          "root/Batch?session_signature=0017013b003ade689cc3edad",
                          "root/Auth?UserName=Admin&Session=1507643&session_signature=0017013b003ade687e009669",
                          "root/MO?select=ID,Name&where=Name%3D%27x+y%27&session_signature=0017013b003ade68b39792f0"}) {
    const auto found = store.Authenticate(url);
    ASSERT_TRUE(found) << url;
    EXPECT_EQ(found->LogonName, "Admin");
  }
  // The same URL signed with CRC-32C, an algorithm this server does not announce.
  EXPECT_FALSE(store.Authenticate("root/MO/17?session_signature=0017013b003ade681ff63c8a"));
}

}  // namespace
