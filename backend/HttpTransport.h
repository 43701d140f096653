#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace redslice::backend {

struct HttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // the target without its query
  std::string query;   // what follows the "?", still encoded
  std::string body;
  std::string address;    // the client's IP address (behind a trusted proxy, the one it names)
  std::string riskToken;  // the "X-Risk-Token" header: a signed token from the device's layer
  std::string cookie;     // the Cookie header, as sent
  // Header names in lower case, in the order they came.
  std::vector<std::pair<std::string, std::string>> headers;

  // The first value of the header `lowerName`; "" when absent.
  std::string Header(std::string_view lowerName) const;
};

struct HttpResponse {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  HttpResponse() = default;
  HttpResponse(int statusIn, std::string contentTypeIn, std::string bodyIn, Headers headersIn = {})
      : status(statusIn),
        contentType(std::move(contentTypeIn)),
        body(std::move(bodyIn)),
        headers(std::move(headersIn)) {}

  int status = 200;
  std::string contentType;
  std::string body;
  Headers headers;  // more fields, in order
};

// What a client may hold or send. Slow clients cost a socket and a small buffer, never a
// worker: reads and writes are event-driven, and only a complete request reaches a worker.
struct TransportLimits {
  std::size_t maxBody = 64 * 1024;  // every body, chunked ones included
  std::size_t maxHeader = 16 * 1024;
  int headerTimeoutMs = 10'000;  // from the first byte (or the end of the last reply) to the
                                 // end of the header: also the keep-alive idle time
  int bodyTimeoutMs = 10'000;
  int writeTimeoutMs = 10'000;
  // Near a cap, the connections that have waited longest (over a second) for a request header
  // are closed first, so a new connection gets a slot; only without one is it refused.
  int maxConnectionsPerAddress = 64;
  int maxConnections = 4096;  // lowered at start when the descriptor limit cannot hold it
  // Reverse proxies whose "X-Forwarded-For" names the client (their connections are not
  // capped per address; every other peer's header is ignored).
  std::vector<std::string> trustedProxies;
  int ioThreads = 2;
  int workers = 64;  // threads that run the handler (each waits for the store's commit)
};

// The HTTP/1.1 server under the backend (Boost.Beast on Boost.Asio). `handler` runs on a
// worker thread; `errorBody(status)` fills the replies the transport makes itself (a body
// over the cap answers 413).
class HttpTransport {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  using ErrorBody = std::function<HttpResponse(int status)>;

  HttpTransport(TransportLimits limits, Handler handler, ErrorBody errorBody);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // Returns the bound port (`port` 0 picks a free one); throws std::runtime_error.
  int Bind(const std::string& host, int port);
  // Serves until Stop().
  void Serve();
  // Safe from any thread, before, during or after Serve().
  void Stop();
  // Connections held now, for the operator's monitoring.
  int OpenConnections() const;

  class Impl;

 private:
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace redslice::backend
