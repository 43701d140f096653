/*
 * Turns entity ids into pooled objects and tracks them until they are released. Init indexes the
 * config rows by id, GetPath builds and caches the template paths, and Create takes an object from
 * the pool, gives it its row and lists it. Update then ticks the listed entities and returns the
 * fallen ones through DestoryEntity. Ids and paths that failed in Create are remembered, so each
 * is logged once.
 */
#include "game/EntityManager.h"

#include "core/Utils.h"
#include "data/ConfigManager.h"
#include "data/ConstValue.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/GameManager.h"

void EntityManager::Init() {
  m_EntityList.reserve(64);
  if (!m_EntityParent) m_EntityParent = GameManager::Instance().GameContext().m_FruitParent;
  // When an id appears twice, emplace keeps the first row.
  for (const EntityConfig& row :
       ConfigManager<EntityConfig>::Instance()[ConstValue::Path_Config_EntityConfig])
    m_EntityMap.emplace(row.EntityID, &row);
}

const EntityManager::EntityPath* EntityManager::GetPath(int32_t entityID) {
  auto row = m_EntityMap.find(entityID);
  if (row == m_EntityMap.end()) return nullptr;
  auto it = m_EntityPathMap.find(entityID);
  if (it == m_EntityPathMap.end()) {
    const std::string& name = row->second->TemplatePath;
    std::string whole = std::string(Path_Entity) + name + "/" + name;
    it = m_EntityPathMap.emplace(entityID, EntityPath{whole, whole + "qie1", whole + "qie2"}).first;
  }
  // Map nodes do not move, so the pointer stays valid while other ids are added.
  return &it->second;
}

EntityBase* EntityManager::CreateEntity(int32_t entityID) {
  return Create(entityID, &EntityPath::Path_Entity);
}

EntityBase* EntityManager::CreateEntityHalf(int32_t entityID, int dir) {
  return Create(entityID,
                dir == 1 ? &EntityPath::Path_Entity_Half_A : &EntityPath::Path_Entity_Half_B);
}

EntityBase* EntityManager::Create(int32_t entityID, std::string EntityPath::*which) {
  const EntityPath* paths = GetPath(entityID);
  if (!paths) {
    if (m_ReportedIDs.insert(entityID).second) engine::Log::Error("没有该实体ID：{}", entityID);
    return nullptr;
  }
  const std::string& path = paths->*which;
  if (m_BrokenPaths.contains(path)) return nullptr;
  engine::SceneObject* object = SceneObjectPool::Instance().Get(path, m_EntityParent.Get());
  if (!object) {
    ReportBroken(path, "cannot be loaded");
    return nullptr;
  }
  auto* entity = object->GetComponent<EntityBase>();
  if (!entity) {
    // The object came from the pool, so it goes back there even though it cannot be used.
    Utils::Pool_Release(this, object);
    ReportBroken(path, "has no entity component");
    return nullptr;
  }
  entity->Init(*m_EntityMap.at(entityID));
  m_EntityList.emplace_back(entity);
  return entity;
}

void EntityManager::Warm(int32_t entityID, int wholes, int halves) {
  const EntityPath* paths = GetPath(entityID);
  if (!paths) return;
  SceneObjectPool& pool = SceneObjectPool::Instance();
  auto warm = [&](const std::string& path, int count) {
    if (count > 0 && !m_BrokenPaths.contains(path)) pool.Warm(path, count, m_EntityParent.Get());
  };
  warm(paths->Path_Entity, wholes);
  warm(paths->Path_Entity_Half_A, halves);
  warm(paths->Path_Entity_Half_B, halves);
}

void EntityManager::ReportBroken(const std::string& path, const char* why) {
  m_BrokenPaths.insert(path);
  engine::Log::Error("EntityManager: the entity template \"{}\" {}; that kind is skipped", path,
                     why);
}

bool EntityManager::DestoryEntity(EntityBase* entity) {
  if (!entity) return false;
  // Released even when it is not on the list; the result only tells whether it was listed.
  entity->Release();
  engine::Ref<EntityBase> ref(entity);
  for (auto it = m_EntityList.begin(); it != m_EntityList.end(); ++it) {
    if (*it == ref) {
      m_EntityList.erase(it);
      return true;
    }
  }
  return false;
}

float EntityManager::CullLine() const {
  // A bound y of 2 puts the line at -12.
  return -10 - GameManager::Instance().GameContext().m_Bound.y;
}

void EntityManager::Update() {
  const float cullLine = CullLine();
  // Walks backwards because DestoryEntity erases from this list: removing index 3 shifts only the
  // entries above it, which are already done.
  for (size_t i = m_EntityList.size(); i-- > 0;) {
    EntityBase* entity = m_EntityList[i].Get();
    if (!entity) {
      // Destroyed outside the pool (a scene change): nothing left to release.
      m_EntityList.erase(m_EntityList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    entity->Tick();
    if (entity->GetTransform().Position().y < cullLine) DestoryEntity(entity);
  }
}
