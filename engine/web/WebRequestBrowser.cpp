#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/web/WebTransfer.h"

// The browser side of WebRequest: emscripten Fetch (an XMLHttpRequest under it), with the
// desktop's limits. The total time-out is the request's own; the connect time-out and the
// reply-size cap are watched here, since a page sees neither the connection nor a stream.
namespace engine::web {

struct WebRequest::Transfer : web_detail::TransferState {
  emscripten_fetch_t* fetch = nullptr;
  std::chrono::steady_clock::time_point started;

  ~Transfer();
  void Start();
  void Watch();
  void Close();
  void Fail(std::string why);
  void Succeed(emscripten_fetch_t* f);
};

namespace {

size_t& Count() {
  static size_t count = 0;
  return count;
}

WebRequest::Transfer* Of(emscripten_fetch_t* f) {
  return static_cast<WebRequest::Transfer*>(f->userData);
}

void OnSuccess(emscripten_fetch_t* f) {
  Of(f)->Succeed(f);
}

void OnError(emscripten_fetch_t* f) {
  WebRequest::Transfer& t = *Of(f);
  // An answer with an error status still counts as an answer, as on the desktop.
  if (f->status >= 400) {
    t.Succeed(f);
    return;
  }
  t.Fail(f->status == 0 ? "no answer from " + t.url + " (refused, offline or timed out)"
                        : "HTTP " + std::to_string(f->status));
}

void OnProgress(emscripten_fetch_t* f) {
  WebRequest::Transfer& t = *Of(f);
  const uint64_t announced = f->totalBytes, received = f->dataOffset + f->numBytes;
  if (std::max(announced, received) > t.limits.maxBodyBytes)
    t.Fail("reply larger than " + std::to_string(t.limits.maxBodyBytes) + " bytes");
}

}  // namespace

WebRequest::Transfer::~Transfer() {
  Close();
}

void WebRequest::Transfer::Close() {
  if (!fetch) return;
  emscripten_fetch_t* f = std::exchange(fetch, nullptr);
  --Count();
  emscripten_fetch_close(f);  // cancels one still in flight
}

void WebRequest::Transfer::Fail(std::string why) {
  if (done) return;
  done = failed = true;
  error = std::move(why);
  Close();
}

void WebRequest::Transfer::Succeed(emscripten_fetch_t* f) {
  if (done) return;
  done = true;
  status = f->status;
  body.assign(f->data, size_t(f->numBytes));
  if (body.size() > limits.maxBodyBytes) {
    body.clear();
    status = 0;
    failed = true;
    error = "reply larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
  } else if (status >= 400) {
    error = "HTTP/1.1 " + std::to_string(status) + (f->statusText[0] ? " " : "") + f->statusText;
  }
  Close();
}

void WebRequest::Transfer::Start() {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, method == Method::Post ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = unsigned(std::max(1L, limits.totalTimeoutMs));
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  attr.onprogress = OnProgress;
  attr.userData = this;
  std::vector<const char*> list;
  for (const auto& [name, value] : headers) {
    list.push_back(name.c_str());
    list.push_back(value.c_str());
  }
  list.push_back(nullptr);
  attr.requestHeaders = list.data();
  if (method == Method::Post) {
    attr.requestData = upload.data();
    attr.requestDataSize = upload.size();
  }
  started = std::chrono::steady_clock::now();
  ++Count();
  fetch = emscripten_fetch(&attr, url.c_str());
  if (!fetch) {
    --Count();
    Fail("the browser refused the request to " + url);
  }
}

// No headers within the connect time-out: the server never answered (the browser's own
// connect wait can be minutes).
void WebRequest::Transfer::Watch() {
  if (done || !fetch || fetch->readyState >= 2) return;
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  if (waited.count() > limits.connectTimeoutMs)
    Fail("no answer from " + url + " within " + std::to_string(limits.connectTimeoutMs) + " ms");
}

WebRequest web_detail::NewRequest() {
  return WebRequest(std::make_unique<WebRequest::Transfer>());
}
web_detail::TransferState& web_detail::StateOf(WebRequest::Transfer& transfer) {
  return transfer;
}

WebRequest::WebRequest(std::unique_ptr<Transfer> transfer) : m_Transfer(std::move(transfer)) {}
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::~WebRequest() = default;

void web_detail::Start(WebRequest::Transfer& t) {
  if (!t.url.starts_with("http://") && !t.url.starts_with("https://")) {
    t.Fail("only http and https are spoken: " + t.url);
    return;
  }
  t.Start();
}

void web_detail::Advance(WebRequest::Transfer& transfer) {
  transfer.Watch();
}

size_t WebRequest::BytesReceived() const {
  const Transfer& t = *m_Transfer;
  return t.fetch ? size_t(t.fetch->dataOffset + t.fetch->numBytes) : t.body.size();
}

size_t WebRequest::InFlight() {
  return Count();
}

}  // namespace engine::web
