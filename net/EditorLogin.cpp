/*
 * Fills the ConstValue account fields with fixed test values, then invokes the callback within the
 * same call, so the callback already finds them set.
 */
#include "net/EditorLogin.h"

#include "core/TimeUtils.h"
#include "data/ConstValue.h"

void EditorLogin::Login(EventAction<> callback) {
  ConstValue::UserID = kTestUserID;
  ConstValue::UserName = TestNickName;
  ConstValue::Channel = "kuaishou";
  ConstValue::BubbleRedPacketCount = 2;
  ConstValue::FruitRedPacketCount = 0;
  ConstValue::CreateTime = TimeUtils::NowMilliseconds();
  ConstValue::IsGetRawnessReward = true;
  ConstValue::UserHead = DefaultAvatar;
  callback.Invoke();
}
