#pragma once
// Internal: conversions between our math types and Bullet's (single precision, same axes and
// quaternion convention).
#include <LinearMath/btTransform.h>

#include "engine/math/Math.h"

namespace engine::physics_detail {

inline btVector3 ToBullet(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 ToVec3(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quat ToQuat(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace engine::physics_detail
