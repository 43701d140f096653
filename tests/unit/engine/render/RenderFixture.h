#pragma once
// A headless application with the renderer installed and the render components registered,
// plus small helpers to make solid-colour sprites and to read back pixels of the frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"

namespace render_test {

class RenderFixture : public ::testing::Test {
 protected:
  // scale: window size relative to the 1080 × 1920 design.
  explicit RenderFixture(float scale = 0.25f);
  ~RenderFixture() override;

  engine::Application& App() { return *app_; }
  void Frames(int n);
  // An orthographic main camera at (0, 0, -10) showing 19.2 units of height.
  engine::SceneObject& AddCamera();
  // A sprite of one colour, w × h pixels, pivot in the centre.
  static std::shared_ptr<engine::Sprite> SolidSprite(SDL_Color color, int w = 100, int h = 100);
  // Saves the frame drawn by the last Step (under the build folder) and reads it back.
  struct Shot {
    SDL_Surface* surface = nullptr;
    float scale = 1;  // output pixels per design pixel
    ~Shot();
    // The pixel under a design-space point.
    SDL_Color At(float designX, float designY) const;
  };
  std::unique_ptr<Shot> Screenshot(const std::string& name);

 private:
  std::unique_ptr<engine::Application> app_;
  float scale_;
};

// Output folder for files people may look at (screenshots).
std::string OutputPath(const std::string& file);

}  // namespace render_test
