#pragma once
// One way of logging in. Made once per run by LoginManager, which hands it the saved record.
#include "core/EventAction.h"
#include "net/LoginData.h"

class ILogin {
 public:
  virtual ~ILogin() = default;
  // Keeps `data` (owned by the login manager, alive for the run) and subscribes to its reply.
  virtual void Init(LoginData& data) = 0;
  // Starts a login; `callback` runs once when the account has been applied.
  virtual void Login(EventAction<> callback) = 0;

  // Set by the login manager: run when this login's reply came but carried no usable account
  // (its message has been shown), so the login fails at once instead of at its time-out.
  EventAction<> onRefused;
};
