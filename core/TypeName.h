#pragma once
// The readable full name of a type ("GameManager"), for objects named after their class.
#include <string>
#include <typeinfo>

std::string DemangledName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return DemangledName(typeid(T));
}
