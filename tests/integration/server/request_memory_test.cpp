// Requests of ordinary MO accounts that would make the server hold memory beyond its budgets:
// inline parameters by the million, JSON bodies that grow many times over while they are read,
// and single records or BLOBs asked for by many connections that never read the answer. Each
// case runs against a server of its own with the default limits; its peak resident memory
// stays under a gigabyte, and once the requests are over the account is served again.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "peak_memory.h"
#include "raw_connection.h"
#include "server_probe.h"
#include "server_test_support.h"

namespace {

// Bodies of nearly the largest size, most of them refused.
constexpr size_t kBodyBytes = 63 * kMegabyte;
// Two sessions of each of two MOs' users: each account's share of the bodies' budget holds two
// bodies of this size, and the budget all four beside its reserve.
constexpr size_t kBodiesThatAllFit = 27 * kMegabyte;
// A batch of whole cases whose reading fits in the JSON budget.
constexpr size_t kBatchReadWhole = 48 * kMegabyte;
constexpr int kAccounts = 2;
constexpr int kSessionsPerAccount = 2;
constexpr int kUnreadConnections = 64;
constexpr auto kPatience = std::chrono::milliseconds(120'000);

class RequestMemory;

struct MemoryCase {
  const char* name;
  // Sends the requests and returns their statuses.
  std::function<std::vector<int>(RequestMemory&)> attack;
  std::set<int> allowed;
  // A request of the same account, answered as usual once the attack is over.
  std::function<ProtocolTestClient::Answer(RequestMemory&)> afterwards;
  int afterwardsStatus;
};

// A case is listed by its name.
void PrintTo(const MemoryCase& memoryCase, std::ostream* out) { *out << memoryCase.name; }

class RequestMemory : WithoutQuarantine, public ServerTest, public ::testing::WithParamInterface<MemoryCase> {
 public:
  RequestMemory() {
    RestoreOptions();
    admin_ = Admin();
    mo_ = AddUser(*admin_, "ГБ1", "GB1PASS");
    otherMo_ = AddUser(*admin_, "ГБ2", "GB2PASS");
  }

  using ServerTest::AddedId;

  std::string Mo() const { return std::to_string(mo_); }
  // A new session of the MO's user.
  std::unique_ptr<ProtocolTestClient> User() { return LoggedIn("ГБ1", "GB1PASS"); }

  // The same request from kSessionsPerAccount sessions of each of kAccounts users at once, the
  // body made for the user's MO.
  std::vector<int> AtOnce(const std::string& method, const std::string& url,
                          const std::function<std::string(const std::string& mo)>& body) {
    std::vector<std::unique_ptr<ProtocolTestClient>> clients;
    std::vector<std::string> bodies;
    for (int i = 0; i < kAccounts * kSessionsPerAccount; ++i) {
      const bool first = i % kAccounts == 0;
      clients.push_back(first ? User() : LoggedIn("ГБ2", "GB2PASS"));
      bodies.push_back(body(std::to_string(first ? mo_ : otherMo_)));
    }
    std::vector<int> statuses(clients.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < clients.size(); ++i) {
      threads.emplace_back([&, i] { statuses[i] = clients[i]->Call(method, url, bodies[i]).Status; });
    }
    for (std::thread& thread : threads) thread.join();
    return statuses;
  }

  // `kUnreadConnections` connections ask `client` for `url` and read nothing but the status
  // line of the answer; they stay open until all have their status.
  std::vector<int> Unread(ProtocolTestClient& client, const std::string& url) {
    std::vector<RawConnection> connections;
    for (int i = 0; i < kUnreadConnections; ++i) {
      connections.emplace_back(server_.Port(), "127.0.0.1");
      EXPECT_TRUE(connections.back().Send("GET /" + client.Sign(url) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
    }
    std::vector<int> statuses;
    for (RawConnection& connection : connections) {
      const std::string head = connection.ReadStatusLine(kPatience);
      statuses.push_back(head.starts_with("HTTP/1.1 ") ? std::stoi(head.substr(9, 3)) : 0);
    }
    return statuses;
  }

  // `request` again until it gets `status` (the budgets come back as the server notices the
  // closed connections); the last answer.
  static ProtocolTestClient::Answer Eventually(const std::function<ProtocolTestClient::Answer()>& request, int status) {
    ProtocolTestClient::Answer answer;
    EventuallyTrue([&] {
      answer = request();
      return answer.Status == status;
    });
    return answer;
  }

  // A case of the user's MO whose comment is `bytes` long; its ID.
  int64_t CaseWithComment(size_t bytes) {
    return AddedId(User()->Call("POST", "root/Recs", "{\"MO\":" + Mo() + ",\"Comment\":\"" + std::string(bytes, 'c') + "\"}"));
  }

  std::unique_ptr<ProtocolTestClient> admin_;
  int64_t mo_ = 0;
  int64_t otherMo_ = 0;
  int64_t record_ = 0;
};

const MemoryCase kCases[] = {
    {"InlineParametersByTheMillion",
     [](RequestMemory& t) {
       return t.AtOnce("GET", "root", [](const std::string&) {
         return Repeated("select count(*) as n from MO where ID in (", ":(1):,", "0)", kBodiesThatAllFit);
       });
     },
     {400},
     [](RequestMemory& t) { return t.User()->Call("GET", "root", "select count(*) as n from MO where ID in (:(1):, :(2):)"); },
     200},
    {"ARecordOfAFlatArrayOfNumbers",
     [](RequestMemory& t) {
       return t.AtOnce("POST", "root/Recs", [](const std::string& mo) {
         return Repeated("{\"MO\":" + mo + ",\"Comment\":[", "1,", "1]}", kBodyBytes);
       });
     },
     {413, 503},
     [](RequestMemory& t) {
       return t.User()->Call("POST", "root/Recs", "{\"MO\":" + t.Mo() + ",\"Comment\":[1,2,3]}");
     },
     201},
    {"BatchesOfAdds",
     [](RequestMemory& t) {
       return t.AtOnce("PUT", "root/Recs/Batch", [](const std::string& mo) {
         return Repeated("[", "\"POST\",{\"MO\":" + mo + "},", "\"POST\",{}]", kBodyBytes);
       });
     },
     {413, 503},
     [](RequestMemory& t) {
       return t.User()->Call("PUT", "root/Recs/Batch", "[\"POST\",{\"MO\":" + t.Mo() + "}]");
     },
     200},
    {"BatchesOfDeletions",
     [](RequestMemory& t) {
       return t.AtOnce("PUT", "root/Recs/Batch",
                       [](const std::string&) { return Repeated("[", "\"DELETE\",1,", "\"DELETE\",1]", kBodyBytes); });
     },
     {413, 503},
     [](RequestMemory& t) { return t.User()->Call("PUT", "root/Recs/Batch", "[\"DELETE\",1]"); },
     200},
    // Read whole within the budget, refused only at its last command; the command's name is
    // unknown so that nothing is written.
    {"ABatchOfWholeCasesReadAlone",
     [](RequestMemory& t) {
       const std::string item = "\"POST\",{\"Fam\":\"ИВАНОВ\",\"Im\":\"АЛЕКСАНДР\",\"Ot\":\"СЕРГЕЕВИЧ\",\"Sex\":\"М\","
                                "\"Dr\":\"1980-03-15\",\"MO\":" + t.Mo() + ",\"DateNapad\":\"2024-04-01T12:30:00\","
                                "\"DateObr\":\"2024-04-01\",\"LabIFAKlesh\":\"Д\",\"LabPCRKlesh\":\"Н\",\"ZabolKVE\":\"Н\","
                                "\"ZabolKB\":\"Н\",\"MestoUkusa\":3,\"MestoName\":\"СНТ РОМАШКА\",\"UkusRegion\":\"ЗАРЕЧНЫЙ\","
                                "\"UkusStreet\":\"ЛЕНИНА\",\"UkusHouse\":\"12\",\"OblUkusa\":\"ГОЛЕНЬ\",\"Comment\":\"\"},";
       const auto answer = t.User()->Call("PUT", "root/Recs/Batch", Repeated("[", item, "\"UNKNOWN\",{}]", kBatchReadWhole));
       EXPECT_NE(answer.Body.find("unknown command UNKNOWN"), std::string::npos) << answer.Body;
       return std::vector<int>{answer.Status};
     },
     {500},
     [](RequestMemory& t) { return t.User()->Call("GET", "root", "select count(*) as n from Recs"); },
     200},
    {"ARecordOfSixtyMegabytesReadByManyConnectionsThatDoNotRead",
     [](RequestMemory& t) {
       t.record_ = t.CaseWithComment(60 * kMegabyte);
       EXPECT_GT(t.record_, 0);
       return t.Unread(*t.User(), "root/Recs/" + std::to_string(t.record_));
     },
     {200, 400, 503},
     [](RequestMemory& t) {
       auto user = t.User();
       return t.Eventually([&] { return user->Call("GET", "root/Recs/" + std::to_string(t.record_)); }, 200);
     },
     200},
    {"ABlobOfSixtyMegabytesReadByManyConnectionsThatDoNotRead",
     [](RequestMemory& t) {
       t.record_ = t.AddedId(t.admin_->Call("POST", "root/AuthUser", "{\"LogonName\":\"blob\",\"GroupRights\":4}"));
       EXPECT_EQ(t.admin_->Call("PUT", "root/AuthUser/" + std::to_string(t.record_) + "/Data", std::string(60 * kMegabyte, 'b')).Status, 200);
       return t.Unread(*t.admin_, "root/AuthUser/" + std::to_string(t.record_) + "/Data");
     },
     {200, 400, 503},
     [](RequestMemory& t) {
       return t.Eventually([&] { return t.admin_->Call("GET", "root/AuthUser/" + std::to_string(t.record_) + "/Data"); }, 200);
     },
     200},
};

TEST_P(RequestMemory, StaysUnderAGigabyte) {
  const MemoryCase& c = GetParam();
  const std::vector<int> statuses = c.attack(*this);
  std::map<int, int> seen;
  for (const int status : statuses) ++seen[status];
  std::string counts;
  for (const auto& [status, count] : seen) counts += " " + std::to_string(count) + " × " + std::to_string(status);
  for (const auto& [status, count] : seen) EXPECT_TRUE(c.allowed.contains(status)) << "answers:" << counts;
  const size_t peak = PeakResidentBytes(server_.Pid());
  std::printf("%s: answers%s; peak resident memory %zu MB\n", c.name, counts.c_str(), peak / kMegabyte);
  EXPECT_LT(peak, 1024 * kMegabyte);
  EXPECT_EQ(c.afterwards(*this).Status, c.afterwardsStatus) << "served again";
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestMemory, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

}  // namespace

// A JSON budget of 3 MB, and batches of texts of 16 KB: the rows read from a batch are counted
// beside its document, which holds the same texts. A hundred such rows take about 2.2 MB as a
// document and 1.6 MB as rows.
class JsonBudget : public ServerTest {
 protected:
  JsonBudget() : ServerTest(RunningServer::Options{"test-admin-password", {"--json-memory", "3"}}) {}
};

TEST_F(JsonBudget, CountsABatchsRowsBesideItsDocument) {
  struct Case {
    int rows;
    int status;
  };
  auto admin = Admin();
  for (const Case c : {Case{50, 200}, Case{100, 413}}) {
    const std::string item = "\"POST\",{\"Name\":\"" + std::string(16 * 1024, 'a') + "\"}";
    std::string batch = "[" + item;
    for (int i = 1; i < c.rows; ++i) batch += "," + item;
    EXPECT_EQ(admin->Call("PUT", "root/MestoUkusa/Batch", batch + "]").Status, c.status) << c.rows << " rows";
  }
}
