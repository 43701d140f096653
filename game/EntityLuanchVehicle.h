#pragma once
// Picks the launcher for each level: the guide's while the first-play guide is due, else the
// level launcher.
#include <map>
#include <memory>
#include <typeindex>

#include "core/Singletion.h"
#include "game/LuanchVehicleBase.h"

class EntityLuanchVehicle : public Singletion<EntityLuanchVehicle> {
 public:
  // Chooses and starts the launcher; the guide flag is read at every level start.
  void Start();
  void Stop();
  void Tick();

  LuanchVehicleBase* CurrentLuanch() const { return m_CurrentLuanch; }
  template <class T>
  T* Get() const {
    auto it = m_LuanchMap.find(typeid(T));
    return it == m_LuanchMap.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 protected:
  void Init() override;

 private:
  template <class T>
  void Add() {
    auto launcher = std::make_unique<T>();
    launcher->Init();
    m_CurrentLuanch = launcher.get();
    m_LuanchMap[typeid(T)] = std::move(launcher);
  }

  std::map<std::type_index, std::unique_ptr<LuanchVehicleBase>> m_LuanchMap;
  LuanchVehicleBase* m_CurrentLuanch = nullptr;
};
