/*
 * Runs the ad overlay's rules on their own, with no window and no desktop layer. Each test builds
 * its own overlay for a 1080 by 1920 screen, asks it for ads or a banner, and moves countdowns on
 * by hand with Tick, so nothing waits for real time. The outcome is read back from the card on
 * show, the banner's rectangle and the callbacks of the rewarded ads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/AdOverlay.h"

namespace {

using desktop::AdOverlay;

// The rules both builds' views show: the card's texts as the seconds go, completion at the
// end, a close that names its card, and one ad after another.
TEST(AdOverlayRules, TheCardCountsDownAndARewardedAdCompletesOnlyAtItsEnd) {
  AdOverlay overlay(false, 1080, 1920);
  std::vector<std::string> completed;
  overlay.PlayRewarded("shipin-qipao", [&] { completed.push_back("qipao"); });
  struct Step {
    float seconds;
    const char* left;
    float progress;
  };
  // Each step adds to the time already run: the sums are 0, 0.5, 1.5 and 2.9 of 3 seconds. The
  // seconds shown are rounded up, so 2.5 left reads "3" and 0.1 left still reads "1".
  for (const Step& step : std::vector<Step>{
           {0, "3", 0}, {0.5f, "3", 0.5f / 3}, {1.0f, "2", 0.5f}, {1.4f, "1", 2.9f / 3}}) {
    overlay.Tick(step.seconds);
    const auto card = overlay.Card();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->rewarded);
    EXPECT_EQ(card->title, "激励视频");
    EXPECT_EQ(card->secondsLeft, step.left);
    EXPECT_NEAR(card->progress, step.progress, 1e-4);
    EXPECT_EQ(card->warning, "现在关闭将无法获得奖励");
    EXPECT_EQ(card->place, "广告位 shipin-qipao");
    EXPECT_TRUE(completed.empty());
  }
  overlay.Tick(0.1f);
  EXPECT_EQ(completed, std::vector<std::string>{"qipao"});
  EXPECT_FALSE(overlay.Card());
  EXPECT_FALSE(overlay.Playing());
}

TEST(AdOverlayRules, ACloseEndsOnlyTheCardItWasPressedOnAndPaysNothing) {
  AdOverlay overlay(false, 1080, 1920);
  std::vector<std::string> completed;
  overlay.PlayRewarded("first", [&] { completed.push_back("first"); });
  overlay.PlayFullScreen();
  overlay.PlayRewarded("third", [&] { completed.push_back("third"); });
  // Kept from before the close, because the card that carries this serial is gone afterwards.
  const uint32_t first = overlay.Card()->serial;
  overlay.Tick(1);
  EXPECT_TRUE(overlay.Close(first));
  // The full-screen card follows; the same press seen again must not close it too.
  const auto second = overlay.Card();
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->rewarded);
  EXPECT_EQ(second->title, "全屏广告");
  EXPECT_EQ(second->warning, "");
  EXPECT_FALSE(overlay.Close(first));
  EXPECT_EQ(overlay.Card()->serial, second->serial);
  overlay.Tick(AdOverlay::kFullScreenSeconds);
  ASSERT_TRUE(overlay.Card());
  EXPECT_EQ(overlay.Card()->place, "广告位 third");
  overlay.Tick(AdOverlay::kRewardedSeconds);
  EXPECT_EQ(completed, std::vector<std::string>{"third"}) << "the closed one paid nothing";
  EXPECT_FALSE(overlay.Close(second->serial));
}

TEST(AdOverlayRules, InstantAdsCompleteAtOnceAndShowNothing) {
  AdOverlay overlay(true, 1080, 1920);
  int completed = 0;
  // With the first constructor argument true, the callback has to run without a single Tick.
  overlay.PlayRewarded("shipin-qipao", [&] { ++completed; });
  overlay.PlayFullScreen();
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(overlay.Card());
  EXPECT_FALSE(overlay.Playing());
}

TEST(AdOverlayRules, TheBannerStaysOnTheScreenWhereverItIsAsked) {
  AdOverlay overlay(false, 1080, 1920);
  EXPECT_FALSE(overlay.BannerRect());
  struct Case {
    int top, left;
    SDL_Rect expected;
  };
  // The left edge is held to 1079, the last column, and the top to 0. The width is what remains to
  // the right, 1080 - 300 = 780, but not less than 200: at 1079 one column remains, yet 200 is
  // expected.
  for (const Case& c : std::vector<Case>{{1760, 0, {0, 1760, 1080, 160}},
                                         {-50, 2000, {1079, 0, 200, 160}},
                                         {400, 300, {300, 400, 780, 160}}}) {
    overlay.ShowBanner(c.top, c.left);
    const auto r = overlay.BannerRect();
    ASSERT_TRUE(r);
    EXPECT_EQ(std::vector<int>({r->x, r->y, r->w, r->h}),
              std::vector<int>({c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
        << c.top << "," << c.left;
  }
  overlay.HideBanner();
  EXPECT_FALSE(overlay.BannerRect());
}

}  // namespace
