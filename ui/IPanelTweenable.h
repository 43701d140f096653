#pragma once
// An object that animates a panel's showing and hiding through an interface of that panel.
template <class T>
class IPanelTweenable {
 public:
  virtual ~IPanelTweenable() = default;
  virtual T& TargetPanel() = 0;
  // Completes the running animation at once (its completion runs).
  virtual void CancelTween() = 0;
  virtual void OpenTween() = 0;
  virtual void CloseTween() = 0;
};
