// Clients that hold connections without finishing requests, and requests whose body length
// could be read two ways. Everything runs on loopback addresses; the attackers connect from
// 127.0.0.2 where the per-address limit is the point.

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "peak_memory.h"
#include "raw_connection.h"
#include "server_probe.h"
#include "server_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxConnections = 64;
constexpr int kPerAddress = 40;

// Sends one request on a new connection from 127.0.0.1 and returns the answer, waiting a
// generous while.
std::string Exchange(int port, const std::string& request) {
  const int fd = Connect(port);
  if (fd < 0) return {};
  SendText(fd, request);
  std::string answer = ReadUntilClosed(fd, std::chrono::seconds(5));
  close(fd);
  return answer;
}

constexpr const char* kTimestamp = "GET /root/Timestamp HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

// Connections that send one more byte of an endless head every 100 ms, from a thread of their own.
class Tricklers {
 public:
  Tricklers(int port, int count, const char* source) {
    for (int i = 0; i < count; ++i) {
      const int fd = Connect(port, source);
      if (fd >= 0 && SendText(fd, "GET /root/Timestamp HTTP/1.1\r\nX-Slow: ")) fds_.push_back(fd);
    }
    thread_ = std::thread([this] {
      for (int tick = 0; tick < 300 && !stop_; ++tick) {
        for (const int fd : fds_) SendText(fd, "a");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  ~Tricklers() {
    stop_ = true;
    thread_.join();
    for (const int fd : fds_) close(fd);
  }
  size_t Count() const { return fds_.size(); }

 private:
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class SlowClients : public ServerTest {
 protected:
  SlowClients()
      : ServerTest(RunningServer::Options{"test-admin-password",
                                          {"--max-connections", std::to_string(kMaxConnections),
                                           "--max-connections-per-address", std::to_string(kPerAddress)}}) {}
};

TEST_F(SlowClients, ANormalRequestIsAnsweredWhileOthersTrickleOrIdle) {
  struct Case {
    const char* name;
    int trickling;
    int idle;
    const char* source;
  };
  const Case cases[] = {
      {"one trickler per worker", 8, 0, "127.0.0.1"},
      {"twice as many tricklers as workers and idle connections", 16, 16, "127.0.0.1"},
      {"idle connections beyond the per-address limit", 0, kPerAddress + 10, "127.0.0.2"},
      {"tricklers and idle connections beyond the per-address limit", 30, 30, "127.0.0.2"},
  };
  const size_t listening = OpenSockets(server_.Pid());
  for (const Case& c : cases) {
    // The connections of the case before are gone.
    ASSERT_TRUE(EventuallyTrue([&] { return OpenSockets(server_.Pid()) == listening; })) << c.name;
    Tricklers tricklers(server_.Port(), c.trickling, c.source);
    std::vector<int> idle;
    for (int i = 0; i < c.idle; ++i) {
      if (const int fd = Connect(server_.Port(), c.source); fd >= 0) idle.push_back(fd);
    }
    // The server holds every connection it admits.
    const size_t admitted = std::min(static_cast<size_t>(c.trickling + c.idle), static_cast<size_t>(kPerAddress));
    ASSERT_TRUE(EventuallyTrue([&] { return OpenSockets(server_.Pid()) == listening + admitted; }))
        << c.name << ": " << OpenSockets(server_.Pid()) - listening << " connections held";
    const std::string answer = Exchange(server_.Port(), kTimestamp);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << c.name << ": " << answer;
    for (const int fd : idle) close(fd);
  }
}

TEST_F(SlowClients, ConnectionsBeyondThePerAddressLimitAreRefused) {
  std::vector<int> fds;
  for (int i = 0; i < kPerAddress + 5; ++i) fds.push_back(Connect(server_.Port(), "127.0.0.2"));
  for (size_t i = 0; i < fds.size(); ++i) {
    bool closed = false;
    const std::string answer = ReadUntilClosed(fds[i], std::chrono::milliseconds(i < kPerAddress ? 50 : 5000), &closed);
    if (i < kPerAddress) {
      EXPECT_FALSE(closed) << i;
      EXPECT_EQ(answer, "") << i;
    } else {
      EXPECT_TRUE(closed) << i;
      EXPECT_EQ(answer.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << i << ": " << answer;
    }
  }
  EXPECT_EQ(Exchange(server_.Port(), kTimestamp).rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << "another address";
  for (const int fd : fds) close(fd);
}

class FullServer : public ServerTest {
 protected:
  static constexpr int kSlots = 64;
  static constexpr int kSlotsPerAddress = 8;
  FullServer()
      : ServerTest(RunningServer::Options{"test-admin-password",
                                          {"--max-connections", std::to_string(kSlots),
                                           "--max-connections-per-address", std::to_string(kSlotsPerAddress)}}) {}
};

// Idle connections from eight addresses fill every slot: a client that brings a request takes
// the slot of the connection idle the longest, whose holder is closed without an answer.
TEST_F(FullServer, IdleConnectionsGiveWayToNewOnes) {
  std::vector<int> idle;
  const size_t listening = OpenSockets(server_.Pid());
  for (int address = 2; address < 2 + kSlots / kSlotsPerAddress; ++address) {
    const std::string source = "127.0.0." + std::to_string(address);
    for (int i = 0; i < kSlotsPerAddress; ++i) idle.push_back(Connect(server_.Port(), source.c_str()));
    // Admitted in order, so that the first address's connections are idle the longest.
    ASSERT_TRUE(EventuallyTrue([&] { return OpenSockets(server_.Pid()) == listening + idle.size(); })) << address;
  }
  for (int round = 0; round < 3; ++round) {
    const std::string answer = Exchange(server_.Port(), kTimestamp);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << round << ": " << answer;
  }
  bool closed = false;
  EXPECT_EQ(ReadUntilClosed(idle.front(), std::chrono::seconds(5), &closed), "");
  EXPECT_TRUE(closed) << "the connection idle the longest made room";
  EXPECT_EQ(ReadUntilClosed(idle.back(), std::chrono::milliseconds(100), &closed), "");
  EXPECT_FALSE(closed) << "the newest idle connection stays";
  const int overPerAddress = Connect(server_.Port(), "127.0.0.9");
  const std::string refused = ReadUntilClosed(overPerAddress, std::chrono::seconds(5));
  EXPECT_EQ(refused.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << "the per-address limit holds: " << refused;
  close(overPerAddress);
  for (const int fd : idle) close(fd);
}

// Connections in the middle of a request are not idle: without an idle one, a new connection
// is refused.
TEST_F(FullServer, ConnectionsInARequestKeepTheirSlots) {
  std::vector<std::unique_ptr<Tricklers>> tricklers;
  const size_t listening = OpenSockets(server_.Pid());
  for (int address = 2; address < 2 + kSlots / kSlotsPerAddress; ++address) {
    const std::string source = "127.0.0." + std::to_string(address);
    tricklers.push_back(std::make_unique<Tricklers>(server_.Port(), kSlotsPerAddress, source.c_str()));
  }
  ASSERT_TRUE(EventuallyTrue([&] { return OpenSockets(server_.Pid()) == listening + kSlots; }))
      << OpenSockets(server_.Pid()) - listening << " connections held";
  const std::string answer = Exchange(server_.Port(), kTimestamp);
  EXPECT_EQ(answer.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << answer;
}

// Heads that pass Beast's own limit piece by piece, and lines ending in a bare LF.
TEST(MalformedHeads, AreRefusedAndTheServerGoesOn) {
  RunningServer server(RunningServer::Options{"test-admin-password", {}, false});
  std::string shortLines = "GET /root/Timestamp HTTP/1.1\r\n";
  for (int i = 0; i < 8000; ++i) shortLines += "X-" + std::to_string(i) + ": a\r\n";
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  };
  const Case cases[] = {
      {"8000 short header lines", shortLines + "\r\n", "431"},
      {"a request line ending in a bare LF", "GET /root/Timestamp HTTP/1.1\nHost: x\r\n\r\n", "400"},
      {"a header line ending in a bare LF", "GET /root/Timestamp HTTP/1.1\r\nHost: x\n\r\n", "400"},
      {"a head ending in a bare LF", "GET /root/Timestamp HTTP/1.1\r\nHost: x\r\n\n", "400"},
  };
  for (const Case& c : cases) {
    const std::string answer = Exchange(server.Port(), c.request);
    EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what << ": " << answer.substr(0, 100);
  }
  EXPECT_EQ(Exchange(server.Port(), kTimestamp).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

class RequestDeadline : public ServerTest {
 protected:
  RequestDeadline()
      : ServerTest(RunningServer::Options{"test-admin-password", {"--request-timeout", "1", "--idle-timeout", "2"}}) {}
};

// A request must be whole a second after its first byte, however the bytes trickle in; a
// connection must bring a request within two seconds. Bounded at ten seconds.
TEST_F(RequestDeadline, NoTrickleExtendsIt) {
  struct Case {
    const char* name;
    std::string start;
    bool trickle;
  };
  const Case cases[] = {
      {"trickled head", "GET /root/Timestamp HTTP/1.1\r\nX-Slow: ", true},
      {"trickled body", "POST /root/Timestamp HTTP/1.1\r\nContent-Length: 1000\r\n\r\n", true},
      {"nothing sent", "", false},
      {"half a head then nothing", "GET /root/Timestamp HTTP/1.1\r\n", false},
  };
  for (const Case& c : cases) {
    const int fd = Connect(server_.Port());
    ASSERT_GE(fd, 0);
    SendText(fd, c.start);
    bool closed = false;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!closed && Clock::now() < end) {
      ReadUntilClosed(fd, std::chrono::milliseconds(100), &closed);
      if (c.trickle && !closed) SendText(fd, "a");
    }
    EXPECT_TRUE(closed) << c.name;
    close(fd);
  }
  EXPECT_EQ(Exchange(server_.Port(), kTimestamp).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

// A head that trickles in slower than the least rate of heads is cut once the grace is over,
// long before the request's own deadline.
class SlowHeads : public ServerTest {
 protected:
  SlowHeads() : ServerTest(RunningServer::Options{"test-admin-password", {"--request-timeout", "3600"}}) {}
};

TEST_F(SlowHeads, AreClosedAfterTheGrace) {
  const int fd = Connect(server_.Port());
  ASSERT_GE(fd, 0);
  SendText(fd, "GET /root/Timestamp HTTP/1.1\r\nX-Slow: ");
  bool closed = false;
  const auto end = Clock::now() + std::chrono::minutes(2);
  while (!closed && Clock::now() < end) {
    ReadUntilClosed(fd, std::chrono::milliseconds(100), &closed);
    if (!closed) SendText(fd, "a");
  }
  EXPECT_TRUE(closed) << "a head of ten bytes a second was kept";
  close(fd);
}

// An answer larger than the socket takes at once reaches a client that reads it slowly, and the
// connection serves the next request.
TEST_F(SlowClients, ALargeAnswerReachesASlowReaderWhole) {
  auto admin = Admin();
  const std::string sql = "select hex(zeroblob(3000000)) as x";
  const int fd = Connect(server_.Port());
  ASSERT_GE(fd, 0);
  auto request = [&](const char* connection) {
    return "GET /" + admin->Sign("root") + " HTTP/1.1\r\nHost: x\r\nConnection: " + connection +
           "\r\nContent-Length: " + std::to_string(sql.size()) + "\r\n\r\n" + sql;
  };
  ASSERT_TRUE(SendText(fd, request("keep-alive") + request("close")));
  std::string received;
  char buffer[256 * 1024];
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pollfd descriptor{fd, POLLIN, 0};
    if (poll(&descriptor, 1, 1000) <= 0) continue;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  const size_t second = received.find("HTTP/1.1 200 OK\r\n", 1);
  ASSERT_NE(second, std::string::npos) << received.substr(0, 300);
  for (const std::string& answer : {received.substr(0, second), received.substr(second)}) {
    ASSERT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer.substr(0, 300);
    const size_t bodyStart = answer.find("\r\n\r\n") + 4;
    const size_t length = std::stoul(answer.substr(answer.find("Content-Length: ") + 16));
    EXPECT_EQ(answer.size() - bodyStart, length);
    EXPECT_NE(answer.find(std::string(6'000'000, '0')), std::string::npos);
  }
}

// A second request hidden in what one reading takes for the body must never be answered.
TEST(AmbiguousBodyLength, IsRefusedAndClosesTheConnection) {
  RunningServer server(RunningServer::Options{"test-admin-password", {}, false});
  const std::string hidden = "GET /root/Timestamp HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string length = std::to_string(hidden.size());
  const std::string heads[] = {
      "POST /root/Timestamp HTTP/1.1\r\nContent-Length: 0\r\nContent-Length: " + length + "\r\n",
      "POST /root/Timestamp HTTP/1.1\r\nContent-Length: " + length + "\r\nContent-Length: 0\r\n",
      "POST /root/Timestamp HTTP/1.1\r\nContent-Length: " + length + "\r\nContent-Length: " + length + "\r\n",
      "POST /root/Timestamp HTTP/1.1\r\nContent-Length: " + length + ", " + length + "\r\n",
      "POST /root/Timestamp HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: " + length + "\r\n",
  };
  for (const std::string& head : heads) {
    const std::string answer = Exchange(server.Port(), head + "Host: x\r\n\r\n" + hidden);
    EXPECT_EQ(answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << head << answer;
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << "one answer only\n" << head << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << head;
  }
}

// Connections that declare a body of 64 MB each and send one byte of it, against a server whose
// address space may grow by a gigabyte at most: nothing is set aside for a declared length, so
// the server goes on answering.
TEST(DeclaredBodies, TakeNoMemoryBeforeTheirBytesArrive) {
  constexpr int kConnections = 120;
  RunningServer server(RunningServer::Options{"test-admin-password", {}, false});
  ProtocolTestClient admin(server.Host(), server.Port());
  ASSERT_EQ(admin.Login("Admin", server.AdminPassword()).Status, 200);
  const rlimit limit{MappedBytes(server.Pid()) + 1024 * kMegabyte, RLIM_INFINITY};
  ASSERT_EQ(prlimit(server.Pid(), RLIMIT_AS, &limit, nullptr), 0);

  std::vector<RawConnection> declared;
  for (int i = 0; i < kConnections; ++i) {
    declared.emplace_back(server.Port(), "127.0.0.2");
    ASSERT_TRUE(declared.back().Send("PUT /" + admin.Sign("root/Recs/Batch") + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                     std::to_string(64 * kMegabyte) + "\r\n\r\n["));
    ASSERT_TRUE(declared.back().WaitUntilServerRead(std::chrono::milliseconds(60'000))) << i;
  }
  EXPECT_EQ(admin.Call("GET", "root", "select count(*) as n from MO").Status, 200);
  EXPECT_EQ(admin.Call("PUT", "root/Batch", "[\"POST@MestoUkusa\",{\"Name\":\"" + std::string(kMegabyte, 'a') + "\"}]").Status, 200);
}

}  // namespace
