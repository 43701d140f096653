// A steady interface frame: one panel of 40 widgets (buttons, toggles, sliders, a scrolling
// list) and eight labels, Chinese and rich text among them. Reports the time per frame, the
// interface's draw calls, heap allocations per frame and how many text layouts a frame does
// (none while nothing changes; one per frame for a counter that changes every frame).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/HeadlessStart.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UI.h"

namespace {

using engine::Image;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;

// Builds a fixed interface scene once and times how long the engine takes to step it or lay it
// out. Bench starts the headless application, has Panel create the scene through its Node, Picture
// and Label helpers, and steps it a few times before any measurement. Frame then steps that shared
// scene in the timed loop, with or without rewriting one label, and hands the counter differences
// to Report, while LayoutPass calls the layout update directly. Bench::Get must come before the
// counters are read, so that building the scene stays out of the figures.
struct Panel {
  std::shared_ptr<engine::SpriteAtlas> atlas =
      engine::Resources::Load<engine::SpriteAtlas>("Atlas/CommonAtlas");
  // Points at a component owned by its scene object, not by Panel. It is null until Build runs, so
  // Frame checks Bench::ok before using it.
  engine::Text* counter = nullptr;
  // Raised by the loops in Build: 16 grid buttons, 6 tabs, 2 sliders and 16 list rows give 40.
  // Check marks, slider fills and labels are not counted.
  int widgets = 0;

  // Picture and Label both go through here. It returns the transform, and callers reach the new
  // object through Owner() to add further components.
  RectTransform& Node(const std::string& name, engine::Transform& parent, Vec2 at, Vec2 size) {
    SceneObject& o = engine::World::Get().CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(at);
    return rt;
  }
  Image& Picture(const std::string& name, engine::Transform& parent, Vec2 at, Vec2 size,
                 const char* sprite) {
    auto& image = Node(name, parent, at, size).Owner().AddComponent<Image>();
    // Without an atlas the image gets a null sprite and the panel is still built with the same
    // objects.
    image.sprite = atlas ? atlas->GetSprite(sprite) : nullptr;
    image.type = engine::ImageType::Sliced;
    return image;
  }
  engine::Text& Label(engine::Transform& parent, Vec2 at, Vec2 size, const std::string& text,
                      int fontSize) {
    auto& label = Node("Label", parent, at, size).Owner().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = engine::Alignment::MiddleCenter;
    return label;
  }

  void Build() {
    SceneObject& root = engine::World::Get().CreateObject("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<engine::Canvas>().sortingOrder = 100;
    root.AddComponent<engine::CanvasScaler>();
    root.AddComponent<engine::GraphicRaycaster>();
    engine::Transform& panel =
        Picture("Panel", root.GetTransform(), {0, 0}, {1000, 1700}, "TipBg").GetTransform();
    Label(panel, {0, 760}, {900, 100}, "提现 <color=#FFDE00>0.30</color> 元", 64);
    Label(panel, {0, 660}, {900, 80}, "今日剩余 <color=#00f6ff>3</color> 次", 44);
    Label(panel, {0, -780}, {900, 60}, "满足条件后即可提现，到账时间以平台为准。", 32);
    counter = &Label(panel, {-300, 560}, {300, 80}, "+0", 48);
    // A grid of 16 icon buttons.
    RectTransform& grid = Node("Grid", panel, {0, 250}, {900, 460});
    auto& g = grid.Owner().AddComponent<engine::GridLayoutGroup>();
    // Four columns take 4 × 200 + 3 × 20 = 860 of the 900 width, and four rows take 4 × 100 + 3 ×
    // 20 = 460, the grid's full height.
    g.cellSize = {200, 100};
    g.spacing = {20, 20};
    g.constraint = engine::GridConstraint::FixedColumnCount;
    g.constraintCount = 4;
    for (int i = 0; i < 16; ++i, ++widgets) {
      Image& b = Picture("Button", grid.GetTransform(), {}, {}, i % 2 ? "Gold" : "RedPacket");
      // Replaces the Sliced type that Picture sets. Position and size are passed as zero because
      // the grid places its cells.
      b.type = engine::ImageType::Simple;
      b.Owner().AddComponent<engine::Button>();
    }
    // Six tabs in a toggle group.
    RectTransform& tabs = Node("Tabs", panel, {0, -50}, {900, 90});
    auto& row = tabs.Owner().AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 10;
    row.childForceExpandWidth = true;
    auto& group = tabs.Owner().AddComponent<engine::ToggleGroup>();
    for (int i = 0; i < 6; ++i, ++widgets) {
      Image& tab = Picture("Tab", tabs.GetTransform(), {}, {140, 90}, "CounterBg");
      auto& t = tab.Owner().AddComponent<engine::Toggle>();
      Image& check = Picture("Check", tab.GetTransform(), {0, 0}, {40, 40}, "Check");
      // The graphic and the group are set before the state, so SetIsOn acts on a fully wired
      // toggle. The first tab is turned on and the other five off.
      t.graphic = &check;
      t.SetGroup(&group);
      t.SetIsOn(i == 0);
    }
    // Two sliders with fill rectangles.
    for (int i = 0; i < 2; ++i, ++widgets) {
      // The bars sit at y = -160 and y = -230.
      Image& bar = Picture("Bar", panel, {0, -160 - 70.0f * float(i)}, {800, 40}, "CounterBg");
      auto* fill = Picture("Fill", bar.GetTransform(), {}, {}, "TipBg")
                       .Owner()
                       .GetComponent<RectTransform>();
      auto& s = bar.Owner().AddComponent<engine::Slider>();
      s.fillRect = fill;
      // Gives 0.3 for the first slider and 0.7 for the second, set once the fill rectangle is
      // known.
      s.SetValue(0.3f + 0.4f * float(i));
    }
    // A masked list of 16 rows, each a button with a label.
    Image& view = Picture("List", panel, {0, -500}, {900, 420}, "TipBg");
    view.Owner().AddComponent<engine::RectMask>();
    RectTransform& content = Node("Content", view.GetTransform(), {}, {900, 0});
    // Anchors and pivot share the middle of the top edge, so the content hangs from the top of the
    // view as its height changes. The height starts at 0 and is left to the size fitter.
    content.anchorMin = content.anchorMax = content.pivot = {0.5f, 1};
    auto& column = content.Owner().AddComponent<engine::VerticalLayoutGroup>();
    // 16 rows of 90 with 15 gaps of 8 come to 1560, far more than the view's 420, so the mask has
    // rows to clip.
    column.spacing = 8;
    content.Owner().AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::FitMode::PreferredSize;
    for (int i = 0; i < 16; ++i, ++widgets) {
      Image& r = Picture("Row", content.GetTransform(), {}, {880, 90}, "CounterBg");
      r.Owner().AddComponent<engine::Button>();
      // Rows 0 to 3 get a label, numbered 1 to 4. With the four placed directly on the panel that
      // makes eight.
      if (i < 4)
        Label(r.GetTransform(), {0, 0}, {800, 80}, "任务 " + std::to_string(i + 1) + "：观看视频",
              36);
    }
    auto& scroll = view.Owner().AddComponent<engine::ScrollRect>();
    scroll.content = &content;
  }
};

// One application and one panel for the whole program: every run of every benchmark steps
// the same scene.
struct Bench {
  std::unique_ptr<engine::Application> app;
  Panel panel;
  bool ok = false;

  // The static is built on the first call, and later calls return the same object even if the
  // start failed, so callers must check ok.
  static Bench& Get() {
    static Bench b;
    return b;
  }
  Bench() {
    app = bench::StartHeadless(1);
    // Leaves ok false and the panel unbuilt, with counter still null.
    if (!app) return;
    engine::UI::Install(*app);
    panel.Build();
    for (int i = 0; i < 5; ++i) app->Step();  // first layouts, uploads and growth out of the way
    ok = true;
  }
};

void Report(benchmark::State& state, const Panel& panel, uint64_t allocs, uint64_t layouts,
            uint64_t renders, int64_t frames) {
  // These statistics are read once after the loop and reported as they stand, whereas the three
  // totals passed in are divided by the frame count: 50 layouts over 100 frames report 0.5.
  const engine::UIStats& s = engine::UI::Stats();
  state.counters["ui_draw_calls"] = s.drawCalls;
  state.counters["ui_quads"] = s.quads;
  state.counters["graphics"] = s.graphics;
  state.counters["widgets"] = panel.widgets;
  state.counters["allocs_per_frame"] = double(allocs) / double(frames);
  state.counters["text_layouts_per_frame"] = double(layouts) / double(frames);
  state.counters["text_renders_per_frame"] = double(renders) / double(frames);
}

// `changeCounter`: the "+N" label gets a new number every frame.
void Frame(benchmark::State& state, bool changeCounter) {
  Bench& b = Bench::Get();
  if (!b.ok) {
    state.SkipWithError("no headless video");
    return;
  }
  // Running totals, so Report gets the difference from these starting values. They are read after
  // Bench::Get, which keeps the scene's construction and warm-up frames out.
  const uint64_t allocs = bench::AllocationCount();
  const uint64_t layouts = engine::Text::LayoutCount(), renders = engine::Text::RenderCount();
  int64_t frames = 0;
  for (auto _ : state) {
    // The number runs from 0 to 999 and then returns to 0, so consecutive frames differ while the
    // text stays at four characters or fewer. Building the string falls inside the timed loop.
    if (changeCounter) b.panel.counter->text = "+" + std::to_string(frames % 1000);
    b.app->Step();
    ++frames;
  }
  Report(state, b.panel, bench::AllocationCount() - allocs, engine::Text::LayoutCount() - layouts,
         engine::Text::RenderCount() - renders, frames);
}

void SteadyFrame(benchmark::State& state) {
  // The label keeps whatever text it last had, since the scene is shared between runs.
  Frame(state, false);
}
BENCHMARK(SteadyFrame)->Unit(benchmark::kMicrosecond);

void FrameWithChangingCounter(benchmark::State& state) {
  Frame(state, true);
}
BENCHMARK(FrameWithChangingCounter)->Unit(benchmark::kMicrosecond);

// The interface pass's own work without drawing: layout, order and raycast lists.
void LayoutPass(benchmark::State& state) {
  if (!Bench::Get().ok) {
    state.SkipWithError("no headless video");
    return;
  }
  const uint64_t allocs = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    // Called without Application::Step, so the time covers this call alone and not a whole frame.
    engine::UI::UpdateLayout();
    ++frames;
  }
  state.counters["allocs_per_pass"] = double(bench::AllocationCount() - allocs) / double(frames);
}
BENCHMARK(LayoutPass)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
