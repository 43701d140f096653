// The web build's window into the running game for people and tests driving the page: what
// its interface says right now. The desktop has screenshots and the save on disk; a page's
// tests cannot read pixels as text, so they ask for the texts on screen by their paths.
#include <emscripten.h>

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"

namespace {

// "Canvas/MainMenuPage(Clone)/TopBar/RedPacketCounter/Label".
std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.Name();
  for (const engine::SceneObject* up = object.Parent(); up; up = up->Parent())
    path = up->Name() + "/" + path;
  return path;
}

}  // namespace

// A JSON array of {"path", "text"} for every text shown (active in the hierarchy); valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* redslice_page_texts() {
  static std::string reply;
  std::vector<engine::Text*> texts;
  engine::World::Get().FindComponents(texts);
  engine::json::Json list = engine::json::Json::array();
  for (const engine::Text* text : texts)
    list.push_back({{"path", PathOf(text->Owner())}, {"text", text->text}});
  reply = engine::json::Dump(list);
  return reply.c_str();
}
