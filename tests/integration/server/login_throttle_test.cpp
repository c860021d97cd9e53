#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "database.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/sha256.h"
#include "platform/rest/protocol/url_encoding.h"
#include "register_handler.h"
#include "schema_setup.h"
#include "server_options.h"
#include "server_test_support.h"

namespace {

constexpr char kAdminPassword[] = "test-admin-password";

// Logins in a row from one address, with the delays of 100 ms doubled up to 400 ms: the answer,
// the delay the server names for the next attempt (Login-Delay) and how long it held this one
// back (Login-Held).
struct Attempt {
  const char* user;
  std::string password;
  int status;
  const char* delay;
  int heldMs;
};
const Attempt kAttempts[] = {
    {"Admin", "wrong", 403, "100", 0},
    {"Admin", "wrong", 403, "200", 100},
    {"1", "wrong", 403, "400", 200},  // the same account by its ID
    {"Admin", "wrong", 403, "400", 400},
    {"OTHER", "OTHERPASS", 200, "", 0},  // another account is not slowed
    {"Admin", kAdminPassword, 200, "", 400},
    {"Admin", "wrong", 403, "100", 0},  // counted anew after the success
    {"Nobody", "x", 403, "100", 0},
    {"NOBODY", "x", 403, "200", 100},  // an unknown name counts as typed, whatever the Latin case
};
const std::vector<std::string> kThrottleArguments = {"--login-delay", "100", "--login-delay-max", "400"};

// The server's options with those delays, on the database `path`.
ServerOptions ThrottleOptions(const std::string& path) {
  std::vector<std::string> arguments = kThrottleArguments;
  arguments.insert(arguments.end(), {"--db", path});
  return ParseServerOptions(arguments, std::nullopt);
}

class LoginThrottling : public ServerTest {
 protected:
  LoginThrottling() : ServerTest(RunningServer::Options{kAdminPassword, kThrottleArguments}) {}
};

// Over the wire: the answers and the delays they name; every login answer says how long it was
// held.
TEST_F(LoginThrottling, FailedLoginsDelayTheNextAttemptOnThatAccountFromThatAddress) {
  auto admin = Admin();
  AddUser(*admin, "OTHER", "OTHERPASS");
  auto client = NewClient();
  for (const Attempt& attempt : kAttempts) {
    const std::string what = std::string(attempt.user) + " " + attempt.password;
    const auto answer = client->Login(attempt.user, attempt.password);
    EXPECT_EQ(answer.Status, attempt.status) << what << ": " << answer.Body;
    EXPECT_EQ(answer.Header("Login-Delay"), attempt.delay) << what;
    EXPECT_FALSE(answer.Header("Login-Held").empty()) << what;
  }
}

// The request handler of the server on a clock of the test, which moves only when the server
// holds an attempt back, as the network thread does, until the time the handler named.
class ThrottledHandler : public ::testing::Test {
 protected:
  ThrottledHandler() {
    Database db(path_);
    PrepareDatabase(db, kAdminPassword);
    AddUserAccount(db, "OTHER", "OTHERPASS");
  }
  ~ThrottledHandler() override {
    handler_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }

  HttpResponse Login(const std::string& user, const std::string& password) {
    if (!handler_) handler_ = std::make_unique<RegisterHandler>(state_);
    const std::string clientNonce = protocol::RandomHex(32);
    const std::string proof = protocol::LoginProof("root", state_.Nonce.Current(), clientNonce, user,
                                                   protocol::PasswordHashHexa(password));
    HttpRequest request;
    request.Method = "GET";
    request.Target = "/root/Auth?UserName=" + protocol::UrlEncode(user) + "&Password=" + proof +
                     "&ClientNonce=" + clientNonce;
    request.RemoteAddress = "10.0.0.1";
    request.ReceivedAt = now_;
    return HandleUntilAnswered(*handler_, request, now_);
  }

  static std::string Header(const HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.Headers) {
      if (key == name) return value;
    }
    return {};
  }

  const std::string path_ = (std::filesystem::path(testing::TempDir()) /
                             ("login_throttle_" + std::to_string(getpid()) + ".db")).string();
  LoginThrottle::Clock::time_point now_ = LoginThrottle::Clock::time_point(std::chrono::hours(1));
  ServerState state_{ThrottleOptions(path_), [this] { return now_; }};
  std::unique_ptr<RegisterHandler> handler_;
};

// The holds, measured on the handler's clock: exactly the delays, and none for the attempts
// that were not slowed.
TEST_F(ThrottledHandler, AnAttemptIsHeldBackForTheDelayOfTheFailuresBeforeIt) {
  for (const Attempt& attempt : kAttempts) {
    const std::string what = std::string(attempt.user) + " " + attempt.password;
    const HttpResponse answer = Login(attempt.user, attempt.password);
    EXPECT_EQ(answer.Status, attempt.status) << what << ": " << answer.Body;
    EXPECT_EQ(Header(answer, "Login-Delay"), attempt.delay) << what;
    EXPECT_EQ(Header(answer, "Login-Held"), std::to_string(attempt.heldMs)) << what;
  }
}

}  // namespace
