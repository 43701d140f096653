/*
 * Builds a fixed scene in the global world once, in the constructor, then replays the same motion
 * by frame number. A picture that fails to load doesn't stop construction: it clears a flag that
 * Warm checks before it plays any frame. So callers construct, call Warm, and time Step only if
 * Warm returned true. The objects belong to the world, and raw pointers to some are kept here, so
 * the world must not be cleared between steps.
 */
#include "bench/engine/render/BusyField.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace render_bench {
namespace {

using engine::Resources;
using engine::Sprite;
using engine::World;

const char* const kFruit[] = {"Banana", "Blueberry",  "DragonFruit", "Mango",
                              "Peach",  "Pear",       "Potato",      "Strawberry",
                              "Tomato", "Watermelon", "RedPacket",   "Bomb"};

engine::ParticleSystem& AddEffect(engine::Vec3 at, std::shared_ptr<Sprite> sprite, float rate,
                                  float gravity) {
  auto& p = World::Get().CreateObject("Effect").AddComponent<engine::ParticleSystem>();
  p.GetTransform().localPosition = at;
  p.sprite = std::move(sprite);
  p.rateOverTime = rate;
  p.startLifetime = {0.6f, 1.2f};
  p.startSpeed = {2, 5};
  p.startSize = {0.2f, 0.5f};
  p.startRotation = {0, 360};
  p.rotationSpeed = {-90, 90};
  p.shapeAngle = 180;
  p.gravityModifier = gravity;
  p.simulationSpace = engine::SimulationSpace::World;
  p.colorOverLifetime.keys = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  p.sizeOverLifetime.keys = {{0, 1}, {1, 0.3f}};
  p.sortingOrder = 5;
  return p;
}

}  // namespace

BusyField::BusyField(engine::Application& app) : app_(app) {
  World& world = World::Get();
  engine::SceneObject& camera = world.CreateObject("Main Camera");
  camera.GetTransform().localPosition = {0, 0, -10};
  camera.AddComponent<engine::Camera>();

  auto& field = world.CreateObject("Field").AddComponent<engine::SpriteRenderer>();
  field.sprite = Picture("Sprites/Field/Background");
  // Sorting orders set the layers: -10 here, 5 for the effects, 10 for the blade trail.
  field.sortingOrder = -10;
  field.GetTransform().localPosition = {0, 0, 20};
  for (int i = 0; i < 36; ++i) {
    auto& r = world.CreateObject("Fruit").AddComponent<engine::SpriteRenderer>();
    // With 12 names for 36 objects, each picture appears three times.
    r.sprite = Picture(std::string("Sprites/Entity/") + kFruit[i % 12]);
    // Six columns by six rows, centred on the origin: i = 0 lands at (-4.5, -7), i = 35 at (4.5,
    // 7).
    r.GetTransform().localPosition = {float(i % 6) * 1.8f - 4.5f, float(i / 6) * 2.8f - 7.0f, 0};
    fruit_.push_back(&r.GetTransform());
  }
  auto spurt = Resources::Load<engine::SpriteAtlas>("Atlas/SpurtAtlas");
  std::shared_ptr<Sprite> drop = spurt ? spurt->GetSprite("Spurt_Drop1") : nullptr;
  // The drop comes from an atlas rather than through Picture, so its absence, or the atlas's, must
  // be recorded here.
  complete_ = complete_ && drop;
  AddEffect({-3, 4, 0}, Picture("Sprites/Effects/Sparkle"), 80, 0);
  AddEffect({3, 0, 0}, drop, 60, 1);
  AddEffect({0, -5, 0}, Picture("Sprites/Effects/Smoke"), 30, -0.2f);
  blade_ = &world.CreateObject("Blade");
  auto& trail = blade_->AddComponent<engine::TrailRenderer>();
  trail.sprite = Picture("Sprites/Effects/BladeTrail");
  trail.time = 0.3f;
  trail.colorGradient.keys = {{0, {1, 1, 1, 1}}, {1, {0.4f, 0.9f, 1, 0}}};
  trail.widthCurve.keys = {{0, 1}, {1, 0}};
  trail.sortingOrder = 10;
}

std::shared_ptr<Sprite> BusyField::Picture(const std::string& path) {
  std::shared_ptr<Sprite> sprite = Resources::Load<Sprite>(path);
  complete_ = complete_ && sprite;
  return sprite;
}

bool BusyField::Warm(benchmark::State& state) {
  if (!complete_) {
    state.SkipWithError("a picture of the field is missing");
    return false;
  }
  // At 1/15 s a frame this covers 2 s, longer than the longest particle lifetime (1.2 s) and the
  // trail's 0.3 s.
  for (int i = 0; i < 30; ++i) Step();
  return true;
}

void BusyField::Step() {
  // Time comes from the frame count, not the clock, so slow and fast runs draw the same poses: at
  // frame 15, t = 1 and fruit 3 stands at 120 degrees.
  const float t = float(frame_++) / 15.0f;
  for (size_t i = 0; i < fruit_.size(); ++i)
    fruit_[i]->SetLocalEulerAngles({0, 0, t * 90 + float(i) * 10});
  // An ellipse, lapped in about 24 frames; set before the application steps, so that this frame
  // sees the new position.
  blade_->GetTransform().localPosition = {3 * std::cos(t * 4), 5 * std::sin(t * 4), 0};
  app_.Step();
}

}  // namespace render_bench
