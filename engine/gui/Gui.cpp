#include "engine/gui/Gui.h"

#include <filesystem>

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>
#include <memory>

#include "engine/app/Application.h"
#include "engine/gui/GuiRenderer.h"
#include "engine/log/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"

namespace engine {
namespace {

constexpr int kButtons = 3;

struct State {
  Application* app = nullptr;
  bool running = false;  // a context exists
  bool visible = true;
  std::shared_ptr<Texture> font;
  // The pointer as the events report it, in design pixels (SDL converts event positions to the
  // renderer's logical size; polling would give window pixels).
  ImVec2 mouse{-FLT_MAX, -FLT_MAX};
  bool down[kButtons] = {};
  bool pressed[kButtons] = {};  // went down since the last GUI frame (a click within one frame)
};

State& S() {
  static State state;
  return state;
}

void Stop() {
  State& s = S();
  if (!s.running) return;
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  s.font.reset();
  s.running = false;
}

// Overlays label themselves in Chinese; only the glyphs they use are merged into the font,
// so the atlas stays small and quick to build. Without the font the labels show as "?".
constexpr const char* kOverlayGlyphs =
    "连接状态已未网络有无断开重超时错误帧率每秒内存调试显示隐藏关闭打开当前等级红包金币元宝提现任务"
    "新手存钱罐转盘设置";
constexpr const char* kChineseFont = Font::kDefaultRegular;

void MergeChineseGlyphs(ImGuiIO& io, float size) {
  if (!std::filesystem::exists(kChineseFont)) {
    Log::Warning("gui: {} missing; Chinese overlay labels show as ?", kChineseFont);
    return;
  }
  static ImVector<ImWchar> ranges;
  ImFontGlyphRangesBuilder builder;
  builder.AddText(kOverlayGlyphs);
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.BuildRanges(&ranges);
  ImFontConfig merge;
  merge.MergeMode = true;
  merge.FontNo = int(Font::kDefaultFace);  // the .ttc's Simplified Chinese face
  merge.SizePixels = size;
  io.Fonts->AddFontFromFileTTF(kChineseFont, size, &merge, ranges.Data);
}

void Start() {
  State& s = S();
  if (s.running || !RenderDevice::IsOpen()) return;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the game
  // The overlay is laid out in design pixels, which the window shows at about half size:
  // twice ImGui's usual sizes keep it readable.
  ImFontConfig font;
  font.SizePixels = 2 * 13.0f;
  io.Fonts->AddFontDefault(&font);
  MergeChineseGlyphs(io, font.SizePixels);
  ImGui::GetStyle().ScaleAllSizes(2);
  ImGui_ImplSDL2_InitForSDLRenderer(s.app->Window());
  s.font = gui_detail::CreateFontTexture();
  // The font files read for the atlas (the whole CJK collection among them) and ImGui's own
  // copy of the atlas pixels are no longer needed once the texture holds them.
  io.Fonts->ClearInputData();
  io.Fonts->ClearTexData();
  s.running = true;
  RenderDevice::AddCloseListener(Stop);
}

int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

void TrackMouse(const SDL_Event& e) {
  State& s = S();
  if (e.type == SDL_MOUSEMOTION) s.mouse = ImVec2(float(e.motion.x), float(e.motion.y));
  if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) return;
  s.mouse = ImVec2(float(e.button.x), float(e.button.y));
  int b = ButtonIndex(e.button.button);
  if (b < 0) return;
  s.down[b] = e.type == SDL_MOUSEBUTTONDOWN;
  s.pressed[b] = s.pressed[b] || s.down[b];
}

bool OnEvent(const SDL_Event& e) {
  State& s = S();
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
    if (!e.key.repeat) s.visible = !s.visible;
    return true;
  }
  if (!s.running) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  TrackMouse(e);
  // A release always reaches the game too, so a press it saw never sticks.
  const bool mouse =
      e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEWHEEL;
  return s.visible && mouse && ImGui::GetIO().WantCaptureMouse;
}

// The context and its font are made when the overlay is first shown: a run that never shows
// it (every headless one, a player who never presses F1) neither reads the font files nor
// holds the atlas. Until then there is no GUI frame, and the drawing calls do nothing.
void BeginFrame() {
  State& s = S();
  if (!s.running && s.visible) Start();
  if (!s.running) return;
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  const AppConfig& config = s.app->Config();
  io.DisplaySize = ImVec2(float(config.designWidth), float(config.designHeight));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.MousePos = s.visible ? s.mouse : ImVec2(-FLT_MAX, -FLT_MAX);
  for (int b = 0; b < kButtons; ++b) {
    io.MouseDown[b] = s.visible && (s.down[b] || s.pressed[b]);
    s.pressed[b] = false;
  }
  ImGui::NewFrame();
}

void EndFrame() {
  State& s = S();
  if (!s.running) return;
  ImGui::Render();
  if (s.visible) gui_detail::RenderDrawData(*ImGui::GetDrawData());
}

}  // namespace

void Gui::Install(Application& app) {
  State& s = S();
  // Stopped with the render device: that application has ended (a later one may sit at the
  // same address) and this one installs afresh.
  if (s.app == &app && s.running) return;
  Renderer::Install(app);
  s.app = &app;
  app.AddEventHook(OnEvent);
  app.AddHook(Application::Phase::BeginOverlay, BeginFrame);
  app.AddHook(Application::Phase::EndOverlay, EndFrame);
}

bool Gui::IsVisible() {
  return S().visible;
}
void Gui::SetVisible(bool visible) {
  S().visible = visible;
}

void Gui::Label(const char* id, Vec2 at, Color color, std::string_view text) {
  if (!ImGui::GetCurrentContext()) return;
  ImGui::SetNextWindowPos(ImVec2(at.x, at.y));
  ImGui::SetNextWindowBgAlpha(0.35f);
  constexpr ImGuiWindowFlags kFlags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
      ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin(id, nullptr, kFlags))
    ImGui::TextColored(ImVec4(color.r, color.g, color.b, color.a), "%.*s",
                       static_cast<int>(text.size()), text.data());
  ImGui::End();
}

void Gui::TextWindow(const char* title, Vec2 at, std::initializer_list<std::string_view> lines) {
  if (!ImGui::GetCurrentContext()) return;
  ImGui::SetNextWindowPos(ImVec2(at.x, at.y), ImGuiCond_FirstUseEver);
  if (ImGui::Begin(title, nullptr,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing)) {
    for (std::string_view line : lines)
      ImGui::TextUnformatted(line.data(), line.data() + line.size());
  }
  ImGui::End();
}

}  // namespace engine
