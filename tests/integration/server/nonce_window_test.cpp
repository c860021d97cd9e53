#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "database.h"
#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/sha256.h"
#include "register_handler.h"
#include "schema_setup.h"
#include "server_options.h"
#include "server_test_support.h"

namespace {

constexpr char kAdminPassword[] = "test-admin-password";
constexpr auto kWindow = std::chrono::seconds(300);

// The request handler of the server with the nonce's UTC clock and the login throttle's clock
// in the test's hands.
class NonceWindows : public ::testing::Test {
 protected:
  NonceWindows() {
    Database db(path_);
    PrepareDatabase(db, kAdminPassword);
  }
  ~NonceWindows() override {
    handler_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }

  HttpResponse Get(const std::string& target) {
    if (!handler_) handler_ = std::make_unique<RegisterHandler>(state_);
    HttpRequest request;
    request.Method = "GET";
    request.Target = target;
    request.RemoteAddress = "10.0.0.1";
    request.ReceivedAt = steadyNow_;
    return HandleUntilAnswered(*handler_, request, steadyNow_);
  }
  std::string Nonce() {
    const std::string body = Get("/root/Auth?UserName=Admin").Body;
    EXPECT_EQ(body.size(), 77u) << body;
    return body.substr(11, 64);
  }
  // The status of a login with a proof made with `serverNonce`, or with a client nonce too short.
  int Login(const std::string& serverNonce, const std::string& clientNonce = protocol::RandomHex(32)) {
    const std::string proof =
        protocol::LoginProof("root", serverNonce, clientNonce, "Admin", protocol::PasswordHashHexa(kAdminPassword));
    return Get("/root/Auth?UserName=Admin&Password=" + proof + "&ClientNonce=" + clientNonce).Status;
  }

  const std::string path_ =
      (std::filesystem::path(testing::TempDir()) / ("nonce_window_" + std::to_string(getpid()) + ".db")).string();
  // The start of a 5-minute window of UTC time.
  const ServerNonce::Clock::time_point windowStart_ = ServerNonce::Clock::time_point(5'000'000 * kWindow);
  ServerNonce::Clock::time_point now_ = windowStart_;
  LoginThrottle::Clock::time_point steadyNow_ = LoginThrottle::Clock::time_point(std::chrono::hours(1));
  ServerState state_{ParseServerOptions({"--db", path_}, std::nullopt), [this] { return steadyNow_; },
                     [this] { return now_; }};
  std::unique_ptr<RegisterHandler> handler_;
};

// One nonce for the whole window, a new one from the first second of the next.
TEST_F(NonceWindows, TheNonceIsTheOneOfTheCurrentWindow) {
  const std::string first = Nonce();
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  now_ = windowStart_ + kWindow - std::chrono::milliseconds(1);
  EXPECT_EQ(Nonce(), first) << "the window's last millisecond";
  now_ = windowStart_ + kWindow;
  const std::string second = Nonce();
  EXPECT_NE(second, first) << "the next window";
  now_ = windowStart_ + 2 * kWindow - std::chrono::seconds(1);
  EXPECT_EQ(Nonce(), second);
  now_ = windowStart_ - std::chrono::seconds(1);
  EXPECT_NE(Nonce(), first) << "the window before";
}

// A proof holds with the nonce of the current window or of the previous one, and no longer.
TEST_F(NonceWindows, AProofHoldsInItsWindowAndTheNext) {
  const std::string nonce = Nonce();
  struct Case {
    const char* what;
    std::chrono::milliseconds after;  // since the window's start
    int status;
  };
  const Case cases[] = {
      {"the same window", std::chrono::milliseconds(0), 200},
      {"its last millisecond", kWindow - std::chrono::milliseconds(1), 200},
      {"the next window", kWindow, 200},
      {"the next window's last millisecond", 2 * kWindow - std::chrono::milliseconds(1), 200},
      {"two windows later", 2 * kWindow, 403},
      {"the window before", -std::chrono::milliseconds(1), 403},
  };
  for (const Case& c : cases) {
    now_ = windowStart_ + c.after;
    EXPECT_EQ(Login(nonce), c.status) << c.what;
  }
}

// A client nonce of 32 characters or fewer asks for the nonce again: the current window's.
TEST_F(NonceWindows, AShortClientNonceGetsTheNonce) {
  const std::string nonce = Nonce();
  now_ = windowStart_ + kWindow;
  const std::string shortNonce(32, 'a');
  const std::string proof =
      protocol::LoginProof("root", nonce, shortNonce, "Admin", protocol::PasswordHashHexa(kAdminPassword));
  const HttpResponse answer = Get("/root/Auth?UserName=Admin&Password=" + proof + "&ClientNonce=" + shortNonce);
  EXPECT_EQ(answer.Status, 200);
  EXPECT_EQ(answer.Body, "{\"result\":\"" + Nonce() + "\"}");
  EXPECT_NE(answer.Body, "{\"result\":\"" + nonce + "\"}");
}

}  // namespace
