#pragma once
// Makes entities from the entity table and their templates under "Prefabs/Entitys2D/", keeps
// the live ones, ticks them each frame and gives them back to the pool when they fall below
// the field or are consumed by a cut.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Manager.h"
#include "data/EntityConfig.h"
#include "engine/scene/Transform.h"
#include "game/EntityBase.h"

class EntityManager : public Manager<EntityManager> {
 public:
  static constexpr const char* Path_Entity = "Prefabs/Entitys2D/";

  // The templates of one kind: "Prefabs/Entitys2D/P/P", ".../Pqie1", ".../Pqie2".
  struct EntityPath {
    std::string Path_Entity;
    std::string Path_Entity_Half_A;
    std::string Path_Entity_Half_B;
  };

  const std::vector<engine::Ref<EntityBase>>& EntityList() const { return m_EntityList; }
  bool HasEntity(int32_t entityID) const { return m_EntityMap.contains(entityID); }

  // A live whole entity of that kind; null (logged once per kind) for an id the table lacks
  // or a template that cannot be made.
  EntityBase* CreateEntity(int32_t entityID);
  template <class T>
  T* CreateEntity(int32_t entityID) {
    return dynamic_cast<T*>(CreateEntity(entityID));
  }
  // dir 1: half A ("qie1"); anything else: half B ("qie2").
  EntityBase* CreateEntityHalf(int32_t entityID, int dir);
  template <class T>
  T* CreateEntityHalf(int32_t entityID, int dir) {
    return dynamic_cast<T*>(CreateEntityHalf(entityID, dir));
  }
  // Null for an id the table lacks.
  const EntityPath* GetPath(int32_t entityID);
  // Back to the pool and off the live list; true when it was listed. Raises no event.
  bool DestoryEntity(EntityBase* entity);
  // Grows the pool of a kind to `wholes` whole entities and `halves` of each half (kinds
  // the table lacks, or whose templates cannot be made, are skipped as in CreateEntity).
  void Warm(int32_t entityID, int wholes, int halves);
  // Room for that many live entities, so the live list never grows in play.
  void ReserveLive(int count) { m_EntityList.reserve(static_cast<size_t>(std::max(count, 0))); }
  // Ticks every live entity and culls those below the field, last first.
  void Update();

  // Below this world y an entity is culled.
  float CullLine() const;
  void SetEntityParent(engine::Transform* parent) { m_EntityParent = parent; }

 protected:
  void Init() override;

 private:
  EntityBase* Create(int32_t entityID, std::string EntityPath::*which);
  // Logs a kind that cannot be made, once per template path; later tries are skipped.
  void ReportBroken(const std::string& path, const char* why);

  std::map<int32_t, const EntityConfig*> m_EntityMap;
  std::map<int32_t, EntityPath> m_EntityPathMap;
  std::vector<engine::Ref<EntityBase>> m_EntityList;
  engine::Ref<engine::Transform> m_EntityParent;
  std::set<int32_t> m_ReportedIDs;
  std::set<std::string, std::less<>> m_BrokenPaths;
};
