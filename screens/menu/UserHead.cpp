#include "screens/menu/UserHead.h"

#include <memory>
#include <string>

#include "data/ConstValue.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "net/HttpUtils.h"

void UserHead::Download(engine::Ref<engine::Image> image) {
  const std::string& address = ConstValue::UserHead;
  if (!image || address.find_first_not_of(" \t\r\n") == std::string::npos) return;
  HttpUtils::GetTexture(
      address,
      [image](engine::web::Picture picture) {
        engine::Image* target = image.Get();
        if (!target) return;
        auto texture = engine::Texture::CopyOf(picture.Surface(), "UserHead");
        if (!texture) return;
        const engine::Rect whole{0, 0, float(texture->Width()), float(texture->Height())};
        target->sprite =
            std::make_shared<engine::Sprite>("UserHead", texture, whole, engine::Vec2{0, 0});
      },
      [](const std::string&) {});
}
