/*
 * Sends grants for one account from several threads at once and checks that the number paid, the
 * refusals and the ledger come out exact. RunThreads gives each thread its own connection and adds
 * the replies up in one shared Tally, so a test only describes the requests and the totals it
 * expects.
 */
#include <httplib.h>

#include <mutex>

#include "BackendFixture.h"

namespace redslice::backend::test {
namespace {

constexpr int kThreads = 8;

class BackendConcurrency : public BackendFixture {
 protected:
  // Runs `perThread` on kThreads threads at once, each with its own keep-alive connection,
  // and counts the reply mids and error codes they got.
  struct Tally {
    int paid = 0;
    // Key -1 collects replies whose mid is neither an error nor positive.
    std::map<int, int> refused;  // error code -> count
  };
  template <typename Body>
  Tally RunThreads(Body perThread) {
    Tally tally;
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The index is copied because the loop goes on changing it. The rest is captured by
      // reference, which holds because the threads are joined before these locals end.
      threads.emplace_back([&, t] {
        httplib::Client client("127.0.0.1", Port());
        client.set_tcp_nodelay(true);
        client.set_keep_alive(true);
        // perThread runs on the worker threads, all at once, so it may only read what it shares
        // with them.
        for (const Json& request : perThread(t)) {
          const auto result =
              client.Post("/fruit/user/getReward", request.dump(), "application/json");
          const Json reply = result ? Json::parse(result->body, nullptr, false) : Json();
          // Locked only after the reply is in, so the requests themselves still overlap.
          std::lock_guard lock(mutex);
          if (reply.value("mid", -1) == 11) {
            ++tally.refused[reply["message"]["code"].get<int>()];
          } else if (reply.value("mid", -1) > 0) {
            ++tally.paid;
          } else {
            ++tally.refused[-1];
          }
        }
      });
    }
    for (auto& thread : threads) thread.join();
    return tally;
  }
};

TEST_F(BackendConcurrency, ConcurrentGrantsKeepTheLedgerExact) {
  StartServer(R"({"utcOffsetMinutes": 0, "grants": {"other": {"dailyCap": 100000}}})");
  const std::int64_t uid = Login("busy");
  constexpr int kOwn = 60;
  constexpr int kShared = 20;  // every thread also sends these same tokens
  std::vector<std::string> shared;
  for (int i = 0; i < kShared; ++i) shared.push_back(FreshToken());
  const Tally tally = RunThreads([&](int) {
    std::vector<Json> requests;
    for (int i = 0; i < kOwn; ++i) {
      requests.push_back(GrantRequest(uid, 4, FreshToken()));
      if (i < kShared) requests.push_back(GrantRequest(uid, 4, shared[std::size_t(i)]));
    }
    return requests;
  });
  // 8 threads with 60 tokens of their own make 480, and the 20 shared tokens are paid once each:
  // 500. The other 7 sendings of each shared token are refused: 140.
  EXPECT_EQ(tally.paid, kThreads * kOwn + kShared);
  EXPECT_EQ(tally.refused.at(409), (kThreads - 1) * kShared);
  // One key means that 409 was the only reason for a refusal.
  EXPECT_EQ(tally.refused.size(), 1u);
  const LedgerAudit audit = Audit();
  EXPECT_EQ(audit.rows, kThreads * kOwn + kShared);
  EXPECT_EQ(audit.mismatches, 0);
  EXPECT_EQ(Balances(uid)["redPacket"], audit.grantedRed);
}

TEST_F(BackendConcurrency, RacingRequestsNeverPassTheDailyCap) {
  StartServer(R"({"utcOffsetMinutes": 0, "grants": {"bubble": {"dailyCap": 10}}})");
  const std::int64_t uid = Login("racer");
  const Tally tally = RunThreads([&](int) {
    std::vector<Json> requests;
    for (int i = 0; i < 5; ++i) requests.push_back(GrantRequest(uid, 1, FreshToken()));
    return requests;
  });
  // 40 requests race for 10 places, so 30 must be refused whatever order they arrive in.
  EXPECT_EQ(tally.paid, 10);
  EXPECT_EQ(tally.refused.at(429), kThreads * 5 - 10);
  EXPECT_EQ(Audit().rows, 10);
  EXPECT_EQ(Audit().mismatches, 0);
}

}  // namespace
}  // namespace redslice::backend::test
