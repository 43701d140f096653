/*
 * Keeps a shared list of enabled renderables, each remembering its own slot so that leaving takes
 * constant time.
 */
#include "engine/render/Renderable.h"

namespace engine {
namespace {

std::vector<Ref<Renderable>>& List() {
  static std::vector<Ref<Renderable>> list;
  return list;
}

}  // namespace

uint64_t Renderable::NextSequence() {
  static uint64_t next = 0;
  return ++next;
}

void Renderable::OnEnable() {
  runningIndex_ = List().size();
  List().emplace_back(this);
}

void Renderable::OnDisable() {
  auto& list = List();
  // Ignores a disable without a matching enable.
  if (runningIndex_ >= list.size() || list[runningIndex_].Get() != this) return;
  list[runningIndex_] = list.back();
  // The last entry takes the freed slot and must learn its new index, or its own removal would
  // fail.
  if (Renderable* moved = list[runningIndex_].Get()) moved->runningIndex_ = runningIndex_;
  list.pop_back();
  runningIndex_ = SIZE_MAX;
}

void Renderable::Running(std::vector<Renderable*>& out) {
  for (const Ref<Renderable>& ref : List())
    if (Renderable* r = ref.Get(); r && r->IsActiveAndEnabled()) out.push_back(r);
}

}  // namespace engine
