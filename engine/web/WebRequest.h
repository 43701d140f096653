#pragma once
// HTTP GET and POST on libcurl's multi interface, driven from the frame loop: nothing here
// ever blocks a frame. A request is created, configured and sent; it then advances whenever
// anything checks IsDone(), which runs one non-blocking curl pass per frame at most (the
// routines awaiting requests do that check in their pass, so no extra hook is needed).
//
//   engine::Routine Fetch() {
//     auto request = engine::web::WebRequest::Post(url, body);
//     request.SetHeader("Content-Type", "application/json");
//     request.Send();
//     co_await request;                   // resumes in the frame the exchange ended
//     if (!request.Failed() && request.Status() < 400) Use(request.Body());
//   }
//
// TLS peers and host names are always verified; only http and https are spoken; redirects are
// not followed. Every request has a connect and a total time-out and a cap on the reply size,
// so a dead, silent or flooding server ends the exchange with an error instead of a hang.
// Destroying a request that is still in flight cancels it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/Wait.h"

namespace engine::web {

class WebRequest;
namespace web_detail {
WebRequest NewRequest();
}

struct WebSettings {
  long connectTimeoutMs = 10000;          // refused or unanswered connect (DNS included)
  long totalTimeoutMs = 30000;            // whole exchange: a server that accepts but stays silent
  size_t maxBodyBytes = size_t{8} << 20;  // larger replies end with an error
};

class WebTap;

class WebRequest {
 public:
  enum class Method { Get, Post };

  static WebRequest Get(std::string url);
  // The body is sent as given (raw bytes; UTF-8 text for JSON).
  static WebRequest Post(std::string url, std::string body);

  WebRequest(WebRequest&&) noexcept;
  WebRequest& operator=(WebRequest&&) noexcept;
  ~WebRequest();

  // Before Send. A later value for the same name replaces the earlier one.
  WebRequest& SetHeader(std::string_view name, std::string_view value);
  // Time-outs and size cap for this request (defaults: Settings()).
  WebRequest& SetLimits(const WebSettings& limits);
  void Send();

  // True once the exchange has ended, successfully or not. Advances the transfers.
  bool IsDone();
  bool IsSent() const;

  // Results, meaningful once done.
  // The exchange ended without a complete HTTP answer (refused, time-out, TLS, size cap…).
  bool Failed() const;
  // HTTP status of the answer, 0 when there was none.
  long Status() const;
  const std::string& Body() const;
  // Why it failed: the transport error, or the status line ("HTTP/1.1 500 Internal Server
  // Error") for an answer of 400 or above; empty otherwise.
  const std::string& Error() const;
  const std::string& Url() const;
  Method GetMethod() const;
  // Reply bytes received so far (progress).
  size_t BytesReceived() const;

  auto operator co_await() {
    return engine::Wait::Until([this] { return IsDone(); });
  }

  // The limits new requests start with (tests shorten the time-outs).
  static WebSettings& Settings();
  // How many requests are in flight (tests and leak checks).
  static size_t InFlight();
  // Every request of the run passes the tap (null: none); see WebTap.
  static void SetTap(WebTap* tap);

  struct Transfer;

 private:
  friend WebRequest web_detail::NewRequest();  // the transport makes the Transfer
  explicit WebRequest(std::unique_ptr<Transfer> transfer);
  // Owned through a pointer so the address libcurl holds stays put when the request moves.
  std::unique_ptr<Transfer> m_Transfer;
};

// The end of an exchange as the caller sees it.
struct WebReply {
  bool failed = false;
  long status = 0;
  std::string body;
  std::string error;
};

// Where a session recorder sees every exchange, and a replayer stands in for the network.
// Requests are numbered in the order they are sent (from 1).
class WebTap {
 public:
  virtual ~WebTap() = default;
  virtual void Sent(uint64_t number, WebRequest::Method method, const std::string& url,
                    const std::string& body) = 0;
  // Recording: the first frame in which the caller saw the request done.
  virtual void Ended(uint64_t, const WebReply&) {}
  // Replaying: no transfer is made; the request ends when this gives its reply.
  virtual bool ReplacesNetwork() const { return false; }
  virtual std::optional<WebReply> Due(uint64_t) { return std::nullopt; }
};

}  // namespace engine::web
