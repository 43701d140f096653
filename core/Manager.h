#pragma once
// Thin layers on Singletion for the managers built on them. m_CustomBase is a table of
// custom bases by id that no manager fills today.
#include <map>
#include <memory>

#include "core/Singletion.h"

template <class T, class TBase>
class ManagerBase : public Singletion<T> {
 protected:
  std::unique_ptr<std::map<int, TBase>> m_CustomBase;
};

// Stands in for "any object" as the base type of a plain manager.
struct ManagerNoBase {};

template <class T>
class Manager : public ManagerBase<T, ManagerNoBase> {};
