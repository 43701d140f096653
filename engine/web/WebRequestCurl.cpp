/*
 * Carries requests over libcurl, all sharing one multi handle. Start sets up an easy handle and
 * registers it; Advance on any request runs a pass for every registered one, during which curl's
 * callbacks collect the body and status line. When curl reports a transfer over, the pass
 * unregisters it and then has it record its outcome. Both curl and the list hold raw pointers to
 * the transfer, so it must keep its address while in flight and unregister before it dies.
 */
#include <curl/curl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/time/Time.h"
#include "engine/web/WebTransfer.h"

namespace engine::web {

namespace {

struct CurlTransfer final : WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string statusLine;
  bool overCap = false;

  ~CurlTransfer() override;
  void Start() override;
  void Advance() override;
  size_t Received() const override { return body.size(); }
  void Configure();
  void Finish(CURLcode result);
};

// The one multi handle. Requests register while in flight; the handle outlives them or, at
// process exit, tells them it is gone so their destructors do not touch it.
class Multi {
 public:
  static Multi& Get() {
    static Multi multi;
    return multi;
  }
  static bool Gone() { return gone; }

  void Add(CurlTransfer& t) {
    inFlight.push_back(&t);
    curl_multi_add_handle(handle, t.easy);
  }
  void Remove(CurlTransfer& t) {
    curl_multi_remove_handle(handle, t.easy);
    std::erase(inFlight, &t);
  }
  size_t Count() const { return inFlight.size(); }

  // One non-blocking pass per frame: whoever checks first in a frame drives every transfer.
  void Poll() {
    // If two requests are checked in frame 7, the second returns here. An empty list returns
    // without noting the frame, so a request sent later in that frame can still get its pass.
    if (inFlight.empty() || polledFrame == Time::FrameCount()) return;
    polledFrame = Time::FrameCount();
    int running = 0;
    curl_multi_perform(handle, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(handle, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CurlTransfer* t = nullptr;
      // Gets back the transfer that Configure stored as CURLOPT_PRIVATE.
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      CURLcode result = msg->data.result;
      Remove(*t);  // msg is invalid after this
      t->Finish(result);
    }
  }

 private:
  Multi() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    handle = curl_multi_init();
  }
  ~Multi() {
    // Only detaches the easy handles; each transfer still owns its own and frees it in its
    // destructor.
    for (CurlTransfer* t : inFlight) curl_multi_remove_handle(handle, t->easy);
    curl_multi_cleanup(handle);
    gone = true;
  }

  CURLM* handle = nullptr;
  std::vector<CurlTransfer*> inFlight;
  int64_t polledFrame = -1;
  // A static outside the instance, so it can still be read after the instance is destroyed.
  static inline bool gone = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<CurlTransfer*>(user);
  size_t n = size * count;
  // Checked before appending, so the body never exceeds the cap. With a cap of 100 and 90 bytes
  // held, a chunk of 10 fits and one of 11 ends the transfer.
  if (t.body.size() + n > t.limits.maxBodyBytes) {
    t.overCap = true;
    return 0;  // ends the transfer with a write error
  }
  t.body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<CurlTransfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {  // the last status line wins (after "100 Continue")
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    t.statusLine = line;
  }
  return n;
}

CurlTransfer::~CurlTransfer() {
  // Only a started, unfinished transfer is still registered: Poll removes one before Finish marks
  // it done, and a replayed one was never added. Removal has to come before the easy handle is
  // freed.
  if (sent && !done && !replayed && !Multi::Gone()) Multi::Get().Remove(*this);
  if (easy) curl_easy_cleanup(easy);
  curl_slist_free_all(headerList);
}

void CurlTransfer::Configure() {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  // Stops a reply whose announced length is over the cap; OnBody catches those that announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  if (method == WebRequest::Method::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so upload must stay unchanged until the exchange
    // ends. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, upload.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload.size()));
    headerList = curl_slist_append(headerList, "Expect:");  // no 100-continue round trip
  }
  for (const auto& [name, value] : headers)
    headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
}

void CurlTransfer::Finish(CURLcode result) {
  done = true;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  if (result == CURLE_OK) {
    // An error status is still a complete answer: a 404 fills error but leaves failed false.
    if (status >= 400) error = statusLine.empty() ? "HTTP " + std::to_string(status) : statusLine;
    return;
  }
  failed = true;
  // overCap is needed because curl reports OnBody's refusal only as a general write error.
  if (overCap || result == CURLE_FILESIZE_EXCEEDED) {
    error = "reply larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
  } else {
    error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
  }
}

void CurlTransfer::Start() {
  easy = curl_easy_init();
  if (!easy) {
    // Ends the request without registering it, so the destructor has nothing to remove.
    done = failed = true;
    error = "out of memory for a transfer";
    return;
  }
  Configure();
  Multi::Get().Add(*this);
}

void CurlTransfer::Advance() {
  Multi::Get().Poll();
}

}  // namespace

WebRequest web_detail::NewRequest() {
  return WebRequest(std::make_unique<CurlTransfer>());
}

size_t WebRequest::InFlight() {
  // After the multi handle is destroyed at exit, Get would return a dead object.
  return Multi::Gone() ? 0 : Multi::Get().Count();
}

}  // namespace engine::web
