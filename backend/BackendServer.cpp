#include "BackendServer.h"

#include <fmt/format.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>
#include <thread>

#include "Avatar.h"
#include "Replies.h"

namespace redslice::backend {

namespace {

// Every request of the game is a few hundred bytes; risk tokens a few KiB.
constexpr std::size_t kMaxBody = 64 * 1024;
constexpr const char* kJson = "application/json; charset=utf-8";

// What the address lookup answers: a script statement around the JSON object, whose last
// character follows the object (the game cuts from the first "{" to just before it).
std::string AddressReply(const std::string& address) {
  Json object;
  object["cip"] = address;
  object["cid"] = "000000";
  object["cname"] = "本地网络";
  return fmt::format("var returnCitySN = {};",
                     object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

BackendServer::BackendServer(BackendConfig config)
    : m_Config(std::move(config)),
      m_Store(m_Config.dbPath),
      m_Economy(m_Store, LoadRules(m_Config.rulesText), m_Config.clock, m_Config.seed),
      m_Http(std::make_unique<httplib::Server>()) {
  const int threads = m_Config.threads;
  // httplib takes ownership of the queue it is handed.
  m_Http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  m_Http->set_tcp_nodelay(true);
  // Address reuse for quick restarts, but no port sharing: httplib's default would let a
  // second backend (with another database) answer on the same port.
  m_Http->set_socket_options([](socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  m_Http->set_payload_max_length(kMaxBody);
  m_Http->set_keep_alive_max_count(1000);
  m_Http->set_read_timeout(5, 0);
  m_Http->set_write_timeout(5, 0);
  Route();
}

BackendServer::~BackendServer() {
  Stop();
}

void BackendServer::Route() {
  for (const std::string_view path : BackendProtocol::Paths()) {
    const std::string key(path);
    m_Http->Post("/" + key, [this, key](const httplib::Request& request, httplib::Response& reply) {
      reply.set_content(m_Protocol->Answer(key, request.body), kJson);
    });
  }
  m_Http->Get(R"(/avatar/(\d{1,18})\.bmp)",
              [this](const httplib::Request& request, httplib::Response& reply) {
                const std::string& digits = request.matches[1].str();
                std::int64_t uid = 0;
                std::from_chars(digits.data(), digits.data() + digits.size(), uid);
                if (!m_Economy.AccountExists(uid)) {
                  reply.status = 404;
                  return;
                }
                reply.set_content(MakeAvatarBmp(static_cast<std::uint64_t>(uid)), "image/bmp");
              });
  m_Http->Get("/ip/lookup", [](const httplib::Request& request, httplib::Response& reply) {
    reply.set_content(AddressReply(request.remote_addr), "application/javascript; charset=utf-8");
  });
  // Unknown paths, wrong methods and oversized bodies still get a body the game can read.
  m_Http->set_error_handler([](const httplib::Request&, httplib::Response& reply) {
    if (!reply.body.empty()) return;
    const char* why = reply.status == 413 ? "请求过大" : "请求无效";
    reply.set_content(ErrorReply(reply.status, why), kJson);
  });
  m_Http->set_exception_handler(
      [](const httplib::Request& request, httplib::Response& reply, std::exception_ptr fault) {
        std::string what = "unknown";
        try {
          std::rethrow_exception(fault);
        } catch (const std::exception& error) {
          what = error.what();
        } catch (...) {
        }
        fmt::print(stderr, "[backend] {} {} failed: {}\n", request.method, request.path, what);
        reply.status = 500;
        reply.set_content(ErrorReply(500, "服务器繁忙，请稍后再试"), kJson);
      });
}

int BackendServer::Bind() {
  const bool bound = m_Config.port == 0 ? (m_Port = m_Http->bind_to_any_port(m_Config.host)) > 0
                                        : m_Http->bind_to_port(m_Config.host, m_Config.port);
  if (!bound) {
    throw std::runtime_error(
        fmt::format("cannot listen on {}:{} (in use or not an address of this machine)",
                    m_Config.host, m_Config.port));
  }
  if (m_Config.port != 0) m_Port = m_Config.port;
  std::string publicUrl = m_Config.publicUrl.empty() ? BaseUrl() : m_Config.publicUrl;
  if (publicUrl.back() != '/') publicUrl += '/';
  m_Protocol = std::make_unique<BackendProtocol>(m_Economy, std::move(publicUrl));
  return m_Port;
}

void BackendServer::Serve() {
  m_Serving = true;
  if (!m_StopRequested) m_Http->listen_after_bind();
  m_Serving = false;
}

void BackendServer::Stop() {
  m_StopRequested = true;
  // A stop that comes while Serve is entering the listen loop waits for the loop to exist.
  while (m_Serving && !m_Http->is_running()) std::this_thread::yield();
  m_Http->stop();
}

std::string BackendServer::BaseUrl() const {
  return fmt::format("http://{}:{}/", m_Config.host, m_Port);
}

}  // namespace redslice::backend
