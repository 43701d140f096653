#include "WebFront.h"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <utility>

#include "Clock.h"
#include "SignedToken.h"

namespace redslice::backend {
namespace {

namespace fs = std::filesystem;
namespace tokens = redslice::tokens;

constexpr std::size_t kDeviceHex = 32;
constexpr std::size_t kNonceBytes = 16;
constexpr std::size_t kMaxUnit = 64;

struct Mime {
  std::string_view suffix, type;
};
constexpr std::array<Mime, 10> kMimeTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "application/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".json", "application/json; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
}};

std::string_view MimeOf(const fs::path& file) {
  const std::string suffix = file.extension().string();
  for (const Mime& m : kMimeTypes)
    if (m.suffix == suffix) return m.type;
  return "application/octet-stream";
}

HttpResponse Plain(int status, std::string text) {
  return {status, "text/plain; charset=utf-8", std::move(text) + "\n", {}};
}

HttpResponse JsonReply(int status, const nlohmann::json& body) {
  return {status, "application/json; charset=utf-8", body.dump(), {{"Cache-Control", "no-store"}}};
}

// Only plain names: letters, digits, '.', '-', '_' and '/', no segment starting with a dot
// (so no "..", no hidden files), never a way out of the root.
bool SafePath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  char previous = '/';
  for (char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_' || c == '/';
    if (!plain || (previous == '/' && c == '.')) return false;
    previous = c;
  }
  return true;
}

std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

bool AcceptsGzip(const HttpRequest& request) {
  return request.Header("accept-encoding").find("gzip") != std::string::npos;
}

// The page's own origin as the browser names it: what a same-origin request carries.
bool SameOrigin(const HttpRequest& request) {
  const std::string origin = request.Header("origin");
  const std::string host = request.Header("host");
  return !host.empty() && (origin == "http://" + host || origin == "https://" + host);
}

bool Hex(std::string_view text, std::size_t length) {
  return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

WebFront::WebFront(std::string root, std::string key, Clock now)
    : m_Root(std::move(root)),
      m_Key(std::move(key)),
      m_Now(std::move(now)),
      m_Attests(kAttestsPerAddressPerMinute, 60'000) {}

std::optional<HttpResponse> WebFront::Handle(const HttpRequest& request) {
  if (request.path == kAttestPath) {
    if (m_Key.empty()) return std::nullopt;  // off: a plain 404, as for any unknown path
    // Every request counts, refused ones too, so a flood of bad ones is held back as well.
    if (!m_Attests.Take(request.address, m_Now()))
      return JsonReply(429, {{"error", "too many attestation requests from this address"}});
    if (request.method != "POST") return Plain(405, "POST only");
    return Attest(request);
  }
  if (m_Root.empty() || request.method != "GET") return std::nullopt;
  return File(request);
}

HttpResponse WebFront::File(const HttpRequest& request) const {
  const std::string path = request.path == "/" ? "/redslice.html" : request.path;
  if (!SafePath(path)) return Plain(404, "not found");
  const fs::path file = fs::path(m_Root) / path.substr(1);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return Plain(404, "not found");
  HttpResponse reply{200, std::string(MimeOf(file)), {}, {{"Cache-Control", "no-cache"}}};
  // The build compresses its big files once; they are sent as they lie.
  const fs::path packed = file.string() + ".gz";
  const bool usePacked = AcceptsGzip(request) && fs::is_regular_file(packed, ec) &&
                         fs::last_write_time(packed, ec) >= fs::last_write_time(file, ec);
  std::optional<std::string> body = ReadFile(usePacked ? packed : file);
  if (!body) return Plain(500, "cannot read the file");
  reply.body = std::move(*body);
  reply.headers.emplace_back("Vary", "Accept-Encoding");
  if (usePacked) reply.headers.emplace_back("Content-Encoding", "gzip");
  return reply;
}

// A stand-in for the platform's attestation: it vouches for nothing but that the request came
// from this server's own page, so whoever can reach the server gets codes and tokens for any
// device it names. That is why it is off unless asked for.
HttpResponse WebFront::Attest(const HttpRequest& request) const {
  if (!SameOrigin(request)) return JsonReply(403, {{"error", "only this server's own page"}});
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object()) return JsonReply(400, {{"error", "a JSON object is expected"}});
  const std::string kind = body.value("kind", "");
  const std::string device = body.value("device", "");
  if ((kind != "wechat" && kind != "risk") || !Hex(device, kDeviceHex))
    return JsonReply(400,
                     {{"error", "kind (wechat or risk) and device (32 hex digits) are needed"}});
  tokens::SignedToken token;
  token.kind = kind == "wechat" ? tokens::TokenKind::WeChatCode : tokens::TokenKind::Risk;
  token.device = device;
  token.issuedAt = SystemNowMs();
  token.nonce = tokens::RandomHex(kNonceBytes);
  if (const auto view = body.find("adView");
      token.kind == tokens::TokenKind::Risk && view != body.end()) {
    const auto unit = view->is_object() ? view->find("unit") : view->end();
    const auto id = view->is_object() ? view->find("view") : view->end();
    if (unit == view->end() || id == view->end() || !unit->is_string() || !id->is_string())
      return JsonReply(400, {{"error", "adView needs unit and view"}});
    tokens::AdView seen{unit->get<std::string>(), id->get<std::string>()};
    if (seen.unit.empty() || seen.unit.size() > kMaxUnit || !Hex(seen.view, kNonceBytes * 2))
      return JsonReply(400, {{"error", "adView: unit (1-64 characters) and view (32 hex digits)"}});
    token.view = std::move(seen);
  }
  return JsonReply(200, {{"token", tokens::Sign(token, m_Key)}});
}

}  // namespace redslice::backend
