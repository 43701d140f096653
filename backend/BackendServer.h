#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "AdminConsole.h"
#include "BackendProtocol.h"
#include "Clock.h"
#include "Economy.h"
#include "HttpTransport.h"
#include "Metrics.h"
#include "ProtocolWatch.h"
#include "Store.h"
#include "WebFront.h"

namespace redslice::backend {

struct BackendConfig {
  std::string host = "127.0.0.1";
  int port = 8787;         // 0 picks a free port
  std::string dbPath;      // an SQLite file or a postgresql:// address
  int dbConnections = 16;  // PostgreSQL connections of this process
  std::string keyPath;     // the key shared with the native layer; empty: "<dbPath>.key"
  std::string levelsPath;  // the game's level table; empty: the built-in path
  std::string wavesPath;   // the game's launch table; empty: the built-in path
  std::string publicUrl;   // base of the avatar addresses; empty: "http://host:port/"
  std::string rulesText;   // JSON merged over the built-in rules; empty: built-in only
  std::uint64_t seed = 0;
  int threads = 64;             // workers that run requests
  std::string webRoot;          // the web build's page to serve (WebFront); empty: none
  bool webAttestation = false;  // the page's stand-in attestation endpoint (WebFront)
  TransportLimits limits;
  Clock clock = SystemNowMs;
  bool admin = true;  // the operator console under /admin
  MetricsAccess metrics = MetricsAccess::Off;
};

// The key file that goes with a database when none is named.
std::string DefaultKeyPath(const std::string& dbPath);
// Slices that clear each level, in level order, from the game's level table (a JSON array of
// rows with "ID" and "EntityCount"); empty, with a warning, when the file cannot be used.
std::vector<int> LoadLevelSlices(const std::string& path);

// The HTTP side: every protocol path by POST, the avatar pictures and the public-address
// lookup by GET. Opening the store, the key or the rules throws with a message for the user.
class BackendServer {
 public:
  explicit BackendServer(BackendConfig config);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  // Returns the bound port; throws std::runtime_error when the address cannot be bound.
  int Bind();
  // Serves until Stop(); call after Bind().
  void Serve();
  // Safe from any thread, before, during or after Serve().
  void Stop();

  std::string BaseUrl() const;
  Store& GetStore() { return m_Store; }
  Economy& GetEconomy() { return m_Economy; }
  // The first operator's password when Bind() made it (a fresh database), to be shown once.
  std::optional<std::string> FirstRunPassword() const;

 private:
  HttpResponse Handle(const HttpRequest& request);
  HttpResponse Route(const HttpRequest& request, std::string_view& route);

  BackendConfig m_Config;
  Store m_Store;
  std::unique_ptr<WebFront> m_Web;
  Economy m_Economy;
  Metrics m_Metrics;
  ProtocolWatch m_Watch;
  std::unique_ptr<BackendProtocol> m_Protocol;
  std::unique_ptr<AdminConsole> m_Console;
  std::unique_ptr<HttpTransport> m_Http;
  int m_Port = 0;
};

}  // namespace redslice::backend
