#include <cstdlib>

#include "engine/log/Log.h"
#include "native/DesktopNativeLayer.h"
#include "native/TokenSource.h"

namespace desktop {
namespace {

namespace tokens = redslice::tokens;

std::string LoadKey() {
  std::string path = DesktopNativeLayer::KeyFile();
  // The setting the test backend launcher fills for the process it runs in.
  if (const char* fromEnvironment = std::getenv(DesktopNativeLayer::kKeyFileVariable);
      path.empty() && fromEnvironment) {
    path = fromEnvironment;
  }
  if (path.empty()) {
    engine::Log::Warning(
        "desktop native: no key file set, the backend will refuse every code "
        "and token");
    return {};
  }
  std::string error;
  auto key = tokens::ReadKeyFile(path, error);
  if (!key) {
    engine::Log::Error("desktop native: {}; the backend will refuse every code and token", error);
    return {};
  }
  return *key;
}

class KeySource final : public TokenSource {
 public:
  KeySource() : key_(LoadKey()) {}
  void Issue(const tokens::SignedToken& token, Done done) override { done(IssueNow(token)); }
  std::string IssueNow(const tokens::SignedToken& token) override {
    return tokens::Sign(token, key_);
  }

 private:
  std::string key_;
};

}  // namespace

std::unique_ptr<TokenSource> TokenSource::Make() {
  return std::make_unique<KeySource>();
}

std::string RandomHex(std::size_t bytes) {
  return tokens::RandomHex(bytes);
}

}  // namespace desktop
