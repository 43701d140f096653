/*
 * Drives the desktop native layer through static calls on its main class and checks what comes
 * back. Direct results are read on the spot, while answers for the game reach a recording listener
 * as text once frames have run, so the tests call, run frames and then read the list. The fixture
 * sets the data and resource folders, then Start installs the layer and registers the listener,
 * with ads either instant or counted down. The device file and the event lines are read straight
 * from the test's data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <SDL.h>

#include "backend/SignedToken.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/native/NativeClass.h"
#include "engine/resources/Resources.h"
#include "native/AdOverlay.h"
#include "native/DesktopNativeLayer.h"
#include "tests/support/Harness.h"
#include "tests/support/NativeRecorder.h"

namespace {

using desktop::DesktopNativeLayer;

// The game's side of the boundary, as the desktop layer sees it.
class SdkListener : public native_test::RecordingListener {
 public:
  // The two methods with three arguments get handlers of their own, which record the call as text,
  // such as "OnReceiveToken(0, success, abc)". The tests match and cut up that text, so its form
  // matters.
  SdkListener() : RecordingListener("test.SDKListener", {"ReturnChannel", "OnWeChatLogin"}) {
    AddMethod("OnADCompleted", [this](std::string a, std::string b, std::string c) {
      Record("OnADCompleted", {a, b, c});
    });
    AddMethod("OnReceiveToken", [this](int32_t c, std::string m, std::string t) {
      Record("OnReceiveToken", {c, m, t});
    });
  }
  // In order of delivery. Tests that use an index count on the channel answer being at 0 and the
  // first ad's completion at 1.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const auto& d : deliveries) calls.push_back(d.call);
    return calls;
  }
};

class DesktopLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so one test does not read the device identity or
    // the events another has left.
    dataDir = testing_support::FreshFolder(
        "desktop-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    engine::Files::SetDataFolder(dataDir.string());
    const char* resources = std::getenv("REDSLICE_RESOURCES");  // set by the test launcher
    // Stops here if the variable is missing, since SetRoots builds a string from the pointer and a
    // null one must not get that far.
    ASSERT_NE(resources, nullptr);
    engine::Resources::SetRoots({resources});
  }
  // Not part of SetUp, because a test may first have to choose the key file, and picks instant or
  // countdown ads. The layer is installed before the listener is registered, as the registration
  // is itself a call the layer answers.
  void Start(bool instantAds = true) {
    layer = DesktopNativeLayer::Install(app.App(), instantAds);
    ASSERT_TRUE(sdk.CallStatic("RegisterListener", listener).Ok());
  }
  std::vector<std::string> EventLines() const {
    std::vector<std::string> lines;
    // If the file does not exist the loop ends at once and the result is empty.
    std::ifstream in(dataDir / DesktopNativeLayer::kEventsFile);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path dataDir;
  testing_support::HeadlessApp app;
  SdkListener listener;
  // Declared after the app and the listener, so it is destroyed before both of them.
  std::unique_ptr<DesktopNativeLayer> layer;
  engine::NativeClass sdk{DesktopNativeLayer::kMainClass};
};

// Third argument of an OnADCompleted or OnReceiveToken call text.
std::string ThirdArgument(const std::string& call) {
  // For "OnReceiveToken(0, success, abc)" the last separator is at 25 and the length is 31, so 31
  // - 25 - 3 = 3 characters are taken from 27: "abc", without the closing bracket. The third
  // argument must not contain ", " itself.
  size_t last = call.rfind(", ");
  return call.substr(last + 2, call.size() - last - 3);
}

}  // namespace

TEST_F(DesktopLayer, AnswersTheListenerInALaterFrameAndReturnsItsValues) {
  Start();
  EXPECT_EQ(sdk.CallStatic<std::string>("GetChannel").value, "desktop");
  EXPECT_FALSE(sdk.CallStatic<std::string>("GetWeChatAPPID").value.empty());
  EXPECT_TRUE(sdk.CallStatic("PlayScreenAD").Ok());
  EXPECT_TRUE(sdk.CallStatic("PlayImageAD", int32_t(1700), int32_t(0)).Ok());
  EXPECT_TRUE(sdk.CallStatic("HideImageAD").Ok());
  EXPECT_TRUE(listener.deliveries.empty()) << "nothing on the caller's stack";
  app.Frames(2);
  // One answer only, although GetChannel was called too: it belongs to the registration, and tests
  // that never ask for the channel receive it as well. The full-screen ad and the banner report
  // nothing to the listener.
  EXPECT_EQ(listener.Calls(), std::vector<std::string>{"ReturnChannel(desktop)"});
}

TEST_F(DesktopLayer, EveryLoginAndEveryRiskTokenRequestGetsAFreshSecret) {
  Start();
  for (int i = 0; i < 3; ++i) sdk.CallStatic("Rise");
  for (int i = 0; i < 2; ++i) sdk.CallStatic("WeChatLogin");
  app.Frames(2);
  // Sets drop duplicates, so the counts below hold only if all the answers arrived and no two were
  // alike.
  std::set<std::string> tokens, codes;
  for (const std::string& call : listener.Calls()) {
    if (call.starts_with("OnReceiveToken(0, success, ")) tokens.insert(ThirdArgument(call));
    if (call.starts_with("OnWeChatLogin(")) codes.insert(call.substr(14, call.size() - 15));
  }
  EXPECT_EQ(tokens.size(), 3u);
  EXPECT_EQ(codes.size(), 2u);
  for (const auto& s : tokens) EXPECT_GE(s.size(), 32u);
}

// The codes and tokens, as the backend reads them with the shared key.
TEST_F(DesktopLayer, CodesAndTokensAreSignedCarryTheDeviceAndTheLastCompletedVideo) {
  namespace tokens = redslice::tokens;
  // The key file is written before the layer is installed, so its folder has to exist by now.
  std::filesystem::create_directories(dataDir);
  const std::string keyFile = (dataDir / "backend.db.key").string();
  const std::string key = tokens::LoadOrCreateKeyFile(keyFile);
  // A static choice that belongs to no single layer, so it also holds for the second one installed
  // further down.
  DesktopNativeLayer::UseKeyFile(keyFile);
  Start();
  // Makes one call, runs the frames that deliver its answer, and checks the signature of each new
  // answer with the given prefix. Starting at the old count skips earlier answers, and the prefix
  // skips the channel answer that follows a Start. A text that fails the check becomes an empty
  // optional.
  const auto answers = [&](const char* method, const char* prefix) {
    const size_t before = listener.deliveries.size();
    sdk.CallStatic(method);
    app.Frames(2);
    std::vector<std::optional<tokens::SignedToken>> read;
    for (size_t i = before; i < listener.deliveries.size(); ++i) {
      const std::string& call = listener.deliveries[i].call;
      if (!call.starts_with(prefix)) continue;
      // "OnWeChatLogin(" is 14 characters long. Taking 15 off the length drops the closing bracket
      // too.
      const std::string text = call.starts_with("OnWeChatLogin(")
                                   ? call.substr(14, call.size() - 15)
                                   : ThirdArgument(call);
      read.push_back(tokens::Verify(text, key));
    }
    return read;
  };
  const auto code = answers("WeChatLogin", "OnWeChatLogin(");
  ASSERT_EQ(code.size(), 1u);
  ASSERT_TRUE(code[0]);
  EXPECT_EQ(code[0]->kind, tokens::TokenKind::WeChatCode);
  const auto before = answers("Rise", "OnReceiveToken(");
  ASSERT_TRUE(before.at(0));
  EXPECT_EQ(before[0]->kind, tokens::TokenKind::Risk);
  EXPECT_EQ(before[0]->device, code[0]->device);
  EXPECT_FALSE(before[0]->view) << "no video watched yet";

  sdk.CallStatic("PlayStimulateAD", "shipin-qipao");
  app.Frames(2);
  // Ads are instant here, so the newest call is the completion, and its third argument is the ad
  // unit that the next risk token must name.
  const std::string unit = ThirdArgument(listener.Calls().back());
  const auto after = answers("Rise", "OnReceiveToken(");
  ASSERT_TRUE(after.at(0) && after[0]->view);
  EXPECT_EQ(after[0]->view->unit, unit);
  // The header token, returned at once: the same device, its own nonce, no video.
  const auto header = sdk.CallStatic<std::string>("RiskHeader");
  ASSERT_TRUE(header.Ok()) << header.error;
  const auto headerToken = tokens::Verify(header.value, key);
  ASSERT_TRUE(headerToken);
  EXPECT_EQ(headerToken->kind, tokens::TokenKind::Risk);
  EXPECT_EQ(headerToken->device, code[0]->device);
  EXPECT_NE(headerToken->nonce, after[0]->nonce);
  EXPECT_FALSE(headerToken->view) << "a video is paid through the request's own token";

  // The identity is kept in the data folder: the next run is the same device.
  std::ifstream file(dataDir / DesktopNativeLayer::kDeviceFile);
  std::string stored;
  std::getline(file, stored);
  EXPECT_EQ(stored, code[0]->device);
  // Without this, the assignment in Start would install the new layer while the old one still
  // exists, and only then destroy the old one.
  layer.reset();
  Start();
  const auto again = answers("WeChatLogin", "OnWeChatLogin(");
  ASSERT_TRUE(again.at(0));
  EXPECT_EQ(again[0]->device, code[0]->device);
  DesktopNativeLayer::UseKeyFile("");
}

TEST_F(DesktopLayer, RewardedAdsReportTheirPositionAndAdUnitsOfThePriceTable) {
  Start();
  auto table = engine::Resources::Load<engine::TextAsset>("Configs/EventConfig");
  ASSERT_TRUE(table);
  engine::json::Json rows;
  ASSERT_TRUE(engine::json::Parse(table->text, rows));
  std::set<std::string> priced;
  // The IDs are numbers in the table but text in the listener's calls, so they are compared as
  // text.
  for (const auto& row : rows) priced.insert(std::to_string(row["ID"].get<int64_t>()));
  const int views = int(priced.size()) + 1;  // one more view than units: some unit repeats
  for (int i = 0; i < views; ++i) sdk.CallStatic("PlayStimulateAD", "shipin-qipao");
  app.Frames(2);
  std::set<std::string> seen;
  int answers = 0;
  for (const std::string& call : listener.Calls()) {
    if (!call.starts_with("OnADCompleted(shipin-qipao, desktop, ")) continue;
    ++answers;
    seen.insert(ThirdArgument(call));
  }
  // All the views were requested before a frame ran, so this also shows that none of them replaces
  // another.
  EXPECT_EQ(answers, views);
  EXPECT_LT(int(seen.size()), views);
  for (const auto& id : seen) EXPECT_TRUE(priced.contains(id)) << id;
}

TEST_F(DesktopLayer, ACountdownAdHoldsThePointerAndCompletesWhenItsSecondsAreUp) {
  Start(/*instantAds=*/false);
  // At ten frames a second the countdown is kRewardedSeconds * 10 frames long, which is how the
  // frames are counted below.
  engine::Time::SetTargetFrameRate(10);
  sdk.CallStatic("PlayStimulateAD", "shipin-changzhu");
  app.Frames(2);
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 540;
  down.button.y = 960;
  SDL_PushEvent(&down);
  app.Frames(1);
  EXPECT_FALSE(engine::Input::AnyPointerHeld()) << "the ad takes the pointer";
  const int countdownFrames = int(desktop::AdOverlay::kRewardedSeconds * 10);
  // With 3 seconds that is 30 frames: 2 + 1 + 25 = 28 have run by the next check, too few to
  // complete, and the last 5 make 33.
  app.Frames(countdownFrames - 5);
  EXPECT_TRUE(listener.Calls().size() == 1u) << "only the channel so far";
  app.Frames(5);
  ASSERT_EQ(listener.Calls().size(), 2u);
  EXPECT_TRUE(listener.Calls()[1].starts_with("OnADCompleted(shipin-changzhu, desktop, "));
}

// The card over the game, read back from the drawn frame (a quarter of the design size): the
// game dimmed around it, its border, its face and the progress bar's track.
TEST_F(DesktopLayer, ACountdownCardIsDrawnOverTheDimmedGame) {
  Start(/*instantAds=*/false);
  app.App().SetClearColor({0.4f, 0.6f, 0.8f, 1});
  sdk.CallStatic("PlayStimulateAD", "shipin-changzhu");
  app.Frames(2);
  SDL_Surface* frame = SDL_GetWindowSurface(app.App().Window());
  ASSERT_NE(frame, nullptr);
  // The pixels are read as 32-bit values below, which only fits a surface with four bytes to a
  // pixel.
  ASSERT_EQ(frame->format->BytesPerPixel, 4);
  // At a quarter of the design size, the border at x = 152 is read from column 38 and the face at
  // 170 from column 42, so the two probes stay apart.
  const float scale = float(frame->w) / 1080.0f;
  struct Probe {
    const char* what;
    int x, y;  // design pixels
    SDL_Color expected;
  };
  // The clear colour (102, 153, 204) under black at 170 / 255 keeps a third of itself.
  for (const Probe& p : {Probe{"dimmed game", 100, 100, {34, 51, 68, 255}},
                         Probe{"card border", 152, 960, {214, 48, 49, 255}},
                         Probe{"card face", 170, 960, {255, 248, 236, 255}},
                         Probe{"progress track", 800, 1178, {235, 215, 200, 255}}}) {
    const int x = int(float(p.x) * scale), y = int(float(p.y) * scale);
    // The pitch is in bytes, so the row is found with a byte pointer first and only then indexed
    // by pixel.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) +
                                                      y * frame->pitch);
    SDL_Color seen{};
    // Unpacks the channels by the surface's own format, whatever their order. Alpha is not filled
    // in, so it is not compared.
    SDL_GetRGB(row[x], frame->format, &seen.r, &seen.g, &seen.b);
    EXPECT_NEAR(seen.r, p.expected.r, 2) << p.what;
    EXPECT_NEAR(seen.g, p.expected.g, 2) << p.what;
    EXPECT_NEAR(seen.b, p.expected.b, 2) << p.what;
  }
}

TEST_F(DesktopLayer, ARewardedAdClosedBeforeItsCountdownEndsCompletesNothing) {
  Start(/*instantAds=*/false);
  engine::Time::SetTargetFrameRate(10);
  sdk.CallStatic("PlayStimulateAD", "shipin-daoqie");
  app.Frames(5);
  // Never plays anything: it only tells where the close button lies on a screen of the same design
  // size.
  desktop::AdOverlay probe(false, 1080, 1920);
  const SDL_Rect close = probe.CloseRect();
  const float scale = app.App().Config().scale;  // window pixels per design pixel
  // Press and release are both queued before the next frame, so the click is whole and leaves no
  // button down.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    // From the window, as the video driver reports a click: SDL maps it to design pixels.
    e.button.windowID = SDL_GetWindowID(app.App().Window());
    e.button.button = SDL_BUTTON_LEFT;
    // The middle of the button, turned from design into window pixels: at a scale of 0.25, 800
    // becomes 200.
    e.button.x = int(float(close.x + close.w / 2) * scale);
    e.button.y = int(float(close.y + close.h / 2) * scale);
    SDL_PushEvent(&e);
  }
  // Five frames more than a full countdown, so an ad that had not been closed would have completed
  // by now.
  app.Frames(int(desktop::AdOverlay::kRewardedSeconds * 10) + 5);
  EXPECT_EQ(listener.Calls().size(), 1u) << "only the channel: the closed ad never completes";
  EXPECT_FALSE(engine::Input::AnyPointerHeld());

  // The next ad still plays to its end.
  sdk.CallStatic("PlayStimulateAD", "shipin-daoqie");
  app.Frames(int(desktop::AdOverlay::kRewardedSeconds * 10) + 5);
  ASSERT_EQ(listener.Calls().size(), 2u);
  EXPECT_TRUE(listener.Calls()[1].starts_with("OnADCompleted(shipin-daoqie, desktop, "));
}

TEST_F(DesktopLayer, AnalyticsAndAttributionEventsAreAppendedAsJsonLines) {
  Start();
  sdk.CallStatic("OnLogin", "100013");
  sdk.CallStatic("MobClickAgent", "Jiangli");
  sdk.CallStatic("ADTracking", "_cust1");
  sdk.CallStatic("SyncKuaiShouEvent", "_cust4");
  sdk.CallStatic("SyncJuLiangEvent", "_cust4", "shipin-qipao", int32_t(0));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"OnLogin", R"(["100013"])"},
      {"MobClickAgent", R"(["Jiangli"])"},
      {"ADTracking", R"(["_cust1"])"},
      {"SyncKuaiShouEvent", R"(["_cust4"])"},
      {"SyncJuLiangEvent", R"(["_cust4","shipin-qipao",0])"},
  };
  // No frame has run since the calls, so the lines must already be in the file when each call
  // returns.
  const auto lines = EventLines();
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    engine::json::Json line;
    ASSERT_TRUE(engine::json::Parse(lines[i], line)) << lines[i];
    EXPECT_EQ(line["method"], expected[i].first);
    // Compares the arguments as JSON text, so the type counts as well: the integer stays a bare 0
    // beside the quoted strings.
    EXPECT_EQ(engine::json::Dump(line["args"]), expected[i].second);
    // The time is in milliseconds. A Unix time in seconds would be about a thousand times too
    // small to pass.
    EXPECT_GT(line["time"].get<int64_t>(), 1600000000000);
  }
}
