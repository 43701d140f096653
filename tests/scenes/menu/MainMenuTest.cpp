// The main menu's level cycle in the real game, headless at 15 frames a second: open →
// Spread → countdown → banner → Running; a level's end → Shrink → 2 s → result → next game.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Bootstrap.h"
#include "content/AtlasManager.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "data/DataManager.h"
#include "engine/native/NativeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/GameManager.h"
#include "game/GameSeams.h"
#include "game/LevelManager.h"
#include "net/SDKManager.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/rewards/DefeatedPanel.h"
#include "screens/rewards/RedPacketPanel.h"
#include "tests/scenes/menu/MenuScene.h"
#include "tests/support/Harness.h"
#include "tests/support/LocalServer.h"
#include "tests/support/NativeRecorder.h"
#include "ui/UIFloating.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

using menu_test::MenuScene;
using MainMenuState = GlobalEnum::MainMenuState;
using GameState = GlobalEnum::GameState;

namespace {

// Frame counts below derive from this rate: 3 * kFps is 45 frames or three seconds, while the
// integer kFps / 2 gives 7 frames, a little under half a second.
constexpr int kFps = 15;

GameState Game() {
  return GameManager::Instance().CurrentState();
}
LevelData& Level() {
  return LevelManager::Instance().CurrentLevel();
}

// Null means the pop-up is not open at this moment, so the same helper serves as the condition of
// a wait and as the way to the panel's script. Ask again after a wait rather than keep an old
// answer.
RedPacketPanel* OpenResult() {
  UIManager& ui = UIManager::Instance();
  return ui.IsOpen<RedPacketPanel>() ? ui.GetScript<RedPacketPanel>() : nullptr;
}
DefeatedPanel* OpenDefeat() {
  UIManager& ui = UIManager::Instance();
  return ui.IsOpen<DefeatedPanel>() ? ui.GetScript<DefeatedPanel>() : nullptr;
}

// The sprite the countdown shows ("3(Clone)" for a 3 of the game-time atlas).
std::string Digit(MainMenuPage& page) {
  const ImageTime* digits = page.View().m_CountDown.Get();
  const auto* image =
      digits->Owner().GetTransform().Find("Digit")->Owner().GetComponent<engine::Image>();
  // An image without a sprite gives an empty name, so a missing digit shows up as a failed
  // comparison.
  return image->sprite ? image->sprite->Name() : "";
}

// A null component counts as not shown, and a component that is active itself still counts as
// hidden when a parent is inactive.
bool Shown(const engine::Component* c) {
  return c && c->Owner().ActiveInHierarchy();
}

// The quota reached through the level manager, as the last counted slice does.
void ClearLevel() {
  // Adding exactly what remains reaches the quota without overshooting it. The page reacts inside
  // this call: the tests check for Shrink right after it, with no frame in between.
  LevelManager::Instance().IncrementEntity(Level().RemainingEntityCount());
}
// A bomb while running: the progress goes, then GameOver.
void LoseLevel() {
  // The progress must be emptied before the event goes out, because its listeners act at once and
  // the lost-level test expects the label to read 0.00% straight afterwards.
  LevelManager::Instance().ClearCurrent();
  EventCenter::Instance().TriggerEvent(EventType::GameOver);
}

// Ten seconds leave ample room for the usual opening of about 4.8 s: three for the countdown and
// 1.8 for the banner. The assertion returns from this helper alone, so after a timeout the calling
// test is marked failed but runs on.
void RunToGame(MenuScene& scene) {
  ASSERT_TRUE(scene.Until([] { return Game() == GameState::Running; }, 10 * kFps));
}

}  // namespace

TEST(MainMenu, OpeningSpreadsCountsDownASecondEachThenSlidesTheBannerAndRuns) {
  MenuScene scene;
  MainMenuPage& page = scene.Open();
  MainMenuView& view = page.View();
  // The page is already in Spread when Open returns, but the game has no state until the banner
  // has left. The two states are checked separately for that reason.
  EXPECT_EQ(page.CurrentState(), MainMenuState::Spread);
  EXPECT_EQ(Game(), GameState::None);
  EXPECT_FALSE(Shown(view.m_StartButton.Get()));

  // The first second starts with the open; each later one a second (15 frames) on.
  for (const char* digit : {"3(Clone)", "2(Clone)", "1(Clone)"}) {
    SCOPED_TRACE(digit);
    // One frame puts the digit up and the remaining 14 complete its second, so the three passes
    // take 45 frames and the loop ends just before the countdown does.
    scene.Frames(1);
    EXPECT_EQ(Digit(page), digit);
    EXPECT_TRUE(Shown(view.m_CountDown.Get()));
    EXPECT_EQ(Game(), GameState::None);
    scene.Frames(kFps - 1);
  }
  EXPECT_EQ(scene.SoundCount("倒计时"), 3);
  EXPECT_EQ(scene.SoundCount("变节奏"), 1);
  // The 46th frame crosses the three-second mark: the digits go, the closing sound plays and the
  // banner appears, all within this one step.
  scene.Frames(1);
  EXPECT_FALSE(Shown(view.m_CountDown.Get()));
  EXPECT_EQ(scene.SoundCount("计时结束游戏开始"), 1);
  EXPECT_TRUE(Shown(view.m_StartTipRect.Get()));
  EXPECT_EQ(view.m_StartLabel->text, "第 1 关\n  Ready go！！");
  EXPECT_GT(view.m_StartTipRect->AnchoredPosition().x, 540) << "enters from the right";

  // 0.5 s in, 0.8 s punch (with the effect), 0.5 s out to the left: then the level runs.
  scene.Frames(int(0.5 * kFps) + 2);
  // The wait was 7 + 2 = 9 frames, or 0.6 s: past the half-second slide in, yet well inside the
  // 0.8 s punch during which the effect is visible.
  EXPECT_TRUE(Shown(view.m_StartTipEffect.Get()));
  EXPECT_EQ(Game(), GameState::None);
  RunToGame(scene);
  EXPECT_LT(view.m_StartTipRect->AnchoredPosition().x, -1000) << "left at the left edge";
  EXPECT_FALSE(Shown(view.m_StartTipEffect.Get()));
  EXPECT_EQ(page.CurrentState(), MainMenuState::Spread);
}

// The zero reaches the game context in the scene's constructor, ahead of Open. No digit may flash
// up and no tick may sound, but the sound that ends the countdown still plays once.
TEST(MainMenu, ACountDownOfZeroGoesStraightToTheBanner) {
  MenuScene scene({.countDown = 0});
  MainMenuPage& page = scene.Open();
  scene.Frames(1);
  EXPECT_FALSE(Shown(page.View().m_CountDown.Get()));
  EXPECT_TRUE(Shown(page.View().m_StartTipRect.Get()));
  RunToGame(scene);
  EXPECT_EQ(scene.SoundCount("倒计时"), 0);
  EXPECT_EQ(scene.SoundCount("计时结束游戏开始"), 1);
}

TEST(MainMenu, OnLayerPage1TheBannerEffectDrawsAt11AndTheBannerAt12) {
  MenuScene scene;
  MainMenuPage& page = scene.Open();
  EXPECT_EQ(page.Layer(), UILayer::Layer_Page_1);
  EXPECT_EQ(page.View().m_StartTipCanvas->sortingOrder, 12);
  std::vector<engine::ParticleSystem*> particles;
  page.View().m_StartTipEffect->Owner().GetComponentsInChildren(particles, true);
  // Without this check an effect that has lost its particle systems would pass, since the loop
  // below would have nothing to compare.
  ASSERT_FALSE(particles.empty());
  for (auto* p : particles) EXPECT_EQ(p->sortingOrder, 11);
}

TEST(MainMenu, AClearedLevelShrinksReportsAfterTwoSecondsAndTheOpenedRedPacketStartsTheNext) {
  MenuScene scene;
  // A platform layer that takes the video: one that cannot play it leaves the offer untaken.
  std::vector<std::string> nativeCalls;
  engine::NativeRegistry::Register(SDKManager::CLASS_MAIN,
                                   native_test::RecordingClass(&nativeCalls, {"PlayStimulateAD"}));
  MainMenuPage& page = scene.Open();
  RunToGame(scene);
  // Set by hand so that the number can be followed: it has to appear in the report and be back at
  // zero once the report has gone out.
  ConstValue::FruitRedPacketCount = 6;
  testing_support::LogCapture log;
  ClearLevel();
  EXPECT_EQ(page.CurrentState(), MainMenuState::Shrink);
  EXPECT_EQ(Game(), GameState::None);
  // The finished level's 100% stays on the label although the current level is already number 2.
  // Drawing after the advance would show the new level's empty progress instead.
  EXPECT_EQ(page.View().m_ProgressLabel->text, "关卡进度：100.00%")
      << "drawn before the level advanced";
  EXPECT_EQ(Level().LevelID(), 2);
  scene.Frames(2);
  EXPECT_TRUE(page.Animator()->IsInState("Shrink"));

  // With the two frames before, this makes 28 frames or 1.87 s, just short of the delay. The three
  // frames that follow make 31, or 2.07 s, just past it.
  scene.Frames(2 * kFps - 4);
  EXPECT_EQ(OpenResult(), nullptr) << "not before 2 s";
  // The report waits together with the pop-up; it is not sent at the moment the level ends.
  EXPECT_FALSE(log.Contains("\"type\":3"));
  scene.Frames(3);
  RedPacketPanel* result = OpenResult();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Layer(), UILayer::Layer_Panel_2);
  EXPECT_TRUE(log.Contains("\"redPacket\":6")) << "C2S_FRUIT_SLICE with the sliced red packets";
  EXPECT_EQ(ConstValue::FruitRedPacketCount, 0);
  EXPECT_FALSE(Shown(page.View().m_RedPacketTempLabel.Get()));

  // Counting starts with the pop-up already open, so refreshes from the level itself cannot
  // satisfy the check below.
  int redPacketEvents = 0;
  EventCenter::Instance().RegisterEvent(EventType::RefreshLevelRedPacket,
                                        EventAction<>([&] { ++redPacketEvents; }));
  scene.Frames(5);  // the pop-up's animation
  MenuScene::Tap(*result->OpenButton()->Owner().GetComponent<engine::RectTransform>());
  ASSERT_TRUE(scene.Until([&] { return !OpenResult(); }, kFps));
  // An opened packet has the next game under way by the time the panel is gone. A packet that is
  // closed instead leaves the page in Shrink at this point, until its flight ends.
  EXPECT_EQ(page.CurrentState(), MainMenuState::Spread);
  EXPECT_GE(redPacketEvents, 1);
  EXPECT_EQ(Level().RedPacketCount(), 0) << "opened, not put aside";
  RunToGame(scene);
  EXPECT_EQ(page.View().m_StartLabel->text, "第 2 关\n  Ready go！！");
  EXPECT_EQ(page.View().m_LevelLabel->text, "第 <color=#FEE400>2</color> 关");
}

// Freed, not hidden: under ASan a listener, delay, tween or open-list entry left behind by the
// destroyed page is a use after free.
TEST(MainMenu, ADestroyedPageLeavesNoListenerDelayOrOpenPanelBehind) {
  MenuScene scene;
  MainMenuPage& page = scene.Open();
  RunToGame(scene);
  ClearLevel();  // Shrink, with the result 2 s later
  // The page goes while the two-second delay of its result is still pending, which is the moment
  // when it has the most to cancel.
  engine::World::Get().Destroy(page.Owner());
  scene.Frames(1);
  EventCenter& events = EventCenter::Instance();
  // These events are fired by hand to reach any listener the page might have left registered. The
  // three seconds after them outlast the delay, so a result that was still scheduled would open.
  events.TriggerEvent(EventType::StageClear);
  events.TriggerEvent(EventType::DestoryEntity, &Level());
  events.TriggerEvent(EventType::RefreshCurrency, int64_t{1}, int64_t{2});
  scene.Seconds(3);
  EXPECT_EQ(OpenResult(), nullptr) << "the result went with its page";
  // Closing everything walks the manager's open panels, where an entry for the destroyed page
  // would be touched.
  UIManager::Instance().CloseAll();
  EXPECT_FALSE(UIManager::Instance().IsOpen<MainMenuPage>());
  scene.Frames(2);
}

TEST(MainMenu, AClosedLevelRedPacketIsPutAsideOnceAndTheNextGameWaitsForItsFlight) {
  MenuScene scene;
  MainMenuPage& page = scene.Open();
  RunToGame(scene);
  ClearLevel();
  ASSERT_TRUE(scene.Until([] { return OpenResult() != nullptr; }, 3 * kFps));
  RedPacketPanel* result = OpenResult();
  scene.Seconds(2);
  EXPECT_FALSE(Shown(result->CloseButton())) << "the level red packet's close button comes late";
  ASSERT_TRUE(scene.Until([&] { return Shown(result->CloseButton()); }, 3 * kFps));
  MenuScene::Tap(*result->CloseButton()->Owner().GetComponent<engine::RectTransform>());
  ASSERT_TRUE(scene.Until([] { return !OpenResult(); }, kFps));
  // The packet is counted as soon as the panel has closed, before the envelope lands. The same
  // check after the flight shows that landing does not count it a second time.
  EXPECT_EQ(Level().RedPacketCount(), 1);
  EXPECT_EQ(page.CurrentState(), MainMenuState::Shrink) << "the envelope is still flying";
  ASSERT_TRUE(scene.Until([&] { return page.CurrentState() == MainMenuState::Spread; }, kFps));
  EXPECT_EQ(Level().RedPacketCount(), 1);
  RunToGame(scene);
}

TEST(MainMenu, TheFirstPassInTheGuideShowsTheNewcomerRedPacketOnceThenTheLevelOne) {
  MenuScene scene({.inGuide = true});
  scene.Open();
  // The first pass gets the newcomer packet and the second the ordinary one. Both are opened
  // rather than closed, because the newcomer packet offers no close button.
  for (const bool newcomer : {true, false}) {
    SCOPED_TRACE(newcomer);
    RunToGame(scene);
    ClearLevel();
    ASSERT_TRUE(scene.Until([] { return OpenResult() != nullptr; }, 3 * kFps));
    // The flag began as true in the save and is already cleared when the first result is open,
    // which is what sends the second pass down the ordinary path.
    EXPECT_FALSE(DataManager::Instance().PlayerData().IsGuide);
    RedPacketPanel* result = OpenResult();
    scene.Seconds(4);  // the slide, then the level red packet's late close button
    EXPECT_EQ(Shown(result->CloseButton()), !newcomer) << "the newcomer one can only be opened";
    MenuScene::Tap(*result->OpenButton()->Owner().GetComponent<engine::RectTransform>());
    ASSERT_TRUE(scene.Until([] { return !OpenResult(); }, kFps));
  }
}

TEST(MainMenu, ALostLevelShowsTheDefeatWithItsRedPacketsAndReplaysTheLevel) {
  MenuScene scene;
  MainMenuPage& page = scene.Open();
  RunToGame(scene);
  // Some progress is needed first: without it, the 0.00% expected after the loss would prove
  // nothing.
  LevelManager::Instance().IncrementEntity(3);
  ConstValue::FruitRedPacketCount = 4;
  // Writing the count directly does not redraw the label, so the test asks for it. The label must
  // be visible here for its later disappearance to mean something.
  page.View().RefreshTempRedPacket();
  EXPECT_TRUE(Shown(page.View().m_RedPacketTempLabel.Get()));
  LoseLevel();
  EXPECT_EQ(page.CurrentState(), MainMenuState::Shrink);
  EXPECT_EQ(page.View().m_ProgressLabel->text, "关卡进度：0.00%");
  ASSERT_TRUE(scene.Until([] { return OpenDefeat() != nullptr; }, 3 * kFps));
  DefeatedPanel* result = OpenDefeat();
  EXPECT_EQ(result->Layer(), UILayer::Layer_Panel_4);
  const auto* shown = result->Owner().GetTransform().Find("Card/Amounts/RedPacket");
  EXPECT_EQ(shown->Owner().GetComponent<engine::Text>()->text, "4") << "4 red packets";
  EXPECT_EQ(result->RedPacket(), 4);
  EXPECT_EQ(result->Gold(), 0);
  EXPECT_FALSE(Shown(page.View().m_RedPacketTempLabel.Get()));
  scene.Frames(5);
  // A second tap while the panel animates out must not start a second game.
  MenuScene::Tap(*result->ReplayButton()->Owner().GetComponent<engine::RectTransform>());
  scene.Frames(6);
  EXPECT_TRUE(result->IsGet()) << "replay flies the red packets to the counter";
  // The second press calls the button's handler directly, so it arrives however far the panel has
  // animated out.
  result->ReplayButton()->onClick.Invoke();
  EXPECT_EQ(page.CurrentState(), MainMenuState::Spread);
  RunToGame(scene);
  EXPECT_EQ(Level().LevelID(), 1) << "the same level again";
  // Three ticks for each of two games. A game started by the second press would have added ticks
  // of its own.
  EXPECT_EQ(scene.SoundCount("倒计时"), 6) << "one countdown per game";
}

TEST(MainMenu, CountersCountUpToTheExactValueAndARefreshStopsThem) {
  MenuScene scene;
  MainMenuPage& page = scene.Open();
  MainMenuView& view = page.View();
  EventCenter& events = EventCenter::Instance();
  ConstValue::SavingPot_Gold = 0;
  // A refresh writes its values at once: the labels are compared without a frame in between. The
  // saving pot is not among the arguments and comes from ConstValue.
  events.TriggerEvent(EventType::RefreshCurrency, int64_t{5}, int64_t{7});
  EXPECT_EQ(view.m_RedPacketLabel->text, "5");
  EXPECT_EQ(view.m_GoldLabel->text, "7");
  EXPECT_EQ(view.m_SavingPotValueLabel->text, "0");

  // Past 2^53, where a double no longer holds every integer.
  const int64_t big = (int64_t{1} << 53) + 1;
  // The value is 9007199254740993; counting in doubles would end on 9007199254740992, one short.
  // The exact text expected below catches that.
  ConstValue::SavingPot_Gold = 250;
  view.m_GoldLabel->text = "not a number";  // counts from 0
  events.TriggerEvent(EventType::CurrencyIncrement, big, int64_t{123456789012345});
  // Seven frames are about 0.47 s, so the label must be strictly between 5 and the target: neither
  // untouched nor already finished. Fifteen more frames bring it to the end.
  scene.Frames(kFps / 2);
  const int64_t halfway = std::stoll(view.m_RedPacketLabel->text);
  EXPECT_GT(halfway, 5);
  EXPECT_LT(halfway, big);
  scene.Frames(kFps);
  EXPECT_EQ(view.m_RedPacketLabel->text, "9007199254740993");
  EXPECT_EQ(view.m_GoldLabel->text, "123456789012345");
  EXPECT_EQ(view.m_SavingPotValueLabel->text, "250");

  // The arguments are the values to arrive at, not amounts to add. After three frames this count
  // is still running, and if the refresh did not stop it, the labels would end on 1 and 2 instead
  // of 40 and 41.
  events.TriggerEvent(EventType::CurrencyIncrement, int64_t{1}, int64_t{2});
  scene.Frames(3);
  events.TriggerEvent(EventType::RefreshCurrency, int64_t{40}, int64_t{41});
  scene.Frames(kFps);
  EXPECT_EQ(view.m_RedPacketLabel->text, "40");
  EXPECT_EQ(view.m_GoldLabel->text, "41");
}

// The level's "+N" of sliced red packets counts up as their icons land on the counter, not
// only when the level ends.
TEST(MainMenu, TheLevelsSlicedCountRisesAsItsIconsArrive) {
  MenuScene scene;
  MainMenuPage& page = scene.Open();
  engine::Text& sliced = *page.View().m_RedPacketTempLabel;
  ASSERT_FALSE(sliced.Owner().ActiveSelf());
  // The total is set before anything flies and no refresh is called, so the label can only appear
  // through the icons' arrival.
  ConstValue::FruitRedPacketCount = 4;  // two cuts
  UIFloating::Instance().Floating(
      engine::Vec3{540, 1200, 0}, page.RedPacketRect()->GetTransform().Position(), 2,
      AtlasManager::Instance().LoadSprite(GlobalEnum::AtlasType::CommonAtlas, "RedPacket"));
  scene.Frames(kFps / 2);
  EXPECT_FALSE(sliced.Owner().ActiveSelf()) << "nothing has landed yet";
  scene.Frames(2 * kFps);
  EXPECT_TRUE(sliced.Owner().ActiveSelf());
  EXPECT_EQ(sliced.text, "+4");
}

TEST(MainMenu, TheAvatarIsDownloadedOntoTheHeadAndABlankAddressOrAFailedDownloadKeepsItsImage) {
  // A 20 × 10 picture, served on loopback.
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 200, 40, 40, 255));
  std::string png;
  SDL_RWops* out =
      SDL_RWFromFile((std::filesystem::temp_directory_path() / "menu-head.png").c_str(), "wb");
  // The final 1 makes the call close the stream as well, so the file is complete before it is read
  // back below.
  IMG_SavePNG_RW(picture, out, 1);
  SDL_FreeSurface(picture);
  {
    std::ifstream in(std::filesystem::temp_directory_path() / "menu-head.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Declared after the bytes it serves, because its handler refers to them: the server is
  // destroyed first and cannot answer from a string that is gone.
  web_test::LocalServer server;
  server.Http().Get("/head.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(png, "image/png");
  });
  server.Start();

  // The blank address has to be in place before the menu opens and reads it. The sprite found
  // after opening is then the one that later checks compare against.
  ConstValue::UserHead = " \t";
  MenuScene scene;
  MainMenuPage& page = scene.Open();
  const auto* head = page.View().m_UserHead->Owner().GetComponent<engine::Image>();
  const engine::Sprite* templateHead = head->sprite.Get();
  ASSERT_NE(templateHead, nullptr);
  const std::function<bool()> changed = [&] { return head->sprite.Get() != templateHead; };

  // A failed download leaves the image as it was, so the logged 404 is the one sign that the reply
  // has come. Capturing starts before the request so that it cannot be missed.
  testing_support::LogCapture log;
  ConstValue::UserHead = server.Url("missing.png");
  page.RefreshView();
  ASSERT_TRUE(scene.UntilReply([&] { return log.Contains("404"); }));
  EXPECT_FALSE(changed()) << "a failed download changes nothing";

  ConstValue::UserHead = server.Url("head.png");
  page.RefreshView();
  ASSERT_TRUE(scene.UntilReply(changed));
  // The 20 × 10 size identifies the served picture; a changed sprite alone would not tell which
  // image was put there.
  EXPECT_EQ(head->sprite->Size(), (engine::Vec2{20, 10}));
  EXPECT_EQ(head->sprite->Pivot(), (engine::Vec2{0, 0}));
}

// The launcher's wiring: a cut red packet pauses the level behind its offer, and closing the
// offer lets the level go on (it would otherwise stay paused for good).
TEST(MainMenu, ClosingACutRedPacketsOfferResumesThePausedLevel) {
  MenuScene scene;
  scene.Open();
  WireManagers();
  RunToGame(scene);
  // The same game object is kept to the end, so the test sees this level going on and not a new
  // one starting.
  GameBase* game = GameManager::Instance().CurrentGame();
  ASSERT_NE(game, nullptr);
  GameSeams::TriggerOtherRedPacket("刀切红包视频", "大量红包");
  game->ChangeState(GameState::Pause);
  ASSERT_TRUE(scene.Until([] { return OpenResult() != nullptr; }, 2 * kFps));
  scene.Frames(5);
  OpenResult()->OpenButton()->onClick.Invoke();
  // The test does not set Running itself; the change has to come from the offer's end.
  ASSERT_TRUE(scene.Until([&] { return game->CurrentState() == GameState::Running; }, 3 * kFps));
}

namespace {

// The level the save file on disk holds for the level manager.
int SavedLevelID() {
  std::ifstream file(ConstValue::Path_Data_PlayerData);
  const auto save = nlohmann::json::parse(file);
  // The level manager's entry is a string that itself holds JSON, hence the second parse. A
  // missing key throws, so an incomplete save fails the test instead of yielding a number.
  return nlohmann::json::parse(save.at("CoreData").at("LevelManager").get<std::string>())
      .at("m_LevelID")
      .get<int>();
}

}  // namespace

// A level's end is written to the save at once, not only at the lifecycle events: a crash or
// a kill later in the run keeps every level reached.
TEST(MainMenu, ALevelsEndIsWrittenToTheSaveAtOnce) {
  MenuScene scene;
  scene.Open();
  RunToGame(scene);
  ClearLevel();
  scene.Frames(1);
  EXPECT_EQ(SavedLevelID(), 2) << "the level reached";
  // Long enough for the result to have opened after its two seconds; closing the panel by name
  // then lets the next game begin.
  scene.Seconds(3);
  UIManager::Instance().ClosePanel("RedPacketPanel");
  RunToGame(scene);
  // A lost level keeps its number, so the content could not show whether it was written again.
  // With the file removed, its mere return proves a new write.
  std::filesystem::remove(ConstValue::Path_Data_PlayerData);
  LoseLevel();
  scene.Frames(1);
  EXPECT_TRUE(std::filesystem::exists(ConstValue::Path_Data_PlayerData)) << "a lost level too";
}
