#pragma once
// The two legal texts shown in the agreement panel, as rich text ("Configs/UserProtocol",
// "Configs/PricacyProtocol"). Read once; a missing text is logged and replaced by a line
// saying so, so the panel never shows an empty page.
#include <string>

struct UserProtocolConfig {
  static constexpr const char* Path_UserProtocol = "Configs/UserProtocol";
  static constexpr const char* Path_PricacyProtocol = "Configs/PricacyProtocol";

  static const std::string& UserProtocol();
  static const std::string& PricacyProtocol();
};
