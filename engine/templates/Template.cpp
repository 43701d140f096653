/*
 * Turns template JSON into live object trees and live trees back into JSON. Instantiating a
 * template builds from its stored tree, while copying a live object first writes it out with
 * WriteNode and then takes the same build path. Builder works in two passes, objects and
 * components first and component fields second, inside a World construction scope that holds back
 * waking. TryBuild opens that scope and closes it on failure; after a success, FinishCopy or
 * FromText has to close it.
 */
#include "engine/templates/Template.h"

#include <utility>
#include <vector>

#include "engine/files/Files.h"
#include "engine/json/Json.h"
#include "engine/json/MathCodecs.h"
#include "engine/log/Log.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateRefs.h"

namespace engine {
namespace {

using json::FieldError;
using json::Json;

// Builds an object tree from template JSON inside a construction scope; fields are applied
// once every object exists, so references may point anywhere in the tree.
class Builder {
 public:
  // The second pass runs after the whole tree exists, so a field in the first child can name an
  // object in the last. The node must outlive this call's field pass, because pending_ points into
  // it.
  SceneObject& Build(const Json& node, Transform* parent) {
    SceneObject& root = BuildNode(node, parent);
    for (auto& [component, fields] : pending_) {
      try {
        ComponentRegistry::FindFor(*component)->read(*fields, *component, &context_);
      } catch (const std::exception& e) {
        throw FieldError("object \"" + component->Owner().Name() + "\", component " +
                         (*fields)["type"].get<std::string>() + ": " + e.what());
      }
    }
    return root;
  }
  TemplateContext& Context() { return context_; }

 private:
  // A missing key gives null and leaves the default in place; a key of the wrong kind is an error
  // rather than being ignored.
  static const Json* Member(const Json& node, const char* key, bool (Json::*check)() const noexcept,
                            const char* what) {
    auto it = node.find(key);
    if (it == node.end()) return nullptr;
    if (!((*it).*check)()) throw FieldError(std::string("\"") + key + "\" must be " + what);
    return &*it;
  }

  static void ApplyTransform(const Json& t, Transform& transform) {
    if (auto it = t.find("position"); it != t.end())
      json::Codec<Vec3>::Read(*it, transform.localPosition, nullptr);
    if (auto it = t.find("rotation"); it != t.end())
      json::Codec<Quat>::Read(*it, transform.localRotation, nullptr);
    if (auto it = t.find("scale"); it != t.end())
      json::Codec<Vec3>::Read(*it, transform.localScale, nullptr);
  }

  // Accepts a number as well as a name, which lets the numeric layer written by WriteNode be read
  // back.
  static int LayerOf(const Json& layer) {
    if (layer.is_number_integer()) return layer.get<int>();
    int l = Layers::NameToLayer(layer.get<std::string>());
    if (l < 0) throw FieldError("unknown layer \"" + layer.get<std::string>() + "\"");
    return l;
  }

  SceneObject& BuildNode(const Json& node, Transform* parent) {
    if (!node.is_object()) throw FieldError("an object entry must be a JSON object");
    const Json* name = Member(node, "name", &Json::is_string, "a string");
    SceneObject& object =
        World::Get().CreateObject(name ? name->get<std::string>() : "Object", parent);
    // Set by the topmost node alone, as it is created before its children.
    if (!context_.root) context_.root = &object;  // so a failed build can remove what it made
    try {
      if (const Json* active = Member(node, "active", &Json::is_boolean, "true or false"))
        object.SetActive(active->get<bool>());
      if (auto it = node.find("layer"); it != node.end()) object.SetLayer(LayerOf(*it));
      if (const Json* t = Member(node, "transform", &Json::is_object, "an object"))
        ApplyTransform(*t, object.GetTransform());
      if (const Json* list = Member(node, "components", &Json::is_array, "an array"))
        AddComponents(*list, object);
      if (const Json* children = Member(node, "children", &Json::is_array, "an array"))
        for (const Json& child : *children) BuildNode(child, &object.GetTransform());
    } catch (const FieldError& e) {
      // Each level adds its own name while the error travels up, so a fault in B under A reads:
      // object "A": object "B": followed by the fault.
      throw FieldError("object \"" + object.Name() + "\": " + e.what());
    }
    return object;
  }

  void AddComponents(const Json& list, SceneObject& object) {
    for (const Json& entry : list) {
      const Json* type =
          entry.is_object() ? Member(entry, "type", &Json::is_string, "a string") : nullptr;
      if (!type) throw FieldError("a component entry needs a \"type\"");
      const ComponentRegistry::Entry* registered =
          ComponentRegistry::Find(type->get<std::string>());
      if (!registered) throw FieldError("unknown component \"" + type->get<std::string>() + "\"");
      // The component is added now and its fields are left for Build, when references can be
      // resolved.
      pending_.emplace_back(&registered->add(object), &entry);
    }
  }

  TemplateContext context_;
  std::vector<std::pair<Component*, const Json*>> pending_;
};

// Records the object's own state, not values inherited from its parents: ActiveSelf and the local
// transform. The copy then takes on the effects of whatever parent it is built under. Objects and
// components already marked destroyed are left out below the top node.
Json WriteNode(SceneObject& object, TemplateContext& context) {
  const Transform& t = object.GetTransform();
  Json node{{"name", object.Name()},
            {"active", object.ActiveSelf()},
            {"layer", object.Layer()},
            {"transform",
             {{"position", json::ToValue(t.localPosition)},
              {"rotation", json::ToValue(t.localRotation)},
              {"scale", json::ToValue(t.localScale)}}}};
  Json components = Json::array();
  for (const auto& c : object.Components()) {
    if (c->IsDestroyed()) continue;
    const ComponentRegistry::Entry* entry = ComponentRegistry::FindFor(*c);
    if (!entry) {
      Log::Warning("templates: component of \"{}\" is not registered and is not copied",
                   object.Name());
      continue;
    }
    Json fields;
    // The context supplies the root that reference paths are measured from, and it is shared by
    // the whole recursion.
    entry->write(*c, fields, &context);
    Json withType{{"type", entry->name}};
    for (auto it = fields.begin(); it != fields.end(); ++it) withType[it.key()] = it.value();
    components.push_back(std::move(withType));
  }
  node["components"] = std::move(components);
  Json children = Json::array();
  for (const auto& child : object.Children())
    if (!child->IsDestroyed()) children.push_back(WriteNode(*child, context));
  node["children"] = std::move(children);
  return node;
}

// Opens a construction scope and builds the tree in it. On failure logs "<what>: <fault>",
// removes the partial tree, closes the scope and returns null; on success the caller closes it.
SceneObject* TryBuild(const Json& tree, Transform* parent, const std::string& what,
                      std::vector<Ref<Object>> externals = {}) {
  World& world = World::Get();
  // Opened before the first object is created; otherwise components could wake before their fields
  // are set.
  world.BeginConstruction();
  Builder builder;
  builder.Context().externals = std::move(externals);
  try {
    return &builder.Build(tree, parent);
  } catch (const std::exception& e) {
    Log::Error("templates: {}: {}", what, e.what());
    // The partial tree is removed before the scope closes, so none of it wakes. There is no root
    // when the top entry was rejected before an object was made, for instance when it is not a
    // JSON object.
    if (SceneObject* partial = builder.Context().root) world.DestroyImmediate(*partial);
    world.EndConstruction(nullptr);
    return nullptr;
  }
}

// Null means TryBuild has already closed its scope, so closing again here would end an outer one.
// The rename comes before EndConstruction so that Awake sees the final name.
SceneObject* FinishCopy(SceneObject* root) {
  if (!root) return nullptr;
  root->SetName(root->Name() + "(Clone)");
  World::Get().EndConstruction(root);
  return root;
}

}  // namespace

SceneObject* TemplateContext::ResolvePath(const std::string& path) const {
  if (!root) return nullptr;
  if (path == ".") return root;
  Transform* t = root->GetTransform().Find(path);
  return t ? &t->Owner() : nullptr;
}

// Climbs from the object and puts names in front until it meets the root, whose own name is left
// out: for Close inside Panel the path grows from "Close" to "Panel/Close". An object outside the
// root's tree gives an empty string. ResolvePath walks the same form downwards.
std::string TemplateContext::PathOf(const SceneObject& object) const {
  if (&object == root) return ".";
  std::string path;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    if (o == root) return path;
    path = path.empty() ? o->Name() : o->Name() + "/" + path;
  }
  return {};
}

Template::Template(std::string path, std::unique_ptr<json::Json> tree)
    : path_(std::move(path)), tree_(std::move(tree)) {}
// Defined here, where Json.h is included, because deleting the tree needs the complete Json type.
Template::~Template() = default;

// Returns a reference into the tree, valid as long as the template lives. The static fallback
// matches the name BuildNode gives an unnamed object.
const std::string& Template::Name() const {
  static const std::string unnamed = "Object";
  auto it = tree_->find("name");
  return it != tree_->end() && it->is_string() ? it->get_ref<const std::string&>() : unnamed;
}

std::shared_ptr<Template> Template::FromText(const std::string& text, const std::string& path) {
  auto tree = std::make_unique<Json>();
  std::string error;
  if (!json::Parse(text, *tree, &error)) {
    Log::Error("templates: {}: malformed JSON: {}", path, error);
    return nullptr;
  }
  // A trial build proves every component, field and reference is usable before anyone
  // relies on the template; nothing wakes during it.
  SceneObject* trial = TryBuild(*tree, nullptr, path);
  if (!trial) return nullptr;
  // The trial goes before its scope closes; in the other order a successful check would be left in
  // the world and could wake.
  World::Get().DestroyImmediate(*trial);
  World::Get().EndConstruction(nullptr);
  return std::make_shared<Template>(path, std::move(tree));
}

std::shared_ptr<Template> ResourceType<Template>::Load(const std::string& file,
                                                       const std::string& resourcePath) {
  auto text = Files::ReadAll(file);
  if (!text) {
    Log::Error("templates: cannot read {}", file);
    return nullptr;
  }
  return Template::FromText(*text, resourcePath);
}

SceneObject* Instantiate(const Template& source, Transform* parent) {
  return FinishCopy(TryBuild(source.Tree(), parent, source.Path()));
}

// The JSON snapshot is complete before building starts, so the copy may be placed under the
// original itself without the new objects being copied in turn. The externals gathered while
// writing are passed on to the build's context, where the field readers can reach them.
SceneObject* Instantiate(SceneObject& original, Transform* parent) {
  TemplateContext context;
  context.root = &original;
  Json tree = WriteNode(original, context);
  return FinishCopy(
      TryBuild(tree, parent, "copy of \"" + original.Name() + "\"", std::move(context.externals)));
}

}  // namespace engine
