#include "rewards/ads/ADManager.h"

#include <charconv>
#include <utility>

#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/log/Log.h"
#include "net/SDKManager.h"
#include "rewards/RewardSeams.h"
#include "ui/UITip.h"

void ADManager::Init() {
  if (m_ADConfig.empty())
    m_ADConfig = ConfigManager<ADConfig>::Instance()[ConstValue::Path_Config_ADConfig];
  if (!m_ADReward) m_ADReward = std::make_unique<ADReward>();
}

const ADConfig* ADManager::GetConfig(const std::function<bool(const ADConfig&)>& match) const {
  for (const ADConfig& row : m_ADConfig)
    if (match(row)) return &row;
  return nullptr;
}

std::optional<std::string> ADManager::GetADPosition(std::string_view adName) const {
  const ADConfig* row = GetConfig([adName](const ADConfig& c) { return c.ADName == adName; });
  if (!row) {
    engine::Log::Warning("ADManager: no ad position named \"{}\" in the ad table", adName);
    return std::nullopt;
  }
  return row->ADPosition;
}

bool ADManager::PlayStimulateAD(const std::optional<std::string>& adPosition,
                                ADCompletedAction callback) {
  ::PlayerData& player = DataManager::Instance().PlayerData();
  if (player.StimulateCount >= kDailyStimulateLimit) {
    engine::Log::Info("ADManager: {} rewarded videos today, the daily cap; {} refused",
                      player.StimulateCount, adPosition.value_or("(no position)"));
    UITip::Tip(Tip_DailyLimit);
    return false;
  }
  const std::string position = adPosition.value_or("");
  SDKManager& sdk = SDKManager::Instance();
  // Asked of the platform layer first: a video it cannot play is no request, so it is neither
  // reported nor counted, the screen hears that nothing was taken, and a video still playing
  // keeps its screen. The callback is set before the call, as an answer may come at once.
  ADCompletedAction previous = std::exchange(onADCompleted, std::move(callback));
  if (!sdk.PlayStimulateAD(position, ADCompletedAction(this, &ADManager::ADCompleted))) {
    engine::Log::Error("ADManager: the platform layer could not play a rewarded video at {}",
                       position.empty() ? "(no position)" : position);
    onADCompleted = std::move(previous);
    return false;
  }
  if (++player.WatchADCount >= kWatchADReportEvery) {
    sdk.JuLiangEvent("_cust7", "", 0);
    player.WatchADCount = 0;
  }
  sdk.JuLiangEvent("_cust4", position, 0);
  sdk.KuaiShouEvent("_cust4");
  // Counted when asked for, watched to the end or not.
  ++player.StimulateCount;
  return true;
}

void ADManager::PlayScreenAD() {
  SDKManager::Instance().PlayScreenAD();
}

void ADManager::ShowImageAD(int32_t top, int32_t left) {
  SDKManager::Instance().ShowImageAD(top, left);
}

void ADManager::HideImageAD() {
  SDKManager::Instance().HideImageAD();
}

int64_t ADManager::ParseADID(std::string_view adID) {
  int64_t value = 0;
  const char* end = adID.data() + adID.size();
  auto [ptr, ec] = std::from_chars(adID.data(), end, value);
  if (ec == std::errc() && ptr == end) return value;
  engine::Log::Warning("ADManager: ad id \"{}\" is not a decimal number; taken as 0", adID);
  return 0;
}

void ADManager::ADCompleted(std::string adPosition, std::string adPlatform, std::string adID) {
  engine::Log::Info("adPosition:{} adPlatform:{} adID:{}", adPosition, adPlatform, adID);
  SDKManager::Instance().JuLiangEvent("_cust5", "", 0);
  RewardSeams::ADWatched(ParseADID(adID));
  // One completion per callback: a repeated answer must not ask for a second reward.
  ADCompletedAction callback = std::exchange(onADCompleted, {});
  callback(std::move(adPosition), std::move(adPlatform), std::move(adID));
}
