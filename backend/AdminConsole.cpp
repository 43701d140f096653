/*
 * Answers the operators' web console and the metrics page for the backend's HTTP server. A request
 * passes through Answer, which serves metrics, the static assets and the login before it looks for
 * a session, then checks the form token of a POST and hands over to Page or Post. The Show methods
 * gather rows inside one Store::Run and render them after it; the forms act through the economy
 * and redirect to a page that reports the outcome. Sessions, the two login limiters and the
 * first-run password live in the console object and are shared by its requests.
 */
#include "AdminConsole.h"

#include <fmt/format.h>

#include <charconv>

#include "Clock.h"

namespace redslice::backend {

namespace {

constexpr std::string_view kSessionCookie = "redslice_admin";
// Holds the login form's own token, since there is no session yet whose token could be used.
constexpr std::string_view kLoginCookie = "redslice_login";
constexpr std::string_view kFirstOperator = "admin";
// Both limits apply to a login at once: the address window is 60,000 ms and the name window
// 3,600,000 ms, as the constructor sets them.
constexpr int kFailuresPerAddressPerMinute = 5;
constexpr int kFailuresPerNamePerHour = 30;
constexpr int kSearchLimit = 50;
constexpr int kLedgerPage = 50;
constexpr int kAccountListLimit = 100;
constexpr int kFlaggedLimit = 50;
// Longer names or passwords are neither looked up nor hashed; Login counts them as ordinary
// failures.
constexpr std::size_t kNameBytes = 64;
constexpr std::size_t kPasswordBytes = 1024;

// The kinds that are not grants: the withdrawal and the operator's decisions on it.
bool IsWithdrawKind(std::string_view kind) {
  return kind == "withdraw" || kind == "withdrawApproved" || kind == "withdrawRefund";
}

// The dashboard counts one ad view for each ledger row of these kinds, on top of counting the row
// as a grant.
bool IsVideoKind(std::string_view kind) {
  return kind == "bubble" || kind == "other" || kind == "newcomerRed";
}

bool IsLoopback(std::string_view address) {
  return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

// Takes a whole decimal number above zero and nothing else: "12" gives 12, while "", "12x", "+5",
// "0", "-3" and a value too big for 64 bits give nothing. The end check is what refuses "12x", as
// from_chars stops at the first character it cannot use and still reports success.
std::optional<std::int64_t> PositiveNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, rc] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (rc != std::errc() || end != text->data() + text->size() || value <= 0) return std::nullopt;
  return value;
}

// Returns -1 for a character that is no hex digit, which UrlDecode relies on to tell an escape
// from a plain percent sign. For example 'b' gives 1 + 10 = 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes form encoding: "a+b%2F" becomes "a b/", as 2 * 16 + 15 = 47 is the slash. A broken or
// cut-off escape such as "%zz" or a final "%4" is kept as it stands, so decoding cannot fail or
// read past the end.
std::string UrlDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

HttpResponse Html(int status, std::string body) {
  HttpResponse response{status, "text/html; charset=utf-8", std::move(body)};
  // The pages load only their own stylesheet and script and are never framed or cached.
  response.headers = {
      {"Content-Security-Policy",
       "default-src 'none'; style-src 'self'; script-src 'self'; img-src 'self'; "
       "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-store"},
  };
  return response;
}

// Status 303 makes the browser fetch the new address with GET, so reloading the page after a form
// does not send the form again.
HttpResponse Redirect(std::string location) {
  HttpResponse response = Html(303, "");
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

// An age of 0 makes the browser drop the cookie, but only when name and path equal those it was
// set with; no age at all leaves it until the browser closes. The value is written as given, so it
// must hold no semicolon.
std::string CookieLine(std::string_view name, std::string_view value, bool secure,
                       std::string_view path, std::optional<std::int64_t> maxAgeSeconds) {
  std::string line = fmt::format("{}={}; Path={}; HttpOnly; SameSite=Strict", name, value, path);
  if (maxAgeSeconds) line += fmt::format("; Max-Age={}", *maxAgeSeconds);
  if (secure) line += "; Secure";
  return line;
}

// Strips spaces and tabs at both ends. For "  ab " the first kept index is 2 and the last is 3, so
// 3 - 2 + 1 = 2 characters remain; text of blanks alone gives an empty string.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

// Gives the first value of a repeated field. A missing field gives nullopt while an empty one
// gives "", and FrameFor depends on that difference when it tests for mere presence.
std::optional<std::string> FormValue(std::string_view form, std::string_view name) {
  auto values = FormValues(form, name);
  if (values.empty()) return std::nullopt;
  return std::move(values.front());
}

// Keeps repeated fields in their order, so "id=3&id=5" gives "3" and "5" for a form with several
// boxes ticked. It splits before it decodes, so an encoded "&" or "=" stays inside its value. A
// field without "=" counts as present with an empty value.
std::vector<std::string> FormValues(std::string_view form, std::string_view name) {
  std::vector<std::string> values;
  while (!form.empty()) {
    const std::size_t amp = form.find('&');
    const std::string_view pair = form.substr(0, amp);
    const std::size_t equals = pair.find('=');
    if (UrlDecode(pair.substr(0, equals)) == name) {
      values.push_back(equals == std::string_view::npos ? "" : UrlDecode(pair.substr(equals + 1)));
    }
    form = amp == std::string_view::npos ? std::string_view() : form.substr(amp + 1);
  }
  return values;
}

// Returns the first cookie of that name, undecoded, or an empty string when there is none.
std::string CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t semicolon = header.find(';');
    std::string_view pair = header.substr(0, semicolon);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    // The size test keeps the index in range, and the "=" test stops a longer name that merely
    // starts with this one from matching.
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
      return std::string(pair.substr(name.size() + 1));
    }
    header =
        semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
  }
  return {};
}

// With the pages on and no operator in the store, makes the first one with a generated password.
// The plain password stays only in m_FirstRunPassword, and only if this process made the operator;
// the store gets the hash. With the pages off nothing is created.
AdminConsole::AdminConsole(Store& store, Economy& economy, Metrics& metrics, bool pages,
                           MetricsAccess metricsAccess, bool secureCookies)
    : m_Store(store),
      m_Economy(economy),
      m_Metrics(metrics),
      m_Pages(pages),
      m_MetricsAccess(metricsAccess),
      m_SecureCookies(secureCookies),
      m_Sessions([&economy] { return economy.Now(); }),
      m_FailuresPerAddress(kFailuresPerAddressPerMinute, 60'000),
      m_FailuresPerName(kFailuresPerNamePerHour, 3'600'000) {
  if (!m_Pages) return;
  bool fresh = false;
  m_Store.Run([&] {
    fresh = !m_Store.HasOperators();
    return false;
  });
  if (!fresh) return;
  // Generated and hashed between the two Run calls so the slow hash does not hold the store. That
  // gap is why the second call has to look for operators again.
  std::string password = NewOperatorPassword();
  const std::string record = HashOperatorPassword(password);
  bool made = false;
  m_Store.Run([&] {
    // Another process may have made one meanwhile: never overwrite it.
    made = !m_Store.HasOperators();
    if (made) m_Store.SetOperatorPassword(kFirstOperator, record, m_Economy.Now());
    return made;
  });
  if (made) m_FirstRunPassword = std::move(password);
}

// The slash in the prefix keeps paths such as "/administrator" out.
bool AdminConsole::Serves(std::string_view path) {
  return path == "/metrics" || path == "/admin" || path.starts_with("/admin/");
}

// The order of the checks matters. Metrics come first because they have their own access rule and
// work with the pages off. The stylesheet, the script and the login need no session, or nobody
// could reach a usable login form. Everything below the session check may count on a logged-in
// operator.
HttpResponse AdminConsole::Answer(const HttpRequest& request, const Metrics::Gauges& gauges) {
  if (request.path == "/metrics") return MetricsPage(request, gauges);
  if (!m_Pages) return Html(404, "");
  if (request.method == "GET" && request.path == "/admin/console.css") {
    return {200, "text/css; charset=utf-8", std::string(ConsoleStylesheet())};
  }
  if (request.method == "GET" && request.path == "/admin/console.js") {
    return {200, "text/javascript; charset=utf-8", std::string(ConsoleScript())};
  }
  if (request.path == "/admin/login") {
    if (request.method == "POST") return Login(request);
    return LoginForm("", 200);
  }
  const auto session = SessionOf(request);
  // A GET can simply go to the login, but a form sent without a session is refused with 403, so
  // its operator learns that it was not carried out.
  if (!session) {
    if (request.method == "GET") return Redirect("/admin/login");
    return Html(403, LoginPage("", "Your session has ended: log in again."));
  }
  // The one place where a form's token is compared with the session's. Post and the methods it
  // calls do not repeat the check, so a new form belongs behind it.
  if (request.method == "POST") {
    const auto csrf = FormValue(request.body, "csrf");
    if (!csrf || !SameSecret(*csrf, session->csrf)) {
      return Html(403, MessagePage(FrameFor(*session, ""), "Refused",
                                   "The form's token is missing or wrong: reload the page."));
    }
    return Post(request, *session);
  }
  return Page(request, *session);
}

std::optional<OperatorSession> AdminConsole::SessionOf(const HttpRequest& request) {
  return m_Sessions.Find(CookieValue(request.cookie, kSessionCookie));
}

// Carries what every console page needs from the session, plus a notice for the result that Review
// or Suspend put in the query. An empty query gives no notice.
PageFrame AdminConsole::FrameFor(const OperatorSession& session, std::string_view query) const {
  PageFrame frame{session.name, session.csrf, m_Economy.GetRules().utcOffsetMinutes, {}};
  // Notices are made here from counts, never from text in the address.
  const auto count = [&](std::string_view name) { return PositiveNumber(FormValue(query, name)); };
  // For "done=1&approved=3&skipped=1" the notice reads "Approved 3 (not pending: 1)."
  // PositiveNumber refuses a count of 0, and value_or turns it back into 0.
  if (FormValue(query, "done")) {
    const bool approved = FormValue(query, "approved").has_value();
    frame.notice = fmt::format("{} {} (not pending: {}).", approved ? "Approved" : "Rejected",
                               count(approved ? "approved" : "rejected").value_or(0),
                               count("skipped").value_or(0));
  }
  if (const auto suspended = FormValue(query, "suspended")) {
    frame.notice = *suspended == "1" ? "The account is suspended." : "The account is active again.";
  }
  return frame;
}

HttpResponse AdminConsole::LoginForm(std::string_view message, int status) {
  // The login form has a token of its own, bound to a cookie, so no other site can log an
  // operator in (into a session of its choosing).
  const std::string token = tokens::RandomHex(32);
  // The same token goes into the form and the cookie, and Login compares the two. Each showing
  // makes a new token and replaces the cookie, so a form left open in another tab no longer
  // matches. The cookie lasts 600 seconds and is sent to the login path only.
  HttpResponse response = Html(status, LoginPage(token, message));
  response.headers.emplace_back(
      "Set-Cookie", CookieLine(kLoginCookie, token, m_SecureCookies, "/admin/login", 600));
  return response;
}

HttpResponse AdminConsole::Login(const HttpRequest& request) {
  const std::string expected = CookieValue(request.cookie, kLoginCookie);
  const auto csrf = FormValue(request.body, "csrf");
  if (expected.empty() || !csrf || !SameSecret(*csrf, expected)) {
    return LoginForm("The form's token is missing or wrong: try again.", 403);
  }
  const std::string name = FormValue(request.body, "name").value_or("");
  const std::string password = FormValue(request.body, "password").value_or("");
  const std::int64_t now = m_Economy.Now();
  // Asked before the store and the hash are touched, so a blocked login costs little. Take is
  // called only for a failed attempt, further down; a correct login uses up neither limit.
  if (!m_FailuresPerAddress.Allows(request.address, now) || !m_FailuresPerName.Allows(name, now)) {
    return LoginForm("Too many failed logins: wait a minute.", 429);
  }
  // Stays empty for an unknown name as for an oversized one, and the test below then answers both
  // like a wrong password.
  std::optional<std::string> record;
  if (!name.empty() && name.size() <= kNameBytes && password.size() <= kPasswordBytes) {
    m_Store.Run([&] {
      record = m_Store.OperatorPassword(name);
      return false;
    });
  }
  // Checked outside the store's writer: the slow hash holds no other request up.
  if (!record || !CheckOperatorPassword(password, *record)) {
    m_FailuresPerAddress.Take(request.address, now);
    m_FailuresPerName.Take(name, now);
    fmt::print(stderr, "[backend] console: failed login from {}\n", request.address);
    return LoginForm("Wrong operator name or password.", 401);
  }
  HttpResponse response = Redirect("/admin");
  // Max-Age counts in seconds while the session's lifetime is in milliseconds.
  const std::int64_t lifetime = OperatorSessions::kLifetimeMs / 1000;
  response.headers.emplace_back("Set-Cookie", CookieLine(kSessionCookie, m_Sessions.Open(name),
                                                         m_SecureCookies, "/", lifetime));
  // Clears the used form token; the path must be the one LoginForm set, or the browser would keep
  // the old cookie.
  response.headers.emplace_back("Set-Cookie",
                                CookieLine(kLoginCookie, "", m_SecureCookies, "/admin/login", 0));
  return response;
}

// Ends the session on the server as well as in the browser, so a copy of the cookie finds no
// session afterwards.
HttpResponse AdminConsole::Logout(const HttpRequest& request) {
  m_Sessions.Close(CookieValue(request.cookie, kSessionCookie));
  HttpResponse response = Redirect("/admin/login");
  response.headers.emplace_back("Set-Cookie",
                                CookieLine(kSessionCookie, "", m_SecureCookies, "/", 0));
  return response;
}

HttpResponse AdminConsole::MetricsPage(const HttpRequest& request, const Metrics::Gauges& gauges) {
  const bool allowed = m_MetricsAccess == MetricsAccess::Loopback ? IsLoopback(request.address)
                       : m_MetricsAccess == MetricsAccess::Login  ? SessionOf(request).has_value()
                                                                  : false;
  // When metrics are off the answer is 404, as for a page that does not exist; 403 is for a caller
  // the chosen access rule turns away.
  if (m_MetricsAccess == MetricsAccess::Off) return {404, "text/plain; charset=utf-8", ""};
  if (!allowed) return {403, "text/plain; charset=utf-8", "forbidden\n"};
  // The caller's gauges are const, so a copy receives the one figure that has to come from the
  // store.
  Metrics::Gauges filled = gauges;
  m_Store.Run([&] {
    filled.withdrawalsByState = m_Store.CountWithdrawalsByState();
    return false;
  });
  return {200, "text/plain; version=0.0.4; charset=utf-8", m_Metrics.Page(filled)};
}

HttpResponse AdminConsole::Page(const HttpRequest& request, const OperatorSession& session) {
  const PageFrame frame = FrameFor(session, request.query);
  const std::string_view path = request.path;
  if (path == "/admin" || path == "/admin/") return ShowDashboard(frame);
  if (path == "/admin/accounts") {
    return ShowAccounts(frame, Trimmed(FormValue(request.query, "q").value_or("")));
  }
  if (path == "/admin/account") return ShowAccount(frame, request.query);
  if (path == "/admin/withdrawals") return ShowWithdrawals(frame);
  if (path == "/admin/flagged") return ShowFlagged(frame);
  return Html(404, MessagePage(frame, "Not found", "There is no such page."));
}

HttpResponse AdminConsole::Post(const HttpRequest& request, const OperatorSession& session) {
  if (request.path == "/admin/logout") return Logout(request);
  if (request.path == "/admin/withdrawals") return Review(request.body, session);
  if (request.path == "/admin/suspend") return Suspend(request.body, session);
  return Html(404, MessagePage(FrameFor(session, ""), "Not found", "There is no such form."));
}

HttpResponse AdminConsole::ShowDashboard(const PageFrame& frame) {
  const std::optional<int> zone = frame.utcOffsetMinutes;
  // Days are counted in the rules' time zone, and the table covers today and the six days before
  // it: for day 20000 it starts at 19994.
  const std::int64_t today = DayNumber(m_Economy.Now(), zone);
  const std::int64_t first = today - 6;
  Dashboard dashboard;
  m_Store.Run([&] {
    for (std::int64_t day = first; day <= today; ++day) {
      DashboardDay row;
      row.day = day;
      row.startMs = DayStartMs(day, zone);
      row.newAccounts = m_Store.CountAccountsCreated(row.startMs, DayStartMs(day + 1, zone));
      dashboard.days.push_back(row);
    }
    // The rows above were added in day order without gaps, so day minus first is the index: 19996
    // - 19994 = 2. This needs every total to lie between first and today.
    for (const auto& total : m_Store.LedgerByDay(first, today)) {
      DashboardDay& row = dashboard.days[static_cast<std::size_t>(total.day - first)];
      if (total.kind == "withdraw") {
        row.withdrawals += total.rows;
        // Subtracted because a withdrawal is booked as a negative amount: -500 adds 500 to the
        // day's figure. The operator's later decisions on a withdrawal match neither branch, so
        // they count neither as withdrawals nor as grants.
        row.withdrawn -= total.red + total.gold;
      } else if (!IsWithdrawKind(total.kind)) {
        row.grants += total.rows;
        row.grantedRed += total.red;
        row.grantedGold += total.gold;
        if (IsVideoKind(total.kind)) row.adViews += total.rows;
      }
    }
    dashboard.refusalsToday = m_Store.RefusalsByReason(today);
    dashboard.refusalsWeek = m_Store.RefusalsByReason(first);
    for (const auto& [state, count] : m_Store.CountWithdrawalsByState()) {
      if (state == WithdrawalStateName(WithdrawalState::Pending)) dashboard.pending = count;
    }
    return false;
  });
  return Html(200, DashboardPage(frame, dashboard));
}

HttpResponse AdminConsole::ShowAccounts(const PageFrame& frame, std::string_view query) {
  std::vector<Account> accounts;
  // An empty search shows the page with no accounts instead of listing them.
  if (!query.empty()) {
    m_Store.Run([&] {
      accounts = m_Store.SearchAccounts(query, kSearchLimit);
      return false;
    });
  }
  return Html(200, AccountsPage(frame, query, accounts));
}

// A missing or malformed uid skips the store and ends in the same 404 as an unknown account. A
// missing or malformed "before" leaves the ledger without a bound.
HttpResponse AdminConsole::ShowAccount(const PageFrame& frame, std::string_view query) {
  const auto uid = PositiveNumber(FormValue(query, "uid"));
  AccountView view;
  view.before = PositiveNumber(FormValue(query, "before"));
  bool found = false;
  if (uid) {
    m_Store.Run([&] {
      const auto account = m_Store.FindAccount(*uid);
      found = account.has_value();
      if (!found) return false;
      view.account = *account;
      view.devices = m_Store.DevicesSeenFor(*uid);
      view.ledger = m_Store.LedgerOf(*uid, view.before, kLedgerPage + 1);
      view.ledgerRows = m_Store.CountLedgerOf(*uid);
      view.withdrawals = m_Store.WithdrawalsOf(*uid, kAccountListLimit);
      view.refusals = m_Store.RefusalsOf(*uid);
      return false;
    });
  }
  if (!found) return Html(404, MessagePage(frame, "Account", "There is no such account."));
  // One row more than a page was asked for, only to learn whether older ones exist: 51 rows mean
  // there are more and the last is dropped, while 50 or fewer are the end of the ledger.
  view.more = view.ledger.size() > std::size_t{kLedgerPage};
  if (view.more) view.ledger.pop_back();
  return Html(200, AccountPage(frame, view));
}

HttpResponse AdminConsole::ShowWithdrawals(const PageFrame& frame) {
  std::vector<Withdrawal> pending;
  std::vector<Account> owners;
  m_Store.Run([&] {
    pending = m_Store.ListWithdrawalsIn(WithdrawalState::Pending);
    // Owners must match the pending rows index by index, so a withdrawal whose account is not
    // found gets a blank one instead of being left out.
    for (const auto& row : pending)
      owners.push_back(m_Store.FindAccount(row.uid).value_or(Account{}));
    return false;
  });
  return Html(200, WithdrawalsPage(frame, pending, owners));
}

HttpResponse AdminConsole::ShowFlagged(const PageFrame& frame) {
  Flagged flagged;
  // The same seven days as the dashboard's, today included.
  const std::int64_t first = DayNumber(m_Economy.Now(), frame.utcOffsetMinutes) - 6;
  flagged.sinceMs = DayStartMs(first, frame.utcOffsetMinutes);
  m_Store.Run([&] {
    flagged.accounts = m_Store.FlaggedBy(RefusalGrouping::Account, first, kFlaggedLimit);
    flagged.devices = m_Store.FlaggedBy(RefusalGrouping::Device, first, kFlaggedLimit);
    flagged.addresses = m_Store.FlaggedBy(RefusalGrouping::Address, first, kFlaggedLimit);
    // Kept in step with the flagged accounts in the same way, with a blank account where none is
    // found.
    for (const auto& group : flagged.accounts) {
      flagged.accountRows.push_back(m_Store.FindAccount(group.uid).value_or(Account{}));
    }
    return false;
  });
  return Html(200, FlaggedPage(frame, flagged));
}

// Decides each ticked withdrawal by a call of its own, so one refusal does not undo or stop the
// others. If ids 4, 5 and "x" are approved and 5 is refused, the redirect carries approved=1 and
// skipped=2. An unknown action is turned away before any id is handled.
HttpResponse AdminConsole::Review(std::string_view body, const OperatorSession& session) {
  const std::string action = FormValue(body, "action").value_or("");
  if (action != "approve" && action != "reject") {
    return Html(400, MessagePage(FrameFor(session, ""), "Refused", "Choose approve or reject."));
  }
  int decided = 0, skipped = 0;
  for (const auto& text : FormValues(body, "id")) {
    const auto id = PositiveNumber(text);
    const auto outcome = !id                   ? Outcome<Withdrawal>(Refusal{400, "bad id"})
                         : action == "approve" ? m_Economy.ApproveWithdrawal(*id, session.name)
                                               : m_Economy.RejectWithdrawal(*id, session.name);
    (std::holds_alternative<Withdrawal>(outcome) ? decided : skipped) += 1;
  }
  return Redirect(fmt::format("/admin/withdrawals?done=1&{}={}&skipped={}",
                              action == "approve" ? "approved" : "rejected", decided, skipped));
}

HttpResponse AdminConsole::Suspend(std::string_view body, const OperatorSession& session) {
  const auto uid = PositiveNumber(FormValue(body, "uid"));
  // Any value other than "1", or no value, makes the account active again.
  const bool suspend = FormValue(body, "suspend") == "1";
  if (!uid || !m_Economy.SetSuspended(*uid, suspend)) {
    return Html(404, MessagePage(FrameFor(session, ""), "Account", "There is no such account."));
  }
  return Redirect(fmt::format("/admin/account?uid={}&suspended={}", *uid, suspend ? 1 : 0));
}

}  // namespace redslice::backend
