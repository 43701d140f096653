#pragma once
// Something with an opacity an Animator can drive (canvas groups, images). A component opts in
// by also deriving from AlphaTarget; the animator's "alpha" tracks go to the first component
// of the target object that does.
namespace engine {

class AlphaTarget {
 public:
  virtual ~AlphaTarget() = default;
  virtual void SetAlpha(float alpha) = 0;  // 0 transparent .. 1 opaque
};

}  // namespace engine
