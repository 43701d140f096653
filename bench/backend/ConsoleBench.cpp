// Response times of the operator console's two heaviest pages on a database of 10,000
// accounts and 100,000 ledger rows: the dashboard (7 days of totals, new accounts, refusals by
// reason) and an account page (its newest ledger rows, withdrawals, refusals). The server runs
// in this process on a free loopback port; each request goes over HTTP with the session
// cookie, as a browser sends it. Variants drop one index each, to show which ones carry.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <regex>
#include <thread>

#include "BackendServer.h"

namespace {

using namespace redslice::backend;

constexpr int kAccounts = 10'000;
constexpr int kLedgerRows = 100'000;
constexpr int kBusyRows = 5'000;  // the account page's account holds this many of them
constexpr int kRefusals = 5'000;
constexpr int kBusyRefusals = 100;  // of them on the account shown
constexpr int kWithdrawals = 2'000;
constexpr int kDays = 30;
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kBusyUid = 1;
constexpr const char* kKinds[] = {"bubble", "bottom", "fruitSlice", "other", "withdraw"};
constexpr const char* kReasons[] = {"token", "stale", "device", "replay", "video", "rate"};

// The indexes a variant goes without ("" keeps them all).
constexpr const char* kDropped[] = {"", "ledger_by_day", "ledger_by_uid", "accounts_by_created",
                                    "refusals_by_day"};

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "sqlite failed";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

// Fills a migrated database with rows spread over the last kDays days, in one transaction.
void Seed(const std::string& path, std::int64_t now) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "BEGIN");
  std::mt19937_64 random(7);
  const auto pick = [&](std::int64_t below) {
    return std::uniform_int_distribution<std::int64_t>(0, below - 1)(random);
  };
  const auto when = [&] { return now - pick(kDays * kDayMs); };
  for (int i = 1; i <= kAccounts; ++i) {
    Exec(db, fmt::format("INSERT INTO accounts (uid, openid, nick_name, device, created_at) VALUES "
                         "({0}, 'o{0}', '快乐的西瓜{0:04}', 'device-{0}', {1})",
                         i, when()));
  }
  for (int i = 0; i < kLedgerRows; ++i) {
    const std::int64_t uid = i < kBusyRows ? kBusyUid : 1 + pick(kAccounts);
    const std::int64_t at = when();
    const char* kind = kKinds[pick(5)];
    const int sign = std::string_view(kind) == "withdraw" ? -1 : 1;
    Exec(db, fmt::format("INSERT INTO ledger (uid, kind, red_delta, gold_delta, pot_red_delta, "
                         "pot_gold_delta, ad_video, day, created_at) VALUES ({}, '{}', {}, {}, 0, "
                         "0, 0, {}, {})",
                         uid, kind, sign * 1000, sign * 300, at / kDayMs, at));
  }
  for (int i = 0; i < kWithdrawals; ++i) {
    Exec(db, fmt::format("INSERT INTO withdrawals (uid, option_id, type, amount, paid, ledger_id, "
                         "day, created_at, state) VALUES ({}, 2, 2, 3000, 0, 1, 0, {}, '{}')",
                         1 + pick(kAccounts), when(), i % 20 == 0 ? "pending" : "paid"));
  }
  // Counted per account, reason and day, as the risk checks count them.
  for (int i = 0; i < kRefusals; ++i) {
    const std::int64_t at = when();
    Exec(db, fmt::format("INSERT INTO refusals (uid, reason, day, count, first_at, last_at, "
                         "device, address) VALUES ({}, '{}', {}, {}, {}, {}, 'device-x{}', "
                         "'10.0.0.{}') ON CONFLICT DO NOTHING",
                         i < kBusyRefusals ? kBusyUid : 1 + pick(kAccounts),
                         kReasons[pick(std::size(kReasons))], at / kDayMs, 1 + pick(20), at, at,
                         pick(500), pick(200)));
  }
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

void DropIndex(const std::string& path, const std::string& index) {
  if (index.empty()) return;
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "DROP INDEX " + index);
  sqlite3_close(db);
}

// The server on a seeded database, and a client logged in to its console.
class ConsolePages {
 public:
  explicit ConsolePages(const std::string& dropped) {
    m_Dir =
        std::filesystem::temp_directory_path() / fmt::format("redslice-console-bench-{}", getpid());
    std::filesystem::remove_all(m_Dir);
    std::filesystem::create_directories(m_Dir);
    const std::string db = (m_Dir / "backend.db").string();
    const std::int64_t now = SystemNowMs();
    { Store migrated(db); }
    Seed(db, now);
    DropIndex(db, dropped);
    BackendConfig config;
    config.port = 0;
    config.dbPath = db;
    config.rulesText = R"({"utcOffsetMinutes": 0})";
    config.threads = 4;
    m_Server = std::make_unique<BackendServer>(std::move(config));
    const int port = m_Server->Bind();
    m_Thread = std::thread([this] { m_Server->Serve(); });
    m_Client = std::make_unique<httplib::Client>("127.0.0.1", port);
    m_Client->set_keep_alive(true);
    LogIn(m_Server->FirstRunPassword().value());
  }
  ~ConsolePages() {
    m_Client.reset();
    m_Server->Stop();
    m_Thread.join();
    m_Server.reset();
    std::filesystem::remove_all(m_Dir);
  }

  // The page's size in bytes; throws unless it answered 200.
  std::size_t Get(const std::string& path) {
    const auto reply = m_Client->Get(path, {{"Cookie", m_Cookie}});
    if (!reply || reply->status != 200) throw std::runtime_error("no page at " + path);
    return reply->body.size();
  }

 private:
  void LogIn(const std::string& password) {
    const auto form = m_Client->Get("/admin/login");
    std::smatch csrf;
    static const std::regex kCsrf(R"re(name="csrf" value="([0-9a-f]+)")re");
    std::regex_search(form->body, csrf, kCsrf);
    const std::string loginCookie = "redslice_login=" + csrf[1].str();
    const auto reply =
        m_Client->Post("/admin/login", {{"Cookie", loginCookie}},
                       fmt::format("csrf={}&name=admin&password={}", csrf[1].str(), password),
                       "application/x-www-form-urlencoded");
    const std::string set = reply->get_header_value("Set-Cookie");
    m_Cookie = set.substr(0, set.find(';'));
  }

  std::filesystem::path m_Dir;
  std::unique_ptr<BackendServer> m_Server;
  std::thread m_Thread;
  std::unique_ptr<httplib::Client> m_Client;
  std::string m_Cookie;
};

void RunPage(benchmark::State& state, const std::string& path) {
  const std::string dropped = kDropped[state.range(0)];
  state.SetLabel(dropped.empty() ? "all indexes" : "without " + dropped);
  ConsolePages pages(dropped);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = pages.Get(path);
  state.counters["page_bytes"] = double(bytes);
}

void BM_Dashboard(benchmark::State& state) {
  RunPage(state, "/admin");
}

void BM_AccountPage(benchmark::State& state) {
  RunPage(state, fmt::format("/admin/account?uid={}", kBusyUid));
}

}  // namespace

BENCHMARK(BM_Dashboard)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_AccountPage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
