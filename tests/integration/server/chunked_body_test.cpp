#include <gtest/gtest.h>

#include <vector>

#include "raw_connection.h"
#include "server_test_support.h"

namespace {

class ChunkedBodies : public ServerTest {};

// A chunked request body is refused with 411 as soon as its head is whole, however its bytes
// are cut into reads: the head is sent, then the body in up to three pieces, each read by the
// server before the next is sent; the server goes on answering.
TEST_F(ChunkedBodies, AreRefusedHoweverTheBodyIsCut) {
  auto admin = Admin();
  const std::string head = "PUT /" + admin->Sign("root/Batch") +
                           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (const std::string body : {"0\r\n\r\n", "7\r\n[\"OK\"]\r\n0\r\n\r\n"}) {
    for (size_t first = 0; first < body.size(); ++first) {
      for (size_t second = first; second < body.size(); ++second) {
        const std::vector<std::string> pieces = {head + body.substr(0, first), body.substr(first, second - first),
                                                 body.substr(second)};
        RawConnection connection(server_.Port(), "127.0.0.1");
        for (const std::string& piece : pieces) {
          // Refused at the head already, the connection may take no more.
          if (piece.empty() || !connection.Send(piece)) continue;
          ASSERT_TRUE(connection.WaitUntilServerRead(std::chrono::seconds(30))) << first << "/" << second;
        }
        const std::string answer = connection.ReadUntilClosed(std::chrono::seconds(30));
        EXPECT_EQ(answer.rfind("HTTP/1.1 411 Length Required\r\n", 0), 0u)
            << first << "/" << second << ": " << answer.substr(0, 100);
        ASSERT_EQ(NewClient()->Send("GET", "root/Timestamp").Status, 200)
            << "the server still answers after the cuts " << first << "/" << second << " of " << body;
      }
    }
  }
}

}  // namespace
