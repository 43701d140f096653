#pragma once
// A fixed test identity without any network traffic, for development builds only (the CMake
// option REDSLICE_EDITOR_LOGIN; the shipped game is built without it).
#include <string>

#include "net/ILogin.h"

class EditorLogin : public ILogin {
 public:
  static constexpr int64_t kTestUserID = 100013;
  // Settings of the test identity.
  static inline std::string TestNickName = "测试玩家";
  static inline std::string DefaultAvatar = "http://127.0.0.1:8787/avatar/100013.bmp";

  void Init(LoginData& data) override { m_LoginData = &data; }
  void Login(EventAction<> callback) override;

 private:
  LoginData* m_LoginData = nullptr;
};
