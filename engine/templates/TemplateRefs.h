#pragma once
// How a field holding Ref<T> reads and writes inside a template: a path from the template's
// root, or (when copying a live tree) an index into a table of objects outside the copy.
#include <string>
#include <vector>

#include "engine/json/FieldList.h"
#include "engine/scene/SceneObject.h"

namespace engine {

struct TemplateContext : json::Context {
  SceneObject* root = nullptr;
  std::vector<Ref<Object>> externals;  // targets outside the tree being copied

  SceneObject* ResolvePath(const std::string& path) const;
  std::string PathOf(const SceneObject& object) const;  // empty when outside the tree
};

}  // namespace engine

namespace engine::json {

template <class T>
struct Codec<Ref<T>> {
  static SceneObject* ObjectOf(T* target) {
    if constexpr (std::is_same_v<T, SceneObject>)
      return target;
    else
      return target ? &target->Owner() : nullptr;
  }
  static T* FromObject(SceneObject* o) {
    if constexpr (std::is_same_v<T, SceneObject>)
      return o;
    else if constexpr (std::is_same_v<T, Transform>)
      return &o->GetTransform();
    else
      return o->GetComponent<T>();
  }

  static void Read(const Json& j, Ref<T>& v, const Context* c) {
    auto* ctx = dynamic_cast<const TemplateContext*>(c);
    const Json* external = ctx ? Find(j, "external") : nullptr;
    if (IsNull(j) || (IsString(j) && AsString(j).empty())) {
      v = {};
    } else if (external) {
      size_t index = 0;
      Codec<size_t>::Read(*external, index, c);
      if (index >= ctx->externals.size()) throw FieldError("bad external reference");
      v = Ref<T>(dynamic_cast<T*>(ctx->externals[index].Get()));
    } else if (IsString(j) && ctx) {
      const std::string& path = AsString(j);
      SceneObject* o = ctx->ResolvePath(path);
      if (!o) throw FieldError("no object at \"" + path + "\"");
      T* target = FromObject(o);
      if (!target) throw FieldError("nothing of the field's type at \"" + path + "\"");
      v = target;
    } else {
      throw FieldError("expected a path within the template");
    }
  }

  static void Write(const Ref<T>& v, Json& out, const Context* c) {
    auto* ctx = const_cast<TemplateContext*>(dynamic_cast<const TemplateContext*>(c));
    T* target = v.Get();
    if (!target || !ctx) return SetNull(out);
    SceneObject* o = ObjectOf(target);
    std::string path = ctx->PathOf(*o);
    if (!path.empty()) return SetString(out, path);
    ctx->externals.emplace_back(static_cast<Object*>(target));
    MakeObject(out);
    SetUnsigned(Member(out, "external"), ctx->externals.size() - 1);
  }
};

}  // namespace engine::json
