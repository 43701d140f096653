/*
 * A request wraps a Transfer made by the transport; the factories and setters fill it in, and Send
 * hands it over. From then on IsDone is what moves it forward, through the transport's Advance or,
 * when a tap replaces the network, by asking the tap for a reply. The accessors read the same
 * Transfer, so a moved-from request must not be used. The tap and the send counter are shared by
 * all requests.
 */
#include "engine/web/WebRequest.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/log/Log.h"
#include "engine/web/WebTransfer.h"

// All of WebRequest but the transport: making, configuring, sending, reading and ending a
// request, whichever transport carries it.
namespace engine::web {

namespace {

// Not owned: the tap must stay alive until SetTap replaces or clears it.
WebTap* g_tap = nullptr;
uint64_t g_sent = 0;

void TakeReplay(WebRequest::Transfer& t) {
  std::optional<WebReply> reply = g_tap ? g_tap->Due(t.number) : std::nullopt;
  // No reply yet leaves the request pending; the next IsDone asks again.
  if (!reply) return;
  t.done = true;
  t.failed = reply->failed;
  t.status = reply->status;
  t.body = std::move(reply->body);
  t.error = std::move(reply->error);
}

}  // namespace

WebRequest::WebRequest(std::unique_ptr<Transfer> transfer) : m_Transfer(std::move(transfer)) {}
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::~WebRequest() = default;

WebRequest WebRequest::Get(std::string url) {
  WebRequest request = web_detail::NewRequest();
  request.m_Transfer->url = std::move(url);
  return request;
}

WebRequest WebRequest::Post(std::string url, std::string body) {
  WebRequest request = web_detail::NewRequest();
  WebRequest::Transfer& s = *request.m_Transfer;
  s.method = Method::Post;
  s.url = std::move(url);
  s.upload = std::move(body);
  return request;
}

WebRequest& WebRequest::SetHeader(std::string_view name, std::string_view value) {
  auto& headers = m_Transfer->headers;
  std::erase_if(headers, [&](const auto& h) { return h.first == name; });
  headers.emplace_back(name, value);
  return *this;
}

WebRequest& WebRequest::SetLimits(const WebSettings& limits) {
  m_Transfer->limits = limits;
  return *this;
}

void WebRequest::Send() {
  WebRequest::Transfer& s = *m_Transfer;
  if (s.sent) {
    Log::Warning("WebRequest: {} was already sent", s.url);
    return;
  }
  // Set before the transfer starts, so a second Send is refused even if the start fails at once.
  s.sent = true;
  if (g_tap) {
    // Numbers are given only while a tap is set; 0 marks a request no tap saw leave, and IsDone
    // reports no end for it.
    s.number = ++g_sent;
    g_tap->Sent(s.number, s.method, s.url, s.upload);
    if ((s.replayed = g_tap->ReplacesNetwork())) return;
  }
  m_Transfer->Start();
}

bool WebRequest::IsDone() {
  WebRequest::Transfer& t = *m_Transfer;
  if (t.sent && !t.done) {
    if (t.replayed)
      TakeReplay(t);
    else
      m_Transfer->Advance();
  }
  if (t.done && !t.seenDone) {
    // Later calls on a finished request skip this block, so the tap hears of each end once.
    t.seenDone = true;
    if (g_tap && t.number && !t.replayed)
      g_tap->Ended(t.number, {t.failed, t.status, t.body, t.error});
  }
  return t.done;
}

bool WebRequest::IsSent() const {
  return m_Transfer->sent;
}
bool WebRequest::Failed() const {
  return m_Transfer->failed;
}
long WebRequest::Status() const {
  return m_Transfer->status;
}
const std::string& WebRequest::Body() const {
  return m_Transfer->body;
}
const std::string& WebRequest::Error() const {
  return m_Transfer->error;
}
const std::string& WebRequest::Url() const {
  return m_Transfer->url;
}
WebRequest::Method WebRequest::GetMethod() const {
  return m_Transfer->method;
}

size_t WebRequest::BytesReceived() const {
  return m_Transfer->Received();
}

WebSettings& WebRequest::Settings() {
  static WebSettings settings;
  return settings;
}

void WebRequest::SetTap(WebTap* tap) {
  g_tap = tap;
  // Counting restarts with each tap, so its first request is number 1 again.
  g_sent = 0;
}

}  // namespace engine::web
