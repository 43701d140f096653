/*
 * Maps a screen point back through the inverse of the node's local-to-screen transform.
 */
#include "game/UISpace.h"

#include "engine/ui/RectTransform.h"

engine::Vec2 UISpace::ScreenToRectangle(const engine::RectTransform& rect, engine::Vec2 screen) {
  engine::Affine2 toLocal;
  if (!rect.LocalToScreen().Inverse(toLocal)) return screen;
  return toLocal.Apply(screen);
}
