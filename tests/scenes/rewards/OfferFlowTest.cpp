// Red-packet offers in the real menu: one pop-up at a time, what the open and close buttons
// tell the caller, and the daily cap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/native/NativeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "net/SDKManager.h"
#include "rewards/ads/ADManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "screens/rewards/RedPacketPanel.h"
#include "tests/scenes/rewards/RewardScene.h"
#include "tests/support/Harness.h"
#include "tests/support/NativeRecorder.h"

using menu_test::MenuScene;
using rewards_test::OpenPanel;
using testing_support::LogCapture;

namespace {

constexpr int kFps = 15;

// Each test queues offers through the red packet manager, waits for a pop-up to settle, taps one
// of its buttons and then compares three traces: the answers collected in closes, the stored video
// count, and the manager's current and queued offers. The answers are kept in arrival order, so
// {false, true} means the first offer ended untaken and the second was taken.
class OfferFlow : public ::testing::Test {
 protected:
  OfferFlow() {
    scene.Open();
    WireManagers();
    // A platform layer that plays every video it is asked for.
    engine::NativeRegistry::Register(
        SDKManager::CLASS_MAIN, native_test::RecordingClass(&nativeCalls, {"PlayStimulateAD"}));
  }
  void Offer(const char* title) {
    // The callback captures the fixture, so offers made by one test all append to the same list,
    // and a repeated close would show up as an extra entry.
    RedPacketManagerExtension::TriggerOtherRedPacket(
        RedPacketManager::Instance(), "常驻红包视频", title,
        EventAction<bool>([this](bool isClick) { closes.push_back(isClick); }));
  }
  // The pop-up once its envelope has come to rest.
  RedPacketPanel* Resting() {
    // Waits at most 30 frames, two seconds at 15 frames a second. The result of the wait is
    // ignored: if nothing opened, the final lookup gives null, which callers must check before
    // using the panel.
    scene.Until([] { return OpenPanel<RedPacketPanel>() != nullptr; }, 2 * kFps);
    scene.Frames(12);
    return OpenPanel<RedPacketPanel>();
  }
  void Press(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    // Goes through the button's rectangle instead of invoking onClick directly, so the envelope
    // should have stopped moving first. A failed assertion above leaves only this helper, not the
    // calling test.
    MenuScene::Tap(*button->Owner().GetComponent<engine::RectTransform>());
    scene.Frames(5);
  }
  static std::string Title(RedPacketPanel& panel) {
    return panel.Owner()
        .GetTransform()
        .Find("Envelope/Title")
        ->Owner()
        .GetComponent<engine::Text>()
        ->text;
  }
  int32_t Videos() { return DataManager::Instance().PlayerData().StimulateCount; }

  MenuScene scene;
  std::vector<bool> closes;
  std::vector<std::string> nativeCalls;
};

}  // namespace

TEST_F(OfferFlow, TwoOffersInARowShowOneAfterTheOtherAndTheCloseButtonSendsNothing) {
  Offer("幸运红包");
  Offer("大量红包");
  RedPacketPanel* panel = Resting();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Title(*panel), "幸运红包");
  EXPECT_EQ(RedPacketManager::Instance().QueuedCount(), 1u) << "the second waits";
  // Capturing starts after both offers were made, so the check below covers only what closing
  // logs.
  LogCapture log;
  Press(panel->CloseButton());
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_EQ(Videos(), 0);
  EXPECT_FALSE(log.Contains("Send Message")) << "a closed envelope asks the backend nothing";

  // The panel has to be looked up again for the second offer; its title proves that this is not
  // still the first one.
  panel = Resting();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Title(*panel), "大量红包");
  EXPECT_EQ(RedPacketManager::Instance().QueuedCount(), 0u);
  Press(panel->OpenButton());
  EXPECT_EQ(closes, (std::vector<bool>{false, true})) << "taken when opened, before the video";
  EXPECT_EQ(Videos(), 1);
  EXPECT_FALSE(OpenPanel<RedPacketPanel>());
}

TEST_F(OfferFlow, AVideoRefusedByTheDailyCapClosesTheOfferAsNotTaken) {
  // Starting exactly at the limit makes the very next video one too many. The unchanged count at
  // the end shows that a refused video is not counted.
  DataManager::Instance().PlayerData().StimulateCount = ADManager::kDailyStimulateLimit;
  Offer("过关红包");
  RedPacketPanel* panel = Resting();
  ASSERT_NE(panel, nullptr);
  LogCapture log;
  Press(panel->OpenButton());
  EXPECT_TRUE(log.Contains("the daily cap"));
  EXPECT_TRUE(rewards_test::TipShown(ADManager::Tip_DailyLimit));
  // The open button was pressed, yet the answer is false: the flag tells whether the packet was
  // taken, not which button was used.
  EXPECT_EQ(closes, std::vector<bool>{false}) << "a put-aside red packet is not spent";
  EXPECT_FALSE(OpenPanel<RedPacketPanel>());
  EXPECT_EQ(Videos(), ADManager::kDailyStimulateLimit);
}

// An offer made from inside another's close (a reward flow that offers the next red packet)
// shows after it with its own title and callbacks; the first offer closes once.
TEST_F(OfferFlow, AnOfferMadeWhileAnotherClosesShowsNextWithItsOwnCallbacks) {
  RedPacketManagerExtension::TriggerOtherRedPacket(RedPacketManager::Instance(), "常驻红包视频",
                                                   "幸运红包",
                                                   EventAction<bool>([this](bool isClick) {
                                                     // The answer is recorded before the nested offer is
                                                     // made, and that offer's own callback only records,
                                                     // so the chain stops after two.
                                                     closes.push_back(isClick);
                                                     Offer("大量红包");
                                                   }));
  RedPacketPanel* panel = Resting();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(RedPacketManager::Instance().CurrentRedPacket(), nullptr);
  EXPECT_EQ(RedPacketManager::Instance().CurrentRedPacket()->Title, "幸运红包");
  Press(panel->CloseButton());
  EXPECT_EQ(closes, std::vector<bool>{false});

  panel = Resting();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Title(*panel), "大量红包");
  // Ending the first offer must not clear or replace the one made inside its callback.
  ASSERT_NE(RedPacketManager::Instance().CurrentRedPacket(), nullptr);
  EXPECT_EQ(RedPacketManager::Instance().CurrentRedPacket()->Title, "大量红包");
  Press(panel->OpenButton());
  EXPECT_EQ(closes, (std::vector<bool>{false, true}));
  EXPECT_EQ(RedPacketManager::Instance().CurrentRedPacket(), nullptr);
  EXPECT_EQ(Videos(), 1);
  // Two more seconds of frames give a late duplicate close time to appear as a third entry.
  scene.Frames(2 * kFps);
  EXPECT_EQ(closes, (std::vector<bool>{false, true})) << "each offer closes once";
}
