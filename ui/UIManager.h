#pragma once
// The one entry point through which panels are opened, closed, preloaded and looked up.
// A panel class is known by its class name (UIPanelClass); its template is
// "Prefabs/UIPrefabs/<class name>". A panel is loaded once, on first open or preload, and
// then kept for the run: shown and hidden through its canvas group and layer only.
//
// Panels are in one of three states: not loaded; loaded and hidden; open (in the open list,
// in the order first opened). Opening an open panel runs its open sequence again with the
// new layer and parent and keeps its place in the list. The manager does not wait for
// animations: a panel is in or out of the open list as soon as the call returns.
#include <chrono>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/MulticastEvent.h"
#include "core/Singletion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelClass.h"

class UIManager : public Singletion<UIManager> {
 public:
  // The manager's record of one loaded panel.
  struct UINode {
    engine::Ref<engine::SceneObject> SceneObject;
    std::string Type;
    engine::Ref<UIBase> UIScript;
    MulticastEvent<> InitAction;
    MulticastEvent<UIPanelAction> OpenAction;
    MulticastEvent<UIPanelAction> CloseAction;

    void Init() { InitAction.Raise(); }
    void Open(const UIPanelAction& callback) { OpenAction.Raise(callback); }
    void Close(const UIPanelAction& callback) { CloseAction.Raise(callback); }
    void Update();
    void OnLateUpdate();
    UIPanel* Panel() const { return dynamic_cast<UIPanel*>(UIScript.Get()); }
  };

  // Times and logs opens, closes and preloads. The bootstrap turns it on.
  bool EnableClock = false;

  // Finds or makes the main canvas under gameRoot, its "RootNode" (parent of panels) and
  // "TipNode" (parent of tips, drawn above every panel), and joins the frame loop.
  void Init(engine::SceneObject* gameRoot);
  void Init(engine::Transform* gameRoot);

  // The panel once its open sequence has run; null (logged) when it cannot be loaded.
  // parent defaults to the root node.
  UIBase* OpenPanel(std::string_view type, int layer, const UIPanelAction& callback = {},
                    engine::Transform* parent = nullptr);
  template <class T>
  T* OpenPanel(int layer, const UIPanelAction& callback = {}, engine::Transform* parent = nullptr) {
    return dynamic_cast<T*>(OpenPanel(UIPanelClass::NameOf<T>(), layer, callback, parent));
  }
  // Runs the close sequence of a loaded panel (open or not); ignores a class never loaded.
  void ClosePanel(std::string_view type, const UIPanelAction& callback = {});
  template <class T>
  void ClosePanel(const UIPanelAction& callback = {}) {
    ClosePanel(UIPanelClass::NameOf<T>(), callback);
  }
  void ClosePanels(std::initializer_list<std::string_view> types);
  // Closes open panels from the most recently opened backwards until none is open.
  void CloseAll();
  // Loads and initialises a panel without showing it; a loaded one is returned as it is.
  UIBase* PreLoad(std::string_view type);
  template <class T>
  T* PreLoad() {
    return dynamic_cast<T*>(PreLoad(UIPanelClass::NameOf<T>()));
  }
  UIBase* GetScript(std::string_view type) const;
  template <class T>
  T* GetScript() const {
    return dynamic_cast<T*>(GetScript(UIPanelClass::NameOf<T>()));
  }
  bool HasUI(std::string_view type) const;
  template <class T>
  bool HasUI() const {
    return HasUI(UIPanelClass::NameOf<T>());
  }
  bool IsOpen(std::string_view type) const;
  template <class T>
  bool IsOpen() const {
    return IsOpen(UIPanelClass::NameOf<T>());
  }

  engine::RectTransform* UIRootNode() const { return m_UIRootNode.Get(); }
  engine::RectTransform* UITipNode() const { return m_UITipNode.Get(); }
  engine::Camera* UICamera() const { return m_UICamera.Get(); }
  engine::Canvas* MainCanvas() const { return m_MainCanvas.Get(); }

  // Sort order of the tip node's own canvas: above the highest panel layer.
  static constexpr int kTipSortingOrder = 1000;

 protected:
  // The singleton's own Init() stays reachable beside the two above (and clang's
  // -Woverloaded-virtual quiet).
  using Singletion<UIManager>::Init;

 private:
  using Clock = std::chrono::steady_clock;

  UINode* LoadUI(std::string_view type, engine::Transform* parent, bool useAB);
  UINode* Find(std::string_view type) const;
  // Drops a panel whose object was destroyed (World::Destroy, a scene change) from the open
  // list and the cache; the next open loads it afresh.
  void Internal_Forget(UINode* node);
  // LoadUI, then the object under parent with its local placement reset; a failure is logged
  // as "<operation>Error: ...".
  UINode* Internal_LoadUnder(std::string_view type, engine::Transform* parent,
                             const char* operation);
  void Internal_LogConsumeTime(const char* operation, std::string_view type) const;
  void Update();
  void LateUpdate();
  void RestartClock() { m_StopWatch = Clock::now(); }
  long long ElapsedMilliseconds() const;

  std::map<std::string, std::unique_ptr<UINode>, std::less<>> m_UIMap;
  std::vector<UINode*> m_OpenUIList;
  Clock::time_point m_StopWatch;
  engine::Ref<engine::RectTransform> m_UIRootNode;
  engine::Ref<engine::RectTransform> m_UITipNode;
  engine::Ref<engine::Camera> m_UICamera;
  engine::Ref<engine::Canvas> m_MainCanvas;
};
