// The REST client against servers that fail: every call comes back with its failure result
// in bounded time, without a crash.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "loopback_http_server.h"
#include "platform/rest/curl_transport.h"
#include "platform/rest/rest_client.h"
#include "records/client_settings.h"
#include "records/config_file.h"
#include "records/connection.h"
#include "records/record_types.h"

namespace {

using Behaviour = LoopbackHttpServer::Behaviour;

// Kept short so that each failing call, above all against the silent server, returns in bounded
// time.
constexpr HttpTimeouts kShortTimeouts{300, 300, 300};

// One client call together with the check on its result. fails returns true when the call came
// back with its failure result.
struct Operation {
  const char* name;
  std::function<bool(TSQLRestClientURI&)> fails;
  // Update, Delete and Execute have this set to false, so the truncated-JSON run skips them.
  bool dependsOnTheBody;  // a complete 200 answer without a body to read counts as success
};

// Built once, as a function-local static, and shared by every test below. Each entry takes the
// client by reference, so one client runs all of them in turn.
const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations{
      {"SetUser",
       [](TSQLRestClientURI& c) {
         // Returning false is not enough on its own: no session may be left open either.
         return !c.SetUser(QStringLiteral("Admin"), QStringLiteral("quarlet")) && !c.SessionOpened();
       },
       true},
      {"ExecuteList", [](TSQLRestClientURI& c) { return !c.ExecuteList(QStringLiteral("SELECT ID FROM MO")); }, true},
      {"Retrieve by ID",
       [](TSQLRestClientURI& c) {
         TSQLMO mo;
         // The ID is preset to 3, so the check proves that a failed Retrieve resets it to 0.
         mo.ID = 3;
         return c.Retrieve(3, mo).Failed() && mo.ID == 0;
       },
       true},
      {"Retrieve by condition",
       [](TSQLRestClientURI& c) {
         TSQLOptions option;
         return c.Retrieve(QStringLiteral("Name = ?"), {QStringLiteral("version")}, option).Failed() && option.ID == 0;
       },
       true},
      {"Add",
       [](TSQLRestClientURI& c) {
         TSQLOptions option;
         // Add reports failure as ID 0, and the record must not receive an ID either.
         return c.Add(option) == 0 && option.ID == 0;
       },
       true},
      {"Update",
       [](TSQLRestClientURI& c) {
         TSQLOptions option;
         option.ID = 5;
         return !c.Update(option);
       },
       false},
      {"Delete", [](TSQLRestClientURI& c) { return !c.Delete(OptionsTable(), 5); }, false},
      {"Execute", [](TSQLRestClientURI& c) { return !c.Execute(QStringLiteral("DELETE FROM Options")); }, false},
      {"BatchSend",
       [](TSQLRestClientURI& c) {
         TSQLRestBatch batch(c, OptionsTable(), 10);
         batch.Delete(5);
         std::vector<qint64> results;
         // The status is not what fails here: the commands' results cannot be read.
         static_cast<void>(c.BatchSend(batch, &results));
         // The call counts as failed when no results were read into the vector.
         return results.empty();
       },
       true},
  };
  return operations;
}

TEST(HttpFaults, EveryCallFailsCleanly) {
  const std::vector<std::pair<const char*, Behaviour>> behaviours{
      {"garbage", Behaviour::Garbage},
      {"truncated body", Behaviour::TruncatedBody},
      {"truncated JSON", Behaviour::TruncatedJson},
      {"HTTP 500", Behaviour::ServerError},
      {"connection closed", Behaviour::Closes},
  };
  const TSQLModel model(ModelTables(), "root");
  // Each behaviour gets its own server and client, so a connection that one fault left half-read
  // cannot reach the next behaviour.
  for (const auto& [name, behaviour] : behaviours) {
    LoopbackHttpServer server(behaviour);
    TSQLRestClientURI client(model, std::make_unique<CurlTransport>("127.0.0.1", std::to_string(server.Port()),
                                                                    kShortTimeouts));
    // The server answers root/Timestamp correctly in every behaviour, so synchronization must
    // succeed before the operations are tried.
    ASSERT_TRUE(client.ServerTimestampSynchronize()) << name;
    for (const Operation& operation : Operations()) {
      // Under TruncatedJson, calls that don't read the body see a complete 200 answer, so only
      // calls with dependsOnTheBody are checked.
      if (behaviour == Behaviour::TruncatedJson && !operation.dependsOnTheBody) continue;
      EXPECT_TRUE(operation.fails(client)) << name << ": " << operation.name;
    }
    // At least one request besides the timestamp must reach the server, or the failures came from
    // the client alone.
    EXPECT_GT(server.FaultyRequests(), 0) << name;
  }
}

TEST(HttpFaults, AServerThatNeverAnswersTimesOut) {
  LoopbackHttpServer server(Behaviour::Silent);
  const TSQLModel model(ModelTables(), "root");
  TSQLRestClientURI client(model, std::make_unique<CurlTransport>("127.0.0.1", std::to_string(server.Port()),
                                                                  kShortTimeouts));
  ASSERT_TRUE(client.ServerTimestampSynchronize());
  for (const Operation& operation : Operations()) {
    // Each call waits out its timeout, so only SetUser, ExecuteList and Add are run.
    if (std::string(operation.name) != "SetUser" && std::string(operation.name) != "ExecuteList" &&
        std::string(operation.name) != "Add") {
      continue;
    }
    EXPECT_TRUE(operation.fails(client)) << operation.name;
  }
  // Exactly three faulty requests means one request per operation, with none retried after its
  // timeout.
  EXPECT_EQ(server.FaultyRequests(), 3);
}

TEST(HttpFaults, ARefusedPortSendsNothingButTheTimeRequest) {
  const TSQLModel model(ModelTables(), "root");
  TSQLRestClientURI client(model, std::make_unique<CurlTransport>(
                                      "127.0.0.1", std::to_string(LoopbackHttpServer::RefusingPort()), kShortTimeouts));
  // Nothing listens on the port, so even the timestamp request fails, and every operation after it
  // must fail too.
  EXPECT_FALSE(client.ServerTimestampSynchronize());
  for (const Operation& operation : Operations()) EXPECT_TRUE(operation.fails(client)) << operation.name;
}

TEST(HttpFaults, UnusableAddressesFailWithoutARequest) {
  const TSQLModel model(ModelTables(), "root");
  for (const auto& [host, port] : std::vector<std::pair<std::string, std::string>>{
           {"127.0.0.1", ""}, {"127.0.0.1", "80a"}, {"127.0.0.1", "70000"}, {"", "8078"}, {"127.0.0.1/x", "8078"}}) {
    TSQLRestClientURI client(model, std::make_unique<CurlTransport>(host, port, kShortTimeouts));
    EXPECT_FALSE(client.ServerTimestampSynchronize()) << host << ":" << port;
  }
}

// ConnectServer reads config.xml from the current folder.
class ConnectServerFaults : public ::testing::Test {
 protected:
  // Switches into a fresh temporary folder, so SaveConfig and ConnectServer use a config.xml of
  // their own.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    previous_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
  }
  void TearDown() override {
    // Client objects are freed before the previous folder is restored, so no test leaves a
    // connection behind for the next.
    FreeClientObjects();
    QDir::setCurrent(previous_);
  }

  QTemporaryDir folder_;
  QString previous_;
};

TEST_F(ConnectServerFaults, NoServerMeansNoConnectionAndNoLogin) {
  Settings().ServerHost = QStringLiteral("127.0.0.1");
  Settings().ServerPort = QString::number(LoopbackHttpServer::RefusingPort());
  Settings().CurrentMO = 4;
  // The config must be on disk first, because ConnectServer reads it from the current folder.
  ASSERT_TRUE(SaveConfig());
  EXPECT_FALSE(ConnectServer(0));
  EXPECT_TRUE(Connection().RestClient) << "a failed connection keeps its objects";
  EXPECT_TRUE(Connection().RestModel);
  EXPECT_FALSE(Connection().ServerVersion);
  EXPECT_FALSE(LoginUser(QStringLiteral("MO1"), QStringLiteral("X")));
  // The failed login resets the current MO from 4 to 0.
  EXPECT_EQ(Settings().CurrentMO, 0);
  EXPECT_EQ(GetNoResponseText(),
            QStringLiteral("Удаленный сервер не отвечает. \n\rПроверьте поключение к ведомственной сети."));
}

}  // namespace
