// The operator console's parts below its pages: password records, sessions, form and cookie
// reading, escaping, suspension and the refusal rows the risk checks leave.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <httplib.h>

#include <regex>

#include "AdminConsole.h"
#include "BackendFixture.h"
#include "BackendOptions.h"
#include "Histogram.h"

namespace redslice::backend::test {
namespace {

// A record is checked against wrong passwords as well as the right one, because a hash routine
// that ignored part of its input would still pass the positive case.
TEST(BackendConsole, PasswordRecordsAreSaltedAndCheckedWhole) {
  const std::string record = HashOperatorPassword("correct horse");
  // Pins the text at the front of a record, so changing the scheme or its numbers in
  // HashOperatorPassword fails here first.
  EXPECT_TRUE(record.starts_with("scrypt$32768$8$1$")) << record;
  EXPECT_NE(record, HashOperatorPassword("correct horse")) << "a fresh salt each time";
  EXPECT_TRUE(CheckOperatorPassword("correct horse", record));
  // Each entry differs from the real password by one kind of slip: nothing typed, one character
  // short, a trailing space, another case. Trimming, case folding or a prefix comparison would let
  // one of them through.
  for (const char* wrong : {"", "correct hors", "correct horse ", "Correct horse"}) {
    EXPECT_FALSE(CheckOperatorPassword(wrong, record)) << wrong;
  }
  // Malformed or greedy records are refused without running them.
  const std::string tail = record.substr(record.find('$', 17));
  // The last entry is the real record without its final two characters, so a shortened hash must
  // not count as a match for the part that is left.
  for (const std::string& bad :
       {std::string(), std::string("plain"), std::string("scrypt$1$2$3"), "pbkdf2$32768$8$1" + tail,
        "scrypt$4194304$8$1" + tail, record.substr(0, record.size() - 2)}) {
    EXPECT_FALSE(CheckOperatorPassword("correct horse", bad)) << bad;
  }
  EXPECT_EQ(NewOperatorPassword().size(), 24u);
  EXPECT_NE(NewOperatorPassword(), NewOperatorPassword());
}

TEST(BackendConsole, SessionsEndWhenIdleOrOld) {
  std::int64_t now = 1'000'000;
  // The clock reads `now` by reference, so assigning to that variable moves the sessions' time
  // without any waiting.
  OperatorSessions sessions([&] { return now; });
  const std::string cookie = sessions.Open("ops");
  const auto found = sessions.Find(cookie);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "ops");
  EXPECT_EQ(found->csrf.size(), 64u);
  // One character more than the real cookie must not match, so the lookup compares the whole
  // value.
  EXPECT_FALSE(sessions.Find(cookie + "0"));
  EXPECT_FALSE(sessions.Find(""));

  // Kept alive by use, up to its lifetime.
  for (std::int64_t used = 0; used < OperatorSessions::kLifetimeMs - OperatorSessions::kIdleMs;
       used += OperatorSessions::kIdleMs - 1) {
    // Each step stops one millisecond short of the idle limit, and Find itself counts as use. The
    // loop's bound keeps every check before the lifetime ends: `used` is below kLifetimeMs -
    // kIdleMs, so the time reached is below kLifetimeMs - 1.
    now += OperatorSessions::kIdleMs - 1;
    ASSERT_TRUE(sessions.Find(cookie)) << used;
  }
  // The lifetime counts from Open, not from the last use, and its end is exclusive: a session
  // exactly kLifetimeMs old is already gone.
  now = 1'000'000 + OperatorSessions::kLifetimeMs;
  EXPECT_FALSE(sessions.Find(cookie)) << "past its lifetime however busy";

  const std::string idle = sessions.Open("ops");
  // Exactly kIdleMs without use is too long, while the loop above showed that kIdleMs - 1 is not.
  // The new session starts its own lifetime, so only idleness can end it here.
  now += OperatorSessions::kIdleMs;
  EXPECT_FALSE(sessions.Find(idle)) << "idle too long";
  const std::string closed = sessions.Open("ops");
  sessions.Close(closed);
  EXPECT_FALSE(sessions.Find(closed));
}

TEST(BackendConsole, FormsCookiesAndTextAreReadAndWrittenSafely) {
  // One body holds the edge cases together: a repeated key, escapes, an empty value, a key without
  // "=", and escapes that are not valid hex or are cut short.
  const std::string form = "csrf=ab12&id=4&id=7&q=%3Cb%3E+x%26y&empty=&bare&bad=%zz%4";
  EXPECT_EQ(FormValue(form, "csrf"), "ab12");
  // A repeated key keeps all its values in the order sent.
  EXPECT_EQ(FormValues(form, "id"), (std::vector<std::string>{"4", "7"}));
  // The body is split at "&" before it is decoded, so %26 gives an ampersand inside the value
  // instead of starting a new field; "+" becomes a space.
  EXPECT_EQ(FormValue(form, "q"), "<b> x&y");
  EXPECT_EQ(FormValue(form, "empty"), "");
  EXPECT_EQ(FormValue(form, "bare"), "");
  // Broken escapes stay as they were written; the field is neither dropped nor shortened.
  EXPECT_EQ(FormValue(form, "bad"), "%zz%4");
  // An absent key gives nullopt, which callers can tell from the empty string of a key that is
  // present without a value.
  EXPECT_EQ(FormValue(form, "missing"), std::nullopt);

  const std::string cookies = "redslice_login=aa; redslice_admin=bb;x=1";
  // Cookies may be separated by "; " or by a bare ";", and both forms are in this header.
  EXPECT_EQ(CookieValue(cookies, "redslice_admin"), "bb");
  EXPECT_EQ(CookieValue(cookies, "redslice_login"), "aa");
  EXPECT_EQ(CookieValue(cookies, "x"), "1");
  // Names are matched whole: "redslice" starts two of the names but is neither of them. Unlike
  // FormValue, an absent cookie reads as an empty string.
  EXPECT_EQ(CookieValue(cookies, "redslice"), "");

  EXPECT_EQ(EscapeHtml(R"(<script>alert("x" & 'y')</script>)"),
            "&lt;script&gt;alert(&quot;x&quot; &amp; &#39;y&#39;)&lt;/script&gt;");
  EXPECT_EQ(EscapeHtml("西瓜"), "西瓜");
  // Amounts are whole ten-thousandths, so 123456789 prints as 12345.6789 and four decimals always
  // show. INT64_MIN is listed because its magnitude does not fit in an int64_t, so simply negating
  // it before printing would overflow.
  const std::pair<std::int64_t, const char*> amounts[] = {{0, "0.0000"},
                                                          {3000, "0.3000"},
                                                          {-3000, "-0.3000"},
                                                          {123456789, "12345.6789"},
                                                          {INT64_MIN, "-922337203685477.5808"}};
  for (const auto& [amount, text] : amounts) EXPECT_EQ(FormatYuan(amount), text) << amount;
}

TEST(BackendConsole, HistogramLinesAreCumulative) {
  Histogram histogram;
  // Each bucket counts everything up to its bound: 0.0001 alone is within 0.0005, the two 0.003
  // values bring 0.005 to 3, and 2.0 is above 1, so it appears only in +Inf, which must equal the
  // total count of 4.
  for (const double seconds : {0.0001, 0.003, 0.003, 2.0}) histogram.Observe(seconds);
  const std::string lines = histogram.Lines("t", "route=\"a\"");
  EXPECT_NE(lines.find("t_bucket{route=\"a\",le=\"0.0005\"} 1\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("t_bucket{route=\"a\",le=\"0.005\"} 3\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("t_bucket{route=\"a\",le=\"1\"} 3\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("t_bucket{route=\"a\",le=\"+Inf\"} 4\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("t_count{route=\"a\"} 4\n"), std::string::npos) << lines;
}

TEST(BackendConsole, CommandLineNamesTheConsoleAndOperatorCommands) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  // The refused rows sit beside accepted ones that differ in little: metrics on the console need
  // the console, an approval needs its number, a suspension needs a numeric uid, and
  // admin-password takes at most one name. The operator commands are accepted without a port.
  const Case cases[] = {
      {{"--port", "0", "--db", "d"}, true},
      {{"--port", "0", "--no-admin", "--db", "d"}, true},
      {{"--no-admin", "--port", "0", "--db", "d", "--metrics", "loopback"}, true},
      {{"--port", "0", "--db", "d", "--metrics", "admin"}, true},
      {{"--port", "0", "--db", "d", "--no-admin", "--metrics", "admin"}, false},
      {{"--port", "0", "--db", "d", "--metrics", "everyone"}, false},
      {{"--db", "d", "withdrawals", "list"}, true},
      {{"--db", "d", "withdrawals", "approve", "3"}, true},
      {{"--db", "d", "withdrawals", "approve"}, false},
      {{"--db", "d", "suspend", "42"}, true},
      {{"--db", "d", "unsuspend", "42"}, true},
      {{"--db", "d", "suspend", "x"}, false},
      {{"--db", "d", "suspend"}, false},
      {{"--db", "d", "admin-password"}, true},
      {{"--db", "d", "admin-password", "ops"}, true},
      {{"--db", "d", "admin-password", "ops", "more"}, false},
  };
  for (const auto& test : cases) {
    // Declared inside the loop so that a failing row prints its own message, not one left by an
    // earlier row.
    std::string error;
    const auto command = ParseBackendOptions(test.args, error);
    EXPECT_EQ(command.has_value(), test.ok)
        << fmt::format("{}: {}", fmt::join(test.args, " "), error);
  }
  std::string error;
  // Without a --metrics option the metrics stay off, and --no-admin clears the console flag in the
  // parsed configuration.
  const auto off = ParseBackendOptions({"--port", "0", "--db", "d", "--no-admin"}, error);
  ASSERT_TRUE(off);
  EXPECT_FALSE(off->config.admin);
  EXPECT_EQ(off->config.metrics, MetricsAccess::Off);
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class BackendSuspension : public BackendFixture {};

// The console over HTTP, as a client without a browser sees it.
class BackendConsolePages : public BackendFixture {
 protected:
  // The two values come from the same page reply and are sent back together: the cookie as a
  // header, the token as a form field.
  struct LoginForm {
    std::string cookie;
    std::string csrf;
  };
  // Fetches the login page as a new visitor and takes from it what a login post must carry,
  // checking the cookie's attributes on the way.
  LoginForm OpenLoginForm() {
    httplib::Client client("127.0.0.1", Port());
    const auto page = client.Get("/admin/login");
    EXPECT_TRUE(page && page->status == 200);
    // EXPECT does not end the function, so a missing reply has to leave here before it is
    // dereferenced.
    if (!page) return {};
    const std::string set = page->get_header_value("Set-Cookie");
    EXPECT_NE(set.find("HttpOnly"), std::string::npos) << set;
    EXPECT_NE(set.find("SameSite=Strict"), std::string::npos) << set;
    std::smatch csrf;
    static const std::regex kCsrf(R"re(name="csrf" value="([0-9a-f]+)")re");
    EXPECT_TRUE(std::regex_search(page->body, csrf, kCsrf));
    // Only the name=value part before the first ";" goes back to the server; the attributes after
    // it are for the browser.
    return {set.substr(0, set.find(';')), csrf[1].str()};
  }
  // The status of a login attempt with `password` (303 on success).
  int LogIn(const std::string& password, const std::string& csrf = "") {
    const LoginForm form = OpenLoginForm();
    httplib::Client client("127.0.0.1", Port());
    const auto reply = client.Post(
        "/admin/login", {{"Cookie", form.cookie}},
        fmt::format("csrf={}&name=admin&password={}", csrf.empty() ? form.csrf : csrf, password),
        "application/x-www-form-urlencoded");
    // Zero stands for no reply at all and equals no status a test expects.
    return reply ? reply->status : 0;
  }
  // Sends no cookie and does not follow redirects, which is why a 303 shows up here as itself.
  int Status(const std::string& path) {
    httplib::Client client("127.0.0.1", Port());
    const auto reply = client.Get(path);
    return reply ? reply->status : 0;
  }
};

TEST_F(BackendConsolePages, LoginsAreCheckedAndFailuresLimited) {
  StartServer();
  const auto password = m_Server->FirstRunPassword();
  ASSERT_TRUE(password) << "a fresh database gets its first operator";
  EXPECT_EQ(Status("/admin"), 303) << "to the login page";
  EXPECT_EQ(Status("/admin/accounts?q=1"), 303);
  EXPECT_EQ(Status("/metrics"), 404) << "off unless asked for";
  EXPECT_EQ(Status("/admin/console.css"), 200);
  EXPECT_EQ(LogIn(*password, std::string(64, '0')), 403) << "the login form's token is checked";
  EXPECT_EQ(LogIn(*password), 303);
  // All five wrong passwords must still get 401, so the two attempts before them have not used up
  // the allowance.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LogIn("wrong"), 401) << i;
  // Even the right password is refused now, so guessing on cannot reveal it while the limit holds.
  EXPECT_EQ(LogIn(*password), 429) << "five failures a minute from one address";
  // Moving the fixture's clock is enough to refill the limit; no real time passes.
  AdvanceDays(1);
  EXPECT_EQ(LogIn(*password), 303) << "and the limit refills";
}

TEST_F(BackendSuspension, ASuspendedAccountGetsNoMoneyButStillLogsIn) {
  StartServer();
  const std::int64_t uid = Login("suspended");
  Economy& economy = m_Server->GetEconomy();
  ASSERT_TRUE(economy.SetSuspended(uid, true));
  EXPECT_FALSE(economy.SetSuspended(uid + 1, true)) << "no such account";
  const std::string tip = "账号已被冻结，如有疑问请联系客服";
  // The replies are collected first and compared afterwards, one for each route that would pay or
  // move money, with tokens that are otherwise good.
  const Json refused[] = {
      Grant(uid, 2, TokenFor(uid)),
      Grant(uid, 1, FreshToken()),
      Post("fruit/user/getReward", {{"uid", uid}, {"type", 3}, {"redPacket", 2}, {"adId", 0}}),
      Post("fruit/user/newcomerPackage", {{"uid", uid}}),
      Post("fruit/user/savingPot", {{"uid", uid}}),
      Post("fruit/withdrawDeposit/returnMoney", {{"uid", uid}, {"returnMoneyId", 2}, {"type", 2}}),
  };
  for (const auto& reply : refused) {
    EXPECT_EQ(reply["mid"], 11) << reply;
    EXPECT_EQ(reply["message"]["msg"], tip) << reply;
  }
  EXPECT_EQ(Balances(uid)["uid"], uid) << "the token login still works";
  // The package was refused while the account was suspended, and its success now shows that the
  // refusal did not use it up.
  ASSERT_TRUE(economy.SetSuspended(uid, false));
  DataOf(Post("fruit/user/newcomerPackage", {{"uid", uid}}), 6);
  EXPECT_EQ(Audit().mismatches, 0);
}

TEST_F(BackendSuspension, RefusalsAreFlaggedByAccountDeviceAndReason) {
  StartServer();
  const std::int64_t uid = Login("owner");
  // Only the blackBox names the intruder's device; Post still puts the owner's own token in the
  // header.
  EXPECT_EQ(ErrorCodeOf(Grant(uid, 2, Signer("intruder").RiskToken(m_Now))), 403);
  // This second refusal has the same code, 403, but another reason, so only the stored rows can
  // tell the two apart.
  ASSERT_TRUE(m_Server->GetEconomy().SetSuspended(uid, true));
  EXPECT_EQ(ErrorCodeOf(Grant(uid, 2, TokenFor(uid))), 403);
  Store& store = m_Server->GetStore();
  std::vector<RefusalGroup> reasons, devices, accounts;
  // The results leave the callback through captured references, since what it returns is only a
  // flag for Run.
  store.Run([&] {
    reasons = store.RefusalsByReason(0);
    devices = store.FlaggedBy(RefusalGrouping::Device, 0, 10);
    accounts = store.FlaggedBy(RefusalGrouping::Account, 0, 10);
    return false;
  });
  ASSERT_EQ(reasons.size(), 2u);
  // The order of the two groups is not assumed: whichever one is not "device" has to be
  // "suspended".
  EXPECT_EQ(reasons[0].key == "device" ? reasons[1].key : reasons[0].key, "suspended");
  ASSERT_EQ(devices.size(), 2u) << "the intruder's and the owner's own";
  // Two groups that add up to 2 mean one refusal for each device.
  EXPECT_EQ(devices[0].count + devices[1].count, 2);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].key, std::to_string(uid));
  EXPECT_EQ(accounts[0].uid, uid);
  // Both refusals count against the owner's account although they came from two devices, so
  // grouping by account gives one row of 2.
  EXPECT_EQ(accounts[0].count, 2);
  EXPECT_NE(accounts[0].reasons.find("suspended"), std::string::npos) << accounts[0].reasons;
  std::vector<std::string> seen;
  store.Run([&] {
    seen = store.DevicesSeenFor(uid);
    return false;
  });
  EXPECT_EQ(seen.size(), 2u) << "its own and the one a refused token named";
}

TEST_F(BackendSuspension, AccountSearchMatchesUidsAndNicknameFragmentsLiterally) {
  StartServer();
  const std::int64_t uid = Login("searched");
  // A second login from the same device returns the same account, which yields its nickname
  // without creating another row to search.
  const std::string nick =
      DataOf(Post("fruit/user/login", LoginRequest("searched")), 12)["nickName"];
  Store& store = m_Server->GetStore();
  const auto search = [&](const std::string& text) {
    std::vector<Account> found;
    store.Run([&] {
      found = store.SearchAccounts(text, 10);
      return false;
    });
    // Exactly one hit is required, so a search that returned extra accounts would fail as well.
    return found.size() == 1 && found[0].uid == uid;
  };
  EXPECT_TRUE(search(std::to_string(uid)));
  EXPECT_TRUE(search(nick.substr(0, 6)));
  EXPECT_FALSE(search(std::to_string(uid + 1)));
  // The only account here would match an active "%", so finding nothing proves that the sign is
  // taken literally.
  EXPECT_FALSE(search("%")) << "LIKE's wildcards are matched as themselves";
  EXPECT_FALSE(search("_"));
  EXPECT_FALSE(search("' OR 1=1 --"));
}

}  // namespace
}  // namespace redslice::backend::test
