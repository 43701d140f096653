// The withdraw screens' rules that need no scene: the condition tips of the options that
// cannot be withdrawn, and how a record's time and amount read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/TimeUtils.h"
#include "screens/withdraw/WithdrawPanel.h"
#include "screens/withdraw/WithdrawRecordPanel.h"

TEST(WithdrawRules, EachGatedOptionNamesItsCondition) {
  struct Case {
    float money;
    int32_t level;
    const char* tip;
  } redPacket[] = {
      {10, 30, "通过第30关，就能提现啦"},   {10, 31, "未能连续签到7天，无法提现"},
      {15, 12, "通过第50关，就能提现啦"},   {20, 70, "通过第70关，就能提现啦"},
      {25, 12, "通过第90关，就能提现啦"},   {25, 95, "未能连续签到7天，无法提现"},
      {30, 100, "通过第100关，就能提现啦"}, {30, 101, "未能连续签到7天，无法提现"},
      {12, 1, "未能连续签到7天，无法提现"}, {0.3f, 1, "未能连续签到7天，无法提现"},
  };
  for (const Case& c : redPacket)
    EXPECT_EQ(WithdrawPanel::RedPacketCondition(c.money, c.level), c.tip)
        << c.money << "/" << c.level;
  struct GoldCase {
    float money;
    const char* tip;
  } gold[] = {{2, "累计观看60次广告，即可提现"},
              {5, "累计观看80次广告，即可提现"},
              {10, "累计观看100次广告，即可提现"},
              {3, "提现次数不足，明日可再提现"}};
  for (const GoldCase& c : gold) EXPECT_EQ(WithdrawPanel::GoldCondition(c.money), c.tip) << c.money;
}

// The 24-hour clock: a 12-hour time without a marker showed an evening withdrawal as one in
// the morning.
TEST(WithdrawRules, ARecordShowsItsLocalTimeOnTheTwentyFourHourClock) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  struct Case {
    DateTime at;
    const char* shown;
  };
  for (const Case& c : {Case{{2026, 3, 9, 19, 2, 34}, "2026-03-09    19:02:34"},
                        Case{{2026, 3, 9, 0, 7, 0}, "2026-03-09    00:07:00"},
                        Case{{2026, 3, 9, 12, 0, 0}, "2026-03-09    12:00:00"},
                        Case{{2026, 3, 9, 7, 2, 34}, "2026-03-09    07:02:34"}})
    EXPECT_EQ(WithdrawRecordItem::FormatTime(TimeUtils::ConvertTime(c.at)), c.shown);
}
