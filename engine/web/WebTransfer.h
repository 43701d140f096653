#pragma once
// Internal to engine/web: what both transports keep of a request. WebRequest.cpp holds the
// half of WebRequest that reads and writes only this; WebRequestCurl.cpp (desktop) and
// WebRequestBrowser.cpp (web build) each define the Transfer that carries it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/WebRequest.h"

namespace engine::web::web_detail {

struct TransferState {
  WebRequest::Method method = WebRequest::Method::Get;
  std::string url;
  std::string upload;
  std::vector<std::pair<std::string, std::string>> headers;
  WebSettings limits = WebRequest::Settings();

  std::string body;
  std::string error;
  long status = 0;
  bool sent = false;
  bool done = false;
  bool failed = false;
  uint64_t number = 0;  // in the tap's count; 0 when no tap saw it sent
  bool replayed = false;
  bool seenDone = false;  // the caller has been told it is done
};

// Defined by the transport.
WebRequest NewRequest();
TransferState& StateOf(WebRequest::Transfer& transfer);
// Sends a request that was not sent before.
void Start(WebRequest::Transfer& transfer);
// Moves a request in flight on (the transport's own pass, once per frame at most).
void Advance(WebRequest::Transfer& transfer);

}  // namespace engine::web::web_detail
