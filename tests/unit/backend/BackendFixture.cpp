/*
 * Runs a real backend inside the test process and talks to it over loopback HTTP as the game
 * would. SetUp only prepares a directory and a database; a test then calls StartServer, which
 * starts the serving thread and loads the key used to sign codes and tokens. Login remembers which
 * device each account belongs to, and Post uses that to attach a matching risk token to later
 * requests. DataOf and ErrorCodeOf check a reply's envelope before handing out its contents. The
 * clock is shared with the server, so moving it affects both sides.
 */
#include "BackendFixture.h"

#include <httplib.h>
#include <unistd.h>

namespace redslice::backend::test {

void BackendFixture::SetUp() {
  // The process id keeps test processes running side by side apart; anything left under the same
  // id is cleared first.
  m_Dir = std::filesystem::temp_directory_path() /
          ("redslice-backend-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(m_Dir);
  std::filesystem::create_directories(m_Dir);
  m_Database = std::make_unique<testing_support::TestDatabase>(m_Dir);
}

// The order matters: the server must let go of the database before that is removed, and the
// directory holding its files goes last.
void BackendFixture::TearDown() {
  StopServer();
  m_Database.reset();
  std::filesystem::remove_all(m_Dir);
}

void BackendFixture::StartServer(const std::string& rules) {
  BackendConfig config;
  // Port 0 lets the system pick a free one; Bind returns the number.
  config.port = 0;
  config.dbPath = m_Database->Target();
  config.keyPath = m_Database->KeyPath();
  config.wavesPath = m_WavesPath;
  config.limits.trustedProxies = m_TrustedProxies;
  Json merged = Json::parse(kTestRates);
  // The merge goes into nested objects, so a test passing {"limits": {"signupsPerAddressPerHour":
  // 3}} changes that one rate and keeps the other raised ones.
  merged.merge_patch(Json::parse(rules));
  config.rulesText = merged.dump();
  config.seed = 7;
  config.threads = 16;
  // Called by the server while the test may be moving the time, hence the atomic.
  config.clock = [this] { return m_Now.load(); };
  m_Server = std::make_unique<BackendServer>(std::move(config));
  // Binding happens before the serving thread starts, so the port is known by the time a test
  // sends its first request.
  m_Port = m_Server->Bind();
  std::string error;
  m_Key = tokens::ReadKeyFile(m_Database->KeyPath(), error).value();
  m_ServeThread = std::thread([this] { m_Server->Serve(); });
}

// Does nothing when no server runs, so a test may stop it early and TearDown can call this again.
void BackendFixture::StopServer() {
  if (!m_Server) return;
  m_Server->Stop();
  // The thread uses m_Server, so it has to finish before the object is destroyed.
  m_ServeThread.join();
  m_Server.reset();
}

Json BackendFixture::PostText(const std::string& path, const std::string& body, int* httpStatus,
                              const std::string& header) {
  httplib::Client client("127.0.0.1", m_Port);
  client.set_tcp_nodelay(true);
  // A loaded machine (a sanitizer build, a busy database) answers late, but answers.
  client.set_read_timeout(60);
  client.set_write_timeout(60);
  httplib::Headers headers;
  if (!header.empty()) headers.emplace("X-Risk-Token", header);
  const auto result = client.Post("/" + path, headers, body, "application/json");
  if (!result) {
    ADD_FAILURE() << "no reply from " << path;
    return Json();
  }
  if (httpStatus) *httpStatus = result->status;
  // With exceptions off, a body that is not JSON gives a discarded value instead of throwing, so
  // tests can post bad input and look at the status.
  return Json::parse(result->body, nullptr, false);
}

Json BackendFixture::Post(const std::string& path, const Json& body) {
  // The type is checked before the number is read, so a body with a missing or non-numeric uid is
  // still sent, just without a token.
  const bool known = body.contains("uid") && body["uid"].is_number_integer() &&
                     m_Devices.contains(body["uid"].get<std::int64_t>());
  return PostWithHeader(path, body, known ? TokenFor(body["uid"].get<std::int64_t>()) : "");
}

Json BackendFixture::PostWithHeader(const std::string& path, const Json& body,
                                    const std::string& header) {
  return PostText(path, body.dump(), nullptr, header);
}

DeviceSigner BackendFixture::Signer(const std::string& device) const {
  return DeviceSigner(m_Key, device);
}

Json BackendFixture::LoginRequest(const std::string& device) {
  const DeviceSigner signer = Signer(device);
  return {{"code", signer.WeChatCode(m_Now)},
          {"channel", "kuaishou"},
          {"eventId", "Login_android_20211029"},
          {"eventType", "Login"},
          {"blackBox", signer.RiskToken(m_Now)},
          {"ipAddress", "127.0.0.1"},
          {"appId", nullptr},
          {"appName", "tvbrx_and"}};
}

std::int64_t BackendFixture::Login(const std::string& device) {
  const auto uid =
      DataOf(Post("fruit/user/login", LoginRequest(device)), 12)["uid"].get<std::int64_t>();
  // From here on Post and TokenFor can sign for this account.
  m_Devices[uid] = device;
  m_LastDevice = device;
  return uid;
}

std::string BackendFixture::FreshToken() const {
  return Signer(m_LastDevice).VideoToken(m_Now, 946);
}

std::string BackendFixture::TokenFor(std::int64_t uid) const {
  const auto it = m_Devices.find(uid);
  // An account that never logged in here gets a token correctly signed for a device called
  // "unknown", not an error.
  return Signer(it == m_Devices.end() ? "unknown" : it->second).RiskToken(m_Now);
}

Json BackendFixture::GrantRequest(std::int64_t uid, int type, const std::string& token,
                                  std::int64_t adId) {
  if (type == 3) {
    return {{"uid", uid}, {"redPacket", 40}, {"adId", 0}, {"type", 3}, {"channel", "kuaishou"}};
  }
  // Json keeps members in insertion order, so the order of these assignments is the order in the
  // request.
  Json request = {{"uid", uid}, {"type", type}};
  if (type == 1 || type == 4) request["adId"] = adId;
  request["channel"] = "kuaishou";
  request["eventId"] = "Marketing_android_20211029";
  request["eventType"] = "Marketing";
  request["blackBox"] = token;
  request["ipAddress"] = "127.0.0.1";
  request["appName"] = "tvbrx_and";
  return request;
}

Json BackendFixture::Grant(std::int64_t uid, int type, const std::string& token,
                           std::int64_t adId) {
  return Post("fruit/user/getReward", GrantRequest(uid, type, token, adId));
}

Json BackendFixture::Balances(std::int64_t uid) {
  const Json request = {{"uid", uid},
                        {"eventId", "Login_android_20211029"},
                        {"eventType", "Login"},
                        {"blackBox", TokenFor(uid)},
                        {"ipAddress", "127.0.0.1"}};
  return DataOf(Post("fruit/user/getUserMessage", request), 7);
}

std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

Json DataOf(const Json& reply, int mid) {
  EXPECT_EQ(reply.value("mid", -1), mid) << reply.dump();
  // Returning early keeps the lookups below from reading a "message" of another shape; the caller
  // gets an empty object and the test has already failed.
  if (reply.value("mid", -1) != mid) return Json::object();
  EXPECT_EQ(Keys(reply["message"]), (std::vector<std::string>{"code", "msg", "data"}));
  return reply["message"]["data"];
}

int ErrorCodeOf(const Json& reply) {
  EXPECT_EQ(reply.value("mid", -1), 11) << reply.dump();
  // Zero is returned for a reply that is not an error, after the failure has been recorded.
  if (reply.value("mid", -1) != 11) return 0;
  EXPECT_EQ(Keys(reply["message"]), (std::vector<std::string>{"code", "msg"}));
  EXPECT_FALSE(reply["message"]["msg"].get<std::string>().empty());
  return reply["message"]["code"].get<int>();
}

}  // namespace redslice::backend::test
