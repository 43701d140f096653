/*
 * Keeps the ads in a queue whose front is the one on screen, and draws it over the banner. Tick
 * adds time to the front ad alone, so those behind it wait with their full duration. An ad leaves
 * either by running out in Tick, which calls its callback, or through Press, which drops the
 * callback uncalled. Drawing and tap test share CardRect and CloseRect, so the button reacts
 * exactly where it is seen.
 */
#include "native/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace desktop {
namespace {

constexpr SDL_Color kCardColor{255, 248, 236, 255};
constexpr SDL_Color kRed{214, 48, 49, 255};
constexpr SDL_Color kInk{70, 40, 30, 255};
constexpr SDL_Color kGrey{150, 130, 120, 255};
constexpr int kBorder = 6;

void Fill(SDL_Renderer* renderer, SDL_Rect r, SDL_Color c) {
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(renderer, &r);
}

// A filled card with a border of kBorder pixels.
void Card(SDL_Renderer* renderer, SDL_Rect r, SDL_Color fill, SDL_Color border) {
  // The border is what stays visible of this larger rectangle: a card 100 wide keeps 88 for its
  // fill.
  Fill(renderer, r, border);
  Fill(renderer, {r.x + kBorder, r.y + kBorder, r.w - 2 * kBorder, r.h - 2 * kBorder}, fill);
}

}  // namespace

void AdOverlay::Queue(Ad ad) {
  // Here the callback runs before PlayRewarded has returned to its caller.
  if (instant_) {
    if (ad.completed) ad.completed();
    return;
  }
  ads_.push_back(std::move(ad));
}

void AdOverlay::PlayRewarded(std::string position, std::function<void()> completed) {
  Queue(Ad{true, std::move(position), kRewardedSeconds, 0, std::move(completed)});
}

void AdOverlay::PlayFullScreen() {
  Queue(Ad{false, {}, kFullScreenSeconds, 0, {}});
}

void AdOverlay::ShowBanner(int top, int left) {
  // Keeps the corner on the screen: with a width of 1080, a left of 2000 becomes 1079. Both sizes
  // must be at least 1, or the clamp's bounds cross.
  banner_ = SDL_Point{std::clamp(left, 0, width_ - 1), std::clamp(top, 0, height_ - 1)};
}

SDL_Rect AdOverlay::CardRect() const {
  // Leaves at least 40 pixels on each side: a width of 720 gives a card of 640.
  const int cw = std::min(780, width_ - 80), ch = 560;
  return {(width_ - cw) / 2, (height_ - ch) / 2, cw, ch};
}

SDL_Rect AdOverlay::CloseRect() const {
  const SDL_Rect card = CardRect();
  return {card.x + card.w - kCloseSize - 16, card.y + 16, kCloseSize, kCloseSize};
}

bool AdOverlay::Press(int x, int y) {
  if (ads_.empty()) return false;
  const SDL_Rect close = CloseRect();
  const SDL_Point at{x, y};
  if (!SDL_PointInRect(&at, &close)) return false;
  const Ad& ad = ads_.front();
  if (ad.rewarded)
    engine::Log::Info("desktop native: rewarded ad {} closed after {:.1f} of {:.1f} s: no reward",
                      ad.position, ad.elapsed, ad.duration);
  // Ends the life of the ad referred to above, so the log line has to come first.
  ads_.pop_front();
  return true;
}

void AdOverlay::Tick(float seconds) {
  if (ads_.empty()) return;
  Ad& ad = ads_.front();
  ad.elapsed += seconds;
  if (ad.elapsed < ad.duration) return;
  // The callback is moved out and the ad removed before the call, so a callback that queues
  // another ad finds the queue in order and Playing() no longer counts this one.
  std::function<void()> completed = std::move(ad.completed);
  ads_.pop_front();
  if (completed) completed();
}

void AdOverlay::Draw(SDL_Renderer* renderer) {
  if (!renderer) return;
  if (banner_) DrawBanner(renderer, *banner_);
  if (!ads_.empty()) DrawAd(renderer, ads_.front());
}

void AdOverlay::DrawAd(SDL_Renderer* renderer, const Ad& ad) {
  Fill(renderer, {0, 0, width_, height_},
       ad.rewarded ? SDL_Color{0, 0, 0, 170} : SDL_Color{20, 24, 40, 235});
  const SDL_Rect card = CardRect();
  const int cw = card.w, ch = card.h;
  Card(renderer, card, kCardColor, kRed);
  const SDL_Rect close = CloseRect();
  Card(renderer, close, {235, 215, 200, 255}, kGrey);
  text_.DrawCentred(renderer, "关闭", 30, kInk, close.x + close.w / 2, close.y + close.h / 2);
  const int cx = card.x + cw / 2;
  // Rounded up, so 2.6 s left shows 3, and the number does not fall below 1.
  const int secondsLeft = std::max(1, int(std::ceil(ad.duration - ad.elapsed)));
  text_.DrawCentred(renderer, ad.rewarded ? "激励视频" : "全屏广告", 60, kRed, cx, card.y + 80);
  text_.DrawCentred(renderer, std::to_string(secondsLeft), 180, kInk, cx, card.y + 250);
  text_.DrawCentred(renderer, ad.rewarded ? "秒后可领取奖励" : "秒后自动关闭", 44, kInk, cx,
                    card.y + 380);
  if (ad.rewarded)
    text_.DrawCentred(renderer, "现在关闭将无法获得奖励", 30, kGrey, cx, card.y + 440);
  if (!ad.position.empty())
    text_.DrawCentred(renderer, "广告位 " + ad.position, 24, kGrey, cx, card.y + ch - 28);
  const int barW = cw - 120;
  const int done = int(barW * std::clamp(ad.elapsed / ad.duration, 0.0f, 1.0f));
  Fill(renderer, {card.x + 60, card.y + ch - 70, barW, 16}, {235, 215, 200, 255});
  Fill(renderer, {card.x + 60, card.y + ch - 70, done, 16}, kRed);
}

void AdOverlay::DrawBanner(SDL_Renderer* renderer, SDL_Point corner) {
  // Reaches to the right edge but is at least 200 wide, so a corner close to that edge makes it
  // run past the screen.
  const SDL_Rect r{corner.x, corner.y, std::max(200, width_ - corner.x), kBannerHeight};
  Card(renderer, r, {255, 236, 200, 255}, kRed);
  text_.DrawCentred(renderer, "广告 · 横幅", 48, kRed, r.x + r.w / 2, r.y + r.h / 2);
}

}  // namespace desktop
