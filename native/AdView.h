#pragma once
// Where the ad overlay's cards and banner are shown, chosen at build time: drawn into the
// game's picture on the desktop (AdViewCanvas.cpp), an HTML overlay above the canvas in a
// browser (AdViewPage.cpp). A view only shows AdOverlay's state and reports presses of the
// close button; the countdown, the answers and the order of ads stay in AdOverlay.
#include <cstdint>
#include <memory>
#include <optional>

#include <SDL.h>

#include "native/AdOverlay.h"

namespace desktop {

class AdView {
 public:
  static std::unique_ptr<AdView> Make();
  virtual ~AdView() = default;

  // Shows the overlay as it is this frame, over the game's UI (`renderer` may be null).
  virtual void Show(const AdOverlay& overlay, SDL_Renderer* renderer) = 0;
  // A pointer let go at `at` (design pixels) while an ad plays, as the game's window reported
  // it: the card whose close button that pressed, if any.
  virtual std::optional<uint32_t> ClosedAt(const AdOverlay& overlay, SDL_Point at) const = 0;
  // The card whose close button was pressed outside the game's window events (the page's own
  // element) since the last call, if any.
  virtual std::optional<uint32_t> TakeClosed() { return std::nullopt; }
};

}  // namespace desktop
