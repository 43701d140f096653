#pragma once
// The game's only HTTP client: each call starts its own routine on the loop object, runs one
// exchange through engine/web and reports through a callback in the frame it ended. Several
// exchanges may be in flight; their callbacks run in the order they finish, one each.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/web/Picture.h"
#include "engine/web/WebRequest.h"

class HttpUtils {
 public:
  template <class T>
  using HttpHandle = std::function<void(T request)>;
  using RequestHandle = HttpHandle<engine::web::WebRequest&>;
  using ErrorHandle = HttpHandle<const std::string&>;
  using PictureHandle = HttpHandle<engine::web::Picture>;
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // GET `path`; `completed` runs once done whatever the outcome (it reads the reply itself),
  // `progressAction` every frame before that. Either may be empty.
  static void Get(const std::string& path, RequestHandle completed,
                  RequestHandle progressAction = {});
  // POST `json` (UTF-8, raw) to the full URL `host` with "Content-Type: application/json" and
  // `headers`. `completed` on success, `onError(error text)` on a transport failure or a
  // status of 400 or above.
  static void Post(const std::string& host, const std::string& json, RequestHandle completed,
                   ErrorHandle onError, Headers headers = {});
  // Downloads and decodes a picture from the full URL `host`; errors as for Post (a reply that
  // is no picture is one too).
  static void GetTexture(const std::string& host, PictureHandle completed, ErrorHandle onError);

  // True (and logged) when the request failed in transport or with a status of 400 or above.
  static bool Internal_CheckError(const engine::web::WebRequest& request);
  static void Internal_OnError(const std::string& error);

  // Reply text cut to a length a log line can carry.
  static std::string ForLog(std::string_view text);

 private:
  static engine::Routine Async_Get(std::string path, RequestHandle completed,
                                   RequestHandle progressAction);
  static engine::Routine Async_Post(std::string host, std::string json, RequestHandle completed,
                                    ErrorHandle onError, Headers headers);
  static engine::Routine Async_GetTexture(std::string host, PictureHandle completed,
                                          ErrorHandle onError);
};
