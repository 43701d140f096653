#pragma once
// Marks a listed member that JSON records neither write nor read (the engine's field flag):
//   FieldList<TaskData>().Add("Progress", &TaskData::Progress, NonSerializedProperty)
#include "engine/json/FieldList.h"

inline constexpr unsigned NonSerializedProperty = engine::json::kNonSerialized;
