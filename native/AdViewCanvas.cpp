#include <algorithm>

#include "engine/render/DrawList.h"
#include "native/AdView.h"
#include "native/OverlayText.h"

// The desktop's ads: drawn into the game's own picture after its UI, with the text of
// OverlayText; the close button is hit by the window's pointer events.
namespace desktop {
namespace {

constexpr SDL_Color kCardColor{255, 248, 236, 255};
constexpr SDL_Color kRed{214, 48, 49, 255};
constexpr SDL_Color kInk{70, 40, 30, 255};
constexpr SDL_Color kGrey{150, 130, 120, 255};
constexpr SDL_Color kTrack{235, 215, 200, 255};
constexpr int kBorder = 6;

class CanvasView final : public AdView {
 public:
  void Show(const AdOverlay& overlay, SDL_Renderer* renderer) override {
    if (!renderer) return;
    if (std::optional<SDL_Rect> banner = overlay.BannerRect()) DrawBanner(renderer, *banner);
    if (std::optional<AdCard> card = overlay.Card()) DrawCard(renderer, overlay, *card);
  }

  std::optional<uint32_t> ClosedAt(const AdOverlay& overlay, SDL_Point at) const override {
    const std::optional<AdCard> card = overlay.Card();
    const SDL_Rect close = overlay.CloseRect();
    if (!card || !SDL_PointInRect(&at, &close)) return std::nullopt;
    return card->serial;
  }

 private:
  // Through the engine's draw list, not SDL_RenderFillRect: on the game's own raster that is a
  // vector fill with alpha, where SDL's software renderer blends the full-screen dim one pixel
  // at a time (several milliseconds a frame at full size, for as long as an ad is up).
  void Fill(SDL_Renderer* renderer, SDL_Rect r, SDL_Color c) {
    const float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.w), y1 = float(r.y + r.h);
    auto corner = [&c](float x, float y) { return engine::Vertex{x, y, c.r, c.g, c.b, c.a}; };
    fills_.BeginItem(0, 0, nullptr);
    fills_.AddQuad(corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1));
    // Drawn at once, so that the fills and the text SDL draws keep their order.
    fills_.Flush(renderer, stats_);
  }

  // A filled card with a border of kBorder pixels.
  void Card(SDL_Renderer* renderer, SDL_Rect r, SDL_Color fill, SDL_Color border) {
    Fill(renderer, r, border);
    Fill(renderer, {r.x + kBorder, r.y + kBorder, r.w - 2 * kBorder, r.h - 2 * kBorder}, fill);
  }

  void DrawCard(SDL_Renderer* renderer, const AdOverlay& overlay, const AdCard& ad) {
    Fill(renderer, {0, 0, overlay.DesignWidth(), overlay.DesignHeight()},
         ad.rewarded ? SDL_Color{0, 0, 0, 170} : SDL_Color{20, 24, 40, 235});
    const SDL_Rect card = overlay.CardRect();
    Card(renderer, card, kCardColor, kRed);
    const SDL_Rect close = overlay.CloseRect();
    Card(renderer, close, kTrack, kGrey);
    text_.DrawCentred(renderer, AdOverlay::kCloseLabel, 30, kInk, close.x + close.w / 2,
                      close.y + close.h / 2);
    const int cx = card.x + card.w / 2;
    text_.DrawCentred(renderer, ad.title, 60, kRed, cx, card.y + 80);
    text_.DrawCentred(renderer, ad.secondsLeft, 180, kInk, cx, card.y + 250);
    text_.DrawCentred(renderer, ad.hint, 44, kInk, cx, card.y + 380);
    if (!ad.warning.empty()) text_.DrawCentred(renderer, ad.warning, 30, kGrey, cx, card.y + 440);
    if (!ad.place.empty())
      text_.DrawCentred(renderer, ad.place, 24, kGrey, cx, card.y + card.h - 28);
    const int barW = card.w - 120;
    Fill(renderer, {card.x + 60, card.y + card.h - 70, barW, 16}, kTrack);
    Fill(renderer, {card.x + 60, card.y + card.h - 70, int(float(barW) * ad.progress), 16}, kRed);
  }

  void DrawBanner(SDL_Renderer* renderer, SDL_Rect r) {
    Card(renderer, r, {255, 236, 200, 255}, kRed);
    text_.DrawCentred(renderer, AdOverlay::kBannerLabel, 48, kRed, r.x + r.w / 2, r.y + r.h / 2);
  }

  OverlayText text_;
  engine::DrawList fills_;
  engine::RenderStats stats_;  // the overlay's own: the frame's count the world and the UI
};

}  // namespace

std::unique_ptr<AdView> AdView::Make() {
  return std::make_unique<CanvasView>();
}

}  // namespace desktop
