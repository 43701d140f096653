#include "engine/web/WebRequest.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/log/Log.h"
#include "engine/web/WebTransfer.h"

// The half of WebRequest both transports share: making, configuring and reading a request.
namespace engine::web {

using web_detail::StateOf;

namespace {

WebTap* g_tap = nullptr;
uint64_t g_sent = 0;

void TakeReplay(web_detail::TransferState& t) {
  std::optional<WebReply> reply = g_tap ? g_tap->Due(t.number) : std::nullopt;
  if (!reply) return;
  t.done = true;
  t.failed = reply->failed;
  t.status = reply->status;
  t.body = std::move(reply->body);
  t.error = std::move(reply->error);
}

}  // namespace

WebRequest WebRequest::Get(std::string url) {
  WebRequest request = web_detail::NewRequest();
  StateOf(*request.m_Transfer).url = std::move(url);
  return request;
}

WebRequest WebRequest::Post(std::string url, std::string body) {
  WebRequest request = web_detail::NewRequest();
  web_detail::TransferState& s = StateOf(*request.m_Transfer);
  s.method = Method::Post;
  s.url = std::move(url);
  s.upload = std::move(body);
  return request;
}

WebRequest& WebRequest::SetHeader(std::string_view name, std::string_view value) {
  auto& headers = StateOf(*m_Transfer).headers;
  std::erase_if(headers, [&](const auto& h) { return h.first == name; });
  headers.emplace_back(name, value);
  return *this;
}

WebRequest& WebRequest::SetLimits(const WebSettings& limits) {
  StateOf(*m_Transfer).limits = limits;
  return *this;
}

void WebRequest::Send() {
  web_detail::TransferState& s = StateOf(*m_Transfer);
  if (s.sent) {
    Log::Warning("WebRequest: {} was already sent", s.url);
    return;
  }
  s.sent = true;
  if (g_tap) {
    s.number = ++g_sent;
    g_tap->Sent(s.number, s.method, s.url, s.upload);
    if ((s.replayed = g_tap->ReplacesNetwork())) return;
  }
  web_detail::Start(*m_Transfer);
}

bool WebRequest::IsDone() {
  web_detail::TransferState& t = StateOf(*m_Transfer);
  if (t.sent && !t.done) {
    if (t.replayed)
      TakeReplay(t);
    else
      web_detail::Advance(*m_Transfer);
  }
  if (t.done && !t.seenDone) {
    t.seenDone = true;
    if (g_tap && t.number && !t.replayed)
      g_tap->Ended(t.number, {t.failed, t.status, t.body, t.error});
  }
  return t.done;
}

bool WebRequest::IsSent() const {
  return StateOf(*m_Transfer).sent;
}
bool WebRequest::Failed() const {
  return StateOf(*m_Transfer).failed;
}
long WebRequest::Status() const {
  return StateOf(*m_Transfer).status;
}
const std::string& WebRequest::Body() const {
  return StateOf(*m_Transfer).body;
}
const std::string& WebRequest::Error() const {
  return StateOf(*m_Transfer).error;
}
const std::string& WebRequest::Url() const {
  return StateOf(*m_Transfer).url;
}
WebRequest::Method WebRequest::GetMethod() const {
  return StateOf(*m_Transfer).method;
}

WebSettings& WebRequest::Settings() {
  static WebSettings settings;
  return settings;
}

void WebRequest::SetTap(WebTap* tap) {
  g_tap = tap;
  g_sent = 0;
}

}  // namespace engine::web
