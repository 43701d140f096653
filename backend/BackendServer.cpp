/*
 * Joins the transport, the game protocol, the console, the pictures and the optional web front
 * into one HTTP server. The constructor opens the store and builds Economy on it, but the protocol
 * and console wait for Bind, because they need the public address and so perhaps the port just
 * taken. Bind must therefore come before Serve. Each request then enters through Handle, which
 * times it, and Route, which offers it to the parts in a fixed order. Stop may come from another
 * thread, as it does in main.
 */
#include "BackendServer.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "Avatar.h"
#include "Replies.h"
#include "SignedToken.h"

namespace redslice::backend {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

// What the address lookup answers: a script statement around the JSON object, whose last
// character follows the object (the game cuts from the first "{" to just before it).
std::string AddressReply(const std::string& address) {
  Json object;
  object["cip"] = address;
  object["cid"] = "000000";
  object["cname"] = "本地网络";
  // Invalid UTF-8 in the address is replaced, where the default handler would throw. The final
  // semicolon is the one character the game cuts off.
  return fmt::format("var returnCitySN = {};",
                     object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Used by Route and also handed to the transport. The HTTP status here equals the code in the
// body, unlike game replies, which go out with status 200.
HttpResponse ErrorResponse(int status) {
  const char* why = status == 413 ? "请求过大" : "请求无效";
  return {status, kJson, ErrorReply(status, why)};
}

// "/avatar/<uid>.bmp": the uid, or nothing for any other path.
std::optional<std::uint64_t> AvatarUid(const std::string& path) {
  // Eighteen digits at most stay below the uint64 limit, so the conversion cannot overflow. The
  // pattern is compiled once.
  static const std::regex kAvatar(R"(/avatar/(\d{1,18})\.bmp)");
  std::smatch match;
  if (!std::regex_match(path, match, kAvatar)) return std::nullopt;
  std::uint64_t uid = 0;
  const std::string digits = match[1].str();
  std::from_chars(digits.data(), digits.data() + digits.size(), uid);
  return uid;
}

// Both Economy and the web front take the path from here, so they load the same key.
std::string KeyPathOf(const BackendConfig& config) {
  return config.keyPath.empty() ? DefaultKeyPath(config.dbPath) : config.keyPath;
}

EconomySetup SetupFor(const BackendConfig& config) {
  EconomySetup setup;
  setup.rules = LoadRules(config.rulesText);
  setup.clock = config.clock;
  setup.seed = config.seed;
  setup.key = tokens::LoadOrCreateKeyFile(KeyPathOf(config));
  setup.levelSlices =
      LoadLevelSlices(config.levelsPath.empty() ? REDSLICE_LEVEL_TABLE : config.levelsPath);
  setup.pace = LoadPlayPace(config.wavesPath.empty() ? REDSLICE_WAVE_TABLE : config.wavesPath);
  return setup;
}

}  // namespace

// The suffix goes after the full name: "data/game.db" gives "data/game.db.key".
std::string DefaultKeyPath(const std::string& dbPath) {
  return dbPath + ".key";
}

// Returns the counts in ID order, without the IDs: rows (3, 9) and (1, 5) give {5, 9}. A position
// is thus a rank and not an ID, and a skipped row moves the later ones up. A missing file reads as
// empty text and ends in the warning below, with an empty list.
std::vector<int> LoadLevelSlices(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  const Json table = Json::parse(text.str(), nullptr, false);
  std::vector<std::pair<std::int64_t, int>> rows;
  if (table.is_array()) {
    for (const auto& row : table) {
      const auto id = row.find("ID");
      const auto count = row.find("EntityCount");
      // The tests run from left to right, so the values are read only once their types are known.
      // find on a row that is not an object gives end(), so such a row is skipped too.
      if (!row.is_object() || id == row.end() || count == row.end() || !id->is_number_integer() ||
          !count->is_number_integer() || count->get<int>() < 0) {
        continue;
      }
      rows.emplace_back(id->get<std::int64_t>(), count->get<int>());
    }
  }
  if (rows.empty()) {
    fmt::print(stderr,
               "[backend] no level table at '{}': a level end may claim up to the rules' "
               "fruitSlice.maxClaim\n",
               path);
  }
  std::sort(rows.begin(), rows.end());
  std::vector<int> slices;
  for (const auto& row : rows) slices.push_back(row.second);
  return slices;
}

// The initialisers read m_Config because the parameter has been moved from. Economy keeps working
// on the store, so the store has to exist first.
BackendServer::BackendServer(BackendConfig config)
    : m_Config(std::move(config)),
      m_Store(m_Config.dbPath, m_Config.dbConnections),
      m_Economy(m_Store, SetupFor(m_Config)),
      m_Watch(m_Metrics) {
  TransportLimits limits = m_Config.limits;
  // The thread option sets the worker count, replacing whatever the limits held.
  limits.workers = m_Config.threads;
  if (!m_Config.webRoot.empty() || m_Config.webAttestation) {
    m_Web = std::make_unique<WebFront>(
        m_Config.webRoot,
        m_Config.webAttestation ? tokens::LoadOrCreateKeyFile(KeyPathOf(m_Config)) : std::string(),
        [this] { return m_Economy.Now(); });
  }
  m_Http = std::make_unique<HttpTransport>(
      limits, [this](const HttpRequest& request) { return Handle(request); }, ErrorResponse);
}

BackendServer::~BackendServer() {
  Stop();
  m_Http.reset();  // before the store: no request outlives it
}

HttpResponse BackendServer::Handle(const HttpRequest& request) {
  const auto started = std::chrono::steady_clock::now();
  // Route replaces this for known paths only, so arbitrary paths from clients never become metric
  // labels.
  std::string_view route = "other";
  HttpResponse response = Route(request, route);
  m_Metrics.ObserveRequest(
      route, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return response;
}

// The order decides who answers: game paths, console, pictures and address lookup, then the web
// front, and at last 404. Exceptions are caught here, so Handle also times requests that fail.
HttpResponse BackendServer::Route(const HttpRequest& request, std::string_view& route) {
  try {
    // The length test leaves "/" to the later parts, as nothing would remain after its slash.
    if (request.method == "POST" && request.path.size() > 1) {
      const std::string_view path = std::string_view(request.path).substr(1);
      const auto paths = BackendProtocol::Paths();
      if (const auto known = std::find(paths.begin(), paths.end(), path); known != paths.end()) {
        route = *known;
        std::string reply =
            m_Protocol->Answer(path, request.body, {request.address, request.riskToken});
        // Must come before the return, which moves the reply away.
        m_Watch.Saw(path, request.body, reply);
        // Status 200 even for an error reply; the game's errors are told inside the body.
        return {200, kJson, std::move(reply)};
      }
    }
    // The console has its own paths, apart from the game's.
    if (m_Console && AdminConsole::Serves(request.path)) {
      route = request.path == "/metrics" ? "metrics" : "admin";
      Metrics::Gauges gauges;
      gauges.openConnections = m_Http->OpenConnections();
      // A pointer into the store, which outlives the request.
      gauges.commitSeconds = &m_Store.CommitSeconds();
      return m_Console->Answer(request, gauges);
    }
    if (request.method == "GET") {
      // Every uid has a picture, so the address does not tell whether its account exists.
      if (const auto uid = AvatarUid(request.path)) return {200, "image/bmp", MakeAvatarBmp(*uid)};
      if (request.path == "/ip/lookup") {
        return {200, "application/javascript; charset=utf-8", AddressReply(request.address)};
      }
    }
    if (m_Web) {
      if (std::optional<HttpResponse> page = m_Web->Handle(request)) return std::move(*page);
    }
    return ErrorResponse(404);
  } catch (const std::exception& fault) {
    fmt::print(stderr, "[backend] {} {} failed: {}\n", request.method, request.path, fault.what());
    return {500, kJson, ErrorReply(500, "服务器繁忙，请稍后再试")};
  }
}

int BackendServer::Bind() {
  // The transport returns the port really taken, which matters for port 0. BaseUrl reads m_Port,
  // so this comes first.
  m_Port = m_Http->Bind(m_Config.host, m_Config.port);
  std::string publicUrl = m_Config.publicUrl.empty() ? BaseUrl() : m_Config.publicUrl;
  if (publicUrl.back() != '/') publicUrl += '/';
  // The metrics alone also need the console object, as with "--no-admin --metrics loopback".
  if (m_Config.admin || m_Config.metrics != MetricsAccess::Off) {
    m_Console = std::make_unique<AdminConsole>(m_Store, m_Economy, m_Metrics, m_Config.admin,
                                               m_Config.metrics, publicUrl.starts_with("https://"));
  }
  // Moves publicUrl away, so the https test above has to run before it.
  m_Protocol = std::make_unique<BackendProtocol>(m_Economy, std::move(publicUrl));
  return m_Port;
}

void BackendServer::Serve() {
  m_Http->Serve();
}

void BackendServer::Stop() {
  if (m_Http) m_Http->Stop();
}

// Empty before Bind as well, since the console does not exist until then.
std::optional<std::string> BackendServer::FirstRunPassword() const {
  return m_Console ? m_Console->FirstRunPassword() : std::nullopt;
}

std::string BackendServer::BaseUrl() const {
  return fmt::format("http://{}:{}/", m_Config.host, m_Port);
}

}  // namespace redslice::backend
