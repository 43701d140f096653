// The three effects as the game plays them, over the play field, drawn at half the design size
// and saved under <build>/test-output/content-managers/ for people to look at; a few pixels are
// probed so that a template that stops drawing (or never stops) fails.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/EffectManager.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "tests/unit/content/ContentFixture.h"

namespace {

using engine::Color;
using engine::Vec3;

constexpr float kScale = 0.5f;  // output pixels per design pixel

struct Pixel {
  int r = 0, g = 0, b = 0;
  int Brightness() const { return r + g + b; }
};

class EffectLookTest : public content_test::ContentFixture {
 protected:
  EffectLookTest() : ContentFixture(kScale) {}

  void BuildField() {
    engine::World& world = engine::World::Get();
    engine::SceneObject& camera = world.CreateObject("Main Camera");
    camera.GetTransform().localPosition = {0, 0, -10};
    camera.AddComponent<engine::Camera>();
    auto& field = world.CreateObject("Background").AddComponent<engine::SpriteRenderer>();
    field.sprite = engine::Resources::Load<engine::Sprite>("Sprites/Field/Background");
    field.sortingOrder = -100;
  }

  // Saves the frame drawn last and reads back the pixels under design-space points.
  std::vector<Pixel> Shot(const std::string& name, const std::vector<Vec3>& worldPoints) {
    const std::string path = content_test::OutputPath(name);
    EXPECT_TRUE(App().SaveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    EXPECT_NE(loaded, nullptr);
    std::vector<Pixel> out;
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const engine::Camera* camera = engine::Camera::Main();
    for (Vec3 w : worldPoints) {
      const Vec3 screen = camera->WorldToScreenPoint(w);
      const int x = int(screen.x * kScale), y = int(screen.y * kScale);
      const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      out.push_back({p[0], p[1], p[2]});
    }
    SDL_FreeSurface(s);
    return out;
  }
};

// The juice as the game's dye leaves it: the fruit colour in every slot, alpha 199/255 in
// slot 1 and 170/255 elsewhere; scaled by three times the fruit's radius.
void DyeAsTheGameDoes(const EffectBuffer& spurt, Color juice, float radius) {
  std::vector<engine::ParticleSystem*> systems;
  spurt.SceneObject->GetComponentsInChildren(systems, true);
  for (size_t i = 0; i < systems.size(); ++i) {
    Color c = juice;
    c.a = (i == 1 ? 199.0f : 170.0f) / 255.0f;
    systems[i]->startColor = c;
  }
  spurt.SceneObject->GetTransform().localScale = {radius * 3, radius * 3, radius * 3};
}

// The blade flash turned so that its up axis points against the swipe.
void TurnAgainst(const EffectBuffer& flash, float dx, float dy) {
  const float len = std::sqrt(dx * dx + dy * dy);
  const float degrees = std::atan2(dx / len, -dy / len) * 180 / float(M_PI);
  flash.SceneObject->GetTransform().SetRotation(engine::Quat::AngleAxis(degrees, {0, 0, 1}));
}

TEST_F(EffectLookTest, BombJuiceAndBladeFlashOverTheField) {
  BuildField();
  const Vec3 bomb{1.6f, -3.5f, 0}, fruit{-2, 3.5f, 0}, blade{-1.6f, 3.2f, 0};
  // The juice probe sits beside the flash, which crosses the fruit along the swipe (0.8, -0.6).
  const std::vector<Vec3> probes = {bomb, fruit + Vec3{0.6f, 0.8f, 0} * 0.35f, blade};
  Frames(1);
  const std::vector<Pixel> field = Shot("field.png", probes);
  ASSERT_EQ(field.size(), probes.size());

  EffectManager& effects = EffectManager::Instance();
  effects.PlayEffect("Prefabs/Effects/BombExplode", bomb, 1);
  EffectBuffer spurt = effects.PlayEffect("Prefabs/Effects/SpurtEffect", fruit, 3);
  DyeAsTheGameDoes(spurt, {0xE8 / 255.0f, 0x32 / 255.0f, 0x3C / 255.0f, 1}, 0.8f);
  TurnAgainst(effects.PlayEffect("Prefabs/Effects/KnifeLight", blade, 1), 0.8f, -0.6f);

  Frames(1);
  const std::vector<Pixel> first = Shot("effects-frame1.png", probes);
  EXPECT_GT(first[0].Brightness(), 600) << "the bomb flashes white";
  EXPECT_GT(first[1].r, first[1].g + 60) << "the juice takes the fruit's red";
  EXPECT_GT(first[2].Brightness(), field[2].Brightness() + 150) << "the blade flash shows";
  for (int frame = 2; frame <= 8; ++frame) {
    Frames(1);
    Shot("effects-frame" + std::to_string(frame) + ".png", probes);
  }
  Frames(10);  // past one second: bomb and flash are back in the pool, the juice has landed
  const std::vector<Pixel> after = Shot("effects-after.png", probes);
  for (size_t i = 0; i < probes.size(); ++i) {
    EXPECT_NEAR(after[i].Brightness(), field[i].Brightness(), 3) << "probe " << i;
  }
}

}  // namespace
