// The ad manager against a stand-in native class that records every call: positions by name,
// the daily cap, the attribution reports and what a watched video does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/files/Files.h"
#include "engine/native/NativeRegistry.h"
#include "net/SDKManager.h"
#include "rewards/RewardSeams.h"
#include "rewards/ads/ADManager.h"
#include "tests/support/Harness.h"
#include "tests/support/NativeRecorder.h"

namespace {

using testing_support::LogCapture;

// No test here runs a frame. Answers are given by calling the receiver's OnADCompleted directly,
// so each one takes effect at a point the test chooses.
class ADManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Files::SetDataFolder(testing_support::FreshFolder("ad-manager-test").string());
    // Registered before any test obtains SDKManager, whose start-up calls RegisterListener; that
    // is why the name is in the list although no test counts it.
    engine::NativeRegistry::Register(
        SDKManager::CLASS_MAIN,
        native_test::RecordingClass(
            &calls, {"RegisterListener", "PlayStimulateAD", "SyncJuLiangEvent", "SyncKuaiShouEvent",
                     "MobClickAgent", "PlayImageAD", "HideImageAD"}));
    // Replaces the hook that passes watched ads on, so a test sees the parsed ids themselves. It
    // captures this fixture and is set again for each test.
    RewardSeams::ADWatched = EventAction<int64_t>([this](int64_t id) { watched.push_back(id); });
  }
  int Count(const std::string& call) const {
    // Matches the whole call text, arguments included: PlayStimulateAD() does not count
    // PlayStimulateAD(shipin-qipao).
    return int(std::count(calls.begin(), calls.end(), call));
  }
  ::PlayerData& Player() { return DataManager::Instance().PlayerData(); }

  testing_support::HeadlessApp app;
  std::vector<std::string> calls;
  std::vector<int64_t> watched;
};

}  // namespace

TEST_F(ADManagerTest, PositionsComeFromTheAdTableByExactName) {
  ADManager& ads = ADManager::Instance();
  EXPECT_EQ(ads.GetADPosition("常驻红包视频"), "shipin-changzhu");
  EXPECT_EQ(ads.GetADPosition("刀切红包视频"), "shipin-daoqie");
  LogCapture log;
  // This is the beginning of a name that exists, so a prefix search would wrongly find a position.
  EXPECT_EQ(ads.GetADPosition("刀切红包"), std::nullopt);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "刀切红包"));
  // An absent position is passed on for the platform layer to decide.
  calls.clear();
  // A missing position does not stop the request: it reaches the native class as an empty argument
  // and the call still returns true.
  EXPECT_TRUE(ads.PlayStimulateAD(std::nullopt, {}));
  EXPECT_EQ(Count("PlayStimulateAD()"), 1);
}

TEST_F(ADManagerTest, TheHundredthVideoOfADayPlaysAndTheNextIsRefusedWithItsTip) {
  ADManager& ads = ADManager::Instance();
  // One below the cap, so the next request is the hundredth: 99 becomes 100 and plays, and the one
  // after it is refused.
  Player().StimulateCount = 99;
  int completions = 0;
  EXPECT_TRUE(ads.PlayStimulateAD("shipin-qipao",
                                  [&](std::string, std::string, std::string) { ++completions; }));
  EXPECT_EQ(Player().StimulateCount, 100);
  calls.clear();
  LogCapture log;
  // Adds 10 where the first callback adds 1, so the final total tells which of them ran: 1 is the
  // first alone, 11 would be both.
  EXPECT_FALSE(ads.PlayStimulateAD(
      "shipin-qipao", [&](std::string, std::string, std::string) { completions += 10; }));
  EXPECT_TRUE(log.Contains(ADManager::Tip_DailyLimit));
  // The list was emptied after the first video, so this covers the attribution reports as well as
  // the play call.
  EXPECT_TRUE(calls.empty()) << "nothing reaches the native layer";
  EXPECT_EQ(Player().StimulateCount, 100);
  // The one video that played still reaches its own screen.
  SDKManager::Instance().Receiver().OnADCompleted("shipin-qipao", "desktop", "7");
  EXPECT_EQ(completions, 1);
}

TEST_F(ADManagerTest, EveryFortiethRequestSendsCust7AndEveryRequestItsAttribution) {
  ADManager& ads = ADManager::Instance();
  // 80 is two full rounds of 40 and stays under the daily cap of 100, so no request is refused.
  for (int i = 1; i <= 80; ++i) {
    ads.PlayStimulateAD("shipin-guoguan", {});
    // Looks at both sides of the limit: nothing after 39 requests, one report after 40.
    if (i == 39 || i == 40) {
      EXPECT_EQ(Count("SyncJuLiangEvent(_cust7, , 0)"), i == 40 ? 1 : 0);
    }
  }
  EXPECT_EQ(Count("SyncJuLiangEvent(_cust7, , 0)"), 2);
  // The counter starts again at each fortieth request, so after 80 it is back at 0 rather than at
  // 80.
  EXPECT_EQ(Player().WatchADCount, 0);
  EXPECT_EQ(Count("SyncJuLiangEvent(_cust4, shipin-guoguan, 0)"), 80);
  EXPECT_EQ(Count("SyncKuaiShouEvent(_cust4)"), 80);
  EXPECT_EQ(Player().StimulateCount, 80) << "counted when asked for, watched or not";
}

TEST_F(ADManagerTest, AWatchedVideoIsReportedFedToAdEventsAndCallsItsScreenOnce) {
  ADManager& ads = ADManager::Instance();
  std::vector<std::string> got;
  ads.PlayStimulateAD("shipin-daoqie", [&](std::string p, std::string f, std::string id) {
    got.push_back(p + "|" + f + "|" + id);
  });
  LogCapture log;
  // Plays the part of the native answer. The id is text here and reaches the screen unchanged,
  // while the ADWatched hook gets it as a number.
  SDKManager::Instance().Receiver().OnADCompleted("shipin-daoqie", "desktop", "946000123");
  EXPECT_EQ(got, std::vector<std::string>{"shipin-daoqie|desktop|946000123"});
  EXPECT_TRUE(log.Contains("adPosition:shipin-daoqie adPlatform:desktop adID:946000123"));
  EXPECT_EQ(Count("SyncJuLiangEvent(_cust5, , 0)"), 1);
  EXPECT_EQ(watched, std::vector<int64_t>{946000123});
  // A stray second answer asks for no second reward.
  SDKManager::Instance().Receiver().OnADCompleted("shipin-daoqie", "desktop", "946000123");
  // Only the screen's callback is checked after the repeat; the hook and the reports are not
  // looked at again.
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(ADManagerTest, AdIdsThatAreNoDecimalNumberAreTakenAsZeroAndLogged) {
  struct Case {
    const char* text;
    int64_t value;
    bool logged;
  };
  // The whole text has to be a number that fits int64_t. std::stoll would read 12 from "12ab" and
  // 7 from " 7", but both give 0 here, and the twenty-digit value is too large. A returned 0 is
  // therefore told apart from a real id by the warning.
  for (const Case& c : {Case{"946000123", 946000123, false}, Case{"-5", -5, false},
                        Case{"", 0, true}, Case{"12ab", 0, true}, Case{"ad-7", 0, true},
                        Case{" 7", 0, true}, Case{"99999999999999999999", 0, true}}) {
    LogCapture log;
    EXPECT_EQ(ADManager::ParseADID(c.text), c.value) << c.text;
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "not a decimal number"), c.logged) << c.text;
  }
}

// The native call itself fails (no native layer, no such method): no video will play and no
// answer will come, so nothing is reported or counted, the caller hears false, and a video
// already playing still reaches its own screen.
TEST_F(ADManagerTest, AVideoTheNativeLayerCannotPlayIsNotCountedAndReportsNothing) {
  ADManager& ads = ADManager::Instance();
  int completions = 0;
  ASSERT_TRUE(ads.PlayStimulateAD("shipin-qipao",
                                  [&](std::string, std::string, std::string) { ++completions; }));
  // Registering under the same name replaces the class. PlayStimulateAD is left out to make the
  // play call fail, while the attribution methods stay, so a report sent by mistake would still
  // show up in calls.
  engine::NativeRegistry::Register(
      SDKManager::CLASS_MAIN,
      native_test::RecordingClass(&calls,
                                  {"RegisterListener", "SyncJuLiangEvent", "SyncKuaiShouEvent"}));
  calls.clear();
  LogCapture log;
  EXPECT_FALSE(ads.PlayStimulateAD(
      "shipin-daoqie", [&](std::string, std::string, std::string) { completions += 10; }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not play a rewarded video"));
  EXPECT_TRUE(calls.empty()) << "no attribution report for a video that never played";
  // Both counters stand at 1 from the first video; the failed request must leave them alone.
  EXPECT_EQ(Player().StimulateCount, 1);
  EXPECT_EQ(Player().WatchADCount, 1);
  // The failed request must not stay in the queue or push out the waiting one: a total of 1 means
  // that only the first callback ran.
  SDKManager::Instance().Receiver().OnADCompleted("shipin-qipao", "desktop", "7");
  EXPECT_EQ(completions, 1);
}
