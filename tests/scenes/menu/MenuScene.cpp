#include "tests/scenes/menu/MenuScene.h"

#include <algorithm>
#include <stdexcept>

#include "core/LoopManager.h"
#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "game/GameManager.h"
#include "screens/menu/MainMenuPage.h"
#include "screens/startup/StartFlow.h"

namespace menu_test {

struct MenuScene::Playing {
  engine::Ref<engine::AudioSource> source;
  float time = 0;
  bool playing = false;
};

namespace {

testing_support::GameOptions Menu(const MenuOptions& options) {
  testing_support::GameOptions menu;
  menu.scale = options.scale;
  menu.window = options.window;
  menu.save = [inGuide = options.inGuide](PlayerData& save) { save.IsGuide = inGuide; };
  return menu;
}

}  // namespace

MenuScene::MenuScene(MenuOptions options) : GameHarness(Menu(options)) {
  GameManager::Instance().GameContext().CountDown = options.countDown;
  // Clips keep wall-clock time: sampled in the same frame's late step (after routines and
  // tweens, before the slow drawing), a short one started this frame is still playing.
  recordSounds_ = options.recordSounds;
  if (recordSounds_)
    LoopManager::Instance().AddLateUpdateListener(EventAction<>(this, &MenuScene::RecordSounds));
}

MenuScene::~MenuScene() = default;

MainMenuPage& MenuScene::Open() {
  MainMenuPage* page = OpenMainMenu();
  if (!page) throw std::runtime_error("the main menu did not open");
  if (recordSounds_) RecordSounds();  // the opening starts the first countdown second
  return *page;
}

// A clip counts as started when a source plays it and was silent, or has restarted, since
// the last frame.
void MenuScene::RecordSounds() {
  sources_.clear();
  engine::World::Get().FindComponents(sources_, true);
  for (engine::AudioSource* source : sources_) {
    auto it = std::find_if(playing_.begin(), playing_.end(),
                           [&](const auto& p) { return p->source.Get() == source; });
    if (it == playing_.end()) {
      playing_.push_back(std::make_unique<Playing>());
      it = playing_.end() - 1;
      (*it)->source = source;
    }
    Playing& p = **it;
    const bool playing = source->IsPlaying();
    const float time = source->Time();
    if (playing && (!p.playing || time < p.time) && source->Clip()) {
      std::string name = source->Clip()->Name();
      if (name.rfind("Audios/", 0) == 0) name.erase(0, 7);
      sounds_.push_back(std::move(name));
    }
    p.playing = playing;
    p.time = time;
  }
}

int MenuScene::SoundCount(const std::string& clip) const {
  return int(std::count(sounds_.begin(), sounds_.end(), clip));
}

}  // namespace menu_test
