#include <gtest/gtest.h>

#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/url_signature.h"
#include "sessions.h"

namespace {

using Clock = SessionStore::Clock;

class OpenSession : public ::testing::Test {
 protected:
  void SetUp() override {
    SessionUser user{7, "Admin", protocol::PasswordHashHexa("quarlet"), 1, AccessRights::Parse(kAdminRights), 10};
    std::tie(session_, result_) = store_.Open(user);
  }
  // The URL signed with the session's key and a client timestamp.
  std::string Signed(const std::string& url, uint32_t timestamp) const {
    const uint32_t key = protocol::SessionPrivateKey(result_, protocol::PasswordHashHexa("quarlet"));
    return protocol::SignUrl(url, *protocol::SessionIdOfResult(result_), key, timestamp);
  }
  bool Accepted(const std::string& url) { return store_.Authenticate(url).has_value(); }

  Clock::time_point now_ = Clock::now();
  SessionStore store_{[this] { return now_; }};
  Session session_;
  std::string result_;
};

TEST_F(OpenSession, LoginResultCarriesTheSessionAndAnUpperCaseKey) {
  ASSERT_EQ(protocol::SessionIdOfResult(result_), session_.Id);
  EXPECT_GT(session_.Id, 1u);
  const std::string key = result_.substr(result_.find('+') + 1);
  EXPECT_EQ(key.size(), 64u);
  EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_F(OpenSession, VerificationRules) {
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
  EXPECT_TRUE(Accepted(upperCase));  // any case directly after "?"
  std::string upperAfterAmpersand = Signed("root/MO?x=1", 0x1200);
  upperAfterAmpersand.replace(upperAfterAmpersand.find("session_signature"), 17, "SESSION_SIGNATURE");
  EXPECT_FALSE(Accepted(upperAfterAmpersand));

  EXPECT_FALSE(Accepted(Signed("root/MO/17", 0x1200) + "&x=1"));  // nothing may follow the signature
  EXPECT_FALSE(Accepted("root/MO/17"));
  EXPECT_FALSE(Accepted("root/MO/17?session_signature=zz"));
  std::string foreign = Signed("root/MO/17", 0x1200);
  foreign.replace(foreign.size() - 24, 8, protocol::Hex8(session_.Id + 1));
  EXPECT_FALSE(Accepted(foreign));
}

TEST_F(OpenSession, TheFirstRequestMayCarryAnyTimestamp) {
  EXPECT_TRUE(Accepted(Signed("root", 3)));
  EXPECT_TRUE(Accepted(Signed("root", 0)));
}

TEST_F(OpenSession, IdleSessionsExpireAfterTheGroupTimeout) {
  now_ += std::chrono::minutes(9);
  EXPECT_TRUE(Accepted(Signed("root", 0x1000)));
  now_ += std::chrono::minutes(9);  // activity restarted the timer
  EXPECT_TRUE(Accepted(Signed("root", 0x1001)));
  now_ += std::chrono::minutes(10) + std::chrono::seconds(1);
  EXPECT_FALSE(Accepted(Signed("root", 0x1002)));
  now_ -= std::chrono::minutes(5);  // expired sessions are gone for good
  EXPECT_FALSE(Accepted(Signed("root", 0x1003)));
}

TEST_F(OpenSession, ClosedSessionsAreRefused) {
  EXPECT_TRUE(store_.HasOpenSession(7));
  store_.Close(session_.Id);
  EXPECT_FALSE(store_.HasOpenSession(7));
  EXPECT_FALSE(Accepted(Signed("root", 0x1000)));
}

}  // namespace
