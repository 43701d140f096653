#include "ui/UIManager.h"

#include <algorithm>
#include <string>

#include "content/AssetManager.h"
#include "core/LoopManager.h"
#include "core/TransformExtensions.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/templates/Template.h"
#include "ui/UIDefine.h"
#include "ui/UIFloating.h"
#include "ui/UILayer.h"

using engine::Log;

namespace {

// The named child of the main canvas, made when missing, laid over the whole canvas.
engine::RectTransform& CanvasNode(engine::Canvas& canvas, const char* name) {
  engine::Transform& canvasTransform = canvas.GetTransform();
  engine::Transform* found = canvasTransform.Find(name);
  engine::SceneObject& object =
      found ? found->Owner() : engine::World::Get().CreateObject(name, &canvasTransform);
  auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) rect = &object.AddComponent<engine::RectTransform>();
  object.GetTransform().SetParent(&canvasTransform, false);
  rect->StretchToParent();
  TransformExtensions::ResetLocal(object.GetTransform());
  return *rect;
}

}  // namespace

// The script reads as null once the panel's object is destroyed, so a record still in the open
// list is skipped until it is forgotten.
void UIManager::UINode::Update() {
  if (UIBase* script = UIScript.Get()) script->OnUpdate();
}

void UIManager::UINode::OnLateUpdate() {
  if (UIBase* script = UIScript.Get()) script->OnLateUpdate();
}

void UIManager::Init(engine::Transform* gameRoot) {
  // A null transform is passed on as a null object, so the other overload logs the error for both.
  Init(gameRoot ? &gameRoot->Owner() : nullptr);
}

void UIManager::Init(engine::SceneObject* gameRoot) {
  if (!gameRoot) {
    Log::Error("GameRoot Null");
    return;
  }
  engine::Canvas* canvas = gameRoot->GetComponentInChildren<engine::Canvas>();
  if (!canvas)
    canvas = &engine::World::Get()
                  .CreateObject("MainCanvas", &gameRoot->GetTransform())
                  .AddComponent<engine::Canvas>();
  m_MainCanvas = canvas;
  m_UIRootNode = &CanvasNode(*canvas, "RootNode");
  engine::RectTransform& tips = CanvasNode(*canvas, "TipNode");
  // Tips and flying icons draw above every panel, whatever the panels' layers.
  auto* tipCanvas = tips.GetComponent<engine::Canvas>();
  if (!tipCanvas) tipCanvas = &tips.Owner().AddComponent<engine::Canvas>();
  tipCanvas->overrideSorting = true;
  tipCanvas->sortingOrder = kTipSortingOrder;
  m_UITipNode = &tips;
  // Taken once: a camera given to the canvas later is not seen until Init runs again.
  m_UICamera = canvas->worldCamera;

  LoopManager& loop = LoopManager::Instance();
  const LoopManager::Action update(this, &UIManager::Update);
  const LoopManager::Action lateUpdate(this, &UIManager::LateUpdate);
  loop.RemoveUpdateListener(update);  // a second Init must not tick panels twice
  loop.RemoveLateUpdateListener(lateUpdate);
  loop.AddUpdateListener(update);
  loop.AddLateUpdateListener(lateUpdate);
}

void UIManager::Update() {
  // Goes by index and rereads the size, because a panel's update may open or close panels and so
  // change the list, which would invalidate iterators. A panel added during the pass is ticked in
  // it too.
  for (size_t i = 0; i < m_OpenUIList.size(); ++i) m_OpenUIList[i]->Update();
}

void UIManager::LateUpdate() {
  for (size_t i = 0; i < m_OpenUIList.size(); ++i) m_OpenUIList[i]->OnLateUpdate();
}

// A record found here may belong to a destroyed panel; callers that need a live one also check
// Panel() or the script. The map's transparent comparison lets a string_view be looked up without
// building a string.
UIManager::UINode* UIManager::Find(std::string_view type) const {
  auto it = m_UIMap.find(type);
  return it == m_UIMap.end() ? nullptr : it->second.get();
}

void UIManager::Internal_Forget(UINode* node) {
  // The list goes first: erasing the map entry frees the node, and a pointer left in the list
  // would dangle. The node must be in the map, since erasing the end iterator is undefined.
  std::erase(m_OpenUIList, node);
  m_UIMap.erase(m_UIMap.find(node->Type));
}

long long UIManager::ElapsedMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_StopWatch).count();
}

UIManager::UINode* UIManager::LoadUI(std::string_view type, engine::Transform* parent, bool useAB) {
  if (UINode* node = Find(type)) {
    if (node->Panel()) return node;
    Log::Warning("UIManager: the panel {} was destroyed; loading it again", type);
    Internal_Forget(node);
  }
  if (useAB) return nullptr;
  const std::string path = std::string(UIDefine::UIPath) + std::string(type);
  auto source = AssetManager::Instance().LoadAsset<engine::Template>(path);
  if (!source) return nullptr;
  engine::SceneObject* copy = engine::Instantiate(*source, parent);
  if (!copy) return nullptr;
  auto* panel = copy->GetComponent<UIPanel>();
  // The component must sit on the template's root. Otherwise the copy is destroyed, so that no
  // ownerless object stays in the scene.
  if (!panel) {
    Log::Error("UIManager: the root of {} carries no panel component", path);
    engine::World::Get().Destroy(*copy);
    return nullptr;
  }
  auto node = std::make_unique<UINode>();
  node->SceneObject = copy;
  node->Type = std::string(type);
  node->UIScript = panel;
  // Must precede Init, which only raises an event: with no listener attached the panel would never
  // be initialised.
  panel->SetListener(node->InitAction, node->OpenAction, node->CloseAction);
  // The record is not in the map yet, so during OnInit the manager does not find this panel, and
  // opening it from there would load a second copy.
  node->Init();
  UINode* made = node.get();
  // The map holds the node by pointer, so its address, which the open list keeps, stays the same
  // as other panels are added.
  m_UIMap[made->Type] = std::move(node);
  return made;
}

UIManager::UINode* UIManager::Internal_LoadUnder(std::string_view type, engine::Transform* parent,
                                                 const char* operation) {
  UINode* node = LoadUI(type, parent, false);
  if (!node) {
    Log::Error("{0}Error: This Type:{1} Load Error!", operation, type);
    return nullptr;
  }
  // LoadUI ignores the parent for a cached panel, so the placement is done here for new and cached
  // ones alike.
  engine::Transform& t = node->SceneObject->GetTransform();
  t.SetParent(parent, false);
  TransformExtensions::ResetLocal(t);
  return node;
}

void UIManager::Internal_LogConsumeTime(const char* operation, std::string_view type) const {
  if (EnableClock)
    Log::Info("{0} -> <color=#00FCFF>{1}</color> ConsumeTime -> <color=#00FCFF>{2}ms</color>",
              operation, type, ElapsedMilliseconds());
}

UIBase* UIManager::OpenPanel(std::string_view type, int layer, const UIPanelAction& callback,
                             engine::Transform* parent) {
  if (EnableClock) RestartClock();
  if (!parent && m_UIRootNode) parent = &m_UIRootNode->GetTransform();
  UINode* node = Internal_LoadUnder(type, parent, "OpenPanel");
  if (!node) return nullptr;
  // Reward icons fly to the main menu's counters above every panel: a panel opening over the
  // menu lands them first rather than have them drawn across it.
  if (layer >= UILayer::Layer_Panel_1 && UIFloating::Exists()) UIFloating::Instance().EndFlights();
  node->SceneObject->GetTransform().SetAsLastSibling();
  UIPanel* panel = node->Panel();
  panel->SetLayer(layer);
  node->Open(callback);
  if (std::find(m_OpenUIList.begin(), m_OpenUIList.end(), node) == m_OpenUIList.end())
    m_OpenUIList.push_back(node);
  Internal_LogConsumeTime("OpenPanel", type);
  return panel;
}

void UIManager::ClosePanel(std::string_view type, const UIPanelAction& callback) {
  UINode* node = Find(type);
  if (!node) return;
  if (!node->Panel()) {
    // Logged before the record is freed, because type may be a view of the record's own Type, as
    // it is when CloseAll calls.
    Log::Warning("UIManager: the panel {} was destroyed while loaded; forgetting it", type);
    Internal_Forget(node);
    return;
  }
  // Out of the open list before its close handlers run: one that opens the panel again (the
  // next queued red-packet offer) must leave it open.
  std::erase(m_OpenUIList, node);
  node->Close(callback);
  if (EnableClock) Log::Info("ClosePanel -> <color=#00FCFF>{0}</color>", type);
}

void UIManager::ClosePanels(std::initializer_list<std::string_view> types) {
  for (std::string_view type : types) ClosePanel(type);
}

// ClosePanel takes the panel off the list before its handlers run, so each pass removes one.
// Panels opened by those handlers are closed in turn, and the loop ends only once they stop
// opening more.
void UIManager::CloseAll() {
  while (!m_OpenUIList.empty()) ClosePanel(m_OpenUIList.back()->Type);
}

UIBase* UIManager::PreLoad(std::string_view type) {
  // Returns early so that a loaded panel, perhaps open under another parent, is not moved to the
  // root node and reset.
  if (UINode* node = Find(type); node && node->Panel()) return node->UIScript.Get();
  if (EnableClock) RestartClock();
  UINode* node =
      Internal_LoadUnder(type, m_UIRootNode ? &m_UIRootNode->GetTransform() : nullptr, "PreLoad");
  if (!node) return nullptr;
  Internal_LogConsumeTime("PreLoad", type);
  return node->UIScript.Get();
}

UIBase* UIManager::GetScript(std::string_view type) const {
  UINode* node = Find(type);
  return node ? node->UIScript.Get() : nullptr;
}

// True as long as a record exists, shown or hidden; GetScript also tells whether the panel's
// object is still alive.
bool UIManager::HasUI(std::string_view type) const {
  return Find(type) != nullptr;
}

bool UIManager::IsOpen(std::string_view type) const {
  // The script check leaves out a destroyed panel whose record is still in the list.
  return std::any_of(m_OpenUIList.begin(), m_OpenUIList.end(),
                     [type](const UINode* n) { return n->Type == type && n->UIScript; });
}
