/*
 * Checks the calls SDKManager makes into its native class and the way answers come back to the
 * game's callbacks. Some tests put a recorder in the native registry and compare the recorded call
 * texts; the others install the desktop layer, mostly running frames so that its answers can
 * arrive. The native class has to be in place before SDKManager::Instance(), since obtaining the
 * instance registers the listener. Callbacks wait in request order, and an answer that finds no
 * request waiting is logged as a warning.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "data/ConstValue.h"
#include "engine/files/Files.h"
#include "engine/native/NativeRegistry.h"
#include "native/DesktopNativeLayer.h"
#include "net/SDKManager.h"
#include "tests/support/Harness.h"
#include "tests/support/NativeRecorder.h"
#include "tests/unit/net/SDKOperations.h"

namespace {

using sdk_test::MethodOf;
using sdk_test::Op;
using sdk_test::Operations;
using testing_support::LogCapture;

// A stand-in native class that records every call; the two getters answer fixed strings.
void RegisterRecordingClass(std::vector<std::string>* calls) {
  std::vector<std::string> methods;
  // The name is taken from the native text because it can differ from the C++ method:
  // ShowImageAD(1700, 12) arrives as PlayImageAD(1700, 12), which MethodOf cuts to PlayImageAD.
  for (const Op& op : Operations()) methods.push_back(MethodOf(op.native));
  // SDKManager::Instance() makes this call itself, so it has no row in Operations() and is added
  // by hand.
  methods.push_back("RegisterListener");
  engine::NativeMethods table = native_test::RecordingClass(calls, methods);
  // Takes the place of the plain recorder of the same name, so it must push its own call text, in
  // the form used by Op::native, besides returning a value.
  table.Add("GetChannel", [calls] {
    calls->push_back("GetChannel()");
    return std::string("test-channel");
  });
  table.Add("GetWeChatAPPID", [calls] {
    calls->push_back("GetWeChatAPPID()");
    return std::string("wx-test");
  });
  table.Add("RiskHeader", [calls] {
    calls->push_back("RiskHeader()");
    return std::string("header-token");
  });
  // The lambdas keep the bare calls pointer, so the vector has to outlive any native call made
  // through this registration.
  engine::NativeRegistry::Register(SDKManager::CLASS_MAIN, std::move(table));
}

class SDKBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Files::SetDataFolder(testing_support::FreshFolder("sdk-test").string());
    // The hook is static and captures this fixture, so each test's SetUp points it at its own
    // counter.
    SDKListener::SetWatchVideoTaskProgress([this] { ++watchVideoProgress; });
  }
  void InstallDesktopLayer() { layer = desktop::DesktopNativeLayer::Install(app.App()); }

  // Declared before layer and therefore destroyed after it, because the layer is installed on this
  // app.
  testing_support::HeadlessApp app;
  std::unique_ptr<desktop::DesktopNativeLayer> layer;
  int watchVideoProgress = 0;
};

}  // namespace

TEST_F(SDKBridge, EveryCallReachesTheNativeClassByNameWithItsArgumentsAndItsLogLine) {
  std::vector<std::string> calls;
  RegisterRecordingClass(&calls);
  SDKManager& sdk = SDKManager::Instance();
  // The channel request made at start-up is not in the list yet: it waits for a frame.
  ASSERT_EQ(calls, std::vector<std::string>{
                       "RegisterListener(<com.harvelin.Quorvane.SDKPackage.SDKListener>)"});
  for (const Op& op : Operations()) {
    calls.clear();
    LogCapture log;
    op.call(sdk);
    // Comparing the whole list also catches a second, unwanted native call.
    EXPECT_EQ(calls, std::vector<std::string>{op.native});
    if (op.errorLog.empty())
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << op.native;
    else
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, op.errorLog)) << op.native;
  }
}

TEST_F(SDKBridge, TheDesktopLayerTakesEveryCallUnderTheBridgesNames) {
  EXPECT_STREQ(SDKManager::CLASS_MAIN, desktop::DesktopNativeLayer::kMainClass);
  InstallDesktopLayer();
  SDKManager& sdk = SDKManager::Instance();
  for (const Op& op : Operations()) {
    LogCapture log;
    op.call(sdk);
    // ADTracking, KuaiShouEvent and JuLiangEvent write their own line at error level, so one error
    // is normal for them; any further one fails the test.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), op.errorLog.empty() ? 0 : 1) << op.native;
  }
}

TEST_F(SDKBridge, TheWeChatAppIDIsAskedOnceThenServedFromTheCache) {
  std::vector<std::string> calls;
  RegisterRecordingClass(&calls);
  SDKManager& sdk = SDKManager::Instance();
  // Drops the listener registration, so the last check sees only the app ID request.
  calls.clear();
  EXPECT_EQ(sdk.GetWeChatAPPID(), "wx-test");
  EXPECT_EQ(sdk.GetWeChatAPPID(), "wx-test");
  EXPECT_EQ(ConstValue::WeChatAPPID, "wx-test");
  EXPECT_EQ(calls, std::vector<std::string>{"GetWeChatAPPID()"});
}

TEST_F(SDKBridge, AnswersArriveInALaterFrameOnTheMainThread) {
  InstallDesktopLayer();
  SDKManager& sdk = SDKManager::Instance();
  std::string channelNow;
  sdk.GetChannel([&](std::string c) { channelNow = c; });
  EXPECT_EQ(channelNow, "desktop") << "GetChannel passes its result at once";
  std::vector<std::pair<std::string, std::thread::id>> codes;
  sdk.WeChatLogin([&](std::string code) { codes.emplace_back(code, std::this_thread::get_id()); });
  EXPECT_TRUE(codes.empty());
  app.Frames(2);
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_FALSE(codes[0].first.empty());
  EXPECT_EQ(codes[0].second, std::this_thread::get_id());
}

TEST_F(SDKBridge, InitStoresTheChannelTheNativeLayerReturns) {
  InstallDesktopLayer();
  ConstValue::Channel.clear();
  SDKManager::Instance();
  // GetChannel answers at once, so a blank channel here shows that the request itself is put off
  // to a frame.
  EXPECT_EQ(ConstValue::Channel, "");
  app.Frames(2);
  EXPECT_EQ(ConstValue::Channel, "desktop");
}

TEST_F(SDKBridge, OverlappingRiseRequestsEachGetTheirOwnTokenFirstInFirstOut) {
  InstallDesktopLayer();
  SDKManager& sdk = SDKManager::Instance();
  std::vector<std::string> order, first, second;
  sdk.Rise([&](int32_t, std::string, std::string token) {
    first.push_back(token), order.push_back("first");
  });
  sdk.Rise([&](int32_t, std::string, std::string token) {
    second.push_back(token), order.push_back("second");
  });
  app.Frames(2);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(first[0], second[0]);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  LogCapture log;
  // Calls the listener by method name after both requests have been answered, so no callback is
  // left to take the token.
  sdk.Receiver().Ref().Call("OnReceiveToken", int32_t(0), "success",
                            first[0]);  // a repeated answer
  app.Frames(2);
  EXPECT_EQ(first.size() + second.size(), 2u) << "a repeated token reaches nobody";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "risk token with no request waiting"));
}

TEST_F(SDKBridge, EachRewardedAdIsCompletedOnceAndARepeatedAnswerAsksForNoReward) {
  InstallDesktopLayer();
  SDKManager& sdk = SDKManager::Instance();
  std::vector<std::string> completions;
  auto record = [&](const char* who) {
    return [&completions, who](std::string position, std::string platform, std::string id) {
      // The id is reduced to whether one was given, so the expected text does not depend on the
      // value the desktop layer supplies.
      completions.push_back(std::string(who) + ":" + position + "/" + platform + "/" +
                            (id.empty() ? "" : "id"));
    };
  };
  sdk.PlayStimulateAD("shipin-qipao", record("a"));
  sdk.PlayStimulateAD("shipin-changzhu", record("b"));
  app.Frames(2);
  EXPECT_EQ(completions, (std::vector<std::string>{"a:shipin-qipao/desktop/id",
                                                   "b:shipin-changzhu/desktop/id"}));
  LogCapture log;
  sdk.Receiver().Ref().Call("OnADCompleted", "shipin-changzhu", "desktop", "6100000101");
  app.Frames(2);
  EXPECT_EQ(completions.size(), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no ad request waiting"));
  // Two played ads and one repeated answer make 2 + 1 = 3, although completions stayed at 2.
  EXPECT_EQ(watchVideoProgress, 3)
      << "every completion advances the watch-video task, waited for or not";
}

TEST_F(SDKBridge, ACallbackThatThrowsIsLoggedAndTheNextAnswersStillArrive) {
  InstallDesktopLayer();
  SDKManager& sdk = SDKManager::Instance();
  LogCapture log;
  // Requests are answered in order, so this callback throws before the second one gets its token.
  sdk.Rise([](int32_t, std::string, std::string) { throw std::runtime_error("boom"); });
  std::string token;
  sdk.Rise([&](int32_t, std::string, std::string t) { token = t; });
  app.Frames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "SDKListener: OnReceiveToken failed in the game's callback: boom"));
  EXPECT_FALSE(token.empty()) << "the frame went on and the next answer arrived";
}
