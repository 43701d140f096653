#include "core/TransformExtensions.h"

void TransformExtensions::Reset(engine::Transform& t) {
  ResetPosition(t);
  ResetRotation(t);
  ResetLocalScale(t);
}

void TransformExtensions::ResetLocal(engine::Transform& t) {
  ResetLocalPosition(t);
  ResetLocalRotation(t);
  ResetLocalScale(t);
}
