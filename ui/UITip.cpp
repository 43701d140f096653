#include "ui/UITip.h"

#include <algorithm>

#include "core/SceneObjectPool.h"
#include "core/Utils.h"
#include "engine/log/Log.h"
#include "ui/UIDefine.h"
#include "ui/UIManager.h"
#include "ui/UITipNode.h"

namespace {

// A pooled object of path's kind under parent, last among its siblings. An idle object keeps
// the parent it had, so it is moved here.
template <class T>
T* TakeUnder(const char* path, engine::Transform& parent) {
  T* taken = Utils::Pool_Get<T>(nullptr, path, &parent);
  if (!taken) return nullptr;
  engine::Transform& t = taken->GetTransform();
  if (t.Parent() != &parent) t.SetParent(&parent, false);
  // Later siblings draw over earlier ones, so the newest object ends up on top.
  t.SetAsLastSibling();
  return taken;
}

}  // namespace

namespace {

// Where a new tip starts: at the usual place, or below the lowest tip still showing when that
// one has not risen clear of it yet (tips drawn over each other could be read as neither).
float StartBelowShownTips(const engine::Transform& tips, const UITipNode& added) {
  const engine::RectTransform* rect = added.Rect();
  const float step = (rect ? rect->Size().y : 0) + UITipNode::kStackGap;
  float start = UITipNode::kStartY;
  for (int i = 0; i < tips.ChildCount(); ++i) {
    const UITipNode* shown = tips.GetChild(i)->Owner().GetComponent<UITipNode>();
    if (!shown || shown == &added || !shown->Owner().ActiveSelf() || !shown->Rect()) continue;
    const float y = shown->Rect()->AnchoredPosition().y;
    if (y - start < step) start = y - step;
  }
  return start;
}

}  // namespace

void UITip::Warm(int tips, int icons) {
  engine::RectTransform* node = UIManager::Instance().UITipNode();
  if (!node) return;
  SceneObjectPool& pool = SceneObjectPool::Instance();
  pool.Warm(Path_UI_Tip, tips, &node->GetTransform());
  pool.Warm(UIDefine::Path_UI_Icon, icons, &node->GetTransform());
}

void UITip::Tip(const std::string& content) {
  engine::RectTransform* tips = UIManager::Instance().UITipNode();
  UITipNode* tip = tips ? TakeUnder<UITipNode>(Path_UI_Tip, tips->GetTransform()) : nullptr;
  if (!tip) {
    engine::Log::Warning("Tip: {}", content);
    return;
  }
  tip->Show(content, StartBelowShownTips(tips->GetTransform(), *tip));
}

engine::Image* UITip::Icon(engine::Transform& parent, std::shared_ptr<engine::Sprite> sprite) {
  engine::Image* image = TakeUnder<engine::Image>(UIDefine::Path_UI_Icon, parent);
  if (!image) return nullptr;
  // A null sprite leaves the image with the one it already has. Sizing comes after this step
  // because the native size is taken from the current sprite.
  if (sprite) image->sprite = std::move(sprite);
  image->SetNativeSize();
  return image;
}

engine::Text* UITip::Label(const std::string& content, engine::Transform& parent) {
  engine::Text* label = TakeUnder<engine::Text>(Path_UI_Label, parent);
  if (!label) return nullptr;
  label->text = content;
  label->GetTransform().localScale = {1, 1, 1};
  return label;
}
