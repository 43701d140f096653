/*
 * Logs the requested title and has UIManager open the agreement panel by name, needing no panel
 * header.
 */
#include "screens/ScreenSeams.h"

#include "engine/log/Log.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

void ScreenSeams::ShowUserProtocol(std::string_view title, const std::string&) {
  engine::Log::Info("UserProtocol: {}", title);
  UIManager::Instance().OpenPanel("UserProtocolPanel", UILayer::Layer_Panel_4);
}
