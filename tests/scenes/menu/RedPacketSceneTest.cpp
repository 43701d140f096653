// The red packets around the field in the real game, headless at 15 frames a second, with the
// desktop native layer (ads complete at once; analytics go to the data folder's events file).
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/Bootstrap.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/native/NativeRegistry.h"
#include "engine/resources/Resources.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "native/DesktopNativeLayer.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"
#include "rewards/ads/ADEventManager.h"
#include "rewards/redpackets/RedPacketController.h"
#include "rewards/redpackets/RedPacketManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "rewards/tasks/TaskManager.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/rewards/RedPacketPanel.h"
#include "tests/scenes/menu/MenuScene.h"
#include "tests/support/Harness.h"
#include "tests/support/NativeRecorder.h"
#include "ui/UIManager.h"

using menu_test::MenuScene;
using GameState = GlobalEnum::GameState;

namespace {

constexpr int kFps = 15;

// The menu with the launcher's wiring and the desktop native layer.
class RedPacketScene {
 public:
  // beforeOpen runs just before the menu opens (and loads what play will show).
  explicit RedPacketScene(int bubbles = 0, int64_t fixedEnd = -1, int levelRedPackets = 0,
                          float scale = 0.25f, const std::function<void()>& beforeOpen = {})
      : scene({.scale = scale}) {
    ConstValue::BubbleRedPacketCount = bubbles;
    DataManager::Instance().PlayerData().FixedRedPacketTime = fixedEnd;
    LevelManager::Instance().CurrentLevel().m_RedPacketCount = levelRedPackets;
    native = desktop::DesktopNativeLayer::Install(scene.App());
    WireManagers();
    if (beforeOpen) beforeOpen();
    page = &scene.Open();
    red = page->RedPackets();
  }

  void RunToGame() {
    ASSERT_TRUE(scene.Until([] { return Game() == GameState::Running; }, 10 * kFps));
  }
  void Tap(const engine::Component& c) {
    MenuScene::Tap(*c.Owner().GetComponent<engine::RectTransform>());
    scene.Frames(4);
  }
  static GameState Game() { return GameManager::Instance().CurrentState(); }
  static RedPacketPanel* Offer() {
    UIManager& ui = UIManager::Instance();
    return ui.IsOpen<RedPacketPanel>() ? ui.GetScript<RedPacketPanel>() : nullptr;
  }
  static std::string OfferTitle() {
    const engine::Transform* title = Offer()->Owner().GetTransform().Find("Envelope/Title");
    return title ? title->Owner().GetComponent<engine::Text>()->text : "";
  }
  bool WaitForOffer() {
    return scene.Until([] { return Offer() != nullptr; }, 2 * kFps);
  }
  void Press(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
    scene.Frames(kFps);
  }
  // Native calls recorded with this first argument.
  int Events(const std::string& method, const std::string& arg) const {
    std::ifstream in(scene.DataFolder() + "/" + desktop::DesktopNativeLayer::kEventsFile);
    const std::string want = "\"method\":\"" + method + "\",\"args\":[\"" + arg + "\"";
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(want) != std::string::npos;
    return n;
  }

  MenuScene scene;
  std::unique_ptr<desktop::DesktopNativeLayer> native;
  MainMenuPage* page = nullptr;
  RedPacketController* red = nullptr;
};

std::string TimeText(RedPacketController& red) {
  return red.Fixed()
      ->Owner()
      .GetTransform()
      .Find("Time")
      ->Owner()
      .GetComponent<engine::Text>()
      ->text;
}

}  // namespace

// A restart reads the saved end of the countdown: three minutes left read 00:02:5x (the start
// takes a moment of wall-clock time), the packet cannot be taken yet, and every frame writes
// the same end back.
TEST(RedPackets, TheFixedRedPacketResumesItsCountdownFromTheSave) {
  const int64_t end = TimeUtils::NowMilliseconds() + 3 * 60 * 1000;
  RedPacketScene s(0, end);
  s.scene.Frames(2);
  const std::string shown = TimeText(*s.red);
  EXPECT_TRUE(shown.starts_with("00:02:5")) << shown;
  EXPECT_FALSE(s.red->Fixed()->CanGet());
  s.Tap(*s.red->Fixed());
  EXPECT_FALSE(s.WaitForOffer()) << "tapped before its time: nothing";
  const int64_t saved = DataManager::Instance().PlayerData().FixedRedPacketTime;
  EXPECT_LE(std::abs(saved - end), 50) << "the end moves by the frames' clock readings only";
}

TEST(RedPackets, TheFixedRedPacketsOfferRestartsTheCountdownOnlyWhenOpened) {
  RedPacketScene s;  // a fresh player can take it at once
  s.RunToGame();
  s.scene.Frames(1);
  ASSERT_TRUE(s.red->Fixed()->CanGet());
  s.Tap(*s.red->Fixed());
  ASSERT_TRUE(s.WaitForOffer());
  EXPECT_EQ(s.OfferTitle(), "幸运红包");
  EXPECT_EQ(RedPacketScene::Game(), GameState::Pause) << "the offer pauses the level";
  s.Press(s.Offer()->CloseButton());
  EXPECT_TRUE(s.red->Fixed()->CanGet()) << "closed without opening: still there";
  EXPECT_EQ(RedPacketScene::Game(), GameState::Running);
  s.Tap(*s.red->Fixed());
  ASSERT_TRUE(s.WaitForOffer());
  s.Offer()->OpenButton()->onClick.Invoke();
  s.scene.Frames(1);
  EXPECT_FALSE(s.red->Fixed()->CanGet());
  // A new countdown before the video has ended (the frame's wall-clock time has gone from it).
  EXPECT_GT(s.red->Fixed()->RemainingMilliseconds(), 290 * 1000);
  const std::string shown = TimeText(*s.red);
  EXPECT_TRUE(shown == "00:05:00" || shown.starts_with("00:04:5")) << shown;
}

TEST(RedPackets, FiveQuickTapsFillTheBottomBarOnceAndSlowTapsNever) {
  RedPacketScene s;
  s.RunToGame();
  engine::Button& tapFill = *s.red->Click()->Button();
  for (int i = 0; i < 5; ++i) s.Tap(tapFill);  // a tap every 4 frames
  EXPECT_EQ(s.Events("MobClickAgent", "dibuhongbao"), 1);
  EXPECT_FLOAT_EQ(s.red->Click()->CurrentValue(), 0);
  EXPECT_EQ(RedPacketScene::Game(), GameState::Running) << "the bottom red packet never pauses";
  for (int i = 0; i < 8; ++i) {
    s.Tap(tapFill);
    s.scene.Seconds(2);
  }
  EXPECT_EQ(s.Events("MobClickAgent", "dibuhongbao"), 1);
  EXPECT_LT(s.red->Click()->CurrentValue(), 1.0f);
}

TEST(RedPackets, ATappedBubbleHidesOffersItsRedPacketAndComesBackFourMinutesLater) {
  RedPacketScene s(3);
  s.RunToGame();
  BubbleRedPacket& left = *s.red->BubbleRedPackets()[0].Get();
  BubbleRedPacket& right = *s.red->BubbleRedPackets()[1].Get();
  ASSERT_TRUE(left.IsShown());
  s.Tap(left);
  EXPECT_FALSE(left.IsShown());
  ASSERT_TRUE(s.WaitForOffer());
  EXPECT_EQ(s.OfferTitle(), "气泡红包");
  s.Press(s.Offer()->CloseButton());
  EventCenter::Instance().TriggerEvent(EventType::RefreshBubbleRedPacket, 0);
  EXPECT_FALSE(right.IsShown()) << "the backend allows no more: all hide";
  s.scene.Seconds(BubbleRedPacket::kReshowSeconds - 2);
  EXPECT_FALSE(left.IsShown());
  s.scene.Seconds(3);
  EXPECT_TRUE(left.IsShown()) << "a tapped bubble comes back on its timer";
  EXPECT_FALSE(right.IsShown());
}

TEST(RedPackets, APutAsideLevelRedPacketShowsOnTheBadgeAndIsSpentWhenOpened) {
  RedPacketScene s(0, -1, 2);
  s.scene.Frames(1);
  LevelRedPacket& button = *s.red->Level();
  auto badge = [&] { return button.Owner().GetTransform().Find("Badge")->Owner().ActiveSelf(); };
  auto count = [&] {
    return button.Owner()
        .GetTransform()
        .Find("Badge/Count")
        ->Owner()
        .GetComponent<engine::Text>()
        ->text;
  };
  EXPECT_TRUE(badge());
  EXPECT_EQ(count(), "2");
  EXPECT_TRUE(button.IsRocking());
  for (const char* left : {"1", "0"}) {
    s.Tap(button);
    ASSERT_TRUE(s.WaitForOffer());
    EXPECT_EQ(s.OfferTitle(), "过关红包");
    s.Press(s.Offer()->OpenButton());
    EXPECT_EQ(count(), left);
  }
  EXPECT_FALSE(badge());
  EXPECT_FALSE(button.IsRocking());
  s.Tap(button);
  EXPECT_FALSE(s.WaitForOffer()) << "none left: nothing";
}

// The launcher's wiring: a watched video raises the video task and is recorded for the
// milestone reports; a passed level raises the level task.
// A watched bubble video reports "Qipaohongbao" and asks for the bubble grant (type 1) with
// the ad's id; a watched newcomer video asks for type 5 and reports nothing.
TEST(RedPackets, WatchedBubbleAndNewcomerVideosAskForTheirOwnGrants) {
  RedPacketScene s(3);
  s.RunToGame();
  testing_support::LogCapture log;
  const auto sent = [&](const std::string& body) {
    for (const auto& [level, line] : log.Lines())
      if (line.find("Send Message") != std::string::npos && line.find(body) != std::string::npos)
        return true;
    return false;
  };
  s.Tap(*s.red->BubbleRedPackets()[0].Get());
  ASSERT_TRUE(s.WaitForOffer());
  s.Press(s.Offer()->OpenButton());
  ASSERT_TRUE(s.scene.Until([&] { return sent("\"type\":1,"); }, 3 * kFps));
  EXPECT_TRUE(std::regex_search(
      [&] {
        std::string all;
        for (const auto& entry : log.Lines()) all += entry.second + "\n";
        return all;
      }(),
      std::regex(R"re("type":1,"adId":[1-9][0-9]*)re")))
      << "with the id of the ad watched";
  EXPECT_EQ(s.Events("MobClickAgent", "Qipaohongbao"), 1);

  s.scene.Seconds(1);
  const std::string before = [&] {
    std::ifstream in(s.scene.DataFolder() + "/" + desktop::DesktopNativeLayer::kEventsFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  RedPacketManagerExtension::TriggerNewComerRedPacket(RedPacketManager::Instance());
  ASSERT_TRUE(s.WaitForOffer());
  EXPECT_EQ(s.OfferTitle(), "新手红包");
  s.Press(s.Offer()->OpenButton());
  ASSERT_TRUE(s.scene.Until([&] { return sent("\"type\":5"); }, 3 * kFps));
  std::ifstream in(s.scene.DataFolder() + "/" + desktop::DesktopNativeLayer::kEventsFile);
  std::stringstream after;
  after << in.rdbuf();
  // Only the showing's own "Jiangli", which every red packet reports when it opens.
  std::istringstream added(after.str().substr(before.size()));
  for (std::string line; std::getline(added, line);) {
    if (line.find("\"method\":\"MobClickAgent\"") != std::string::npos) {
      EXPECT_NE(line.find("\"args\":[\"Jiangli\"]"), std::string::npos) << line;
    }
  }
}

TEST(RedPackets, AWatchedVideoAndAPassedLevelReachTheTasksAndTheMilestones) {
  RedPacketScene s;
  s.RunToGame();
  s.scene.Frames(1);
  s.Tap(*s.red->Fixed());
  ASSERT_TRUE(s.WaitForOffer());
  s.Press(s.Offer()->OpenButton());
  ASSERT_TRUE(s.scene.Until([] { return ADEventManager::Instance().Data().m_ADList.size() == 1; },
                            3 * kFps));
  TaskManager& tasks = TaskManager::Instance();
  const auto valueOf = [&](TaskType type) {
    return tasks.GetTask([type](const Task& t) { return t.TaskType() == type; })->Value();
  };
  EXPECT_EQ(valueOf(TaskType::WatchVideo), 1);
  s.RunToGame();
  LevelManager::Instance().IncrementEntity(
      LevelManager::Instance().CurrentLevel().RemainingEntityCount());
  EXPECT_EQ(valueOf(TaskType::PassLevel), 1);
  EXPECT_EQ(s.Events("ADTracking", "_cust9"), 1) << "level 2 entered";
}

// A full-size picture for people to look at (under the build folder): all four red packets over
// a running level, the bubbles in mid-bob, the badge showing two put-aside red packets.
TEST(RedPackets, APictureOfTheMenuWithAllFourRedPackets) {
  RedPacketScene s(3, TimeUtils::NowMilliseconds() + 150 * 1000, 2, 1);
  s.RunToGame();
  s.Tap(*s.red->Click()->Button());
  s.Tap(*s.red->Click()->Button());
  s.scene.Frames(10);
  const std::string path = s.scene.Shot("tests/scenes/menu/menu-redpackets.png");
  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 1080);
  SDL_FreeSurface(shot);
  EXPECT_EQ(TimeText(*s.red).substr(0, 6), "00:02:");
}

namespace {

int32_t Videos() {
  return DataManager::Instance().PlayerData().StimulateCount;
}

}  // namespace

// One tap, one offer: taps reach the menu while a pop-up slides in, and a second tap then
// must not queue a second offer (a second video and a second grant for one packet, and for the
// fixed packet one round its five-minute gate).
TEST(RedPackets, TwoQuickTapsOnTheLevelOrTheFixedRedPacketOfferItOnce) {
  RedPacketScene s(0, -1, 2);
  s.RunToGame();
  s.scene.Frames(1);
  const std::vector<const engine::Component*> packets{s.red->Level(), s.red->Fixed()};
  for (const engine::Component* packet : packets) {
    const int32_t videos = Videos();
    s.Tap(*packet);
    s.Tap(*packet);  // 4 frames later, while the first pop-up slides in
    ASSERT_TRUE(s.WaitForOffer());
    s.Press(s.Offer()->OpenButton());
    EXPECT_FALSE(s.WaitForOffer()) << "a second offer for the same packet";
    EXPECT_EQ(Videos(), videos + 1);
    s.RunToGame();
  }
  EXPECT_EQ(LevelManager::Instance().CurrentLevel().m_RedPacketCount, 1);
  EXPECT_FALSE(s.red->Fixed()->CanGet());
  // Once the offer has ended the packet takes taps again.
  s.Tap(*s.red->Level());
  EXPECT_TRUE(s.WaitForOffer());
}

// A platform layer that cannot play the video (the native call fails): no video, no answer
// will come, so nothing is taken: the put-aside packet stays, the fixed packet stays due, the
// day's video count does not rise, and the level runs on.
TEST(RedPackets, AVideoThePlatformCannotPlayTakesNoRedPacket) {
  RedPacketScene s(0, -1, 1);
  s.RunToGame();
  s.scene.Frames(1);
  std::vector<std::string> calls;
  engine::NativeRegistry::Register(
      SDKManager::CLASS_MAIN,
      native_test::RecordingClass(&calls, {"RegisterListener", "MobClickAgent", "SyncJuLiangEvent",
                                           "SyncKuaiShouEvent", "Rise", "ADTracking"}));
  testing_support::LogCapture log;
  const std::vector<const engine::Component*> packets{s.red->Level(), s.red->Fixed()};
  for (const engine::Component* packet : packets) {
    s.Tap(*packet);
    ASSERT_TRUE(s.WaitForOffer());
    s.Press(s.Offer()->OpenButton());
    s.scene.Frames(kFps);
    EXPECT_EQ(RedPacketScene::Game(), GameState::Running);
  }
  EXPECT_TRUE(log.Contains("could not play a rewarded video"));
  EXPECT_EQ(LevelManager::Instance().CurrentLevel().m_RedPacketCount, 1);
  EXPECT_TRUE(s.red->Fixed()->CanGet());
  EXPECT_EQ(Videos(), 0);
}

// Time over after a long gap between frames (a suspended machine): nothing is left, and the
// save says the packet is due now, not "now + the old remainder".
TEST(RedPackets, AFixedRedPacketDueAfterALongGapSavesItsEndAsNow) {
  RedPacketScene s(0, TimeUtils::NowMilliseconds() + 60 * 1000);
  s.scene.Frames(2);
  ASSERT_FALSE(s.red->Fixed()->CanGet());
  TimeUtils::SetClockOffset(10 * 60 * 1000);
  s.scene.Frames(2);
  const int64_t saved = DataManager::Instance().PlayerData().FixedRedPacketTime;
  const int64_t now = TimeUtils::NowMilliseconds();
  TimeUtils::SetClockOffset(0);
  EXPECT_TRUE(s.red->Fixed()->CanGet());
  EXPECT_EQ(s.red->Fixed()->RemainingMilliseconds(), 0);
  EXPECT_LE(saved, now);
  EXPECT_GE(saved, now - 1000);
}

// A pop-up whose template cannot be made: the offer ends unopened at once, and the level the
// tap paused runs on (nothing else would ever resume it).
TEST(RedPackets, AnOfferWhosePopUpCannotBeMadeLeavesTheLevelRunning) {
  RedPacketScene s(2, -1, 0, 0.25f, [] {
    const std::filesystem::path broken =
        testing_support::FreshFolder("broken-popup") / "Prefabs/UIPrefabs";
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "RedPacketPanel.json") << "{ not a template";
    engine::Resources::SetRoots({broken.parent_path().parent_path().string(),
                                 std::getenv("REDSLICE_RESOURCES"),
                                 std::getenv("REDSLICE_GENERATED")});
  });
  s.RunToGame();
  s.scene.Frames(1);
  testing_support::LogCapture log;
  s.Tap(*s.red->Fixed());
  s.Tap(*s.red->BubbleRedPackets()[0].Get());
  s.scene.Frames(kFps);
  EXPECT_TRUE(log.Contains("the offer ends unopened"));
  EXPECT_EQ(RedPacketScene::Game(), GameState::Running);
  EXPECT_TRUE(s.red->Fixed()->CanGet()) << "not opened: still due";
  EXPECT_FALSE(s.red->Fixed()->OfferPending());
}

// A bubble reply that does not say how many bubbles are left leaves them as they are; one that
// says 0 hides them all.
TEST(RedPackets, ABubbleReplyWithoutItsCountLeavesTheBubblesShown) {
  RedPacketScene s(3);
  s.scene.Frames(1);
  BubbleRedPacket& bubble = *s.red->BubbleRedPackets()[1].Get();
  ASSERT_TRUE(bubble.IsShown());
  auto reply = [](const std::string& count) {
    return R"({"mid":1,"message":{"code":0,"msg":"success","data":{"addRedPacket":10,)"
           R"("addGoldIngot":5,"savePotRed":0,"savePotGold":0,"date":1)" +
           count + "}}}";
  };
  for (const char* count : {"", R"(,"qiPaoCount":null)"}) {
    NetManager::Instance().Internal_Receive(reply(count));
    s.scene.Frames(2);
    EXPECT_TRUE(bubble.IsShown()) << count;
    UIManager::Instance().ClosePanel("RewardPanel");
    s.scene.Frames(10);
  }
  NetManager::Instance().Internal_Receive(reply(R"(,"qiPaoCount":0)"));
  s.scene.Frames(2);
  EXPECT_FALSE(bubble.IsShown());
}
