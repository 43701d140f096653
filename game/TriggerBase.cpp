/*
 * Carries out what a cut does to the entity it hit. A fruit goes through DisposeEntity, which
 * launches the two halves and has CreateSpurt splash the juice; a red packet runs the whole fruit
 * handling first and then adds its offer; a bomb has neither halves nor juice. The visible part of
 * a cut happens in any state that gets this far, while quota, level events and pause depend on
 * Running, which is asked anew at each point because the steps before it can change the state.
 */
#include "game/TriggerBase.h"

#include <cstdio>

#include "content/AtlasManager.h"
#include "content/AudioManager.h"
#include "content/EffectManager.h"
#include "core/EventCenter.h"
#include "core/EventType.h"
#include "core/Utils.h"
#include "data/ConstValue.h"
#include "engine/physics/SphereCollider.h"
#include "engine/random/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "game/EntityBase.h"
#include "game/EntityManager.h"
#include "game/GameManager.h"
#include "game/GameSeams.h"
#include "game/LevelManager.h"
#include "game/Orientation.h"
#include "game/SpurtEffect.h"
#include "game/SpurtManager.h"

using GameState = GlobalEnum::GameState;

namespace {

bool Running() {
  return GameManager::Instance().CurrentState() == GameState::Running;
}

// A half starts where the whole was, turned along the cut, pushed sideways and spinning.
void LaunchHalf(EntityBase* half, engine::Vec3 localPosition, engine::Quat turn,
                engine::Vec3 velocity, float push, float spin) {
  // Without a half for this side there is nothing to launch, and the other side still flies.
  if (!half) return;
  engine::Transform& t = half->GetTransform();
  t.localPosition = localPosition;
  t.localRotation = turn;
  // A half released while the field was paused would keep its gravity off.
  half->SetUseGravity(true);
  // The push runs along the half's own x axis, so localRotation has to be set before this. The
  // sign of push picks the side, and the whole's velocity is kept underneath.
  half->SetVelocity(velocity + t.TransformDirection({1, 0, 0}) * push);
  // Flat sprites turn in the screen plane only: a turn about an axis in that plane would show
  // them edge-on, as thin slivers.
  half->SetAngularVelocity({0, 0, spin});
}

// The sphere collider's radius of a whole entity, or 0 when it has none (no juice then).
float JuiceRadius(EntityBase& entity) {
  auto* whole = dynamic_cast<Entity*>(&entity);
  auto* sphere = whole ? dynamic_cast<engine::SphereCollider*>(whole->Collider()) : nullptr;
  return sphere ? sphere->radius : 0;
}

// "#" + the table's hex digits; an unreadable text gives (0, 0, 0, 0).
engine::Color JuiceColor(std::string_view hexColor) {
  char text[16];
  engine::Color color = engine::Color::Clear();
  // The 16 bytes must also hold the "#" and the closing zero, so at most 14 characters fit; a
  // longer text keeps the clear colour. The length is passed to the format because a string_view
  // need not end in a zero.
  if (hexColor.size() + 2 <= sizeof text) {
    std::snprintf(text, sizeof text, "#%.*s", static_cast<int>(hexColor.size()), hexColor.data());
    if (!engine::Color::Parse(text, color)) color = engine::Color::Clear();
  }
  return color;
}

}  // namespace

void TriggerBase::DisposeEntity(EntityBase& entity, engine::Vec2 dragDirection) {
  EntityManager& entities = EntityManager::Instance();
  const EntityConfig& row = *entity.Config();
  engine::Transform& whole = entity.GetTransform();
  // Place and velocity are copied now because the whole is moved away below, while the halves and
  // the juice still need the point of the cut.
  const engine::Vec3 position = whole.localPosition;
  const engine::Vec3 velocity = entity.Velocity();
  const engine::Quat turn = Orientation::UpTowards(dragDirection);
  // Both halves share one turn, so the opposite signs drive them apart: −2.0 and 2.1 make them
  // part at 4.1 units a second, and the spins are opposed too.
  const float pushA = engine::Random::Range(-2.2f, -1.9f);
  const float pushB = engine::Random::Range(1.9f, 2.2f);
  const float spinA = engine::Random::Range(1.5f, 2.0f);
  const float spinB = engine::Random::Range(-2.0f, -1.5f);
  LaunchHalf(entities.CreateEntityHalf(row.EntityID, 1), position, turn, velocity, pushA, spinA);
  LaunchHalf(entities.CreateEntityHalf(row.EntityID, 2), position, turn, velocity, pushB, spinB);
  if (const float radius = JuiceRadius(entity); radius > 0)
    CreateSpurt(position, dragDirection, row.EntityColor, radius);
  whole.localPosition = {0, -1000, 0};
  AudioManager::Instance().PlayAudio(engine::Random::Range(0, 2) == 0 ? "飞溅3" : "飞溅4");
}

void TriggerBase::CreateSpurt(engine::Vec3 position, engine::Vec2 dir, std::string_view hexColor,
                              float radius) {
  AtlasManager& atlases = AtlasManager::Instance();
  const auto sprite = atlases.LoadSprite(GlobalEnum::AtlasType::SpurtAtlas, "Spurt_Default");
  engine::Color color = JuiceColor(hexColor);
  EffectBuffer effect =
      EffectManager::Instance().PlayEffect(Path_SpurtEffect, position, kSplashSeconds);
  if (effect.SceneObject) {
    if (auto* spurt = effect.SceneObject->GetComponent<SpurtEffect>()) spurt->Dye(color);
    effect.SceneObject->GetTransform().localScale = engine::Vec3{1, 1, 1} * (radius * 3);
  }
  // Comes after Dye, so whatever this does to the colour reaches the stains but not the particles.
  Utils::ColorRange(color, 0.1f);
  SpurtManager& stains = SpurtManager::Instance();
  stains.ShowSpurt({position.x, position.y}, radius, sprite, color);
  if (radius >= 0.9f) {
    // Gives 0 to 3 droplets, as the upper end is left out. With radius 1, d is 0.25 and the sizes
    // run from 0.1875 to 0.3125, each up to 1 unit off on either axis.
    const int droplets = engine::Random::Range(0, 4);
    const float d = radius / 4;
    for (int i = 0; i < droplets; ++i) {
      const float size = d + engine::Random::Range(-d / 4, d / 4);
      const engine::Vec2 offset{engine::Random::Range(-1.0f, 1.0f),
                                engine::Random::Range(-1.0f, 1.0f)};
      stains.ShowSpurt(engine::Vec2{position.x, position.y} + offset, size, sprite, color);
    }
  }
  // One of the three equally likely values 0, 1 and 2 goes on, so about a third of the cuts get a
  // streak.
  if (engine::Random::Range(0, 3) != 1) return;
  const auto streakSprite = atlases.LoadSprite(GlobalEnum::AtlasType::SpurtAtlas, "Spurt_Dir");
  engine::SpriteRenderer* streak =
      stains.ShowSpurt({position.x, position.y}, radius, streakSprite, color);
  if (!streak) return;
  engine::Transform& t = streak->GetTransform();
  // Replaces the random turn from ShowSpurt. The order matters: the shift follows the axis along
  // the cut, and only then is the sprite turned by a further −45 degrees; turning first would send
  // the shift off at an angle.
  t.localRotation = Orientation::UpTowards(dir);
  t.localPosition += t.localRotation * engine::Vec3{0, engine::Random::Range(0.5f, 1.2f), 0};
  t.localRotation = t.localRotation * engine::Quat::AngleAxis(-45, {0, 0, 1});
}

bool FruitTrigger::Trigger(EntityBase& entity, engine::Vec2 dragDirection) {
  // Counted before the state is checked, so the two packets are given even when the level is not
  // running.
  ConstValue::FruitRedPacketCount += 2;
  GameSeams::FloatRedPacketIcons(entity.GetTransform().Position(), 2);
  DisposeEntity(entity, dragDirection);
  if (!Running()) return false;
  LevelManager& levels = LevelManager::Instance();
  // Counted before the event, so listeners that read the level find this slice included.
  levels.IncrementEntity(1);
  EventCenter::Instance().TriggerEvent(EventType::DestoryEntity, &levels.CurrentLevel());
  EntityManager::Instance().DestoryEntity(&entity);
  return false;
}

bool RedPacketTrigger::Trigger(EntityBase& entity, engine::Vec2 dragDirection) {
  FruitTrigger::Trigger(entity, dragDirection);
  AudioManager::Instance().PlayAudio("红包切开音效");
  // The slice may just have cleared the level: then there is no offer and no pause. The pause
  // comes first: an offer that cannot open closes (and resumes the level) at once.
  if (Running()) {
    // While this pause lasts, TriggerManager::Trigger turns away every further cut.
    GameManager::Instance().CurrentGame()->ChangeState(GameState::Pause);
    GameSeams::TriggerOtherRedPacket("刀切红包视频", "大量红包");
  }
  return true;
}

bool BombTrigger::Trigger(EntityBase& entity, engine::Vec2) {
  AudioManager::Instance().PlayAudio("切到炸弹");
  // Needs the bomb's position, so it has to come before the bomb is destroyed.
  EffectManager::Instance().PlayEffect(Path_BombExplode, entity.GetTransform().Position(),
                                       kExplosionSeconds);
  EntityManager::Instance().DestoryEntity(&entity);
  GameManager::Instance().Shake();
  if (Running()) {
    LevelManager::Instance().ClearCurrent();
    EventCenter::Instance().TriggerEvent(EventType::GameOver);
  }
  return false;
}
