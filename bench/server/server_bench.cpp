// Measures register-server on a loopback port: the case list of one MO with 100 000 cases in
// both list layouts, after a write and repeated (time the server logged; wall time seen by the
// HTTP client, which copies and keeps the answer; time to the answer's last byte over a plain
// socket that only reads it; MB/s), 100 000 cases added by the MO's user in batches of 1 000,
// and adds per second by one client and by eight clients at once. Prints the figures.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/rest/protocol/authentication.h"
#include "protocol_test_client.h"
#include "running_server.h"

namespace {

constexpr int kCases = 100'000;
// FillCases covers kCases in whole batches: 10 batches of kBatchRows here, or 100 of
// kSmallBatchRows.
constexpr int kBatchRows = 10'000;
constexpr int kSmallBatchRows = 1'000;
constexpr int kListRuns = 5;
// The repeated plain reads are spread over the kListRuns runs: 20 / 5 = 4 per run.
constexpr int kRepeatedRuns = 20;
constexpr int kSingleAdds = 3'000;
constexpr int kParallelClients = 8;
constexpr int kParallelAdds = 1'000;
constexpr const char* kUser = "БЕНЧ";
constexpr const char* kPassword = "BENCH";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A case as the client writes it: every simple field.
std::string CaseJson(int i, int64_t mo) {
  static const char* surnames[] = {"ИВАНОВ", "ПЕТРОВА", "СИДОРОВ", "КУЗНЕЦОВА", "СМИРНОВ", "ПОПОВА"};
  static const char* streets[] = {"ЛЕНИНА", "СОВЕТСКАЯ", "МИРА", "САДОВАЯ"};
  // day ranges over 1 to 28 and month over 4 to 9; both also feed the packed Created value.
  const int day = 1 + i % 28;
  const int month = 4 + i % 6;
  char date[32];
  std::snprintf(date, sizeof date, "2024-%02d-%02d", month, day);
  // Packs the year, month − 1 and day − 1 into bit ranges starting at 26, 22 and 17, plus 10
  // shifted by 12. For i = 0 that is (2024 << 26) | (3 << 22) | (0 << 17) | (10 << 12). The same
  // value goes into Modified.
  const int64_t created = (int64_t{2024} << 26) | (int64_t{month - 1} << 22) | (int64_t{day - 1} << 17) | (10 << 12);
  std::ostringstream json;
  json << "{\"Modified\":" << created << ",\"Created\":" << created << ",\"Fam\":\"" << surnames[i % 6]
       << "\",\"Im\":\"АЛЕКСАНДР\",\"Ot\":\"СЕРГЕЕВИЧ\",\"Sex\":\"" << (i % 2 ? "М" : "Ж")
       << "\",\"Dr\":\"1980-03-15\",\"MO\":" << mo << ",\"Children\":\"\",\"DateNapad\":\"" << date
       << "T12:30:00\",\"DateObr\":\"" << date << "\",\"DateIzvl\":\"" << date << "T14:10:00\",\"DateImmunog\":\""
       << (i % 3 ? "" : date) << "\",\"DateVakzin\":\"\",\"LabIFAKlesh\":\"Д\",\"LabPCRKlesh\":\"Н\","
       << "\"LabIFAHuman\":\"Н\",\"LabPCRHuman\":\"Н\",\"ZabolKVEKlesh\":\"Н\",\"ZabolKBKlesh\":\""
       << (i % 7 ? "Н" : "Д") << "\",\"ZabolMEKlesh\":\"Н\",\"ZabolGAKlesh\":\"Н\",\"ZabolKVE\":\"Н\",\"ZabolKB\":\"Н\","
       << "\"ZabolME\":\"Н\",\"ZabolGA\":\"Н\",\"MestoUkusa\":" << 1 + i % 16
       << ",\"MestoName\":\"СНТ РОМАШКА\",\"UkusRegion\":\"ЗАРЕЧНЫЙ\",\"UkusLocality\":\"ЗАРЕЧЬЕ\",\"UkusStreet\":\""
       << streets[i % 4] << "\",\"UkusHouse\":\"" << 1 + i % 90 << "\",\"UkusFlat\":\"" << 1 + i % 120
       << "\",\"OblUkusa\":\"ГОЛЕНЬ\",\"Comment\":\"\"}";
  return json.str();
}

// Each of the three CASE columns folds four flags into one "Д" or "Н" value, and the MO's ID is
// written into the SQL text itself, so the query is rebuilt per MO.
std::string CaseListSql(int64_t mo) {
  return "select r.id, Fam, Im, Ot, Sex, Dr, DateNapad, DateIzvl, DateVakzin, DateImmunog, OblUkusa, (CASE WHEN "
         "ZabolKVEKlesh = \"Д\" or ZabolKBKlesh = \"Д\" or ZabolMEKlesh = \"Д\" or ZabolGAKlesh = \"Д\" THEN \"Д\" "
         "ELSE \"Н\" END) as ZabolKlesh, (CASE WHEN ZabolKVE = \"Д\" or ZabolKB = \"Д\" or ZabolME = \"Д\" or "
         "ZabolGA = \"Д\" THEN \"Д\" ELSE \"Н\" END) as Zabol, (CASE WHEN LabIFAKlesh = \"Д\" or LabPCRKlesh = \"Д\" "
         "or LabIFAHuman = \"Д\" or LabPCRHuman = \"Д\" THEN \"Д\" ELSE \"Н\" END) as Lab from recs r  WHERE r.mo = :(" +
         std::to_string(mo) + "): ORDER BY r.id ASC";
}

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

// The MO and its user; returns the MO's ID.
int64_t AddMOAndUser(ProtocolTestClient& admin) {
  // Both adds must answer 201. The MO's ID is read from the Location header after its first three
  // characters, and the user is tied to the MO through its MO field.
  const auto mo = admin.Call("POST", "root/MO", std::string("{\"Name\":\"БЕНЧ\",\"Login\":\"") + kUser + "\"}");
  Require(mo.Status == 201, "adding the MO: " + mo.Body);
  const int64_t id = std::stoll(mo.Header("Location").substr(3));
  const auto user = admin.Call("POST", "root/AuthUser",
                               std::string("{\"LogonName\":\"") + kUser + "\",\"PasswordHashHexa\":\"" +
                                   protocol::PasswordHashHexa(kPassword) + "\",\"GroupRights\":3,\"MO\":" +
                                   std::to_string(id) + "}");
  Require(user.Status == 201, "adding the user: " + user.Body);
  return id;
}

void LogInAsUser(ProtocolTestClient& client) { Require(client.Login(kUser, kPassword).Status == 200, "user login"); }

// A server started with the arguments, its administrator logged in, the MO and its user added.
struct BenchServer {
  // Members start in declaration order, so server is running before admin takes its host and port.
  // The administrator logs in with the password passed in the server's options.
  explicit BenchServer(const std::vector<std::string>& arguments = {})
      : server(RunningServer::Options{"bench-admin", arguments}), admin(server.Host(), server.Port()) {
    Require(admin.Login("Admin", "bench-admin").Status == 200, "administrator login");
    mo = AddMOAndUser(admin);
  }

  RunningServer server;
  ProtocolTestClient admin;
  int64_t mo = 0;
};

// A keep-alive connection that sends requests as given and reads each answer to its last byte
// into one reused buffer, as fast as the socket gives it.
class PlainReader {
 public:
  // 4 << 20 gives a 4 194 304-byte read buffer. TCP_NODELAY sends each small request without
  // waiting to coalesce it.
  explicit PlainReader(int port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), buffer_(4 << 20) {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    Require(connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0, "plain connection");
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~PlainReader() { close(fd_); }

  // Sends a GET of `target` with `body` and returns the answer's body size once it is all read.
  size_t Get(const std::string& target, const std::string& body) {
    // The target is sent as given, so the caller passes it already signed.
    const std::string request = "GET /" + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    Require(send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()), "send");
    std::string head;
    size_t headEnd = std::string::npos;
    size_t received = 0;
    // Reads until the blank line that ends the head; any body bytes that came in the same reads
    // stay in head.
    while (headEnd == std::string::npos) {
      const ssize_t n = recv(fd_, buffer_.data(), buffer_.size(), 0);
      Require(n > 0, "answer head");
      head.append(buffer_.data(), static_cast<size_t>(n));
      headEnd = head.find("\r\n\r\n");
    }
    Require(head.rfind("HTTP/1.1 200", 0) == 0, "plain answer: " + head.substr(0, 200));
    // The body size comes from Content-Length; 16 is the length of "Content-Length: ".
    const size_t length = std::stoul(head.substr(head.find("Content-Length: ") + 16));
    // Counts the body bytes already read with the head: with head holding 1 000 bytes and the
    // blank line at 196, that is 1000 − 196 − 4 = 800.
    received = head.size() - headEnd - 4;
    // The rest is read into the reused buffer and discarded, counting only its size.
    while (received < length) {
      const ssize_t n = recv(fd_, buffer_.data(), buffer_.size(), 0);
      Require(n > 0, "answer body");
      received += static_cast<size_t>(n);
    }
    return length;
  }

 private:
  int fd_;
  std::vector<char> buffer_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Each batch body is the Recs array: the per-row transaction marker, the row count, then "POST"
// and a case for every row.
void FillCases(ProtocolTestClient& client, int64_t mo, int batchRows = kBatchRows) {
  for (int start = 0; start < kCases; start += batchRows) {
    std::string body = "{\"Recs\":[\"automaticTransactionPerRow\"," + std::to_string(batchRows);
    for (int i = start; i < start + batchRows; ++i) body += ",\"POST\"," + CaseJson(i, mo);
    body += "]}";
    const auto answer = client.Call("PUT", "root/Recs/Batch", body);
    Require(answer.Status == 200, "batch: " + answer.Body.substr(0, 200));
  }
}

// The milliseconds of the last "GET /root 200 <ms>ms" line of the server's log.
double LoggedMilliseconds(const std::string& logPath) {
  std::ifstream log(logPath);
  std::string line;
  double last = 0;
  while (std::getline(log, line)) {
    if (line.rfind("GET /root 200 ", 0) == 0) last = std::stod(line.substr(14));
  }
  return last;
}

void MeasureList(const char* layout, const std::vector<std::string>& serverArguments) {
  // A new server per layout, so each one starts empty and runs with its own arguments.
  BenchServer bench(serverArguments);
  const int64_t mo = bench.mo;
  const auto fillStart = Clock::now();
  FillCases(bench.admin, mo);
  const double fillSeconds = Seconds(Clock::now() - fillStart);

  ProtocolTestClient user(bench.server.Host(), bench.server.Port());
  LogInAsUser(user);
  // Each run first after a write (the list cache is empty), then repeated at once.
  std::vector<double> wall[2];
  std::vector<double> logged[2];
  size_t bytes = 0;
  for (int run = 0; run < kListRuns; ++run) {
    // A write before each run. Index 0 of wall and logged holds the call right after that write;
    // index 1 holds the same call repeated at once.
    Require(user.Call("POST", "root/MestoUkusa", "{\"Name\":\"run\"}").Status == 201, "write between runs");
    for (int repeated = 0; repeated < 2; ++repeated) {
      const auto start = Clock::now();
      const auto answer = user.Call("GET", "root", CaseListSql(mo));
      wall[repeated].push_back(Seconds(Clock::now() - start));
      Require(answer.Status == 200, "case list: " + answer.Body.substr(0, 200));
      // Only the last answer's size is kept; every run fetches the same list.
      bytes = answer.Body.size();
      logged[repeated].push_back(LoggedMilliseconds(bench.server.LogPath()) / 1000);
    }
  }
  for (int repeated = 0; repeated < 2; ++repeated) {
    const double medianWall = Median(wall[repeated]);
    const double medianServer = Median(logged[repeated]);
    std::printf("case list, %s layout, %s: %d rows, %.1f MB; server %.3f s (%.0f MB/s), client %.3f s (%.0f MB/s),"
                " medians of %d\n",
                layout, repeated ? "repeated" : "after a write", kCases, bytes / 1e6, medianServer,
                bytes / 1e6 / medianServer, medianWall, bytes / 1e6 / medianWall, kListRuns);
  }
  std::printf("case list, %s layout: filled by batches of %d in %.1f s (%.0f rows/s)\n", layout, kBatchRows,
              fillSeconds, kCases / fillSeconds);

  // Time to the last byte over a plain socket: after a write, and repeated with no write between.
  PlainReader reader(bench.server.Port());
  // plain[0] collects kListRuns samples, and plain[1] collects 4 per run, 20 in all.
  std::vector<double> plain[2];
  for (int run = 0; run < kListRuns; ++run) {
    Require(user.Call("POST", "root/MestoUkusa", "{\"Name\":\"run\"}").Status == 201, "write between runs");
    for (int repeated = 0; repeated < 2; ++repeated) {
      for (int i = 0; i < (repeated ? kRepeatedRuns / kListRuns : 1); ++i) {
        const auto start = Clock::now();
        // user.Sign gives the target signed for user's session, so the raw request carries that
        // session without a login of its own.
        bytes = reader.Get(user.Sign("root"), CaseListSql(mo));
        plain[repeated].push_back(Seconds(Clock::now() - start));
      }
    }
  }
  for (int repeated = 0; repeated < 2; ++repeated) {
    const double median = Median(plain[repeated]);
    std::printf("case list, %s layout, %s, to the last byte over a plain socket: %.3f s (%.0f MB/s), median of %zu\n",
                layout, repeated ? "repeated" : "after a write", median, bytes / 1e6 / median, plain[repeated].size());
  }
}

void MeasureBatches() {
  // A server of its own, so the MO's user fills an empty table with small batches.
  BenchServer bench;
  const int64_t mo = bench.mo;
  ProtocolTestClient user(bench.server.Host(), bench.server.Port());
  LogInAsUser(user);
  const auto start = Clock::now();
  FillCases(user, mo, kSmallBatchRows);
  const double seconds = Seconds(Clock::now() - start);
  std::printf("batch adds by the MO's user: %d cases in batches of %d in %.2f s, %.0f rows/s\n", kCases,
              kSmallBatchRows, seconds, kCases / seconds);
}

void MeasureAdds() {
  BenchServer bench;
  const int64_t mo = bench.mo;
  ProtocolTestClient user(bench.server.Host(), bench.server.Port());
  LogInAsUser(user);

  const auto start = Clock::now();
  // One request at a time, each waiting for its 201 before the next.
  for (int i = 0; i < kSingleAdds; ++i) {
    Require(user.Call("POST", "root/Recs", CaseJson(i, mo)).Status == 201, "add");
  }
  const double single = Seconds(Clock::now() - start);
  std::printf("adds, one client: %d in %.2f s, %.0f adds/s\n", kSingleAdds, single, kSingleAdds / single);

  std::vector<std::thread> clients;
  const auto parallelStart = Clock::now();
  for (int c = 0; c < kParallelClients; ++c) {
    // Each thread logs in with its own client, and its case numbers c × 1000 + i don't overlap
    // with other threads'. The timing includes these logins. An exception that leaves a
    // std::thread function calls std::terminate, so main's handler never sees a failed Require
    // here.
    clients.emplace_back([&, c] {
      ProtocolTestClient client(bench.server.Host(), bench.server.Port());
      LogInAsUser(client);
      for (int i = 0; i < kParallelAdds; ++i) {
        Require(client.Call("POST", "root/Recs", CaseJson(c * kParallelAdds + i, mo)).Status == 201, "add");
      }
    });
  }
  for (std::thread& client : clients) client.join();
  const double parallel = Seconds(Clock::now() - parallelStart);
  const int total = kParallelClients * kParallelAdds;
  std::printf("adds, %d clients at once: %d in %.2f s, %.0f adds/s\n", kParallelClients, total, parallel,
              total / parallel);
}

}  // namespace

// Each measure starts its own server; they run in this order.
int main() {
  try {
    MeasureList("expanded", {});
    MeasureList("compact", {"--compact"});
    MeasureBatches();
    MeasureAdds();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "server_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
