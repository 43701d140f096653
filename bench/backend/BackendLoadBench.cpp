// Load on the reference backend from a second process: the servers run as children
// (redslice-backend on free loopback ports: one on SQLite, or one or more on one PostgreSQL
// cluster, several behind HAProxy), this program is the load generator sending video-backed
// grants with verified tokens. After each run the servers are stopped and the ledger audited:
// balances must equal the sums of the rows, and the rows must be exactly the grants that were
// answered as paid. pgbench's TPC-B figure is measured on the same cluster in the same run.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "BackendProcess.h"
#include "Economy.h"
#include "SignedToken.h"
#include "Store.h"
#include "tests/support/TestHaproxy.h"
#include "tests/support/TestPostgres.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace redslice::backend;

constexpr std::int64_t kMaxRequestsPerConnection = 2'000'000;
constexpr std::int64_t kAdUnit = 946;
// Caps and rates high enough not to refuse a load run.
constexpr const char* kRules = R"({"grants": {"other": {"dailyCap": 100000}},
  "limits": {"grantsPerAccountPerMinute": 10000000, "grantsPerDevicePerMinute": 10000000,
             "signupsPerAddressPerHour": 100000}})";

enum class Storage { Sqlite = 0, Postgres = 1 };

// One cluster for the whole run, at PostgreSQL's default durability (fsync, synchronous
// commit): the backend's databases and pgbench's live side by side on it.
testing_support::TestPostgres& Cluster() {
  static const auto cluster = [] {
    std::string error;
    auto made = testing_support::TestPostgres::Create({}, error);
    if (!made) throw std::runtime_error(error);
    return made;
  }();
  return *cluster;
}

// A fresh database and running child servers (behind HAProxy when more than one), with one
// account per connection: each connection plays one player, as a real load would.
class LoadTarget {
 public:
  LoadTarget(Storage storage, int instances, int accounts) {
    m_Dir = std::filesystem::temp_directory_path() /
            ("redslice-backend-bench-" + std::to_string(getpid()) + "-" + std::to_string(++s_Runs));
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
    const std::string rules = (m_Dir / "rules.json").string();
    std::ofstream(rules) << kRules;
    std::string error;
    m_Target = (m_Dir / "backend.db").string();
    if (storage == Storage::Postgres) {
      m_Database = "bench" + std::to_string(getpid()) + "_" + std::to_string(s_Runs);
      if (!Cluster().CreateDatabase(m_Database, error)) throw std::runtime_error(error);
      m_Target = Cluster().Uri(m_Database);
    }
    const std::string key = (m_Dir / "backend.key").string();
    redslice::tokens::LoadOrCreateKeyFile(key);
    // The balancer's connections all come from 127.0.0.1: it is the trusted proxy.
    std::vector<std::string> args = {"--port", "0",       "--db", m_Target,          "--key",
                                     key,      "--rules", rules,  "--trusted-proxy", "127.0.0.1"};
    if (storage == Storage::Postgres) {
      // A database connection per client connection, as pgbench has one per client.
      args.insert(args.end(), {"--db-connections", std::to_string(accounts / instances)});
    }
    std::vector<int> ports;
    for (int i = 0; i < instances; ++i) {
      m_Processes.push_back(BackendProcess::Start(REDSLICE_BACKEND_EXE, args, error));
      if (!m_Processes.back()) throw std::runtime_error(error);
      ports.push_back(m_Processes.back()->Port());
    }
    m_Port = ports.front();
    if (instances > 1) {
      m_Proxy = testing_support::TestHaproxy::Start(ports, error);
      if (!m_Proxy) throw std::runtime_error(error);
      m_Port = m_Proxy->Port();
    }
    LogIn(key, accounts);
  }
  ~LoadTarget() {
    m_Proxy.reset();
    m_Processes.clear();
    if (!m_Database.empty()) Cluster().DropDatabase(m_Database);
    std::filesystem::remove_all(m_Dir);
  }

  int Port() const { return m_Port; }
  std::int64_t Uid(int i) const { return m_Uids[static_cast<std::size_t>(i) % m_Uids.size()]; }
  // The device of account Uid(i).
  const DeviceSigner& Signer(int i) const {
    return m_Signers[static_cast<std::size_t>(i) % m_Signers.size()];
  }
  // Stops the servers and audits what they wrote.
  LedgerAudit StopAndAudit() {
    m_Proxy.reset();
    for (auto& process : m_Processes) process->Stop();
    Store store(m_Target, 1);
    return store.Audit();
  }

 private:
  void LogIn(const std::string& key, int accounts) {
    httplib::Client client("127.0.0.1", m_Port);
    for (int i = 0; i < accounts; ++i) {
      m_Signers.push_back(DeviceSigner::FromKeyFile(key, "bench-device-" + std::to_string(i)));
      const DeviceSigner& signer = m_Signers.back();
      const Json login = {{"code", signer.WeChatCode(WallClockMs())},
                          {"blackBox", signer.RiskToken(WallClockMs())}};
      const auto reply = client.Post("/fruit/user/login", login.dump(), "application/json");
      const Json parsed = reply ? Json::parse(reply->body, nullptr, false) : Json();
      if (parsed.value("mid", -1) != 12) throw std::runtime_error("login failed");
      m_Uids.push_back(parsed["message"]["data"]["uid"].get<std::int64_t>());
    }
  }

  static inline std::atomic<int> s_Runs = 0;
  std::filesystem::path m_Dir;
  std::string m_Target;
  std::string m_Database;
  std::vector<std::unique_ptr<BackendProcess>> m_Processes;
  std::unique_ptr<testing_support::TestHaproxy> m_Proxy;
  int m_Port = 0;
  std::vector<DeviceSigner> m_Signers;
  std::vector<std::int64_t> m_Uids;
};

std::string GrantBody(std::int64_t uid, const std::string& token) {
  return Json{{"uid", uid},
              {"type", 4},
              {"adId", kAdUnit},
              {"channel", "bench"},
              {"eventId", "Marketing_android_20211029"},
              {"eventType", "Marketing"},
              {"blackBox", token},
              {"ipAddress", "127.0.0.1"},
              {"appName", "tvbrx_and"}}
      .dump();
}

struct Tally {
  std::int64_t paid = 0;
  std::int64_t refused = 0;
  std::int64_t errors = 0;
  std::vector<double> latencyMs;
};

// One connection: grants with fresh tokens until the deadline (or the request bound).
Tally RunConnection(const LoadTarget& target, int connection, Clock::time_point deadline) {
  Tally tally;
  httplib::Client client("127.0.0.1", target.Port());
  client.set_tcp_nodelay(true);
  client.set_keep_alive(true);
  client.set_read_timeout(10, 0);
  const DeviceSigner& signer = target.Signer(connection);
  for (std::int64_t i = 0; i < kMaxRequestsPerConnection && Clock::now() < deadline; ++i) {
    // As the native layer issues them: one completed view of the unit per grant.
    const std::string token = signer.VideoToken(WallClockMs(), kAdUnit);
    // And, as the game sends with every request, a fresh token of the device in the header.
    const httplib::Headers header = {{"X-Risk-Token", signer.RiskToken(WallClockMs())}};
    const auto start = Clock::now();
    const auto result = client.Post("/fruit/user/getReward", header,
                                    GrantBody(target.Uid(connection), token), "application/json");
    tally.latencyMs.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    const Json reply = result ? Json::parse(result->body, nullptr, false) : Json();
    if (!result || reply.is_discarded()) {
      ++tally.errors;
    } else if (reply.value("mid", -1) == 4) {
      ++tally.paid;
    } else {
      ++tally.refused;
    }
  }
  return tally;
}

double Percentile(std::vector<double>& samples, double fraction) {
  if (samples.empty()) return 0;
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at),
                   samples.end());
  return samples[at];
}

// What one load run measured, as benchmark counters.
using Counters = std::vector<std::pair<std::string, benchmark::Counter>>;

// Starts the servers, sends grants from `connections` connections for `seconds`, stops them
// and audits the ledger. Empty when the servers did not start (`error` says why).
Counters RunLoad(Storage storage, int instances, int connections, std::chrono::seconds seconds,
                 std::string& error) {
  std::unique_ptr<LoadTarget> started;
  try {
    started = std::make_unique<LoadTarget>(storage, instances, connections);
  } catch (const std::exception& failure) {
    error = failure.what();
    return {};
  }
  LoadTarget& target = *started;
  const auto begin = Clock::now();
  const auto deadline = begin + seconds;
  std::vector<Tally> tallies(static_cast<std::size_t>(connections));
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c) {
    threads.emplace_back(
        [&, c] { tallies[static_cast<std::size_t>(c)] = RunConnection(target, c, deadline); });
  }
  for (auto& thread : threads) thread.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  Tally total;
  for (auto& tally : tallies) {
    total.paid += tally.paid;
    total.refused += tally.refused;
    total.errors += tally.errors;
    total.latencyMs.insert(total.latencyMs.end(), tally.latencyMs.begin(), tally.latencyMs.end());
  }
  const LedgerAudit audit = target.StopAndAudit();
  const auto number = [](auto value) { return benchmark::Counter(static_cast<double>(value)); };
  // ledger_exact: 1 when every balance equals the sum of its rows and every paid reply has
  // exactly one row.
  return {{"grants_per_s", number(static_cast<double>(total.paid) / elapsed)},
          {"paid", number(total.paid)},
          {"refused", number(total.refused)},
          {"errors", number(total.errors)},
          {"p50_ms", number(Percentile(total.latencyMs, 0.50))},
          {"p99_ms", number(Percentile(total.latencyMs, 0.99))},
          {"ledger_rows", number(audit.rows)},
          {"ledger_exact", number(audit.mismatches == 0 && audit.rows == total.paid ? 1 : 0)}};
}

// pgbench's TPC-B (scale 10, default durability) on the cluster the backend ran on, with
// `clients` clients for `seconds`: its transactions per second, or nothing when it did not run.
std::optional<double> RunPgbench(int clients, int seconds) {
  const auto& cluster = Cluster();
  const auto log = cluster.Dir() / "pgbench.log";
  const std::string port = std::to_string(cluster.Port());
  const std::vector<std::string> connect = {"-h", "127.0.0.1", "-p", port, "-U", "redslice"};
  const auto pgbench = [&](std::vector<std::string> args) {
    args.insert(args.begin(), connect.begin(), connect.end());
    args.insert(args.begin(), "pgbench");
    args.push_back("pgbench");
    return cluster.RunAsOwner(args, log);
  };
  std::string error;
  cluster.DropDatabase("pgbench");
  std::filesystem::remove(log);
  if (!cluster.Sql("CREATE DATABASE pgbench", error) || pgbench({"-i", "-s", "10", "-q"}) != 0 ||
      pgbench({"-c", std::to_string(clients), "-j", "4", "-T", std::to_string(seconds), "-M",
               "prepared"}) != 0) {
    return std::nullopt;
  }
  std::ifstream output(log);
  double tps = 0;
  for (std::string line; std::getline(output, line);) {
    if (line.rfind("tps = ", 0) == 0) tps = std::stod(line.substr(6));
  }
  return tps;
}

// Arguments: storage (0 SQLite, 1 PostgreSQL), instances, connections per instance, seconds.
void BM_ConcurrentGrants(benchmark::State& state) {
  const auto storage = static_cast<Storage>(state.range(0));
  const int instances = static_cast<int>(state.range(1));
  const int connections = instances * static_cast<int>(state.range(2));
  for (auto _ : state) {
    std::string error;
    const Counters counters =
        RunLoad(storage, instances, connections, std::chrono::seconds(state.range(3)), error);
    if (counters.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    for (const auto& [name, value] : counters) state.counters[name] = value;
  }
}
BENCHMARK(BM_ConcurrentGrants)
    ->ArgNames({"postgres", "instances", "connections", "seconds"})
    ->Args({0, 1, 50, 10})
    ->Args({1, 1, 50, 10})
    ->Args({1, 2, 50, 10})
    ->Args({1, 4, 50, 10})
    ->Args({0, 1, 1, 3})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The backend's load run and then pgbench's TPC-B with as many clients for as long, back to
// back, so that both meet the same machine: `ratio` is grants per second over pgbench's tps.
// Arguments as BM_ConcurrentGrants.
void BM_AgainstPgbench(benchmark::State& state) {
  const auto storage = static_cast<Storage>(state.range(0));
  const int instances = static_cast<int>(state.range(1));
  const int connections = instances * static_cast<int>(state.range(2));
  const int seconds = static_cast<int>(state.range(3));
  for (auto _ : state) {
    std::string error;
    const Counters counters =
        RunLoad(storage, instances, connections, std::chrono::seconds(seconds), error);
    if (counters.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    const auto tps = RunPgbench(connections, seconds);
    if (!tps) {
      state.SkipWithError("pgbench did not run (is PostgreSQL installed?)");
      break;
    }
    for (const auto& [name, value] : counters) state.counters[name] = value;
    state.counters["pgbench_tps"] = *tps;
    state.counters["ratio"] = state.counters["grants_per_s"] / *tps;
  }
}
BENCHMARK(BM_AgainstPgbench)
    ->ArgNames({"postgres", "instances", "connections", "seconds"})
    ->Args({0, 1, 50, 10})
    ->Args({1, 1, 50, 10})
    ->Args({1, 4, 50, 10})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The same grant without HTTP: one Economy on one store, one request at a time, to separate
// the store's share of the cost from the server's (each grant is its own commit here).
void BM_GrantInProcess(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("redslice-backend-bench-store-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    Store store((dir / "backend.db").string());
    EconomySetup setup;
    setup.rules = LoadRules(kRules);
    setup.seed = 1;
    setup.key = redslice::tokens::RandomHex(redslice::tokens::kKeyBytes);
    Economy economy(store, setup);
    const DeviceSigner signer(setup.key, "bench-device");
    const auto login = economy.LoginByCode(signer.WeChatCode(WallClockMs()),
                                           signer.RiskToken(WallClockMs()), "", {"127.0.0.1"});
    GrantRequest request;
    request.uid = std::get<AccountState>(login).account.uid;
    request.kind = LedgerKind::Other;
    request.adId = kAdUnit;
    // The benchmark's own CPU time is this thread's; the store's threads do the rest.
    const auto processCpu = [] {
      timespec now{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
      return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    };
    const double cpuBefore = processCpu();
    for (auto _ : state) {
      request.token = signer.VideoToken(WallClockMs(), kAdUnit);
      benchmark::DoNotOptimize(economy.Grant(request, {"127.0.0.1"}));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["process_cpu_us"] =
        (processCpu() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["ledger_exact"] = store.Audit().mismatches == 0 ? 1 : 0;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GrantInProcess)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// pgbench's TPC-B alone, reported as `tps` next to the backend's grants per second.
void BM_PgbenchTpcb(benchmark::State& state) {
  for (auto _ : state) {
    const auto tps = RunPgbench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!tps) {
      state.SkipWithError("pgbench did not run (is PostgreSQL installed?)");
      break;
    }
    state.counters["tps"] = *tps;
  }
}
BENCHMARK(BM_PgbenchTpcb)
    ->ArgNames({"clients", "seconds"})
    ->Args({50, 10})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
