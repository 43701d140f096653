#pragma once
// A headless application (fixed steps of 1/15 s) with what the content managers run on: tweens, the
// audio device (dummy driver), the render components and the world pass, and a save folder of its
// own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Application.h"

namespace content_test {

class ContentFixture : public ::testing::Test {
 protected:
  // scale: the offscreen surface's size relative to the 1080 × 1920 design.
  explicit ContentFixture(float scale = 0.25f);
  ~ContentFixture() override;

  engine::Application& App() { return *app_; }
  void Frames(int n);

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::Application> app_;
};

// Output folder for files people may look at (screenshots).
std::string OutputPath(const std::string& file);

}  // namespace content_test
