#include "AdminPages.h"

#include <fmt/format.h>

#include <algorithm>

#include "Clock.h"

namespace redslice::backend {

namespace {

constexpr std::string_view kDateFormatLength = "YYYY-MM-DD";

std::string Time(const PageFrame& frame, std::int64_t ms) {
  return EscapeHtml(FormatTimeMs(ms, frame.utcOffsetMinutes));
}

std::string Date(std::int64_t ms, std::optional<int> utcOffsetMinutes) {
  return FormatTimeMs(ms, utcOffsetMinutes).substr(0, kDateFormatLength.size());
}

std::string CsrfField(std::string_view csrf) {
  return fmt::format(R"(<input type="hidden" name="csrf" value="{}">)", EscapeHtml(csrf));
}

std::string Layout(const PageFrame& frame, std::string_view title, std::string_view body) {
  const std::string notice =
      frame.notice.empty()
          ? ""
          : fmt::format(R"(<p class="notice" id="notice">{}</p>)", EscapeHtml(frame.notice));
  return fmt::format(
      R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{0} · Redslice console</title>
<link rel="stylesheet" href="/admin/console.css"><script src="/admin/console.js" defer></script>
</head><body>
<header><strong>Redslice console</strong>
<nav><a href="/admin">Dashboard</a><a href="/admin/accounts">Accounts</a>
<a href="/admin/withdrawals">Pending withdrawals</a><a href="/admin/flagged">Flagged</a></nav>
<form method="post" action="/admin/logout" class="logout">{1}<span>{2}</span>
<button type="submit">Log out</button></form></header>
<main><h1>{0}</h1>{3}{4}</main></body></html>
)",
      EscapeHtml(title), CsrfField(frame.csrf), EscapeHtml(frame.operatorName), notice, body);
}

std::string AccountLink(std::int64_t uid) {
  return fmt::format(R"(<a href="/admin/account?uid={0}">{0}</a>)", uid);
}

std::string RefusalTable(const std::vector<RefusalGroup>& groups) {
  if (groups.empty()) return "<p>None.</p>";
  std::string rows;
  for (const auto& group : groups) {
    rows += fmt::format("<tr><td>{}</td><td class=\"n\">{}</td></tr>", EscapeHtml(group.key),
                        group.count);
  }
  return fmt::format("<table><tr><th>Reason</th><th>Refusals</th></tr>{}</table>", rows);
}

std::string SuspendForm(const PageFrame& frame, const Account& account) {
  return fmt::format(
      R"(<form method="post" action="/admin/suspend" class="inline">{}<input type="hidden" name="uid" value="{}"><input type="hidden" name="suspend" value="{}"><button type="submit" class="{}">{}</button></form>)",
      CsrfField(frame.csrf), account.uid, account.suspended ? 0 : 1,
      account.suspended ? "" : "danger", account.suspended ? "Unsuspend" : "Suspend");
}

std::string WithdrawalRows(const PageFrame& frame, const std::vector<Withdrawal>& rows) {
  std::string text;
  for (const auto& row : rows) {
    text += fmt::format(
        "<tr><td class=\"n\">{}</td><td>{}</td><td class=\"n\">{}</td><td>{}</td><td>{}</td></tr>",
        row.id, row.optionId, FormatYuan(row.amount), WithdrawalStateName(row.state),
        Time(frame, row.createdAt));
  }
  return text;
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string FormatYuan(std::int64_t amount) {
  const std::uint64_t magnitude =
      amount < 0 ? std::uint64_t(0) - std::uint64_t(amount) : std::uint64_t(amount);
  return fmt::format("{}{}.{:04}", amount < 0 ? "-" : "", magnitude / 10000, magnitude % 10000);
}

std::string LoginPage(std::string_view csrf, std::string_view message) {
  const std::string line =
      message.empty() ? ""
                      : fmt::format(R"(<p class="error" id="error">{}</p>)", EscapeHtml(message));
  return fmt::format(R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Log in · Redslice console</title>
<link rel="stylesheet" href="/admin/console.css"></head><body class="login">
<main><h1>Redslice console</h1>{}
<form method="post" action="/admin/login">{}
<label>Operator <input name="name" value="admin" autocomplete="username" required></label>
<label>Password <input name="password" type="password" autocomplete="current-password" required autofocus></label>
<button type="submit">Log in</button></form></main></body></html>
)",
                     line, CsrfField(csrf));
}

std::string DayChart(const std::vector<DashboardDay>& days, std::optional<int> utcOffsetMinutes) {
  constexpr int kWidth = 640, kHeight = 220, kBase = 180, kTop = 20, kLeft = 40;
  std::int64_t most = 1;
  for (const auto& day : days) most = std::max({most, day.grants, day.withdrawals});
  const int slot = days.empty() ? kWidth : (kWidth - kLeft) / int(days.size());
  std::string bars;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const auto& day = days[i];
    const int x = kLeft + int(i) * slot;
    const auto height = [&](std::int64_t value) { return int(value * (kBase - kTop) / most); };
    const int grants = height(day.grants), withdrawals = height(day.withdrawals);
    bars += fmt::format(
        R"(<rect class="grants" x="{}" y="{}" width="{}" height="{}"><title>{} grants</title></rect>)"
        R"(<rect class="withdrawals" x="{}" y="{}" width="{}" height="{}"><title>{} withdrawals</title></rect>)"
        R"(<text x="{}" y="{}" text-anchor="middle">{}</text>)",
        x + 6, kBase - grants, slot / 2 - 8, grants, day.grants, x + slot / 2, kBase - withdrawals,
        slot / 2 - 8, withdrawals, day.withdrawals, x + slot / 2, kBase + 16,
        Date(day.startMs, utcOffsetMinutes).substr(5));
  }
  return fmt::format(
      R"(<svg class="chart" xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {0} {1}" width="{0}" height="{1}" role="img" aria-label="Grants and withdrawals per day">)"
      R"(<line x1="{2}" y1="{3}" x2="{0}" y2="{3}" class="axis"/><text x="{4}" y="{5}" text-anchor="end">{6}</text><text x="{4}" y="{3}" text-anchor="end">0</text>{7})"
      R"(<rect class="grants" x="{2}" y="4" width="10" height="10"/><text x="{8}" y="13">grants</text>)"
      R"(<rect class="withdrawals" x="{9}" y="4" width="10" height="10"/><text x="{10}" y="13">withdrawals</text></svg>)",
      kWidth, kHeight, kLeft, kBase, kLeft - 4, kTop + 4, most, bars, kLeft + 14, kLeft + 80,
      kLeft + 94);
}

std::string DashboardPage(const PageFrame& frame, const Dashboard& dashboard) {
  std::string rows;
  DashboardDay week;
  for (auto it = dashboard.days.rbegin(); it != dashboard.days.rend(); ++it) {
    const auto& day = *it;
    rows += fmt::format(
        "<tr><td>{}</td><td class=\"n\">{}</td><td class=\"n\">{}</td><td class=\"n\">{}</td>"
        "<td class=\"n\">{}</td><td class=\"n\">{}</td><td class=\"n\">{}</td><td "
        "class=\"n\">{}</td></tr>",
        Date(day.startMs, frame.utcOffsetMinutes), day.grants, FormatYuan(day.grantedRed),
        FormatYuan(day.grantedGold), day.withdrawals, FormatYuan(day.withdrawn), day.adViews,
        day.newAccounts);
    week.grants += day.grants;
    week.grantedRed += day.grantedRed;
    week.grantedGold += day.grantedGold;
    week.withdrawals += day.withdrawals;
    week.withdrawn += day.withdrawn;
    week.adViews += day.adViews;
    week.newAccounts += day.newAccounts;
  }
  const std::string total = fmt::format(
      "<tr class=\"total\"><td>7 days</td><td class=\"n\">{}</td><td class=\"n\">{}</td><td "
      "class=\"n\">{}</td><td class=\"n\">{}</td><td class=\"n\">{}</td><td class=\"n\">{}</td>"
      "<td class=\"n\">{}</td></tr>",
      week.grants, FormatYuan(week.grantedRed), FormatYuan(week.grantedGold), week.withdrawals,
      FormatYuan(week.withdrawn), week.adViews, week.newAccounts);
  const std::string body = fmt::format(
      R"(<p><a href="/admin/withdrawals" id="pending-count">{} pending withdrawals</a></p>
{}
<table id="days"><tr><th>Day</th><th>Grants</th><th>Red granted (yuan)</th><th>Gold granted (yuan)</th><th>Withdrawals</th><th>Withdrawn (yuan)</th><th>Ad views</th><th>New accounts</th></tr>{}{}</table>
<div class="pair"><section><h2>Refusals today</h2>{}</section><section><h2>Refusals, 7 days</h2>{}</section></div>)",
      dashboard.pending, DayChart(dashboard.days, frame.utcOffsetMinutes), rows, total,
      RefusalTable(dashboard.refusalsToday), RefusalTable(dashboard.refusalsWeek));
  return Layout(frame, "Dashboard", body);
}

std::string AccountsPage(const PageFrame& frame, std::string_view query,
                         const std::vector<Account>& accounts) {
  std::string rows;
  for (const auto& account : accounts) {
    rows += fmt::format(
        "<tr><td>{}</td><td class=\"nick\">{}</td><td class=\"n\">{}</td><td class=\"n\">{}</td>"
        "<td>{}</td><td>{}</td></tr>",
        AccountLink(account.uid), EscapeHtml(account.nickName), FormatYuan(account.red),
        FormatYuan(account.gold), Time(frame, account.createdAt),
        account.suspended ? "suspended" : "");
  }
  const std::string results =
      query.empty() ? ""
      : accounts.empty()
          ? "<p>No account matches.</p>"
          : fmt::format(
                "<table id=\"results\"><tr><th>Uid</th><th>Nickname</th><th>Red "
                "(yuan)</th><th>Gold (yuan)</th><th>Created</th><th></th></tr>{}</table>",
                rows);
  return Layout(
      frame, "Accounts",
      fmt::format(
          R"(<form method="get" action="/admin/accounts" class="search"><input name="q" value="{}" placeholder="uid or nickname" autofocus><button type="submit">Search</button></form>{})",
          EscapeHtml(query), results));
}

std::string AccountPage(const PageFrame& frame, const AccountView& view) {
  const Account& account = view.account;
  std::string devices;
  for (const auto& device : view.devices) {
    devices += fmt::format("<li><code>{}</code>{}</li>", EscapeHtml(device),
                           device == account.device ? " (bound)" : " (seen in refusals)");
  }
  std::string ledger;
  for (const auto& row : view.ledger) {
    ledger += fmt::format(
        "<tr><td class=\"n\">{}</td><td>{}</td><td class=\"n\">{}</td><td class=\"n\">{}</td>"
        "<td class=\"n\">{}</td><td class=\"n\">{}</td><td>{}</td><td>{}</td></tr>",
        row.id, EscapeHtml(row.kind), FormatYuan(row.red), FormatYuan(row.gold),
        FormatYuan(row.potRed), FormatYuan(row.potGold), EscapeHtml(row.operatorName),
        Time(frame, row.createdAt));
  }
  std::string paging;
  if (view.before)
    paging += fmt::format(R"(<a href="/admin/account?uid={}">Newest</a> )", account.uid);
  if (view.more && !view.ledger.empty()) {
    paging +=
        fmt::format(R"(<a href="/admin/account?uid={}&amp;before={}" id="older">Older rows</a>)",
                    account.uid, view.ledger.back().id);
  }
  std::string refusals;
  for (const auto& row : view.refusals) {
    refusals += fmt::format(
        "<tr><td>{}</td><td>{}</td><td class=\"n\">{}</td><td><code>{}</code></td><td>{}</td>"
        "</tr>",
        Time(frame, row.at), EscapeHtml(row.reason), row.count, EscapeHtml(row.device),
        EscapeHtml(row.address));
  }
  const std::string body = fmt::format(
      R"(<section class="account"><img src="/avatar/{0}.bmp" alt="" width="48" height="48">
<dl><dt>Uid</dt><dd id="uid">{0}</dd><dt>Nickname</dt><dd class="nick" id="nick">{1}</dd>
<dt>State</dt><dd id="state">{2}</dd><dt>Created</dt><dd>{3}</dd>
<dt>Red</dt><dd id="red">{4}</dd><dt>Gold</dt><dd id="gold">{5}</dd>
<dt>Saving pot</dt><dd>{6} red, {7} gold</dd></dl>{8}</section>
<h2>Devices</h2><ul>{9}</ul>
<h2>Ledger ({10} rows)</h2>
<table id="ledger"><tr><th>Row</th><th>Kind</th><th>Red</th><th>Gold</th><th>Pot red</th><th>Pot gold</th><th>Operator</th><th>Time</th></tr>{11}</table>
<p class="paging">{12}</p>
<h2>Withdrawals</h2>
<table id="withdrawals"><tr><th>Id</th><th>Option</th><th>Amount (yuan)</th><th>State</th><th>Time</th></tr>{13}</table>
<h2>Refusals</h2>
<table id="refusals"><tr><th>Last</th><th>Reason</th><th>That day</th><th>Device</th><th>Address</th></tr>{14}</table>)",
      account.uid, EscapeHtml(account.nickName), account.suspended ? "suspended" : "active",
      Time(frame, account.createdAt), FormatYuan(account.red), FormatYuan(account.gold),
      FormatYuan(account.potRed), FormatYuan(account.potGold), SuspendForm(frame, account),
      devices.empty() ? "<li>none recorded</li>" : devices, view.ledgerRows, ledger, paging,
      WithdrawalRows(frame, view.withdrawals), refusals);
  return Layout(frame, fmt::format("Account {}", account.uid), body);
}

std::string WithdrawalsPage(const PageFrame& frame, const std::vector<Withdrawal>& pending,
                            const std::vector<Account>& owners) {
  if (pending.empty()) return Layout(frame, "Pending withdrawals", "<p>Nothing is waiting.</p>");
  std::string rows;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const auto& row = pending[i];
    const Account& owner = owners[i];
    rows += fmt::format(
        R"(<tr><td><input type="checkbox" name="id" value="{0}" id="pick-{0}"></td><td class="n">{0}</td><td>{1}</td><td class="nick">{2}</td><td>{3}</td><td class="n">{4}</td><td>{5}</td><td>{6}</td></tr>)",
        row.id, AccountLink(row.uid), EscapeHtml(owner.nickName), row.optionId,
        FormatYuan(row.amount), Time(frame, row.createdAt), owner.suspended ? "suspended" : "");
  }
  const std::string body = fmt::format(
      R"(<form method="post" action="/admin/withdrawals" id="review">{}
<table id="pending"><tr><th><input type="checkbox" id="pick-all" title="Tick all"></th><th>Id</th><th>Account</th><th>Nickname</th><th>Option</th><th>Amount (yuan)</th><th>Requested</th><th></th></tr>{}</table>
<p><span id="picked">0</span> ticked · <button type="submit" name="action" value="approve" id="approve">Approve ticked</button>
<button type="submit" name="action" value="reject" class="danger" id="reject">Reject ticked (refund)</button></p></form>)",
      CsrfField(frame.csrf), rows);
  return Layout(frame, "Pending withdrawals", body);
}

std::string FlaggedPage(const PageFrame& frame, const Flagged& flagged) {
  const auto table = [&](const std::vector<RefusalGroup>& groups, std::string_view what,
                         const std::vector<Account>* accounts) {
    if (groups.empty()) return std::string("<p>None.</p>");
    std::string rows;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      const auto& group = groups[i];
      std::string action;
      if (accounts && (*accounts)[i].uid != 0) {
        action = SuspendForm(frame, (*accounts)[i]);
      } else if (!accounts && group.uid != 0) {
        action = "e.g. account " + AccountLink(group.uid);
      }
      rows += fmt::format(
          "<tr><td>{}</td><td class=\"n\">{}</td><td>{}</td><td>{}</td><td>{}</td></tr>",
          accounts ? AccountLink(group.uid) : "<code>" + EscapeHtml(group.key) + "</code>",
          group.count, EscapeHtml(group.reasons), Time(frame, group.lastAt), action);
    }
    return fmt::format(
        "<table><tr><th>{}</th><th>Refusals</th><th>Reasons</th><th>Last</th><th></th></tr>{}"
        "</table>",
        what, rows);
  };
  const std::string body = fmt::format(
      R"(<p>Refusals of the risk checks counted since {}: missing, forged, stale or replayed tokens (token, stale, replay), foreign devices (device), accounts from before devices (unbound), videos not watched (video), over-claims (bound), claims faster than play (pace), rate limits (rate), uid probing (probe), suspended accounts (suspended).</p>
<h2>Accounts</h2><div id="flagged-accounts">{}</div><h2>Devices</h2>{}<h2>Addresses</h2>{})",
      Time(frame, flagged.sinceMs), table(flagged.accounts, "Account", &flagged.accountRows),
      table(flagged.devices, "Device", nullptr), table(flagged.addresses, "Address", nullptr));
  return Layout(frame, "Flagged devices and accounts", body);
}

std::string MessagePage(const PageFrame& frame, std::string_view title, std::string_view text) {
  return Layout(frame, title, fmt::format("<p>{}</p>", EscapeHtml(text)));
}

std::string_view ConsoleStylesheet() {
  return R"(body{font:14px/1.4 sans-serif;margin:0;color:#222;background:#f6f6f4}
header{display:flex;gap:24px;align-items:center;padding:10px 20px;background:#a31621;color:#fff}
header a{color:#fff;margin-right:14px}header .logout{margin-left:auto}header span{margin-right:8px}
main{padding:16px 24px;max-width:1100px}h1{font-size:22px;margin:4px 0 12px}h2{font-size:16px;margin:18px 0 6px}
table{border-collapse:collapse;background:#fff;margin:6px 0}th,td{border:1px solid #ddd;padding:4px 8px;text-align:left}
td.n{text-align:right;font-variant-numeric:tabular-nums}tr.total td{font-weight:bold}
.nick{white-space:pre-wrap}.notice{background:#e6f4e6;padding:6px 10px;border-left:4px solid #2a7}
.error{background:#fde8e8;padding:6px 10px;border-left:4px solid #c33}
button{padding:4px 12px;cursor:pointer}button.danger{background:#c33;color:#fff;border:1px solid #a22}
form.inline{display:inline}.pair{display:flex;gap:32px}.account{display:flex;gap:16px;align-items:flex-start}
dl{display:grid;grid-template-columns:auto auto;gap:2px 12px;margin:0}dt{color:#666}dd{margin:0}
svg.chart{background:#fff;border:1px solid #ddd}svg.chart text{font-size:11px;fill:#444}
svg.chart .grants{fill:#d4a017}svg.chart .withdrawals{fill:#a31621}svg.chart .axis{stroke:#888}
body.login main{max-width:320px;margin:80px auto;background:#fff;padding:24px;border:1px solid #ddd}
body.login label{display:block;margin:10px 0}body.login input{display:block;width:100%;box-sizing:border-box}
.search input{width:280px;padding:4px}
)";
}

std::string_view ConsoleScript() {
  return R"(// Ticking on the pending withdrawals page: a box that ticks every row, and a count.
document.addEventListener('DOMContentLoaded', function () {
  var all = document.getElementById('pick-all');
  var count = document.getElementById('picked');
  if (!all || !count) return;
  var boxes = document.querySelectorAll('input[name="id"]');
  function recount() {
    var ticked = 0;
    boxes.forEach(function (box) { if (box.checked) ticked++; });
    count.textContent = String(ticked);
    all.checked = ticked === boxes.length;
  }
  all.addEventListener('change', function () {
    boxes.forEach(function (box) { box.checked = all.checked; });
    recount();
  });
  boxes.forEach(function (box) { box.addEventListener('change', recount); });
});
)";
}

}  // namespace redslice::backend
