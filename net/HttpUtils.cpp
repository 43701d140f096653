#include "net/HttpUtils.h"

#include <utility>

#include "core/LoopManager.h"
#include "engine/log/Log.h"
#include "engine/web/Address.h"
#include "engine/web/Picture.h"

using engine::web::WebRequest;

void HttpUtils::Get(const std::string& path, RequestHandle completed,
                    RequestHandle progressAction) {
  LoopManager::Instance().StartRoutine(
      Async_Get(path, std::move(completed), std::move(progressAction)));
}

void HttpUtils::Post(const std::string& host, const std::string& json, RequestHandle completed,
                     ErrorHandle onError, Headers headers) {
  LoopManager::Instance().StartRoutine(
      Async_Post(host, json, std::move(completed), std::move(onError), std::move(headers)));
}

void HttpUtils::GetTexture(const std::string& host, PictureHandle completed, ErrorHandle onError) {
  LoopManager::Instance().StartRoutine(
      Async_GetTexture(host, std::move(completed), std::move(onError)));
}

// An exchange that got its reply can still be an error: status 404 is logged and gives true, while
// 302 gives false.
bool HttpUtils::Internal_CheckError(const WebRequest& request) {
  if (!request.Failed() && request.Status() < 400) return false;
  Internal_OnError(request.Error());
  return true;
}

void HttpUtils::Internal_OnError(const std::string& error) {
  engine::Log::Error("HttpUtils Error:{}", error);
}

std::string HttpUtils::ForLog(std::string_view text) {
  constexpr size_t kMax = 4096;
  if (text.size() <= kMax) return std::string(text);
  // A text of 5000 bytes becomes its first 4096 bytes followed by the full size, 5000, so the log
  // shows that it was cut.
  return std::string(text.substr(0, kMax)) + "… (" + std::to_string(text.size()) + " bytes)";
}

engine::Routine HttpUtils::Async_Get(std::string path, RequestHandle completed,
                                     RequestHandle progressAction) {
  WebRequest request = WebRequest::Get(std::move(path));
  request.Send();
  // Polls frame by frame instead of awaiting the request, so that progressAction can run in
  // between.
  while (!request.IsDone()) {
    if (progressAction) progressAction(request);
    co_await engine::Wait::NextFrame();
  }
  if (completed) completed(request);
}

engine::Routine HttpUtils::Async_Post(std::string host, std::string json, RequestHandle completed,
                                      ErrorHandle onError, Headers headers) {
  WebRequest request = WebRequest::Post(std::move(host), std::move(json));
  request.SetHeader("Content-Type", "application/json");
  for (const auto& [name, value] : headers) request.SetHeader(name, value);
  request.Send();
  co_await request;
  if (Internal_CheckError(request)) {
    if (onError) onError(request.Error());
  } else if (completed) {
    completed(request);
  }
}

// Picture addresses come from the backend's replies (the avatar): they follow the rule of every
// other exchange (https, or http to this machine), and the download stops at the largest
// picture that would be decoded.
engine::Routine HttpUtils::Async_GetTexture(std::string host, PictureHandle completed,
                                            ErrorHandle onError) {
  std::string why;
  // Checked before the request is made, so a refused address causes no traffic. It is logged and
  // reported through onError like a failed download.
  if (!engine::web::IsSecureOrLoopback(host, &why)) {
    const std::string error = "picture address refused: " + why;
    Internal_OnError(error);
    if (onError) onError(error);
    co_return;
  }
  WebRequest request = WebRequest::Get(std::move(host));
  // A local copy of the shared settings, so the picture size limit applies to this request alone.
  engine::web::WebSettings limits = WebRequest::Settings();
  limits.maxBodyBytes = engine::web::Picture::kMaxBytes;
  request.SetLimits(limits);
  request.Send();
  co_await request;
  if (Internal_CheckError(request)) {
    if (onError) onError(request.Error());
    co_return;
  }
  std::string error;
  auto picture = engine::web::Picture::Decode(request.Body(), &error);
  if (!picture) {
    Internal_OnError(error);
    if (onError) onError(error);
  } else if (completed) {
    completed(std::move(*picture));
  }
}
