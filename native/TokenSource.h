#pragma once
// Where the layer's WeChat codes and risk tokens come from, chosen at build time. On the
// desktop they are signed here with the key file shared with the backend
// (TokenSourceKey.cpp). In a browser no key may reach the page, so the page's own server signs
// them (TokenSourceAttestation.cpp: the reference backend's stand-in attestation endpoint,
// standing in for the platform's attestation).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "backend/SignedToken.h"

namespace desktop {

class TokenSource {
 public:
  // The signed text; "" when none could be had (the reason is logged and, in a browser, shown).
  using Done = std::function<void(std::string signedText)>;

  static std::unique_ptr<TokenSource> Make();
  virtual ~TokenSource() = default;

  // Signs `token` (its kind, device, time, nonce and view as the layer filled them; the
  // browser's signer sets time and nonce itself). `done` runs now or in a later frame's Poll,
  // never after the source is gone.
  virtual void Issue(const redslice::tokens::SignedToken& token, Done done) = 0;
  // A signed text at once, for a caller that cannot wait (the header token of every request):
  // the desktop signs `token`; the browser hands out one of the same kind and device that it
  // fetched ahead (its stock refills itself), "" while none is ready.
  virtual std::string IssueNow(const redslice::tokens::SignedToken& token) = 0;
  // Tells the source what IssueNow will be asked for (kind and device), as early as can be, so
  // a browser's stock is ready before the first request.
  virtual void Expect(const redslice::tokens::SignedToken&) {}
  // Advances requests in flight; once per frame.
  virtual void Poll() {}
};

// `bytes` random bytes from the system's entropy, as lower-case hex.
std::string RandomHex(std::size_t bytes);

}  // namespace desktop
