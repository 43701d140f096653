#pragma once
// Plain singleton base: Instance() creates T on first use, stores it, then calls Init(), so
// code reached from Init() that asks for Instance() gets the same (partly initialised)
// object. Instances live until the process ends.
#include <memory>

template <class T>
class Singletion {
 public:
  static T& Instance() {
    if (!instance) {
      instance = std::make_unique<T>();
      static_cast<Singletion<T>&>(*instance).Init();
    }
    return *instance;
  }
  static bool Exists() { return instance != nullptr; }
  virtual ~Singletion() = default;

 protected:
  virtual void Init() {}

 private:
  static inline std::unique_ptr<T> instance;
};
