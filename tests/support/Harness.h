#pragma once
// Shared helpers for tests: a headless application stepped frame by frame, a log capture to
// assert on logged lines, and temporary folders of a test's own.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/log/Log.h"

namespace testing_support {

// A started headless application (config.headless and config.drawAll are forced on: tests
// read pixels after any frame) stepping 1/fps per frame;
// throws when the video system does not start. Fixtures that need more than HeadlessApp
// (another scale, screenshots) start theirs with this.
std::unique_ptr<engine::Application> StartHeadless(engine::AppConfig config, int fps = 15);
std::unique_ptr<engine::Application> StartHeadless(float scale, int fps = 15);

// A headless application at the given frame rate (fixed steps of 1/fps).
class HeadlessApp {
 public:
  explicit HeadlessApp(int fps = 15);
  ~HeadlessApp();
  void Frames(int n);
  engine::Application& App() { return *app_; }

 private:
  std::unique_ptr<engine::Application> app_;
};

// An empty folder `name` under the test temporary folder, this process's alone: the cases of one
// test binary run in parallel processes, and another build's run may be at the same case.
std::filesystem::path FreshFolder(const std::string& name);

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::pair<engine::LogLevel, std::string>>& Lines() const { return lines_; }
  bool Contains(const std::string& text) const;
  bool Contains(engine::LogLevel level, const std::string& text) const;
  int Count(engine::LogLevel level) const;

 private:
  int sink_ = 0;
  std::vector<std::pair<engine::LogLevel, std::string>> lines_;
};

}  // namespace testing_support
