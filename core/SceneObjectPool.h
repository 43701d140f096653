#pragma once
// Recycles scene objects built from object templates, by pool kind: the last segment of the
// template's resource path ("Prefabs/Entitys2D/Apple" → "Apple"). Instances carry the
// template's name plus the seven characters "(Clone)" that instantiation appends, so a
// released object's kind is its name without those; template files are named like the
// templates they hold. Idle objects are only deactivated, never destroyed; they stay under
// the root "ObjectPool" (holders "<kind>Pool") or wherever their users put them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singletion.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Template.h"

class SceneObjectPool : public Singletion<SceneObjectPool> {
 public:
  static constexpr size_t kSuffixLength = 7;  // "(Clone)"

  // An active object of resPath's kind under parent (null: the kind's holder); an idle one
  // keeps the parent it has. Null when the template cannot be loaded or built.
  engine::SceneObject* Get(std::string_view resPath, engine::Transform* parent = nullptr);
  engine::SceneObject* GetObject(std::string_view type, std::string_view resPath,
                                 engine::Transform* parent = nullptr);
  void Release(engine::SceneObject* element);
  // An empty type files the element under its own name.
  void ReleaseObject(engine::SceneObject* element, std::string_view type);
  // The template of kind type, loaded from resPath when not cached; a load into a full cache
  // (MaxModelCount templates) empties it first. A failed load is cached too (as null) until
  // the cache is next emptied.
  std::shared_ptr<engine::Template> GetTemplates(std::string_view type, std::string_view resPath);
  // How a template is loaded by path: set by the asset manager when it starts (so the load
  // is timed and logged like every other asset); unset, straight from engine::Resources.
  static inline std::function<std::shared_ptr<engine::Template>(const std::string&)> LoadTemplate;

  // Grows resPath's kind to at least count objects made (idle and in use), the new ones idle
  // under parent (null: the kind's holder), so that play up to that many at once makes none.
  // Returns how many it made.
  int Warm(std::string_view resPath, int count, engine::Transform* parent = nullptr);
  // Objects of the kind this pool has made so far.
  int MadeCount(std::string_view type) const;

  int MaxModelCount() const { return m_MaxModelCount; }
  void SetMaxModelCount(int count) { m_MaxModelCount = count; }
  int ModelCount() const { return static_cast<int>(m_ModelDic.size()); }
  int IdleCount(std::string_view type) const;

  static std::string_view KindOfPath(std::string_view resPath);
  static std::string_view KindOfInstance(std::string_view name);

 protected:
  void Init() override;

 private:
  struct PoolKind {
    engine::Ref<engine::Transform> holder;               // "<kind>Pool" under the root
    std::vector<engine::Ref<engine::SceneObject>> idle;  // most recently released last
    int made = 0;
  };

  engine::Transform& Root();
  PoolKind& KindOf(std::string_view type);
  engine::Transform& Holder(std::string_view type, PoolKind& kind);
  static engine::SceneObject* TakeIdle(PoolKind& kind);
  engine::SceneObject* Make(std::string_view type, std::string_view resPath, PoolKind& kind,
                            engine::Transform* parent);

  engine::Ref<engine::Transform> m_PoolParent;
  std::map<std::string, PoolKind, std::less<>> m_ObjectDic;
  int m_MaxModelCount = 20;
  std::map<std::string, std::shared_ptr<engine::Template>, std::less<>> m_ModelDic;
};
