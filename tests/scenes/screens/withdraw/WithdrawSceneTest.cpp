// The withdraw screens in the real game against the reference backend (and, for replies it
// does not give yet, a loopback server of the test's own).
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/EventCenter.h"
#include "data/ConstValue.h"
#include "engine/native/NativeRegistry.h"
#include "net/NetManager.h"
#include "net/SDKManager.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/rewards/WarmPromptPanel.h"
#include "screens/withdraw/WithdrawPanel.h"
#include "screens/withdraw/WithdrawRecordData.h"
#include "screens/withdraw/WithdrawRecordPanel.h"
#include "tests/scenes/screens/ScreensScene.h"
#include "tests/support/Harness.h"
#include "tests/support/LocalServer.h"
#include "tests/support/NativeRecorder.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

using screens_test::ScreensScene;

namespace {

// An index passed to `Toggle()`. Gold and red options share one sequence, and the last test picks
// gold options with 0 and 1.
constexpr size_t kRedOne = 6;  // the withdrawable 0.3-yuan red-packet option
constexpr size_t kRed25 = 10;  // a gated 25-yuan red-packet option

// `Tap` takes a rectangle, while the views hand out components and `Find` returns transforms,
// hence the two overloads. The owner must carry a `RectTransform`, since the result is
// dereferenced at once.
engine::RectTransform& RectOf(const engine::Component& c) {
  return *c.Owner().GetComponent<engine::RectTransform>();
}
engine::RectTransform& RectOf(const engine::Transform& t) {
  return *t.Owner().GetComponent<engine::RectTransform>();
}

// The main menu must be open, because the panel is reached by tapping its button, as a player
// would. The check is an EXPECT since gtest's ASSERT macros can't be used in a function that
// returns a value.
WithdrawPanel& OpenWithdraw(ScreensScene& scene) {
  MainMenuPage* menu = UIManager::Instance().GetScript<MainMenuPage>();
  scene.Tap(RectOf(*menu->View().m_RedPacketWithdrawButton));
  auto* panel = UIManager::Instance().GetScript<WithdrawPanel>();
  EXPECT_TRUE(panel && UIManager::Instance().IsOpen<WithdrawPanel>());
  return *panel;
}

// Goes through a real tap and then compares the panel's selection with the same toggle, so a tap
// caught by something else shows up here. A failed ASSERT leaves only this helper; the calling
// test goes on.
void Choose(ScreensScene& scene, WithdrawPanel& panel, size_t index) {
  scene.Tap(RectOf(*panel.Toggle(index)));
  ASSERT_EQ(panel.CurrentSelected(), panel.Toggle(index));
}

std::string Text(const engine::SceneObject& row, const char* child) {
  return row.GetTransform().Find(child)->Owner().GetComponent<engine::Text>()->text;
}

// The withdraw panel must already be open, since the record button is looked up by its path inside
// that panel.
WithdrawRecordPanel& OpenRecords(ScreensScene& scene) {
  auto* panel = UIManager::Instance().GetScript<WithdrawPanel>();
  scene.Tap(RectOf(*panel->Owner().GetTransform().Find("Card/Record")));
  EXPECT_TRUE(UIManager::Instance().IsOpen<WithdrawRecordPanel>());
  return *UIManager::Instance().GetScript<WithdrawRecordPanel>();
}

}  // namespace

TEST(WithdrawScene, AWithdrawableOptionIsPaidByTheBackendAndListedAsPaid) {
  ScreensScene scene;
  scene.Login();
  scene.Grant(4);  // at least 4 × 1000 red: more than 0.3 yuan
  const int64_t before = ConstValue::RedPacket;
  // 10000 units make one yuan, so the 0.3-yuan option costs 3000.
  ASSERT_GE(before, 3000);
  WithdrawPanel& panel = OpenWithdraw(scene);
  // The count of withdrawals left is a label inside the option's selected graphic, so it can be
  // read before the option is chosen.
  const engine::Text* remaining = panel.Toggle(kRedOne)
                                      ->Selected()
                                      .Rect()
                                      ->GetTransform()
                                      .Find("RemainingLabel")
                                      ->Owner()
                                      .GetComponent<engine::Text>();
  // The digit is matched with the brackets of the markup around it, so 10 or 21 would not pass for
  // 1.
  ASSERT_TRUE(scene.Until([&] { return remaining->text.find(">1<") != std::string::npos; }));
  Choose(scene, panel, kRedOne);
  const engine::Button* withdraw =
      panel.Owner().GetTransform().Find("Card/Withdraw")->Owner().GetComponent<engine::Button>();
  // With the old save gone, a file found after the withdrawal can only have been written since.
  std::filesystem::remove(ConstValue::Path_Data_PlayerData);
  scene.Tap(RectOf(*withdraw));
  ASSERT_TRUE(scene.Until([&] { return ConstValue::RedPacket == before - 3000; }));
  EXPECT_TRUE(std::filesystem::exists(ConstValue::Path_Data_PlayerData))
      << "the save is written when the withdrawal is applied";
  EXPECT_TRUE(UIManager::Instance().IsOpen<WarmPromptPanel>());  // "提现到账"
  UIManager::Instance().GetScript<WarmPromptPanel>()->Close();
  scene.Seconds(0.5);  // a closing prompt takes input until it has gone
  // The second tap has to wait until the count reads 0, or it would not test a used-up option.
  ASSERT_TRUE(scene.Until([&] { return remaining->text.find(">0<") != std::string::npos; }));

  // Today's one withdrawal of this option is used: the backend refuses, nothing changes.
  testing_support::LogCapture log;
  scene.Tap(RectOf(*withdraw));
  const char* refusal = "提现次数不足，明日可再提现";
  // Either trace of the refusal is enough: the tip on screen or the same text in the log.
  EXPECT_TRUE(
      scene.Until([&] { return ScreensScene::TipShown(refusal) || log.Contains(refusal); }));
  EXPECT_EQ(ConstValue::RedPacket, before - 3000);

  WithdrawRecordPanel& records = OpenRecords(scene);
  EXPECT_NE(records.Owner().GetComponent<WithdrawRecordData>(), nullptr);
  // Exactly one row also shows that the refused second attempt was not recorded.
  ASSERT_TRUE(scene.Until([&] { return records.Items().size() == 1; }));
  const engine::SceneObject& row = records.Items()[0]->Owner();
  EXPECT_EQ(Text(row, "Money"), "+0.3元");
  EXPECT_EQ(Text(row, "Info"), "已到账");
}

TEST(WithdrawScene, AGatedOptionNamesItsConditionAndSendsNothing) {
  ScreensScene scene;
  scene.Login();
  int replies = 0;
  // Counts the replies to withdrawal requests, so that a request sent by mistake becomes visible
  // as a reply.
  NetManager::Instance().AddListener<WithdrawPanel::WithdrawReply>(
      NetProtocol::Protocol::RETURN_MONEY, [&](auto, WithdrawPanel::WithdrawReply) { ++replies; });
  WithdrawPanel& panel = OpenWithdraw(scene);
  const engine::Button* withdraw =
      panel.Owner().GetTransform().Find("Card/Withdraw")->Owner().GetComponent<engine::Button>();
  Choose(scene, panel, kRed25);
  scene.Tap(RectOf(*withdraw));
  EXPECT_TRUE(ScreensScene::TipShown("余额不足，无法提现"));
  // 300000 units are 30 yuan, so the balance check passes and the level condition is the next to
  // refuse. Only the client's figure changes; the backend is not told.
  ConstValue::RedPacket = 300000;  // enough for 25 yuan, as the client sees it
  scene.Tap(RectOf(*withdraw));
  EXPECT_TRUE(ScreensScene::TipShown("通过第90关，就能提现啦"));
  // Gives a reply to a wrongly sent request time to arrive before the count is checked.
  scene.Seconds(1);
  EXPECT_EQ(replies, 0);
  // The listener refers to the local `replies`, so it must be gone before the test returns.
  EventCenter::Instance().RemoveEvents(NetProtocol::Protocol::RETURN_MONEY);
}

// The backend holds for review every withdrawal from 0.1 yuan up: the reply has
// returnMoneyStatus false and the record list shows it as not paid yet.
TEST(WithdrawScene, APendingWithdrawalIsShownUnderReviewAndNotPaid) {
  // The process id keeps test processes running side by side from sharing one rules file.
  const std::filesystem::path rules =
      std::filesystem::temp_directory_path() / ("screens-review-" + std::to_string(::getpid()));
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the scene below is given its path. The limit of 1000 units is 0.1 yuan, and this test
  // withdraws 3000.
  std::ofstream(rules) << R"({"instantWithdrawBelow": 1000})";
  ScreensScene scene(0.25f, true, {"--rules", rules.string()});
  scene.Login();
  scene.Grant(4);
  const int64_t before = ConstValue::RedPacket;
  ASSERT_GE(before, 3000);
  WithdrawPanel& panel = OpenWithdraw(scene);
  Choose(scene, panel, kRedOne);
  scene.Tap(RectOf(*panel.Owner().GetTransform().Find("Card/Withdraw")));
  // Held money is reserved at once: the balance drops, but nothing claims it arrived.
  ASSERT_TRUE(scene.Until([&] { return ConstValue::RedPacket == before - 3000; }));
  EXPECT_TRUE(ScreensScene::TipShown(WithdrawPanel::Tip_UnderReview));
  EXPECT_FALSE(UIManager::Instance().IsOpen<WarmPromptPanel>());
  WithdrawRecordPanel& records = OpenRecords(scene);
  ASSERT_TRUE(scene.Until([&] { return records.Items().size() == 1; }));
  EXPECT_EQ(Text(records.Items()[0]->Owner(), "Info"), "未到账");
  std::filesystem::remove(rules);
}

TEST(WithdrawScene, AnUnreadableRecordListLeavesAnEmptyList) {
  // Declared before the scene, so it outlives it: locals are destroyed in reverse order.
  web_test::LocalServer server;
  int queries = 0;
  server.Http().Post("/fruit/withdrawDeposit/query", [&queries](const httplib::Request&,
                                                                httplib::Response& res) {
    // The first reply is a valid list of one row; later ones carry an object where the list should
    // be. An empty list at the end therefore means the old row was cleared, not that none was ever
    // shown.
    ++queries;
    res.set_content(
        queries == 1
            ? R"({"mid":8,"message":{"code":0,"data":[{"money":1,"status":true,"createTime":0}]}})"
            : R"({"mid":8,"message":{"code":0,"data":{"money":"x"}}})",
        "application/json");
  });
  server.Start();
  ScreensScene scene(0.25f, false);
  // Must be set before the record panel opens, so that its query goes to the local server.
  ConstValue::Host_Http_Server = server.Url();
  OpenWithdraw(scene);
  WithdrawRecordPanel& records = OpenRecords(scene);
  ASSERT_TRUE(scene.Until([&] { return records.Items().size() == 1; }));
  records.Close();
  scene.Seconds(0.5);
  OpenRecords(scene);
  // The count rises when the server gets the request, before the client has handled the reply; the
  // half second after it covers that gap.
  ASSERT_TRUE(scene.Until([&] { return queries == 2; }));
  scene.Seconds(0.5);
  EXPECT_TRUE(records.Items().empty());
  EXPECT_TRUE(records.Owner().GetTransform().Find("Card/List/Empty")->Owner().ActiveSelf());
}

// "提现记录" sits inside the card's frame, not over it: its rectangle, taken into the card's
// plane, keeps the frame's width from the card's edges.
TEST(WithdrawScene, TheRecordButtonSitsInsideTheCardsFrame) {
  ScreensScene scene(0.25f, false);
  WithdrawPanel& panel = OpenWithdraw(scene);
  const auto* card =
      panel.Owner().GetTransform().Find("Card")->Owner().GetComponent<engine::RectTransform>();
  const auto* record = panel.Owner()
                           .GetTransform()
                           .Find("Card/Record")
                           ->Owner()
                           .GetComponent<engine::RectTransform>();
  // Maps screen points back into the card's own plane, which cancels whatever scale or tilt the
  // card has on screen. Comparing screen positions directly would mix that into the margins.
  engine::Affine2 toCard;
  ASSERT_TRUE(card->LocalToScreen().Inverse(toCard));
  const engine::Affine2 recordToScreen = record->LocalToScreen();
  const engine::Rect r = record->GetRect(), c = card->GetRect();
  // Two opposite corners go from the button's plane to the screen and from there into the card's
  // plane.
  const engine::Vec2 low = toCard.Apply(recordToScreen.Apply({r.x, r.y}));
  const engine::Vec2 high = toCard.Apply(recordToScreen.Apply({r.x + r.width, r.y + r.height}));
  constexpr float kFrame = 32;  // the red panel's gold frame and its inner line, design pixels
  // Only two sides are checked: the card's low-x edge here and its high-y edge below.
  EXPECT_GE(low.x, c.x + kFrame);
  EXPECT_LE(high.y, c.y + c.height - kFrame);
}

// The balances read as "<amount>=<yuan>元", and only a paid withdrawal of 0.5 yuan is reported
// to the attribution channels ("_cust3"): not one held for review, not one of another amount.
TEST(WithdrawScene, BalancesReadInYuanAndOnlyAPaidHalfYuanReportsToTheChannels) {
  web_test::LocalServer server;
  bool paid = true;
  // The handler reads `paid` on each request, so the loop below can switch the answer without a
  // new server. In the format string doubled braces stand for single ones, and the lone pair takes
  // true or false.
  server.Http().Post("/fruit/withdrawDeposit/returnMoney",
                     [&paid](const httplib::Request&, httplib::Response& res) {
                       res.set_content(fmt::format(R"({{"mid":9,"message":{{"code":0,"data":)"
                                                   R"({{"returnMoneyStatus":{},"redPacket":54321,)"
                                                   R"("goldIngot":7,"savePotRed":0,)"
                                                   R"("savePotGold":0}}}}}})",
                                                   paid),
                                       "application/json");
                     });
  server.Start();
  ScreensScene scene(0.25f, false);
  std::vector<std::string> calls;
  engine::NativeRegistry::Register(
      SDKManager::CLASS_MAIN,
      native_test::RecordingClass(&calls, {"SyncJuLiangEvent", "SyncKuaiShouEvent"}));
  ConstValue::Host_Http_Server = server.Url();
  // 54321 / 10000 is 5.4321, shown as 5.43, and 100 gives 0.01. Both are set before the panel
  // opens, so its labels can show them.
  ConstValue::RedPacket = 54321;
  ConstValue::Gold = 100;
  WithdrawPanel& panel = OpenWithdraw(scene);
  auto label = [&](const char* path) {
    return panel.Owner().GetTransform().Find(path)->Owner().GetComponent<engine::Text>()->text;
  };
  EXPECT_EQ(label("Card/RedPacket/Value"), "54321=5.43元");
  EXPECT_EQ(label("Card/Gold/Value"), "100=0.01元");

  constexpr size_t kGoldTwo = 0, kGoldThree = 1;  // 0.3 and 0.5 yuan of gold
  struct Case {
    size_t option;
    bool paid;
    int reports;
  };
  // The first three cases each miss one condition: 0.5 yuan but held, then paid but 0.3 yuan, once
  // in gold and once in red. Only the last meets both, and its 2 is the total over both recorded
  // methods.
  for (const Case& c : {Case{kGoldThree, false, 0}, Case{kGoldTwo, true, 0}, Case{kRedOne, true, 0},
                        Case{kGoldThree, true, 2}}) {
    SCOPED_TRACE(::testing::Message() << "option " << c.option << " paid " << c.paid);
    // Drops the calls of the case before, so the count below belongs to this one alone.
    calls.clear();
    paid = c.paid;
    // Each reply sets the balance to the same 54321. Without this reset the wait below would pass
    // at once on the previous case's value, before the new reply had come.
    ConstValue::RedPacket = 0;
    Choose(scene, panel, c.option);
    scene.Tap(RectOf(*panel.Owner().GetTransform().Find("Card/Withdraw")));
    ASSERT_TRUE(scene.Until([] { return ConstValue::RedPacket == 54321; }));
    EXPECT_EQ(std::count_if(
                  calls.begin(), calls.end(),
                  [](const std::string& call) { return call.find("_cust3") != std::string::npos; }),
              c.reports);
    // A prompt left open would take the next case's taps, so it is closed if there is one and
    // given time to go.
    if (auto* prompt = UIManager::Instance().GetScript<WarmPromptPanel>();
        prompt && UIManager::Instance().IsOpen<WarmPromptPanel>())
      prompt->Close();
    scene.Seconds(0.5);
  }
  EXPECT_EQ(label("Card/RedPacket/Value"), "54321=5.43元");
  // The recorder writes into the local `calls`, so it must be unregistered before that vector goes
  // out of scope.
  engine::NativeRegistry::Unregister(SDKManager::CLASS_MAIN);
}
