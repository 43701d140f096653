/*
 * Hands out scene objects by kind, reusing released ones before building new ones from cached
 * templates. Get turns the path into a kind, takes the newest living idle object or has Make
 * instantiate one, and activates it; Release works the kind out from the object's name,
 * deactivates the object and files it again. Two maps share the kind as their key, one for idle
 * references and made counts, the other for templates. Idle entries can outlast their objects, so
 * they are checked when taken, not when stored.
 */
#include "core/SceneObjectPool.h"

#include <algorithm>
#include <utility>

#include "core/TransformExtensions.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

void SceneObjectPool::Init() {
  Root();
  m_MaxModelCount = 20;
}

std::string_view SceneObjectPool::KindOfPath(std::string_view resPath) {
  size_t slash = resPath.rfind('/');
  return slash == std::string_view::npos ? resPath : resPath.substr(slash + 1);
}

// A name shorter than the suffix gives no kind, and the element is filed under its own name.
std::string_view SceneObjectPool::KindOfInstance(std::string_view name) {
  // Cuts by length alone without looking at the suffix: the 12 characters of "Apple(Clone)" leave
  // "Apple", and a name of exactly 7 leaves an empty kind too.
  return name.size() < kSuffixLength ? std::string_view()
                                     : name.substr(0, name.size() - kSuffixLength);
}

// Rebuilt should anything have destroyed it (the end of a run, a test).
engine::Transform& SceneObjectPool::Root() {
  if (!m_PoolParent) {
    engine::SceneObject& root = engine::World::Get().CreateObject("ObjectPool");
    TransformExtensions::Reset(root.GetTransform());
    engine::World::Get().KeepAcrossLoads(root);
    m_PoolParent = &root.GetTransform();
  }
  return *m_PoolParent;
}

// Adds the kind on first use. Map elements do not move when others are added, so callers may hold
// the reference while further kinds appear.
SceneObjectPool::PoolKind& SceneObjectPool::KindOf(std::string_view type) {
  auto it = m_ObjectDic.find(type);
  if (it == m_ObjectDic.end()) it = m_ObjectDic.emplace(std::string(type), PoolKind{}).first;
  return it->second;
}

engine::Transform& SceneObjectPool::Holder(std::string_view type, PoolKind& kind) {
  if (!kind.holder) {
    std::string name = std::string(type) + "Pool";
    engine::SceneObject& holder = engine::World::Get().CreateObject(std::move(name), &Root());
    TransformExtensions::Reset(holder.GetTransform());
    kind.holder = &holder.GetTransform();
  }
  return *kind.holder;
}

// The most recently released object that still exists.
engine::SceneObject* SceneObjectPool::TakeIdle(PoolKind& kind) {
  // Entries whose object has been destroyed are dropped on the way, so each is met only once.
  while (!kind.idle.empty()) {
    engine::SceneObject* object = kind.idle.back().Get();
    kind.idle.pop_back();
    if (object && !object->IsDestroyed()) return object;
  }
  return nullptr;
}

engine::SceneObject* SceneObjectPool::Get(std::string_view resPath, engine::Transform* parent) {
  return GetObject(KindOfPath(resPath), resPath, parent);
}

engine::SceneObject* SceneObjectPool::GetObject(std::string_view type, std::string_view resPath,
                                                engine::Transform* parent) {
  PoolKind& kind = KindOf(type);
  if (!parent) parent = &Holder(type, kind);
  engine::SceneObject* object = TakeIdle(kind);
  if (!object) object = Make(type, resPath, kind, parent);
  if (!object) return nullptr;
  if (!object->ActiveSelf()) object->SetActive(true);
  return object;
}

engine::SceneObject* SceneObjectPool::Make(std::string_view type, std::string_view resPath,
                                           PoolKind& kind, engine::Transform* parent) {
  std::shared_ptr<engine::Template> model = GetTemplates(type, resPath);
  engine::SceneObject* object = model ? engine::Instantiate(*model, parent) : nullptr;
  // Adds one only on success; a failed load or build leaves the count as it was.
  kind.made += object != nullptr;
  return object;
}

int SceneObjectPool::Warm(std::string_view resPath, int count, engine::Transform* parent) {
  const std::string_view type = KindOfPath(resPath);
  PoolKind& kind = KindOf(type);
  if (!parent) parent = &Holder(type, kind);
  kind.idle.reserve(static_cast<size_t>(std::max(count, 0)));
  int made = 0;
  // Objects in use count as made, and the count never goes down: with 3 made and a count of 5,
  // this builds 2 and returns 2, however many are idle.
  while (kind.made < count) {
    engine::SceneObject* object = Make(type, resPath, kind, parent);
    if (!object) break;  // logged by the template load
    ReleaseObject(object, type);
    ++made;
  }
  return made;
}

// Looks up without KindOf, so asking about an unknown kind adds no entry.
int SceneObjectPool::MadeCount(std::string_view type) const {
  auto it = m_ObjectDic.find(type);
  return it == m_ObjectDic.end() ? 0 : it->second.made;
}

void SceneObjectPool::Release(engine::SceneObject* element) {
  if (!element) {
    engine::Log::Error("Null");
    return;
  }
  ReleaseObject(element, KindOfInstance(element->Name()));
}

void SceneObjectPool::ReleaseObject(engine::SceneObject* element, std::string_view type) {
  if (!element) {
    engine::Log::Error("Null");
    return;
  }
  if (type.empty()) type = element->Name();
  PoolKind& kind = KindOf(type);
  engine::Ref<engine::SceneObject> ref(element);
  // A second release of an idle object must stop here, or the same object could be handed to two
  // users. The scan takes longer the more objects of the kind are idle.
  for (const auto& idle : kind.idle) {
    if (idle == ref) {
      engine::Log::Error(
          "Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
  }
  if (element->ActiveSelf()) element->SetActive(false);
  kind.idle.push_back(ref);
}

// The key is the kind alone and the path matters only on a miss, so two paths with the same last
// segment share whichever template was loaded first.
std::shared_ptr<engine::Template> SceneObjectPool::GetTemplates(std::string_view type,
                                                                std::string_view resPath) {
  auto it = m_ModelDic.find(type);
  // At a limit of 20, loading a 21st kind drops all 20 entries and leaves just the new one.
  if (it == m_ModelDic.end()) {
    // Emptied only to make room: a hit on a full cache keeps it. This empties our cache
    // alone; the engine keeps every loaded asset for the run and has no call to unload the
    // ones nobody references.
    if (ModelCount() >= m_MaxModelCount) m_ModelDic.clear();
    const std::string path(resPath);
    auto model =
        LoadTemplate ? LoadTemplate(path) : engine::Resources::Load<engine::Template>(path);
    if (!model) engine::Log::Error("Load Error: Path:{}", resPath);
    it = m_ModelDic.emplace(std::string(type), std::move(model)).first;
  }
  return it->second;
}

// Counts stored references, including those whose object has been destroyed but which TakeIdle has
// not yet reached.
int SceneObjectPool::IdleCount(std::string_view type) const {
  auto it = m_ObjectDic.find(type);
  return it == m_ObjectDic.end() ? 0 : static_cast<int>(it->second.idle.size());
}
