#pragma once
// Which addresses may carry the game's own traffic (backend messages, the public-address
// lookup): https anywhere, plain http only to this machine (loopback), where nothing on the
// way can read or change it.
#include <string>
#include <string_view>

namespace engine::web {

// "localhost", 127.0.0.0/8 and ::1 (with or without brackets).
bool IsLoopbackHost(std::string_view host);
// True for https URLs and for http URLs to a loopback host; otherwise false with the reason.
bool IsSecureOrLoopback(const std::string& url, std::string* why = nullptr);

}  // namespace engine::web
