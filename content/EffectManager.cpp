/*
 * Plays pooled effects by name and takes them back after a set time. PlayEffect takes an idle
 * instance from the name's queue or creates one, records it in an in-flight slot and starts a
 * delay. When the delay ends, Internal_Recycle frees the slot, deactivates the object and queues
 * it again. Warm creates instances beforehand and reserves the slot storage.
 */
#include "content/EffectManager.h"

#include <algorithm>
#include <utility>

#include "core/TransformExtensions.h"
#include "core/Utils.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/templates/Template.h"

namespace {
constexpr const char* kPoolName = "EffectPools";
}

void EffectManager::Init() {
  Internal_Pool();
}

// Found or made once, and made again should anything have destroyed it (the end of a run, a
// scene load that did not keep it): effects must always have somewhere to live.
engine::Transform& EffectManager::Internal_Pool() {
  if (!m_EffectPool) {
    engine::World& world = engine::World::Get();
    engine::SceneObject* holder = world.FindObject(kPoolName, true);
    if (!holder) holder = &world.CreateObject(kPoolName);
    TransformExtensions::Reset(holder->GetTransform());
    if (!holder->Parent()) world.KeepAcrossLoads(*holder);
    m_EffectPool = &holder->GetTransform();
  }
  return *m_EffectPool;
}

EffectManager::EffectQueue& EffectManager::Internal_Queue(std::string_view effectName) {
  auto it = m_EffectDic.find(effectName);
  if (it == m_EffectDic.end())
    it = m_EffectDic.emplace(std::string(effectName), EffectQueue{}).first;
  return it->second;
}

EffectBuffer EffectManager::Internal_Create(std::string_view effectName, EffectQueue& queue) {
  auto model = engine::Resources::Load<engine::Template>(effectName);
  engine::SceneObject* object = model ? engine::Instantiate(*model, &Internal_Pool()) : nullptr;
  if (!object) return {};
  // Counted only after a successful instantiation, and it covers playing instances as well as idle
  // ones.
  ++queue.made;
  return {object->GetComponentInChildren<engine::ParticleSystem>(true), object};
}

// The first idle instance whose object still exists.
EffectBuffer EffectManager::Internal_TakeIdle(FifoQueue<EffectBuffer>& queue) {
  while (!queue.empty()) {
    EffectBuffer buffer = queue.front();
    queue.pop_front();
    if (buffer.SceneObject) return buffer;
  }
  return {};
}

// The returned buffer is the caller's for time only; after that the same object can be handed out
// to another play.
EffectBuffer EffectManager::PlayEffect(std::string_view effectName, engine::Vec3 position,
                                       float time) {
  EffectQueue& queue = Internal_Queue(effectName);
  EffectBuffer buffer = Internal_TakeIdle(queue.idle);
  if (!buffer.SceneObject) buffer = Internal_Create(effectName, queue);
  engine::SceneObject* object = buffer.SceneObject.Get();
  if (!object) return {};
  if (!object->ActiveSelf()) object->SetActive(true);
  object->GetTransform().SetPosition(position);
  if (buffer.Effect) buffer.Effect->Play();
  // The index a new slot would get, read before the vector grows. With slots 0 to 2 all busy it is
  // 3; if slot 1 has been freed, 1 is reused instead.
  uint32_t slot = static_cast<uint32_t>(m_InFlight.size());
  if (m_FreeSlots.empty()) {
    m_InFlight.emplace_back();
  } else {
    slot = m_FreeSlots.back();
    m_FreeSlots.pop_back();
  }
  // The slot points at the queue inside m_EffectDic, so that entry must stay in place until the
  // effect is recycled.
  m_InFlight[slot] = {&queue.idle, buffer};
  Utils::Delay(this, time, [this, slot] { Internal_Recycle(slot); });
  return buffer;
}

void EffectManager::Internal_Recycle(uint32_t slot) {
  // Copied out first, because the slot is cleared and offered for reuse before the instance is
  // handled.
  InFlight done = m_InFlight[slot];
  m_InFlight[slot] = {};
  m_FreeSlots.push_back(slot);
  engine::SceneObject* object = done.buffer.SceneObject.Get();
  // An object destroyed while playing still gives up its slot but does not rejoin the queue.
  if (!object) return;
  object->SetActive(false);
  done.queue->push_back(done.buffer);
}

void EffectManager::Warm(std::string_view effectName, int count) {
  EffectQueue& queue = Internal_Queue(effectName);
  // Clamped because a negative count cast to size_t would ask for an enormous reserve.
  queue.idle.reserve(static_cast<size_t>(std::max(count, 0)));
  // Tops up to count instead of adding count: with 3 made, Warm(name, 5) creates 2 more.
  while (queue.made < count) {
    EffectBuffer buffer = Internal_Create(effectName, queue);
    if (!buffer.SceneObject) break;  // no template: PlayEffect plays nothing either
    buffer.SceneObject->SetActive(false);
    queue.idle.push_back(buffer);
  }
  Internal_ReserveSlots();
}

// Room for every instance made to play at once: the slots and their free list never grow.
void EffectManager::Internal_ReserveSlots() {
  size_t made = 0;
  for (const auto& [name, queue] : m_EffectDic) made += static_cast<size_t>(queue.made);
  m_InFlight.reserve(made);
  m_FreeSlots.reserve(made);
}

int EffectManager::IdleCount(std::string_view effectName) const {
  // Uses find so that asking about an unknown effect adds no queue.
  auto it = m_EffectDic.find(effectName);
  return it == m_EffectDic.end() ? 0 : static_cast<int>(it->second.idle.size());
}

int EffectManager::MadeCount(std::string_view effectName) const {
  auto it = m_EffectDic.find(effectName);
  return it == m_EffectDic.end() ? 0 : it->second.made;
}
