#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Store.h"

namespace redslice::backend {

// Text made safe for HTML text and attribute values: & < > " ' become entities.
std::string EscapeHtml(std::string_view text);
// 1/10000 yuan as yuan with four decimals ("-0.3000").
std::string FormatYuan(std::int64_t amount);

// What every console page shows around its content.
struct PageFrame {
  std::string operatorName;
  std::string csrf;
  std::optional<int> utcOffsetMinutes;  // the zone of the days and times shown
  std::string notice;                   // a line at the top (the outcome of the last action)
};

struct DashboardDay {
  std::int64_t day = 0;
  std::int64_t startMs = 0;
  std::int64_t grants = 0;
  std::int64_t grantedRed = 0;
  std::int64_t grantedGold = 0;
  std::int64_t withdrawals = 0;
  std::int64_t withdrawn = 0;
  std::int64_t adViews = 0;  // video-backed grants: each pays one completed view
  std::int64_t newAccounts = 0;
};

struct Dashboard {
  std::vector<DashboardDay> days;  // oldest first; the last is today
  std::vector<RefusalGroup> refusalsToday;
  std::vector<RefusalGroup> refusalsWeek;
  std::int64_t pending = 0;
};

struct AccountView {
  Account account;
  std::vector<std::string> devices;
  std::vector<LedgerRow> ledger;  // one page, newest first
  std::int64_t ledgerRows = 0;
  std::optional<std::int64_t> before;  // the page's own cursor (unset: the newest page)
  bool more = false;                   // rows older than this page exist
  std::vector<Withdrawal> withdrawals;
  std::vector<RefusalFlag> refusals;  // counted per reason and day, newest first
};

struct Flagged {
  std::vector<RefusalGroup> accounts, devices, addresses;
  std::vector<Account> accountRows;  // the account of each of `accounts` (uid 0: gone)
  std::int64_t sinceMs = 0;
};

// The console's pages, drawn on the server; every value from the store or the request is
// escaped. Each form carries the session's CSRF token.
std::string LoginPage(std::string_view csrf, std::string_view message);
std::string DashboardPage(const PageFrame& frame, const Dashboard& dashboard);
std::string AccountsPage(const PageFrame& frame, std::string_view query,
                         const std::vector<Account>& accounts);
std::string AccountPage(const PageFrame& frame, const AccountView& view);
std::string WithdrawalsPage(const PageFrame& frame, const std::vector<Withdrawal>& pending,
                            const std::vector<Account>& owners);
std::string FlaggedPage(const PageFrame& frame, const Flagged& flagged);
std::string MessagePage(const PageFrame& frame, std::string_view title, std::string_view text);
// The SVG bar chart of the dashboard: grants and withdrawals per day.
std::string DayChart(const std::vector<DashboardDay>& days, std::optional<int> utcOffsetMinutes);

// The stylesheet and the script every page loads (served from the console's own paths, so
// the pages need no inline script or style).
std::string_view ConsoleStylesheet();
std::string_view ConsoleScript();

}  // namespace redslice::backend
