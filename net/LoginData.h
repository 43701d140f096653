#pragma once
// The login record kept in the save under "LoginManager".
#include <cstdint>

namespace engine::json {
template <class T>
class FieldList;
}

struct LoginData {
  // From this moment (ms since 1970) a WeChat login is due again; -1: never logged in by WeChat.
  int64_t m_NextLoginTime = -1;
  // The account of the last WeChat login; the token login sends it.
  int64_t m_UserID = 0;

  static const engine::json::FieldList<LoginData>& Fields();
};
