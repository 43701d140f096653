/*
 * Gives each live object a slot, identified by index and generation, through which weak handles
 * find it. Construction takes a freed slot or appends one; destruction empties the slot and raises
 * its generation, so older handles stop matching in Lookup.
 */
#include "engine/scene/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct Registry {
  // Slot 0 is never used, so a default Ref (index 0) is always empty.
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> free;
  size_t live = 0;
};

Registry& Objects() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() {
  Registry& r = Objects();
  if (r.free.empty()) {
    r.slots.push_back(Slot{});
    index_ = static_cast<uint32_t>(r.slots.size() - 1);
  } else {
    index_ = r.free.back();
    r.free.pop_back();
  }
  r.slots[index_].object = this;
  generation_ = r.slots[index_].generation;
  ++r.live;
}

Object::~Object() {
  Registry& r = Objects();
  Slot& slot = r.slots[index_];
  assert(slot.object == this && "object registry out of step");
  slot.object = nullptr;
  // For example, after the object at slot 3, generation 1 dies, the slot's next object gets
  // generation 2 and a handle (3, 1) reads null.
  ++slot.generation;
  r.free.push_back(index_);
  --r.live;
}

Object* Object::Lookup(uint32_t index, uint32_t generation) {
  const Registry& r = Objects();
  if (index == 0 || index >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[index];
  return slot.generation == generation ? slot.object : nullptr;
}

size_t Object::LiveCount() {
  return Objects().live;
}

}  // namespace engine
