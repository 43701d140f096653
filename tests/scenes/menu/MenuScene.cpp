#include "tests/scenes/menu/MenuScene.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "app/Bootstrap.h"
#include "core/LoopManager.h"
#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/GameManager.h"
#include "screens/MainMenuPage.h"
#include "screens/StartFlow.h"
#include "tests/support/Harness.h"

namespace menu_test {

struct MenuScene::Playing {
  engine::Ref<engine::AudioSource> source;
  float time = 0;
  bool playing = false;
};

namespace {

void UseResources() {
  std::vector<std::string> roots;
  for (const char* env : {"REDSLICE_RESOURCES", "REDSLICE_GENERATED"})
    if (const char* root = std::getenv(env); root && *root) roots.emplace_back(root);
  engine::Resources::SetRoots(std::move(roots));
}

}  // namespace

MenuScene::MenuScene(MenuOptions options) {
  engine::Time::Reset();
  engine::Random::Seed(1);  // the same throws in every run
  UseResources();
  dataFolder_ =
      (std::filesystem::temp_directory_path() / fmt::format("redslice-menu-{}", ::getpid()))
          .string();
  std::filesystem::remove_all(dataFolder_);
  engine::Files::SetDataFolder(dataFolder_);
  DataManager::Instance().PlayerData().IsGuide = options.inGuide;

  app_ = testing_support::StartHeadless(options.scale);
  // The launcher's own wiring and start scene; the test opens the menu itself.
  InstallEngineModules(*app_);
  RegisterGameComponents();
  BuildStartScene(FirstPage::None);
  GameManager::Instance().GameContext().CountDown = options.countDown;
  // Clips keep wall-clock time: sampled in the same frame's late step (after routines and
  // tweens, before the slow drawing), a short one started this frame is still playing.
  recordSounds_ = options.recordSounds;
  if (recordSounds_)
    LoopManager::Instance().AddLateUpdateListener(EventAction<>(this, &MenuScene::RecordSounds));
}

MenuScene::~MenuScene() {
  app_->Shutdown();
  ShutdownEngineModules();
  std::filesystem::remove_all(dataFolder_);
}

MainMenuPage& MenuScene::Open() {
  MainMenuPage* page = OpenMainMenu();
  if (!page) throw std::runtime_error("the main menu did not open");
  if (recordSounds_) RecordSounds();  // the opening starts the first countdown second
  return *page;
}

void MenuScene::Frames(int n) {
  for (int i = 0; i < n; ++i) app_->Step();
}

bool MenuScene::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    Frames(1);
    if (done()) return true;
  }
  return false;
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

void MenuScene::Tap(const engine::RectTransform& rect) {
  const engine::Rect r = rect.GetRect();
  const engine::Vec2 at = rect.LocalToScreen().Apply({r.x + r.width / 2, r.y + r.height / 2});
  const double now = engine::Time::UnscaledSinceStart();
  engine::Input::ParseScript(
      fmt::format("{} down {} {}\n{} up {} {}\n", now + 0.01, at.x, at.y, now + 0.15, at.x, at.y),
      "tap");
}

int MenuScene::SoundCount(const std::string& clip) const {
  return int(std::count(sounds_.begin(), sounds_.end(), clip));
}

}  // namespace menu_test
