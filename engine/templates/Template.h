#pragma once
// Object templates: JSON files describing an object tree, and Instantiate, which builds a
// live copy. A template file:
//   { "name": "Bomb", "active": true, "layer": "Entity",
//     "transform": { "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "SpriteRenderer", "sprite": "Sprites/Entity/Bomb" } ],
//     "children": [ ... ] }
// Component fields sit beside "type". A field that refers to an object or component of the
// same tree holds its path from the root ("Panel/Close"; "." is the root; null or "" is
// none). Asset references are resource paths. The copy's root name gets "(Clone)" appended.
#include <memory>
#include <string>

#include "engine/json/JsonFwd.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Template {
 public:
  Template(std::string path, std::unique_ptr<json::Json> tree);
  ~Template();
  const std::string& Path() const { return path_; }
  const json::Json& Tree() const { return *tree_; }
  const std::string& Name() const;

  // Parses and checks a template (every component known, every field and reference valid);
  // logs one error naming the file and the fault, and returns null when it is not usable.
  static std::shared_ptr<Template> FromText(const std::string& text, const std::string& path);

 private:
  std::string path_;
  std::unique_ptr<json::Json> tree_;
};

template <>
struct ResourceType<Template> {
  static constexpr const char* kName = "template";
  static std::vector<std::string> Extensions() { return {".json"}; }
  static std::shared_ptr<Template> Load(const std::string& file, const std::string& resourcePath);
};

// Builds a copy of the template under parent (null: the scene root). Null on failure.
SceneObject* Instantiate(const Template& source, Transform* parent = nullptr);
// Copies a live object tree (components through their registered field lists).
SceneObject* Instantiate(SceneObject& original, Transform* parent = nullptr);

}  // namespace engine
