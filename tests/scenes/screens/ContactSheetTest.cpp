// Every page and panel of the game opened in turn at design size, with what the reference
// backend holds for a logged-in player (balances, grants, a withdraw and its record): each
// must draw something over the bare field and log no error; together they make one contact
// sheet, each picture labelled with its class name, written under the build folder
// (tests/scenes/screens/contact-sheet.png) for reviews. This test is what regenerates it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BackendProcess.h"
#include "app/Bootstrap.h"
#include "core/GlobalEnum.h"
#include "data/ConstValue.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"
#include "engine/ui/Font.h"
#include "native/DesktopNativeLayer.h"
#include "net/MessageManager.h"
#include "rewards/redpackets/RedPacketManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/menu/MainMenuView.h"
#include "screens/newcomer/TaskRewardPanel.h"
#include "screens/rewards/DefeatedPanel.h"
#include "screens/rewards/RedPacketPanel.h"
#include "screens/rewards/RedPacketRewardPanel.h"
#include "screens/rewards/RewardPanel.h"
#include "screens/rewards/VictoryPanel.h"
#include "screens/rewards/WarmPromptPanel.h"
#include "screens/startup/AntiAddictionPage.h"
#include "screens/startup/LoadingPage.h"
#include "screens/startup/UserProtocolPanel.h"
#include "screens/startup/VideoPage.h"
#include "screens/withdraw/WithdrawPanel.h"
#include "screens/withdraw/WithdrawRecordPanel.h"
#include "tests/scenes/screens/ScreensScene.h"
#include "tests/support/Harness.h"
#include "ui/Gallery.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

using screens_test::ScreensScene;

namespace {

namespace fs = std::filesystem;

constexpr int kTileWidth = 270, kTileHeight = 480;  // a quarter of the design size
// A cell is 282 by 536 pixels, so six columns and the closing gap make a sheet 1704 pixels wide.
constexpr int kLabelHeight = 44, kColumns = 6, kGap = 12;

// One entry of the sheet: `open` runs the steps that bring the screen up, then `ready` is polled
// until it holds. The default holds at once, which suits screens that don't wait for a backend
// reply.
struct Screen {
  std::string label;
  std::function<void()> open;
  std::function<bool()> ready = [] { return true; };
};

// Ends in the same folders that ScreensScene::Shot puts before its names. Without the environment
// variable the path is relative to the working directory.
fs::path SheetFolder() {
  const char* binary = std::getenv("REDSLICE_BINARY_DIR");
  return fs::path(binary ? binary : ".") / "tests/scenes/screens";
}

// The analytics bridge logs its events at error level on purpose (the behaviour says so);
// they are not faults of the panel that reports them.
bool IsFault(const std::string& line) {
  // Only the start of the line is compared, so one of these texts further in still leaves the line
  // a fault.
  for (const char* deliberate : {"快手事件:", "巨量事件:", "网盟自定义事件:"})
    if (line.starts_with(deliberate)) return false;
  return true;
}

// Pixels of `a` that differ from `b` by more than a faint shade, as a share of all.
double Changed(SDL_Surface* a, SDL_Surface* b) {
  // A missing picture or a different size counts as no change, so the caller's minimum check fails
  // and no row is read past its end.
  if (!a || !b || a->w != b->w || a->h != b->h) return 0;
  size_t changed = 0;
  for (int y = 0; y < a->h; ++y) {
    // Rows are stepped by pitch because SDL may pad a row beyond its w * 4 bytes.
    const auto* pa = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
    const auto* pb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
    // Four bytes a pixel holds because Load converts every picture to one 32-bit format; the
    // fourth byte, alpha, is left out. The three colour differences are summed: 8 + 8 + 8 = 24 is
    // not counted, 25 is.
    for (int x = 0; x < a->w * 4; x += 4)
      if (std::abs(pa[x] - pb[x]) + std::abs(pa[x + 1] - pb[x + 1]) +
              std::abs(pa[x + 2] - pb[x + 2]) >
          24)
        ++changed;
  }
  return double(changed) / (double(a->w) * a->h);
}

// Returns a new surface that the caller must free, or null when the file can't be read or
// converted.
SDL_Surface* Load(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  SDL_Surface* rgba =
      loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  // SDL_FreeSurface accepts null, so a failed load needs no branch of its own.
  SDL_FreeSurface(loaded);
  return rgba;
}

// The pictures in a grid, each scaled to a tile with its label beneath.
bool WriteSheet(const std::vector<std::pair<std::string, SDL_Surface*>>& shots,
                const std::string& path) {
  // Rounds up so that a part-filled last row gets its space: 20 pictures give (20 + 5) / 6 = 4
  // rows.
  const int rows = int((shots.size() + kColumns - 1) / kColumns);
  const int cellW = kTileWidth + kGap, cellH = kTileHeight + kLabelHeight + kGap;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(
      0, kColumns * cellW + kGap, rows * cellH + kGap, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!sheet) return false;
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 40, 36, 34));
  // SDL_ttf counts its initialisations, so it is started here only when nothing else has done so.
  if (TTF_WasInit() == 0) TTF_Init();
  TTF_Font* font = TTF_OpenFontIndex(engine::Font::kDefaultRegular, 24, engine::Font::kDefaultFace);
  for (size_t i = 0; i < shots.size(); ++i) {
    // Fills each row from the left, then goes down: index 7 is column 1 of row 1, at x = 12 + 282
    // = 294 and y = 12 + 536 = 548.
    const int x = kGap + int(i % kColumns) * cellW, y = kGap + int(i / kColumns) * cellH;
    SDL_Rect tile{x, y, kTileWidth, kTileHeight};
    // Copies instead of blending, so alpha left in a screenshot can't let the sheet's background
    // through.
    SDL_SetSurfaceBlendMode(shots[i].second, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(shots[i].second, nullptr, sheet, &tile);
    SDL_Surface* text =
        font ? TTF_RenderUTF8_Blended(font, shots[i].first.c_str(), SDL_Color{240, 230, 220, 255})
             : nullptr;
    // A missing font or a failed render costs only the label; the picture is already in place.
    if (!text) continue;
    // Centred under the tile. A label wider than the tile gets a negative offset and runs over
    // equally on both sides.
    SDL_Rect at{x + (kTileWidth - text->w) / 2, y + kTileHeight + (kLabelHeight - text->h) / 2,
                text->w, text->h};
    SDL_BlitSurface(text, nullptr, sheet, &at);
    SDL_FreeSurface(text);
  }
  if (font) TTF_CloseFont(font);
  const bool saved = IMG_SavePNG(sheet, path.c_str()) == 0;
  SDL_FreeSurface(sheet);
  return saved;
}

template <class T>
bool IsOpen() {
  return UIManager::Instance().IsOpen<T>();
}

engine::RectTransform& RectOf(engine::Component& c) {
  return *c.Owner().GetComponent<engine::RectTransform>();
}

}  // namespace

// The account is prepared first, then each table entry is opened from a fresh main menu, waited
// for, pictured and checked. The checks inside the loop are mostly EXPECTs, so one bad screen
// still leaves the later ones on the sheet; a picture that can't be loaded ends the test.
TEST(ContactSheet, EveryPageAndPanelDrawsOverTheFieldLogsNoErrorAndJoinsTheSheet) {
  ScreensScene scene(1);
  // Ads complete at once, as in a headless game.
  auto native = desktop::DesktopNativeLayer::Install(scene.Menu().App(), /*instantAds=*/true);
  std::string device;
  std::ifstream(engine::Files::DataPath(desktop::DesktopNativeLayer::kDeviceFile)) >> device;
  // Set before Login and before `signer` is made below, because a signer is built from the device
  // known at that moment.
  scene.UseDevice(device);
  ConstValue::SetHostRequestIPAddress(scene.BaseUrl() + "ip/lookup");
  scene.Login();
  scene.Grant(3);
  // Left until after Login and Grant: both end with RemoveEvents, which is given just the protocol
  // and so can't tell their own handler from one wired earlier.
  WireManagers();  // grants and offers open their panels as in the game
  MainMenuPage* menu = UIManager::Instance().GetScript<MainMenuPage>();
  ASSERT_NE(menu, nullptr);
  const auto signer = scene.Signer();
  auto now = [] { return redslice::backend::WallClockMs(); };
  WithdrawPanel* withdraw = nullptr;
  // Turns a button member of the menu's view into an open step. `button` is copied because the
  // parameter is gone by the time the step runs; `menu` is held by reference, so the step taps the
  // page the loop has just reopened, not the one found above.
  auto menuButton = [&](engine::Ref<engine::Button> MainMenuView::*button) {
    return [&, button] { scene.Tap(RectOf(*(menu->View().*button).Get())); };
  };
  const std::vector<Screen> screens = {
      {"MainMenuPage (Spread)", [&] { menu->ChangeState(GlobalEnum::MainMenuState::Spread); }},
      {"MainMenuPage (Shrink)", [&] { menu->ChangeState(GlobalEnum::MainMenuState::Shrink); }},
      {"AntiAddictionPage",
       [] { UIManager::Instance().OpenPanel<AntiAddictionPage>(UILayer::Layer_Page_1)->Show({}); }},
      {"LoadingPage", [] { UIManager::Instance().OpenPanel<LoadingPage>(UILayer::Layer_Page_1); }},
      {"UserProtocolPanel", [] { UserProtocolPanel::Open(false); }},
      {"VideoPage", [] { UIManager::Instance().OpenPanel<VideoPage>(UILayer::Layer_Page_1); }},
      {"RedPacketPanel",
       [] {
         RedPacketManagerExtension::TriggerOtherRedPacket(
             RedPacketManager::Instance(), MainMenuPage::LevelRedPacketAD,
             MainMenuPage::LevelRedPacketTitle, EventAction<bool>(),
             RedPacketTweenType::DelayAndNoneCloseTween);
       }},
      {"RewardPanel",
       [&] {
         // The panel opens from the reply, through the handlers wired above, so this step only
         // sends and `ready` does the waiting. now() is called inside the step, which stamps the
         // token when it is sent and not when the table is built.
         MessageManager::Instance().C2S_OTHER_RED("Marketing", "Marketing_android_20211029",
                                                  signer.VideoToken(now(), ScreensScene::kAdUnit),
                                                  ScreensScene::kAdUnit);
       },
       [] { return IsOpen<RewardPanel>(); }},
      {"RedPacketRewardPanel",
       [&] {
         MessageManager::Instance().C2S_BOTTOM_RED("Marketing", "Marketing_android_20211029",
                                                   signer.RiskToken(now()));
       },
       [] { return IsOpen<RedPacketRewardPanel>(); }},
      {"VictoryPanel",
       [] { UIManager::Instance().OpenPanel<VictoryPanel>(UILayer::Layer_Panel_4); }},
      {"DefeatedPanel",
       [] {
         UIManager::Instance().OpenPanel<DefeatedPanel>(UILayer::Layer_Panel_4)->ShowReward(3, 0);
       }},
      {"WithdrawPanel", menuButton(&MainMenuView::m_RedPacketWithdrawButton),
       [] { return IsOpen<WithdrawPanel>(); }},
      {"WarmPromptPanel",
       [&] {
         // The tap runs ten frames, so the withdraw panel can be fetched straight after it. This
         // withdrawal also makes the record that the WithdrawRecordPanel entry waits for, so this
         // entry must stay ahead of that one.
         menuButton (&MainMenuView::m_RedPacketWithdrawButton)();
         withdraw = UIManager::Instance().GetScript<WithdrawPanel>();
         withdraw->OnSelected(withdraw->Toggle(6), true);
         withdraw->Withdraw();
       },
       [] { return IsOpen<WarmPromptPanel>(); }},
      {"WithdrawRecordPanel",
       [&] {
         menuButton (&MainMenuView::m_RedPacketWithdrawButton)();
         UIManager::Instance().GetScript<WithdrawPanel>()->WithdrawRecord();
       },
       [] {
         // An open panel is not enough here: its rows arrive with a reply, and a picture taken
         // earlier would show an empty list.
         auto* records = UIManager::Instance().GetScript<WithdrawRecordPanel>();
         return records && !records->Items().empty();
       }},
      {"SavingPotPanel", menuButton(&MainMenuView::m_SavingPotButton)},
      {"TurntablePanel", menuButton(&MainMenuView::m_TurntableButton)},
      {"SettingPage", menuButton(&MainMenuView::m_UserHead)},
      {"RawnessPage", menuButton(&MainMenuView::m_GiftBagButton)},
      {"TaskRewardPanel",
       [] { UIManager::Instance().OpenPanel<TaskRewardPanel>(160)->ShowReward(10.0f); }},
      {"GalleryPanel",
       [] {
         UIManager::Instance().CloseAll();  // the toolkit's sample page stands alone
         OpenGallery();
       }},
  };

  // The bare field: what a panel must draw over.
  UIManager::Instance().CloseAll();
  scene.Seconds(1);
  const fs::path folder = SheetFolder() / "contact-sheet";
  fs::create_directories(folder);
  SDL_Surface* field = Load(scene.Shot("contact-sheet/field.png"));
  ASSERT_NE(field, nullptr);
  std::vector<std::pair<std::string, SDL_Surface*>> shots;
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.label);
    UIManager::Instance().CloseAll();
    UIManager::Instance().OpenPanel<MainMenuPage>(UILayer::Layer_Page_1);
    // Fetched again because the reopened page need not be the same object, and the open steps read
    // this variable.
    menu = UIManager::Instance().GetScript<MainMenuPage>();
    scene.Seconds(0.5);
    // Starts once the menu has settled, so only lines logged while this screen opens, waits and is
    // pictured count against it.
    testing_support::LogCapture log;
    screen.open();
    EXPECT_TRUE(scene.Until(screen.ready)) << "it opened";
    scene.Seconds(1.2);  // open tweens and count-ups settle
    std::string name = screen.label;
    // "MainMenuPage (Spread)" becomes "MainMenuPage--Spread-" in the file name; the sheet shows
    // the untouched label.
    for (char& c : name)
      if (c == ' ' || c == '(' || c == ')') c = '-';
    SDL_Surface* shot = Load(scene.Shot("contact-sheet/" + name + ".png"));
    ASSERT_NE(shot, nullptr);
    // For a picture of 1080 by 1920 the share of 0.02 is 41,472 pixels.
    EXPECT_GT(Changed(shot, field), 0.02) << "it draws over the bare field";
    for (const auto& [level, line] : log.Lines())
      EXPECT_FALSE(level == engine::LogLevel::Error && IsFault(line)) << line;
    // The surfaces stay owned by this test: WriteSheet reads them without freeing them, and they
    // are released after it.
    shots.emplace_back(screen.label, shot);
  }
  const std::string sheet = (SheetFolder() / "contact-sheet.png").string();
  EXPECT_TRUE(WriteSheet(shots, sheet)) << sheet;
  for (auto& [label, shot] : shots) SDL_FreeSurface(shot);
  SDL_FreeSurface(field);
}
