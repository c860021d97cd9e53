#include <gtest/gtest.h>

#include <string>

#include "server_test_support.h"

namespace {

class LoginThrottling : public ServerTest {
 protected:
  LoginThrottling()
      : ServerTest(RunningServer::Options{"test-admin-password", {"--login-delay", "100", "--login-delay-max", "400"}}) {}
};

// The server says in each refusal how long the next attempt on that account from this address
// waits (Login-Delay), and in each answer how long it held that attempt back (Login-Held).
TEST_F(LoginThrottling, FailedLoginsDelayTheNextAttemptOnThatAccountFromThatAddress) {
  auto admin = Admin();
  AddUser(*admin, "OTHER", "OTHERPASS");
  struct Attempt {
    const char* user;
    std::string password;
    int status;
    const char* delay;
    bool held;
  };
  const Attempt attempts[] = {
      {"Admin", "wrong", 403, "100", false},
      {"Admin", "wrong", 403, "200", true},
      {"1", "wrong", 403, "400", true},  // the same account by its ID
      {"Admin", "wrong", 403, "400", true},
      {"OTHER", "OTHERPASS", 200, "", false},  // another account is not slowed
      {"Admin", server_.AdminPassword(), 200, "", true},
      {"Admin", "wrong", 403, "100", false},  // counted anew after the success
      {"Nobody", "x", 403, "100", false},
      {"NOBODY", "x", 403, "200", true},  // an unknown name counts as typed, whatever the Latin case
  };
  auto client = NewClient();
  for (const Attempt& attempt : attempts) {
    const std::string what = std::string(attempt.user) + " " + attempt.password;
    const auto answer = client->Login(attempt.user, attempt.password);
    EXPECT_EQ(answer.Status, attempt.status) << what << ": " << answer.Body;
    EXPECT_EQ(answer.Header("Login-Delay"), attempt.delay) << what;
    const std::string held = answer.Header("Login-Held");
    ASSERT_FALSE(held.empty()) << what;
    if (attempt.held) {
      EXPECT_GT(std::stoi(held), 0) << what;
    } else {
      EXPECT_LT(std::stoi(held), 100) << what;
    }
  }
}

}  // namespace
