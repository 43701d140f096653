#pragma once
// The game's one entry point for advertisements: ad positions by readable name from the ad
// table, rewarded videos under the daily cap with their attribution reports, full-screen and
// banner ads. A watched video feeds the ad-event reports and calls its screen back, which then
// asks the backend for the reward (ADReward applies the answer).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singletion.h"
#include "data/ADConfig.h"
#include "net/SDKListener.h"
#include "rewards/ads/ADReward.h"

class ADManager : public Singletion<ADManager> {
 public:
  using ADCompletedAction = SDKListener::ADCompletedAction;

  static constexpr int32_t kDailyStimulateLimit = 100;
  // Every this many requested videos the Juliang channel hears "_cust7".
  static constexpr int32_t kWatchADReportEvery = 40;
  static constexpr const char* Tip_DailyLimit = "今日次数已满，请明日观看";

  const ADConfig* GetConfig(const std::function<bool(const ADConfig&)>& match) const;
  // The position of the first row named exactly adName; none when the table lacks it.
  std::optional<std::string> GetADPosition(std::string_view adName) const;
  // Plays a rewarded video; callback runs when it has been watched to the end. False when the
  // daily cap refused it (the tip is shown) or the platform layer could not play it: then
  // callback never runs and nothing is counted. An absent position is passed on as "" and
  // the platform layer decides.
  bool PlayStimulateAD(const std::optional<std::string>& adPosition, ADCompletedAction callback);
  void PlayScreenAD();
  void ShowImageAD(int32_t top, int32_t left);
  void HideImageAD();

  // The platform layer's ad id as the 64-bit number the requests and ad-event records carry;
  // an id that is not a decimal number is logged and taken as 0, so the reward is still asked.
  static int64_t ParseADID(std::string_view adID);

 protected:
  void Init() override;

 private:
  void ADCompleted(std::string adPosition, std::string adPlatform, std::string adID);

  std::vector<ADConfig> m_ADConfig;
  std::unique_ptr<ADReward> m_ADReward;
  ADCompletedAction onADCompleted;
};
