#pragma once
// The JSON text of CoreData records. Include only in the .cpp that defines a record's
// Fields() (it pulls in the JSON library) and instantiate there: DATA_CORE_RECORD(TData);
#include "data/DataSingletion.h"
#include "engine/json/FieldList.h"

template <class TData>
std::string WriteCoreRecord(const TData& record) {
  return engine::json::Dump(engine::json::ToJson(record));
}

template <class TData>
bool ReadCoreRecord(std::string_view text, TData& record, std::string& error) {
  engine::json::Json j;
  if (!engine::json::Parse(text, j, &error)) return false;
  if (j.is_null()) return false;
  try {
    engine::json::FromJson(j, record);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

#define DATA_CORE_RECORD(TData)                              \
  template std::string WriteCoreRecord<TData>(const TData&); \
  template bool ReadCoreRecord<TData>(std::string_view, TData&, std::string&)
