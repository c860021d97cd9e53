// Measures register-server under two kinds of pressure from clients, and prints the figures:
// the time the request reader takes for a head of 60 000 bytes that arrives one byte per read,
// the server time asked on new connections while 48 connections send such heads one byte per
// send, and the rate of one account's logins when none of its sessions is closed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "http_request_reader.h"
#include "protocol_test_client.h"
#include "running_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTricklers = 48;
// The heads built from this are 60 042 bytes: 38 of request line and header name, 60 000 'a', and
// the closing 4 bytes of CRLFs.
constexpr size_t kHeadBytes = 60'000;
constexpr int kLogins = 20'000;
// Logins are timed in blocks of this size, so 20 000 logins give 10 rates, of which only the first
// and the last are printed.
constexpr int kLoginSample = 2'000;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// The processor time a process has used so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The process name in parentheses may itself contain spaces or ')', so fields are split only
  // after the last ')', skipping it and the following space.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  // After the name: state, then 10 fields, then utime and stime.
  for (int i = 0; i < 13 && fields >> field; ++i) {
    if (i >= 11) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int ConnectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) throw std::runtime_error("connect");
  const int on = 1;
  // Without Nagle's delay each one-byte send leaves as its own segment instead of being gathered
  // with the bytes after it.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

void MeasureHeadReading() {
  const std::string head = "GET /root/Timestamp HTTP/1.1\r\nX-Long: " + std::string(kHeadBytes, 'a') + "\r\n\r\n";
  HttpRequestReader reader;
  size_t consumed = 0;
  HttpRequestReader::Result result = HttpRequestReader::Result::NeedMore;
  const auto start = Clock::now();
  for (size_t arrived = 1; arrived <= head.size() && result == HttpRequestReader::Result::NeedMore; ++arrived) {
    // Each call sees the bytes from the first one not yet consumed up to the newest one, as if one
    // more byte had just come in; the loop stops at the first answer other than NeedMore or after
    // the last byte.
    result = reader.Read(std::string_view(head).substr(consumed, arrived - consumed), consumed);
  }
  if (result != HttpRequestReader::Result::Complete) throw std::runtime_error("head not read");
  std::printf("a head of %zu bytes read one byte per read: %.1f ms\n", head.size(), Milliseconds(Clock::now() - start));
}

void MeasureTrickledHeads() {
  RunningServer server;
  const std::string head = "GET /root/Timestamp HTTP/1.1\r\nX-Long: " + std::string(kHeadBytes, 'a') + "\r\n\r\n";
  std::vector<int> tricklers;
  // All connections are open before the first processor reading, so connecting does not count in
  // it.
  for (int i = 0; i < kTricklers; ++i) tricklers.push_back(ConnectTo(server.Port()));
  std::atomic<bool> sent{false};
  const double cpuBefore = CpuSeconds(server.Pid());
  const auto trickleStart = Clock::now();
  // One thread sends byte by byte, each byte to all 48 connections in turn: 2 882 016 one-byte
  // sends for a 60 042-byte head.
  std::thread trickle([&] {
    for (const char byte : head) {
      for (const int fd : tricklers) send(fd, &byte, 1, MSG_NOSIGNAL);
    }
    sent = true;
  });
  std::vector<double> latencies;
  // Meanwhile each probe opens its own connection and times one server-time request, until the
  // sender is done; a status other than 200 ends the benchmark.
  while (!sent) {
    const auto start = Clock::now();
    ProtocolTestClient client(server.Host(), server.Port());
    if (client.Send("GET", "root/Timestamp").Status != 200) throw std::runtime_error("server time");
    latencies.push_back(Milliseconds(Clock::now() - start));
  }
  trickle.join();
  const double trickleSeconds = Milliseconds(Clock::now() - trickleStart) / 1000;
  // The server's processor time over the trickle window, as the difference of two /proc readings.
  const double cpu = CpuSeconds(server.Pid()) - cpuBefore;
  for (const int fd : tricklers) close(fd);
  // Sorting puts the median at size / 2 (the upper of the two middles for an even count) and the
  // slowest last.
  std::sort(latencies.begin(), latencies.end());
  std::printf("server time on a new connection while %d connections send heads of %zu bytes one byte per send:"
              " median %.1f ms, slowest %.1f ms, of %zu; the server used %.2f s of processor time in %.1f s\n",
              kTricklers, head.size(), latencies[latencies.size() / 2], latencies.back(), latencies.size(), cpu,
              trickleSeconds);
}

void MeasureLogins() {
  RunningServer server;
  std::vector<double> rates;
  auto start = Clock::now();
  for (int i = 1; i <= kLogins; ++i) {
    ProtocolTestClient login(server.Host(), server.Port());
    if (login.Login("Admin", server.AdminPassword()).Status != 200) throw std::runtime_error("login");
    if (i % kLoginSample == 0) {
      // A block's rate is 2 000 logins over its seconds, so a block of 0.5 s gives 4 000/s; the
      // clock then restarts so that each block is timed alone.
      rates.push_back(kLoginSample / (Milliseconds(Clock::now() - start) / 1000));
      start = Clock::now();
    }
  }
  std::printf("logins of one account, none closed: the first %d at %.0f/s, the last %d of %d at %.0f/s\n",
              kLoginSample, rates.front(), kLoginSample, kLogins, rates.back());
}

}  // namespace

// The measurements run in this order; the first exception skips the rest and ends with status 1.
int main() {
  try {
    MeasureHeadReading();
    MeasureTrickledHeads();
    MeasureLogins();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "server_pressure_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
