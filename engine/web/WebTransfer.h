#pragma once
// Internal to engine/web: the request as both transports keep it. WebRequest.cpp holds all of
// WebRequest that reads and writes only this (its making, moving and ending too);
// WebRequestCurl.cpp (desktop) and WebRequestBrowser.cpp (web build) each derive the Transfer
// that carries it over their transport.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/WebRequest.h"

namespace engine::web {

struct WebRequest::Transfer {
  virtual ~Transfer() = default;
  // Sends a request that was not sent before.
  virtual void Start() = 0;
  // Moves a request in flight on (the transport's own pass, once per frame at most).
  virtual void Advance() = 0;
  // Reply bytes received so far.
  virtual size_t Received() const = 0;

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

namespace web_detail {
// Defined by the transport: a request with its Transfer.
WebRequest NewRequest();
}  // namespace web_detail

}  // namespace engine::web
