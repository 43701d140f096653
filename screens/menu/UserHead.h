#pragma once
// The player's avatar picture, downloaded from the address the login gave
// (ConstValue::UserHead) and put on an image as a sprite of the whole picture.
#include "engine/ui/Image.h"

struct UserHead {
  // Nothing happens for a blank address, a failed download, or an image gone by then.
  static void Download(engine::Ref<engine::Image> image);
};
