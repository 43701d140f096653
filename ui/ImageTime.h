#pragma once
// A number drawn with the digit pictures of the game-time atlas, one image per digit place,
// most significant first.
// Template fields: "m_Rect", "m_TimeImage" (paths of the digit images).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::json {
template <class>
class FieldList;
}

class ImageTime : public engine::Component {
 public:
  static const engine::json::FieldList<ImageTime>& Fields();

  engine::RectTransform* RectTransform() const { return m_Rect.Get(); }
  // Image i shows digit i of time; images past the number's digits keep their sprites.
  void Convert(int64_t time);
  void Show();
  void Hide();
  // The digit picture of a number ("0".."9") or of a text key (":").
  static std::shared_ptr<engine::Sprite> GetNum(int num);
  static std::shared_ptr<engine::Sprite> GetNum(std::string_view key);

 private:
  engine::Ref<engine::RectTransform> m_Rect;
  std::vector<engine::Ref<engine::Image>> m_TimeImage;
};
