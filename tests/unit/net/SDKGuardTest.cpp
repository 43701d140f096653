/*
 * Runs the shared list of SDK operations with no native class registered and checks that each one
 * logs the guard error and returns.
 */
#include <gtest/gtest.h>

#include "tests/support/Harness.h"
#include "tests/unit/net/SDKOperations.h"

using sdk_test::MethodOf;
using sdk_test::Op;
using sdk_test::Operations;
using testing_support::LogCapture;

// Built with and without the desktop layer; here no class is ever registered.
TEST(SDKGuard, WithoutANativeLayerEveryCallLogsTheGuardErrorAndReturns) {
  // Must stand before Instance(), because the RegisterListener error is logged when the manager is
  // first used.
  LogCapture log;
  SDKManager& sdk = SDKManager::Instance();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "SDKManager: com.harvelin.Quorvane.SDKPackage.SDKMain.RegisterListener: "
                           "no such native class"));
  for (const Op& op : Operations()) {
    op.call(sdk);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "SDKMain." + MethodOf(op.native) + ": no such native class"))
        << op.native;
  }
  EXPECT_TRUE(sdk.Receiver().onReceiveToken.empty()) << "a call that failed is never answered";
  EXPECT_TRUE(sdk.Receiver().onADCompleted.empty());
  // Taken as a baseline after the loop, so the two further lookups must add exactly two errors.
  const int errors = log.Count(engine::LogLevel::Error);
  EXPECT_EQ(sdk.GetWeChatAPPID(), "");
  EXPECT_EQ(sdk.GetWeChatAPPID(), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), errors + 2) << "nothing cached: asked again";
}
