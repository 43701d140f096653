// One frame of the real game drawn headless at 1080 × 1920 while a red-packet offer's
// envelope slides in over a paused level: the field frozen with fruit in the air, the menu,
// the dimmed pop-up with its envelope moving (each iteration is one frame of the 0.5 s slide;
// the offer is shown again, untimed, before the envelope comes to rest).
#include <benchmark/benchmark.h>

#include "bench/menu/PlayingScene.h"
#include "engine/ui/UI.h"
#include "game/GameManager.h"
#include "rewards/redpackets/RedPacketManagerExtension.h"
#include "tests/scenes/menu/MenuScene.h"
#include "ui/RedPacketPanelTween.h"
#include "ui/UIManager.h"

namespace {

constexpr int kSlideFrames = 7;  // of the 0.5 s slide at 15 frames a second

menu_test::MenuScene& Scene() {
  menu_test::MenuScene& scene = menu_bench::PlayingScene(/*withRewards=*/true);
  static const bool paused = [] {
    GameManager::Instance().CurrentGame()->ChangeState(GlobalEnum::GameState::Pause);
    return true;
  }();
  (void)paused;
  return scene;
}

// The offer closed (its close resumes the level, so it is paused again) and shown anew.
void ShowOffer() {
  UIManager::Instance().ClosePanel("RedPacketPanel");
  GameManager::Instance().CurrentGame()->ChangeState(GlobalEnum::GameState::Pause);
  RedPacketManagerExtension::TriggerOtherRedPacket(RedPacketManager::Instance(), "刀切红包视频",
                                                   "大量红包", {},
                                                   RedPacketTweenType::DelayShowClose);
}

void OfferSlideFrame(benchmark::State& state) {
  menu_test::MenuScene& scene = Scene();
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % kSlideFrames == 0) {
      state.PauseTiming();
      ShowOffer();
      state.ResumeTiming();
    }
    scene.Frames(1);
  }
  const engine::UIStats& ui = engine::UI::Stats();
  state.counters["ui_draw_calls"] = ui.drawCalls;
  state.counters["ui_quads"] = ui.quads;
}

}  // namespace

BENCHMARK(OfferSlideFrame)->Unit(benchmark::kMillisecond)->MinTime(5);
int main(int argc, char** argv) {
  return bench::RunSceneBenchmarks(argc, argv);
}
