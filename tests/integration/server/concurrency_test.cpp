/*
 * Runs several clients against one server at once. Parallel adds must get distinct IDs and all be
 * stored, reads must keep succeeding while writes run, and every add answered 201 must survive a
 * killed server. Each thread logs in its own admin client. The results go into per-thread vectors
 * or into a list under a mutex, and they are checked only after every thread has joined.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "database.h"
#include "server_test_support.h"

namespace {

class ManyClients : public ServerTest {};

TEST_F(ManyClients, EightClientsAddAThousandCasesEach) {
  constexpr int kClients = 8;
  constexpr int kAdds = 1000;
  // One vector per thread, and each thread writes only its own, so no lock is needed.
  std::vector<std::vector<int64_t>> ids(kClients);
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.emplace_back([&, c] {
      auto client = Admin();
      for (int i = 0; i < kAdds; ++i) {
        const auto answer = client->Call("POST", "root/Recs",
                                         "{\"Fam\":\"C" + std::to_string(c) + "\",\"MO\":" + std::to_string(i) + "}");
        ids[static_cast<size_t>(c)].push_back(AddedId(answer));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::set<int64_t> distinct;
  for (const auto& list : ids) distinct.insert(list.begin(), list.end());
  // Going by its message, a 0 from AddedId marks an add that was not answered 201.
  EXPECT_EQ(distinct.count(0), 0u) << "every add answered 201";
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kClients * kAdds));
  auto admin = Admin();
  // With 8 clients and 1000 adds each, 8000 rows and 8000 distinct Fam/MO pairs show that each add
  // was stored exactly once.
  const auto count = admin->Call("GET", "root", "select count(*) as n, count(distinct Fam || '/' || MO) as pairs from Recs");
  EXPECT_EQ(ParseRows(count.Body), (std::vector<Row>{{{"n", "8000"}, {"pairs", "8000"}}}));
}

TEST_F(ManyClients, ReadersAndWritersAtOnce) {
  auto admin = Admin();
  std::atomic<bool> writing{true};
  std::atomic<int> failures{0};
  std::thread reader([&] {
    auto client = Admin();
    // The reader stops after 2000 queries or as soon as the writer clears writing.
    for (int i = 0; i < 2000 && writing; ++i) {
      const auto answer = client->Call("GET", "root", "select count(*) as n from Options");
      if (answer.Status != 200) ++failures;
    }
  });
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(admin->Call("POST", "root/Options", "{\"MO\":0,\"Name\":\"n" + std::to_string(i) + "\"}").Status, 201);
  }
  writing = false;
  reader.join();
  EXPECT_EQ(failures, 0);
}

class Durability : public ServerTest {};

TEST_F(Durability, AcknowledgedAddsSurviveAKill) {
  constexpr int kWriters = 4;
  std::mutex mutex;
  std::vector<std::pair<int64_t, std::string>> acknowledged;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      auto client = Admin();
      // The bound is only a ceiling; each writer stops at its first answer other than 201, which
      // comes once the server is killed.
      for (int i = 0; i < 100000; ++i) {
        const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
        const auto answer = client->Call("POST", "root/Options", "{\"MO\":0,\"Name\":\"" + name + "\"}");
        if (answer.Status != 201) return;  // the server is gone
        std::lock_guard lock(mutex);
        acknowledged.emplace_back(AddedId(answer), name);
      }
    });
  }
  // Waits at most 3000 × 5 ms, 15 s, for 400 acknowledged adds.
  for (int i = 0; i < 3000; ++i) {
    {
      std::lock_guard lock(mutex);
      if (acknowledged.size() >= 400) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The server is killed while the writers are still sending, so some adds are cut off
  // mid-request.
  server_.Kill();
  for (std::thread& writer : writers) writer.join();
  ASSERT_GE(acknowledged.size(), 400u);

  {
    // The file is opened directly before the restart, so the server cannot repair it first.
    Database db(server_.DatabasePath());
    Statement check = db.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.ColumnText(0), "ok");
  }
  server_.Restart();
  auto admin = Admin();
  const auto answer = admin->Call("GET", "root", "select ID, Name from Options");
  std::map<std::string, std::string> stored;
  for (const Row& row : ParseRows(answer.Body)) stored[row.at("ID")] = row.at("Name");
  // Only acknowledged adds must be found, each with its own name; adds that were cut off may or
  // may not be stored.
  for (const auto& [id, name] : acknowledged) {
    const auto found = stored.find(std::to_string(id));
    ASSERT_NE(found, stored.end()) << "acknowledged add " << id << " lost";
    EXPECT_EQ(found->second, "\"" + name + "\"");
  }
}

}  // namespace
