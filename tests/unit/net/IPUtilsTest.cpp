/*
 * Checks how IPUtils finds an address: by cutting a JSON object out of a script statement, by
 * asking the network interfaces, and by a lookup over HTTP. The results meet in
 * IPUtils::IPAddress, which a readable reply fills and LocalAddress prefers over the interfaces.
 * The lookup tests set ConstValue::Host_Request_IPAddress before calling RequestAddress, and
 * expect one callback that carries an empty string on failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/ConstValue.h"
#include "engine/web/Network.h"
#include "net/IPUtils.h"
#include "tests/support/LocalServer.h"
#include "tests/unit/net/ReplyListeners.h"

using engine::web::AddressFamily;

TEST(IPUtils, ParsesTheObjectInsideTheScriptStatement) {
  struct Case {
    std::string text;
    const char* cip;
  };
  // An empty string stands for any reply without a usable address. The cases cover text without
  // braces, a closing brace before the opening one, a missing closing brace, a number instead of a
  // string, and an object lacking cip. The nested geo object shows that the first closing brace
  // need not end the object.
  for (const Case& c :
       {Case{net_test::CorpusFile("ip-lookup.txt"), "127.0.0.1"},
        Case{"var x = {\"cip\":\"1.2.3.4\",\"geo\":{\"a\":1}};\n", "1.2.3.4"},
        Case{"{\"cip\":\"5.6.7.8\"}", "5.6.7.8"}, Case{"", ""}, Case{"no object here", ""},
        Case{"}{", ""}, Case{"var x = {\"cip\":\"1.2.3.4\"", ""}, Case{"{\"cip\":5}", ""},
        Case{"{\"cid\":\"000000\"}", ""}, Case{"{\"cip\":\"\"}", ""}, Case{"{not json}", ""}})
    EXPECT_EQ(IPUtils::Internal_ParseReply(c.text), c.cip) << c.text;
}

TEST(IPUtils, LocalAddressIsTheInterfaceAddressUntilALookupSucceeds) {
  testing_support::LogCapture log;
  auto own = engine::web::InterfaceAddresses(AddressFamily::IPv4);
  // Holds only while no lookup result is stored, so it has to come before the assignment below.
  EXPECT_EQ(IPUtils::LocalAddress(AddressFamily::IPv4), own.empty() ? "" : own.front());
  EXPECT_TRUE(log.Contains("IPUtils.LocalAddress Start"));
  EXPECT_EQ(log.Contains("IPUtils.LocalAddress End"), own.empty());
  IPUtils::IPAddress = "203.0.113.9";
  EXPECT_EQ(IPUtils::LocalAddress(AddressFamily::IPv4), "203.0.113.9");
  // The stored address is returned for either family, even though it is an IPv4 one.
  EXPECT_EQ(IPUtils::LocalAddress(AddressFamily::IPv6), "203.0.113.9");
}

struct Lookup {
  const char* name;
  const char* route;  // nullptr: nothing listens
  int status;
  const char* body;
  const char* cip;
  friend void PrintTo(const Lookup& l, std::ostream* os) { *os << l.name; }
};

class IPUtilsLookup : public ::testing::TestWithParam<Lookup> {};

// Whatever the endpoint does, the lookup completes once, and only a readable reply sets the
// address: start-up never waits on a broken lookup.
TEST_P(IPUtilsLookup, CompletesOnceAndCachesOnlyAReadableAddress) {
  const Lookup& l = GetParam();
  testing_support::HeadlessApp app;
  web_test::LocalServer server;
  server.Http().Get("/ip", [&](const httplib::Request&, httplib::Response& res) {
    res.status = l.status;
    res.set_content(l.body, "text/javascript");
  });
  server.Start();
  // A null route points the lookup at a port without a listener, so the connection itself fails
  // instead of a reply being unreadable.
  ConstValue::Host_Request_IPAddress =
      l.route ? server.Url(l.route)
              : "http://127.0.0.1:" + std::to_string(web_test::UnusedPort()) + "/ip";
  int calls = 0;
  std::string reported = "unset";
  IPUtils::RequestAddress([&](std::string cip) { ++calls, reported = cip; });
  ASSERT_TRUE(web_test::StepUntil(app, [&] { return calls > 0; }));
  // Stepping on after the first callback would expose a second one.
  web_test::StepFor(app, 0.05);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reported, l.cip);
  // The cache is filled exactly when the case expects an address. In Status500 the body is
  // readable, so only the status keeps it out.
  EXPECT_EQ(IPUtils::IPAddress.has_value(), *l.cip != '\0');
}

INSTANTIATE_TEST_SUITE_P(
    All, IPUtilsLookup,
    ::testing::Values(
        Lookup{"Readable", "ip", 200,
               "var returnCitySN = {\"cip\":\"198.51.100.7\",\"cid\":\"1\",\"cname\":\"x\"};",
               "198.51.100.7"},
        Lookup{"Empty", "ip", 200, "", ""}, Lookup{"Malformed", "ip", 200, "var x = {\"cip\":", ""},
        Lookup{"Status500", "ip", 500, "{\"cip\":\"198.51.100.7\"}", ""},
        Lookup{"Refused", nullptr, 200, "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(IPUtils, APlainHttpLookupElsewhereIsRefusedAndCompletesAtOnce) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  ConstValue::Host_Request_IPAddress = "http://lookup.example.com/ip";
  // An optional separates a callback that never ran from one that reported an empty address.
  std::optional<std::string> reported;
  IPUtils::RequestAddress([&](std::string cip) { reported = cip; });
  // There is no stepping before this, so RequestAddress must call back before it returns.
  ASSERT_TRUE(reported.has_value());
  EXPECT_EQ(*reported, "");
  EXPECT_FALSE(IPUtils::IPAddress.has_value());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "plain http is allowed only to this machine"));
}
