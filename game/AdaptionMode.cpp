/*
 * On narrow screens the design size is divided by the ratio of the two scales: 1080 × 2400 gives
 * 9.6 / (0.45 / 0.5625) = 12.
 */
#include "game/AdaptionMode.h"

float ScreenFit::OrthographicSize(float screenWidth, float screenHeight) const {
  const float designScale = designWidth / designHeight;
  const float scaleRate = screenHeight > 0 ? screenWidth / screenHeight : designScale;
  return designScale > scaleRate ? designOrthographicSize / (scaleRate / designScale)
                                 : designOrthographicSize;
}
