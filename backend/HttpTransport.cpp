#include "HttpTransport.h"

#include <fmt/format.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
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

class HttpTransport::Impl {
 public:
  Impl(TransportLimits limitsIn, Handler handlerIn, ErrorBody errorBodyIn)
      : limits(limitsIn),
        handler(std::move(handlerIn)),
        errorBody(std::move(errorBodyIn)),
        workers(static_cast<std::size_t>(limitsIn.workers)),
        acceptor(asio::make_strand(io)) {}

  int Bind(const std::string& host, int port);
  void Serve();
  void Stop();
  // Counts a new connection from `address`; false when it is over a cap (then refused).
  bool Admit(const std::string& address);
  void Release(const std::string& address);

  const TransportLimits limits;
  const Handler handler;
  const ErrorBody errorBody;

 private:
  // Declared before the io context: connections still queued in it release their count
  // when it is destroyed.
  std::mutex countMutex;
  std::unordered_map<std::string, int> perAddress;
  int open = 0;

 public:
  asio::io_context io;
  asio::thread_pool workers;

 private:
  void Accept();

  tcp::acceptor acceptor;
};

namespace {

using Parser = http::request_parser<http::string_body>;

// The fresh risk token every request of the game carries beside its JSON record.
constexpr const char* kRiskTokenHeader = "X-Risk-Token";

// One client connection: header, then body, each under its own deadline; the complete
// request goes to a worker, the reply comes back to this connection's strand.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::string address, HttpTransport::Impl& owner)
      : m_Stream(std::move(socket)), m_Address(std::move(address)), m_Owner(owner) {}
  ~Session() { m_Owner.Release(m_Address); }

  void Start() { ReadHeader(); }

 private:
  void ReadHeader() {
    m_Parser.emplace();
    m_Parser->header_limit(static_cast<std::uint32_t>(m_Owner.limits.maxHeader));
    m_Parser->body_limit(m_Owner.limits.maxBody);
    m_Stream.expires_after(std::chrono::milliseconds(m_Owner.limits.headerTimeoutMs));
    http::async_read_header(
        m_Stream, m_Buffer, *m_Parser,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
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
    request->path = target.substr(0, target.find('?'));
    request->body = std::move(m_Parser->get().body());
    request->address = m_Address;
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
    for (const auto& [name, value] : response.headers) message->set(name, value);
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
  HttpTransport::Impl& m_Owner;
};

}  // namespace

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

void HttpTransport::Impl::Accept() {
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      beast::error_code peerError;
      const auto peer = socket.remote_endpoint(peerError);
      std::string address = peerError ? std::string() : peer.address().to_string();
      if (!peerError && Admit(address)) {
        socket.set_option(tcp::no_delay(true), peerError);
        std::make_shared<Session>(std::move(socket), std::move(address), *this)->Start();
      }
      // A refused connection is closed as `socket` goes out of scope.
    }
    Accept();
  });
}

bool HttpTransport::Impl::Admit(const std::string& address) {
  std::lock_guard lock(countMutex);
  int& fromAddress = perAddress[address];
  if (open >= limits.maxConnections || fromAddress >= limits.maxConnectionsPerAddress) {
    if (fromAddress == 0) perAddress.erase(address);
    return false;
  }
  ++fromAddress;
  ++open;
  return true;
}

void HttpTransport::Impl::Release(const std::string& address) {
  std::lock_guard lock(countMutex);
  --open;
  if (--perAddress[address] <= 0) perAddress.erase(address);
}

void HttpTransport::Impl::Serve() {
  std::vector<std::thread> extra;
  for (int i = 1; i < limits.ioThreads; ++i) extra.emplace_back([this] { io.run(); });
  io.run();
  for (auto& thread : extra) thread.join();
}

void HttpTransport::Impl::Stop() {
  io.stop();
}

HttpTransport::HttpTransport(TransportLimits limits, Handler handler, ErrorBody errorBody)
    : m_Impl(std::make_unique<Impl>(limits, std::move(handler), std::move(errorBody))) {}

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

}  // namespace redslice::backend
