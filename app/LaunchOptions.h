#pragma once
// The desktop launcher's own options (the game itself takes none).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/RendererChoice.h"

struct LaunchOptions {
  bool headless = false;
  bool drawAll = false;
  int64_t frames = -1;
  std::string dataDir;
  std::string backend;
  std::string riskKey;
  std::string inputFile;
  bool autoplay = false;
  bool gallery = false;
  std::vector<std::pair<int64_t, std::string>> screenshots;
  std::optional<uint64_t> seed;
  float scale = 0;
  int width = 0, height = 0;  // --window-size: the window's or offscreen output's pixels
  std::string recordFile;     // --record: write the session there
  std::string replayFile;     // --replay: run that session instead of a live one
  engine::RendererKind renderer = engine::RendererKind::Auto;
  bool help = false;
  bool version = false;
};

// Null (with the reason in error) on an unknown or malformed option.
std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv,
                                                std::string& error);
const char* LaunchUsage();
