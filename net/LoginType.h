#pragma once
// The ways into an account: a WeChat authorisation, the user id kept from the last WeChat
// login, or (development builds only) a fixed test identity without any network traffic.
#include <cstdint>
#include <string_view>

enum class LoginType : int32_t { Editor = 0, WeChat = 1, Token = 2 };

// The enumerator's name ("Editor", "WeChat", "Token").
std::string_view LoginTypeName(LoginType loginType);
