#include "HttpTransport.h"

#include <fmt/format.h>

#include <sys/resource.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace redslice::backend {

std::string HttpRequest::Header(std::string_view lowerName) const {
  for (const auto& [name, value] : headers)
    if (name == lowerName) return value;
  return {};
}

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
class Session;
}

class HttpTransport::Impl {
 public:
  Impl(TransportLimits limitsIn, Handler handlerIn, ErrorBody errorBodyIn);

  int Bind(const std::string& host, int port);
  void Serve();
  void Stop();
  // Counts a new connection from `address` (a trusted proxy is not capped per address),
  // making room near a cap; its slot, or 0 when there is no room (then it is refused).
  std::uint64_t Admit(const std::shared_ptr<Session>& session, const std::string& address,
                      bool proxy);
  void Release(std::uint64_t slot);
  // The connection is waiting for a request header (from its first byte, or the end of its
  // last reply) or no longer.
  void SetWaiting(std::uint64_t slot, bool waiting);
  bool IsTrustedProxy(const asio::ip::address& address) const;
  // Connections held now.
  int Open();

  const TransportLimits limits;
  const Handler handler;
  const ErrorBody errorBody;

 private:
  using Clock = std::chrono::steady_clock;
  struct Slot {
    std::string address;
    std::weak_ptr<Session> session;
    bool proxy = false;
    std::optional<Clock::time_point> waitingSince;
  };
  // Frees the slot of the connection from `address` (any, when null) that has waited longest
  // for a request header, if over a second, and hands the connection out to be closed (once
  // countMutex is released: the last owner's release takes it); false when there is none.
  // Called with countMutex held.
  bool EvictWaiting(const std::string* address, std::shared_ptr<Session>& closing);
  void Accept();
  void PauseAccepting();

  std::vector<asio::ip::address> trusted;
  // Declared before the io context: connections still queued in it release their slot when
  // it is destroyed.
  std::mutex countMutex;
  std::unordered_map<std::uint64_t, Slot> slots;
  std::unordered_map<std::string, int> perAddress;
  std::uint64_t lastSlot = 0;

 public:
  // Comes before `workers` and `acceptor`, so both are destroyed first: the acceptor's strand and
  // the replies that workers post need a live context.
  asio::io_context io;
  asio::thread_pool workers;

 private:
  tcp::acceptor acceptor;
  asio::steady_timer acceptPause;
};

namespace {

using Parser = http::request_parser<http::string_body>;

// The fresh risk token every request of the game carries beside its JSON record.
constexpr const char* kRiskTokenHeader = "X-Risk-Token";
constexpr const char* kForwardedForHeader = "X-Forwarded-For";
// Descriptors kept beside the connections: the database and its journal files, PostgreSQL's
// pool, the event loop's own, stdio.
constexpr int kDescriptorMargin = 256;
// A connection that has waited this long for its request header may be closed to make room.
constexpr auto kEvictableAfter = std::chrono::seconds(1);
// How long accepting pauses when the process is out of descriptors.
constexpr auto kAcceptPause = std::chrono::milliseconds(50);

// Raises the soft descriptor limit to hold every connection the caps allow, or lowers the
// caps to what the hard limit holds; says which.
TransportLimits FitDescriptorLimit(TransportLimits limits) {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return limits;
  const auto needed = static_cast<rlim_t>(limits.maxConnections) + kDescriptorMargin;
  if (files.rlim_cur >= needed) return limits;
  const rlim_t before = files.rlim_cur;
  files.rlim_cur = std::min(needed, files.rlim_max);
  if (::setrlimit(RLIMIT_NOFILE, &files) != 0) files.rlim_cur = before;
  if (files.rlim_cur >= needed) {
    fmt::print(stderr, "[backend] raised the open-file limit from {} to {} for {} connections\n",
               before, files.rlim_cur, limits.maxConnections);
    return limits;
  }
  const int fit = std::max(1, static_cast<int>(files.rlim_cur) - kDescriptorMargin);
  fmt::print(stderr,
             "[backend] the open-file limit is {} (hard {}): at most {} connections instead of "
             "{}\n",
             files.rlim_cur, files.rlim_max, fit, limits.maxConnections);
  limits.maxConnections = fit;
  limits.maxConnectionsPerAddress = std::min(limits.maxConnectionsPerAddress, fit);
  return limits;
}

// The client a trusted proxy names: the right-most address of "X-Forwarded-For" (every
// proxy appends the peer it saw) that is not itself a trusted proxy; `peer` when there is none
// or the list is not addresses.
std::string ForwardedClient(const HttpTransport::Impl& owner, const std::string& list,
                            const std::string& peer) {
  std::string_view rest = list;
  while (!rest.empty()) {
    const auto comma = rest.rfind(',');
    std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    const auto first = entry.find_first_not_of(" \t");
    const auto last = entry.find_last_not_of(" \t");
    entry = first == std::string_view::npos ? entry.substr(0, 0)
                                            : entry.substr(first, last - first + 1);
    beast::error_code ec;
    const auto address = asio::ip::make_address(std::string(entry), ec);
    if (ec) return peer;
    if (!owner.IsTrustedProxy(address)) return address.to_string();
  }
  return peer;
}

// One client connection: header, then body, each under its own deadline; the complete
// request goes to a worker, the reply comes back to this connection's strand.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::string address, bool proxy, HttpTransport::Impl& owner)
      : m_Stream(std::move(socket)),
        m_Address(std::move(address)),
        m_Proxy(proxy),
        m_Owner(owner) {}
  ~Session() { m_Owner.Release(m_Slot); }

  void Start(std::uint64_t slot) {
    m_Slot = slot;
    ReadHeader();
  }
  // From any thread: the connection is closed on its own strand.
  void CloseSoon() {
    asio::post(m_Stream.get_executor(), [self = shared_from_this()] { self->Close(); });
  }

 private:
  void ReadHeader() {
    m_Owner.SetWaiting(m_Slot, true);
    m_Parser.emplace();
    m_Parser->header_limit(static_cast<std::uint32_t>(m_Owner.limits.maxHeader));
    m_Parser->body_limit(m_Owner.limits.maxBody);
    m_Stream.expires_after(std::chrono::milliseconds(m_Owner.limits.headerTimeoutMs));
    http::async_read_header(
        m_Stream, m_Buffer, *m_Parser,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    m_Owner.SetWaiting(m_Slot, false);
    if (ec) return Fail(ec);
    const auto& header = m_Parser->get();
    // Only chunked framing is understood. A body in any other coding would otherwise be taken
    // for the next request on the connection (a desync behind a proxy that reads it as a body).
    if (header.count(http::field::transfer_encoding) > 0 && !m_Parser->chunked()) {
      return Reply(m_Owner.errorBody(400), false);
    }
    // A client that waits for leave to send its body gets it (curl does for larger bodies).
    if (beast::iequals(header[http::field::expect], "100-continue")) {
      auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                        header.version());
      http::async_write(m_Stream, *interim,
                        [self = shared_from_this(), interim](beast::error_code e, std::size_t) {
                          if (e) return self->Close();
                          self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    if (m_Parser->is_done()) return Dispatch();
    m_Stream.expires_after(std::chrono::milliseconds(m_Owner.limits.bodyTimeoutMs));
    http::async_read(m_Stream, m_Buffer, *m_Parser,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->Fail(ec);
                       self->Dispatch();
                     });
  }

  // A body over the cap, a header over its limit or a request that does not parse is
  // answered and the connection closed; a timeout or a hang-up just closes it.
  void Fail(beast::error_code ec) {
    if (ec == http::error::body_limit) return Reply(m_Owner.errorBody(413), false);
    if (ec == http::error::header_limit) return Reply(m_Owner.errorBody(431), false);
    // Any http::error value gives the parser's category, which timeouts and socket errors do not
    // share. The two codes excluded below belong to it but mean that the peer closed the
    // connection, between requests or in the middle of one.
    const bool parseError = ec.category() == beast::error_code(http::error::bad_method).category();
    if (parseError && ec != http::error::end_of_stream && ec != http::error::partial_message) {
      return Reply(m_Owner.errorBody(400), false);
    }
    Close();
  }

  void Dispatch() {
    m_Stream.expires_never();
    auto request = std::make_shared<HttpRequest>();
    const auto& message = m_Parser->get();
    request->method = std::string(message.method_string());
    const std::string target(message.target());
    const std::size_t question = target.find('?');
    request->path = target.substr(0, question);
    if (question != std::string::npos) request->query = target.substr(question + 1);
    request->cookie = std::string(message[http::field::cookie]);
    request->body = std::move(m_Parser->get().body());
    request->address = m_Address;
    if (m_Proxy) {
      std::string forwarded;
      const auto [first, last] = message.equal_range(kForwardedForHeader);
      for (auto field = first; field != last; ++field) {
        if (!forwarded.empty()) forwarded += ',';
        forwarded += std::string(field->value());
      }
      request->address = ForwardedClient(m_Owner, forwarded, m_Address);
    }
    request->riskToken = std::string(message[kRiskTokenHeader]);
    for (const auto& field : message) {
      std::string name(field.name_string());
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      request->headers.emplace_back(std::move(name), std::string(field.value()));
    }
    const bool keepAlive = m_Parser->keep_alive();
    asio::post(m_Owner.workers, [self = shared_from_this(), request, keepAlive] {
      HttpResponse response = self->m_Owner.handler(*request);
      asio::post(self->m_Stream.get_executor(),
                 [self, response = std::move(response), keepAlive]() mutable {
                   self->Reply(std::move(response), keepAlive);
                 });
    });
  }

  void Reply(HttpResponse response, bool keepAlive) {
    auto message = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.status), 11);
    if (!response.contentType.empty())
      message->set(http::field::content_type, response.contentType);
    for (const auto& [name, value] : response.headers) message->insert(name, value);
    message->body() = std::move(response.body);
    message->keep_alive(keepAlive);
    message->prepare_payload();
    m_Stream.expires_after(std::chrono::milliseconds(m_Owner.limits.writeTimeoutMs));
    http::async_write(
        m_Stream, *message,
        [self = shared_from_this(), message, keepAlive](beast::error_code ec, std::size_t) {
          if (ec || !keepAlive) return self->Close();
          self->ReadHeader();
        });
  }

  void Close() {
    beast::error_code ignored;
    m_Stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    m_Stream.close();
  }

  beast::tcp_stream m_Stream;
  beast::flat_buffer m_Buffer;
  std::optional<Parser> m_Parser;
  std::string m_Address;
  bool m_Proxy = false;
  HttpTransport::Impl& m_Owner;
  std::uint64_t m_Slot = 0;
};

}  // namespace

// Takes only a literal IP address: a name such as "localhost" throws, as nothing is resolved. Each
// later step runs only while `ec` is clear, so the first failure ends the sequence.
int HttpTransport::Impl::Bind(const std::string& host, int port) {
  beast::error_code ec;
  const auto address = asio::ip::make_address(host, ec);
  if (ec) throw std::runtime_error(fmt::format("'{}' is not an IP address", host));
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  acceptor.open(endpoint.protocol(), ec);
  // Address reuse for quick restarts, but no port sharing: a second backend (with another
  // database) must not answer on the same port.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    throw std::runtime_error(fmt::format(
        "cannot listen on {}:{} (in use or not an address of this machine)", host, port));
  }
  Accept();
  return acceptor.local_endpoint().port();
}

HttpTransport::Impl::Impl(TransportLimits limitsIn, Handler handlerIn, ErrorBody errorBodyIn)
    : limits(FitDescriptorLimit(std::move(limitsIn))),
      handler(std::move(handlerIn)),
      errorBody(std::move(errorBodyIn)),
      workers(static_cast<std::size_t>(limits.workers)),
      acceptor(asio::make_strand(io)),
      acceptPause(acceptor.get_executor()) {
  for (const auto& proxy : limits.trustedProxies) {
    beast::error_code ec;
    const auto address = asio::ip::make_address(proxy, ec);
    if (ec) throw std::runtime_error(fmt::format("'{}' is not an IP address", proxy));
    trusted.push_back(address);
  }
}

bool HttpTransport::Impl::IsTrustedProxy(const asio::ip::address& address) const {
  return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
}

void HttpTransport::Impl::Accept() {
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    // Out of descriptors: retrying at once would spin. Room is made, and accepting waits.
    if (ec == asio::error::no_descriptors || ec.value() == ENFILE) return PauseAccepting();
    if (!ec) {
      beast::error_code peerError;
      const auto peer = socket.remote_endpoint(peerError);
      if (!peerError) {
        const bool proxy = IsTrustedProxy(peer.address());
        socket.set_option(tcp::no_delay(true), peerError);
        auto session =
            std::make_shared<Session>(std::move(socket), peer.address().to_string(), proxy, *this);
        // A refused connection is closed as `session` goes out of scope.
        if (const auto slot = Admit(session, peer.address().to_string(), proxy)) {
          session->Start(slot);
        }
      }
    }
    Accept();
  });
}

void HttpTransport::Impl::PauseAccepting() {
  std::shared_ptr<Session> closing;
  {
    std::lock_guard lock(countMutex);
    EvictWaiting(nullptr, closing);
  }
  if (closing) closing->CloseSoon();
  static std::atomic<bool> s_Told = false;
  if (!s_Told.exchange(true)) {
    fmt::print(stderr, "[backend] out of file descriptors: accepting paused for a moment\n");
  }
  acceptPause.expires_after(kAcceptPause);
  acceptPause.async_wait([this](beast::error_code ec) {
    if (!ec) Accept();
  });
}

bool HttpTransport::Impl::EvictWaiting(const std::string* address,
                                       std::shared_ptr<Session>& closing) {
  const auto limit = Clock::now() - kEvictableAfter;
  auto oldest = slots.end();
  for (auto it = slots.begin(); it != slots.end(); ++it) {
    const Slot& slot = it->second;
    if (!slot.waitingSince || *slot.waitingSince > limit) continue;
    if (address && slot.address != *address) continue;
    if (oldest == slots.end() || *slot.waitingSince < *oldest->second.waitingSince) oldest = it;
  }
  if (oldest == slots.end()) return false;
  closing = oldest->second.session.lock();
  if (--perAddress[oldest->second.address] <= 0) perAddress.erase(oldest->second.address);
  slots.erase(oldest);
  return true;
}

std::uint64_t HttpTransport::Impl::Admit(const std::shared_ptr<Session>& session,
                                         const std::string& address, bool proxy) {
  std::shared_ptr<Session> closingOwn, closingAny;
  std::uint64_t slot = 0;
  {
    std::lock_guard lock(countMutex);
    const auto from = perAddress.find(address);
    const int fromAddress = from == perAddress.end() ? 0 : from->second;
    const bool addressRoom = proxy || fromAddress < limits.maxConnectionsPerAddress ||
                             EvictWaiting(&address, closingOwn);
    const bool room = addressRoom && (static_cast<int>(slots.size()) < limits.maxConnections ||
                                      EvictWaiting(nullptr, closingAny));
    if (room) {
      slot = ++lastSlot;
      slots.emplace(slot, Slot{address, session, proxy, Clock::now()});
      ++perAddress[address];
    }
  }
  if (closingOwn) closingOwn->CloseSoon();
  if (closingAny) closingAny->CloseSoon();
  return slot;
}

void HttpTransport::Impl::Release(std::uint64_t slot) {
  std::lock_guard lock(countMutex);
  const auto it = slots.find(slot);
  if (it == slots.end()) return;  // refused, or closed to make room
  if (--perAddress[it->second.address] <= 0) perAddress.erase(it->second.address);
  slots.erase(it);
}

void HttpTransport::Impl::SetWaiting(std::uint64_t slot, bool waiting) {
  std::lock_guard lock(countMutex);
  const auto it = slots.find(slot);
  if (it == slots.end()) return;
  it->second.waitingSince = waiting ? std::optional(Clock::now()) : std::nullopt;
}

int HttpTransport::Impl::Open() {
  std::lock_guard lock(countMutex);
  return static_cast<int>(slots.size());
}

void HttpTransport::Impl::Serve() {
  std::vector<std::thread> extra;
  // The calling thread is one of the io threads, so the loop starts at 1: with `ioThreads` 2 it
  // adds a single thread.
  for (int i = 1; i < limits.ioThreads; ++i) extra.emplace_back([this] { io.run(); });
  io.run();
  for (auto& thread : extra) thread.join();
}

void HttpTransport::Impl::Stop() {
  // Returns without waiting for Serve. A stopped context stays stopped, so a Serve that begins
  // later returns at once.
  io.stop();
}

HttpTransport::HttpTransport(TransportLimits limits, Handler handler, ErrorBody errorBody)
    : m_Impl(std::make_unique<Impl>(limits, std::move(handler), std::move(errorBody))) {}

// Waits for requests already handed to the workers, since they use the Impl and post into its
// context. Serve must have returned by then, as Stop does not wait for it.
HttpTransport::~HttpTransport() {
  m_Impl->Stop();
  m_Impl->workers.join();
}

int HttpTransport::Bind(const std::string& host, int port) {
  return m_Impl->Bind(host, port);
}

void HttpTransport::Serve() {
  m_Impl->Serve();
}

void HttpTransport::Stop() {
  m_Impl->Stop();
}

int HttpTransport::OpenConnections() const {
  return m_Impl->Open();
}

}  // namespace redslice::backend
