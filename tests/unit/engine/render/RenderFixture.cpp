/*
 * Starts a headless application with the renderer and render components, runs it frame by frame,
 * and reads drawn frames back as pixels. A test builds its scene, calls Frames, then Screenshot,
 * which saves the frame to a file, loads it and hands back a Shot. Sample points are given in
 * design pixels whatever the window size, because the scale goes both to the application and into
 * each Shot.
 */
#include "tests/unit/engine/render/RenderFixture.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "tests/support/Harness.h"

namespace render_test {

std::string OutputPath(const std::string& file) {
  const char* bin = std::getenv("REDSLICE_BINARY_DIR");
  std::filesystem::path dir = std::filesystem::path(bin ? bin : ".") / "test-output" / "render";
  std::filesystem::create_directories(dir);
  return (dir / file).string();
}

RenderFixture::RenderFixture(float scale) : scale_(scale) {
  app_ = testing_support::StartHeadless(scale);
  app_->SetClearColor({0, 0, 0, 1});
  // Install needs the running application, so StartHeadless comes first.
  engine::Renderer::Install(*app_);
  engine::RegisterRenderComponents();
}

RenderFixture::~RenderFixture() = default;

void RenderFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) app_->Step();
}

engine::SceneObject& RenderFixture::AddCamera() {
  engine::SceneObject& o = engine::World::Get().CreateObject("Main Camera");
  o.GetTransform().localPosition = {0, 0, -10};
  o.AddComponent<engine::Camera>();
  return o;
}

std::shared_ptr<engine::Sprite> RenderFixture::SolidSprite(SDL_Color c, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  auto texture = engine::Texture::FromSurface(s, "solid");
  return std::make_shared<engine::Sprite>("solid", texture, engine::Rect{0, 0, float(w), float(h)});
}

RenderFixture::Shot::~Shot() {
  if (surface) SDL_FreeSurface(surface);
}

SDL_Color RenderFixture::Shot::At(float designX, float designY) const {
  // Truncates to an output pixel: at scale 0.25, design (840, 960) reads pixel (210, 240). The
  // point has to lie inside the picture.
  int x = int(designX * scale), y = int(designY * scale);
  const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
  SDL_Color c;
  SDL_GetRGBA(*reinterpret_cast<const uint32_t*>(p), surface->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

std::unique_ptr<RenderFixture::Shot> RenderFixture::Screenshot(const std::string& name) {
  const std::string path = OutputPath(name);
  if (!app_->SaveScreenshot(path)) return nullptr;
  auto shot = std::make_unique<Shot>();
  SDL_Surface* loaded = IMG_Load(path.c_str());
  // At steps 4 bytes per pixel, so whatever format the file loads as is converted first. The Shot
  // owns the converted surface and frees it; loaded is freed here.
  shot->surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  shot->scale = scale_;
  return shot;
}

}  // namespace render_test
