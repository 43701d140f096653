#pragma once
// Where the settings page reaches the agreement panel, which the start-up pages own: opened by
// class name, so it shows once it is in the tree.
#include <string>
#include <string_view>

struct ScreenSeams {
  // UserProtocolPanel.Show(title, text) on Layer_Panel_4.
  static void ShowUserProtocol(std::string_view title, const std::string& text);
};
