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

namespace {

struct FetchTransfer final : WebRequest::Transfer {
  emscripten_fetch_t* fetch = nullptr;
  std::chrono::steady_clock::time_point started;

  ~FetchTransfer() override;
  void Start() override;
  void Advance() override;
  size_t Received() const override;
  void Close();
  void Fail(std::string why);
  void Succeed(emscripten_fetch_t* f);
};

size_t& Count() {
  static size_t count = 0;
  return count;
}

FetchTransfer* Of(emscripten_fetch_t* f) {
  return static_cast<FetchTransfer*>(f->userData);
}

void OnSuccess(emscripten_fetch_t* f) {
  Of(f)->Succeed(f);
}

void OnError(emscripten_fetch_t* f) {
  FetchTransfer& t = *Of(f);
  // An answer with an error status still counts as an answer, as on the desktop.
  if (f->status >= 400) {
    t.Succeed(f);
    return;
  }
  t.Fail(f->status == 0 ? "no answer from " + t.url + " (refused, offline or timed out)"
                        : "HTTP " + std::to_string(f->status));
}

void OnProgress(emscripten_fetch_t* f) {
  FetchTransfer& t = *Of(f);
  const uint64_t announced = f->totalBytes, received = f->dataOffset + f->numBytes;
  if (std::max(announced, received) > t.limits.maxBodyBytes)
    t.Fail("reply larger than " + std::to_string(t.limits.maxBodyBytes) + " bytes");
}

FetchTransfer::~FetchTransfer() {
  Close();
}

void FetchTransfer::Close() {
  if (!fetch) return;
  emscripten_fetch_t* f = std::exchange(fetch, nullptr);
  --Count();
  emscripten_fetch_close(f);  // cancels one still in flight
}

void FetchTransfer::Fail(std::string why) {
  if (done) return;
  done = failed = true;
  error = std::move(why);
  Close();
}

void FetchTransfer::Succeed(emscripten_fetch_t* f) {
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

void FetchTransfer::Start() {
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    Fail("only http and https are spoken: " + url);
    return;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, method == WebRequest::Method::Post ? "POST" : "GET");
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
  if (method == WebRequest::Method::Post) {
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
void FetchTransfer::Advance() {
  if (done || !fetch || fetch->readyState >= 2) return;
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  if (waited.count() > limits.connectTimeoutMs)
    Fail("no answer from " + url + " within " + std::to_string(limits.connectTimeoutMs) + " ms");
}

size_t FetchTransfer::Received() const {
  return fetch ? size_t(fetch->dataOffset + fetch->numBytes) : body.size();
}

}  // namespace

WebRequest web_detail::NewRequest() {
  return WebRequest(std::make_unique<FetchTransfer>());
}

size_t WebRequest::InFlight() {
  return Count();
}

}  // namespace engine::web
