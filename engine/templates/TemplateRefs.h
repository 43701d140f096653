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
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
      v = {};
    } else if (j.is_object() && j.contains("external") && ctx) {
      size_t index = j["external"].get<size_t>();
      if (index >= ctx->externals.size()) throw FieldError("bad external reference");
      v = Ref<T>(dynamic_cast<T*>(ctx->externals[index].Get()));
    } else if (j.is_string() && ctx) {
      SceneObject* o = ctx->ResolvePath(j.get<std::string>());
      if (!o) throw FieldError("no object at \"" + j.get<std::string>() + "\"");
      T* target = FromObject(o);
      if (!target)
        throw FieldError("nothing of the field's type at \"" + j.get<std::string>() + "\"");
      v = target;
    } else {
      throw FieldError("expected a path within the template");
    }
  }

  static Json Write(const Ref<T>& v, const Context* c) {
    auto* ctx = const_cast<TemplateContext*>(dynamic_cast<const TemplateContext*>(c));
    T* target = v.Get();
    if (!target || !ctx) return nullptr;
    SceneObject* o = ObjectOf(target);
    std::string path = ctx->PathOf(*o);
    if (!path.empty()) return path;
    ctx->externals.emplace_back(static_cast<Object*>(target));
    return Json{{"external", ctx->externals.size() - 1}};
  }
};

}  // namespace engine::json
