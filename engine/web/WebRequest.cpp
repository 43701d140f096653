#include "engine/web/WebRequest.h"

#include <algorithm>
#include <utility>

#include "engine/log/Log.h"
#include "engine/web/WebTransfer.h"

// The half of WebRequest both transports share: making, configuring and reading a request.
namespace engine::web {

using web_detail::StateOf;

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
  web_detail::Start(*m_Transfer);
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

}  // namespace engine::web
