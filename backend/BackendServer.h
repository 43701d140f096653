#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "BackendProtocol.h"
#include "Clock.h"
#include "Economy.h"
#include "Store.h"

namespace httplib {
class Server;
}

namespace redslice::backend {

struct BackendConfig {
  std::string host = "127.0.0.1";
  int port = 8787;  // 0 picks a free port
  std::string dbPath;
  std::string publicUrl;  // base of the avatar addresses; empty: "http://host:port/"
  std::string rulesText;  // JSON merged over the built-in rules; empty: built-in only
  std::uint64_t seed = 0;
  int threads = 64;  // each keep-alive connection holds a worker while it is open
  Clock clock = SystemNowMs;
};

// The HTTP side: every protocol path by POST, the avatar pictures and the public-address
// lookup by GET. Opening the store or reading the rules throws with a message for the user.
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

 private:
  void Route();

  BackendConfig m_Config;
  Store m_Store;
  Economy m_Economy;
  std::unique_ptr<BackendProtocol> m_Protocol;
  std::unique_ptr<httplib::Server> m_Http;
  int m_Port = 0;
  std::atomic<bool> m_StopRequested = false;
  std::atomic<bool> m_Serving = false;
};

}  // namespace redslice::backend
