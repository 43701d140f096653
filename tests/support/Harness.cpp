/*
 * Steps a headless engine application by hand, gathers log lines to assert on, and makes scratch
 * folders for tests. Both StartHeadless overloads end in the one that takes a config, HeadlessApp
 * owns what it returns, and time in the application moves on only as Frames calls Step. LogCapture
 * records from its construction to its destruction.
 */
#include "tests/support/Harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "engine/time/Time.h"

namespace testing_support {

std::filesystem::path FreshFolder(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
  // A process id can come round again, so leftovers of an earlier run are deleted first. A second
  // call with the same name in one process wipes the first call's files too.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::unique_ptr<engine::Application> StartHeadless(engine::AppConfig config, int fps) {
  config.headless = true;
  config.drawAll = true;  // tests read pixels after any frame; SetDrawAll(false) opts out
  auto app = std::make_unique<engine::Application>(std::move(config));
  if (!app->Init()) throw std::runtime_error("headless application did not start");
  engine::Time::SetTargetFrameRate(fps);
  return app;
}

std::unique_ptr<engine::Application> StartHeadless(float scale, int fps) {
  engine::AppConfig config;
  config.scale = scale;
  return StartHeadless(std::move(config), fps);
}

// A small offscreen surface: tests that need full size start their own.
HeadlessApp::HeadlessApp(int fps) : app_(StartHeadless(0.25f, fps)) {}

HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::Frames(int n) {
  for (int i = 0; i < n; ++i) app_->Step();
}

LogCapture::LogCapture() {
  // The sink holds `this`, so the destructor has to remove it before lines_ goes away. The text is
  // copied because a string_view does not own its characters.
  sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
    lines_.emplace_back(level, std::string(text));
  });
}

LogCapture::~LogCapture() {
  engine::Log::RemoveSink(sink_);
}

bool LogCapture::Contains(const std::string& text) const {
  for (const auto& [level, line] : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(engine::LogLevel wanted, const std::string& text) const {
  for (const auto& [level, line] : lines_)
    if (level == wanted && line.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(engine::LogLevel wanted) const {
  int n = 0;
  for (const auto& entry : lines_) n += entry.first == wanted;
  return n;
}

}  // namespace testing_support
