/*
 * Runs the game and a test backend against each other: a request goes out through MessageManager,
 * frames run until its reply handler has been called, and then the step returns. Login and Grant
 * both work this way, each with a temporary handler that applies the reply's balances to Wallet.
 * Requests are signed with the backend's key file and the current device, so a change of device
 * has to come before Login. Frames, taps and pictures are passed on to the menu scene.
 */
#include "tests/scenes/screens/ScreensScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/EventCenter.h"
#include "core/EventType.h"
#include "data/ConstValue.h"
#include "data/Wallet.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "net/MessageManager.h"
#include "net/NetManager.h"
#include "ui/UIManager.h"

namespace screens_test {

namespace {
using P = NetProtocol::Protocol;
}

ScreensScene::ScreensScene(float scale, bool withBackend, std::vector<std::string> backendArgs)
    : m_Scene({.scale = scale}) {
  if (withBackend) {
    // The seed goes in front, so the caller's own arguments follow it.
    backendArgs.insert(backendArgs.begin(), {"--seed", "7"});
    m_Backend = std::make_unique<testing_support::TestBackend>("screens-scene", backendArgs);
    // Set before m_Scene.Open() below, so requests made while the menu opens already find the test
    // backend's address.
    ConstValue::Host_Http_Server = m_Backend->BaseUrl();
    m_RiskHeader = std::make_unique<testing_support::RiskHeaderStandIn>(Signer());
  }
  m_Scene.Open();
}

// Needs the backend: m_Backend is null in a scene built with `withBackend` false, so Login and
// Grant can't be used there.
redslice::backend::DeviceSigner ScreensScene::Signer() const {
  return redslice::backend::DeviceSigner::FromKeyFile(m_Backend->KeyPath(), m_Device);
}

bool ScreensScene::Until(const std::function<bool()>& done) {
  return m_Scene.UntilReply(done);
}

void ScreensScene::Login() {
  bool answered = false;
  NetManager::Instance().AddListener<NetProtocol::S2CMessage<NetProtocol::S2C_Login>>(
      P::LOGIN, [&answered](P, NetProtocol::S2CMessage<NetProtocol::S2C_Login> reply) {
        const NetProtocol::S2C_Login& d = reply.data;
        ConstValue::UserID = d.uid;
        ConstValue::UserName = d.nickName;
        ConstValue::CreateTime = d.createTime;
        Wallet::Apply({d.redPacket, d.goldIngot, d.savePotRed, d.savePotGold},
                      NetManager::Instance().ReplyOrder(), Wallet::Counters::Refresh);
        answered = true;
      });
  const int64_t now = redslice::backend::WallClockMs();
  MessageManager::Instance().C2S_Login("Login", "Login_android_20211029", Signer().RiskToken(now),
                                       Signer().WeChatCode(now));
  ASSERT_TRUE(Until([&] { return answered; }));
  // The handler holds a reference to the local `answered`, so it has to be gone before this method
  // returns.
  EventCenter::Instance().RemoveEvents(P::LOGIN);
  ASSERT_GT(ConstValue::UserID, 0);
}

void ScreensScene::Grant(int n) {
  int answered = 0;
  NetManager::Instance().AddListener<NetProtocol::S2CMessage<NetProtocol::S2C_RedPacket>>(
      P::OTHER_RED, [&answered](P, NetProtocol::S2CMessage<NetProtocol::S2C_RedPacket> reply) {
        const NetProtocol::S2C_RedPacket& d = reply.data;
        Wallet::Apply({d.addRedPacket, d.addGoldIngot, d.savePotRed, d.savePotGold},
                      NetManager::Instance().ReplyOrder(), Wallet::Counters::Refresh);
        ++answered;
      });
  // One at a time: each reply carries totals, and replies to parallel requests may overtake
  // each other.
  for (int i = 1; i <= n; ++i) {
    MessageManager::Instance().C2S_OTHER_RED(
        "Marketing", "Marketing_android_20211029",
        Signer().VideoToken(redslice::backend::WallClockMs(), kAdUnit), kAdUnit);
    // Grant(3) waits for the counts 1, 2 and 3 in turn, and sends the next request only after
    // each.
    ASSERT_TRUE(Until([&] { return answered == i; }));
  }
  EventCenter::Instance().RemoveEvents(P::OTHER_RED);
}

void ScreensScene::Tap(const engine::RectTransform& rect) {
  menu_test::MenuScene::Tap(rect);
  m_Scene.Frames(10);  // the click, then a panel it opens has finished its opening
}

// The whole text must match. While there is no tip node, no tip counts as shown.
bool ScreensScene::TipShown(const std::string& tip) {
  engine::RectTransform* node = UIManager::Instance().UITipNode();
  if (!node) return false;
  std::vector<engine::Text*> texts;
  node->Owner().GetComponentsInChildren(texts, false);
  for (const engine::Text* text : texts)
    if (text->text == tip) return true;
  return false;
}

std::string ScreensScene::Shot(const std::string& name) {
  return m_Scene.Shot("tests/scenes/screens/" + name);
}

}  // namespace screens_test
