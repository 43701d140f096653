/*
 * Keeps ads in a first-in, first-out queue whose front is the one on screen. Both play calls
 * append through Queue; Tick ages the front and pops it when its time is up, while Close pops it
 * early. Card and the rectangles are computed from that state on each call.
 */
#include "native/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace desktop {

void AdOverlay::Queue(bool rewarded, std::string position, float duration,
                      std::function<void()> completed) {
  if (instant_) {
    if (completed) completed();
    return;
  }
  ads_.push_back(Ad{++served_, rewarded, std::move(position), duration, 0, std::move(completed)});
}

void AdOverlay::PlayRewarded(std::string position, std::function<void()> completed) {
  Queue(true, std::move(position), kRewardedSeconds, std::move(completed));
}

void AdOverlay::PlayFullScreen() {
  Queue(false, {}, kFullScreenSeconds, {});
}

void AdOverlay::ShowBanner(int top, int left) {
  // Only the corner is clamped, which needs a design size of at least 1 by 1.
  banner_ = SDL_Point{std::clamp(left, 0, width_ - 1), std::clamp(top, 0, height_ - 1)};
}

SDL_Rect AdOverlay::CardRect() const {
  // Narrow screens keep 40 pixels free on each side: a width of 600 gives a card 520 wide at x 40.
  const int cw = std::min(780, width_ - 80), ch = 560;
  return {(width_ - cw) / 2, (height_ - ch) / 2, cw, ch};
}

SDL_Rect AdOverlay::CloseRect() const {
  const SDL_Rect card = CardRect();
  return {card.x + card.w - kCloseSize - 16, card.y + 16, kCloseSize, kCloseSize};
}

std::optional<SDL_Rect> AdOverlay::BannerRect() const {
  if (!banner_) return std::nullopt;
  return SDL_Rect{banner_->x, banner_->y, std::max(200, width_ - banner_->x), kBannerHeight};
}

bool AdOverlay::Close(uint32_t serial) {
  // If ad 4 has just run out, a late close for 4 leaves ad 5 playing.
  if (ads_.empty() || ads_.front().serial != serial) return false;
  const Ad& ad = ads_.front();
  if (ad.rewarded)
    engine::Log::Info("desktop native: rewarded ad {} closed after {:.1f} of {:.1f} s: no reward",
                      ad.position, ad.elapsed, ad.duration);
  ads_.pop_front();
  return true;
}

void AdOverlay::Tick(float seconds) {
  if (ads_.empty()) return;
  Ad& ad = ads_.front();
  ad.elapsed += seconds;
  // Extra time is not carried over, so one long frame ends at most one ad.
  if (ad.elapsed < ad.duration) return;
  // Moved out before the pop destroys the ad; the callback may then queue another ad safely.
  std::function<void()> completed = std::move(ad.completed);
  ads_.pop_front();
  if (completed) completed();
}

std::optional<AdCard> AdOverlay::Card() const {
  if (ads_.empty()) return std::nullopt;
  const Ad& ad = ads_.front();
  AdCard card;
  card.serial = ad.serial;
  card.rewarded = ad.rewarded;
  card.title = ad.rewarded ? "激励视频" : "全屏广告";
  card.secondsLeft = std::to_string(std::max(1, int(std::ceil(ad.duration - ad.elapsed))));
  card.hint = ad.rewarded ? "秒后可领取奖励" : "秒后自动关闭";
  if (ad.rewarded) card.warning = "现在关闭将无法获得奖励";
  if (!ad.position.empty()) card.place = "广告位 " + ad.position;
  card.progress = std::clamp(ad.elapsed / ad.duration, 0.0f, 1.0f);
  return card;
}

}  // namespace desktop
