#pragma once
// The JSON text of CoreData records. Include in the .cpp that defines a record's Fields() and
// instantiate there: DATA_CORE_RECORD(TData);
#include "data/DataSingletion.h"
#include "engine/json/FieldList.h"

template <class TData>
std::string WriteCoreRecord(const TData& record) {
  return engine::json::ToJsonText(record);
}

template <class TData>
void WriteCoreRecordInto(const TData& record, std::string& out) {
  out.clear();
  engine::json::AppendJsonText(record, out);
}

// A stored null is no record (false with the error left empty).
template <class TData>
bool ReadCoreRecord(std::string_view text, TData& record, std::string& error) {
  bool present = false;
  bool ok = engine::json::ParseInto(
      text,
      [&](const engine::json::Json& j) {
        present = !engine::json::IsNull(j);
        if (present) engine::json::FromJson(j, record);
      },
      &error);
  return ok && present;
}

#define DATA_CORE_RECORD(TData)                                         \
  template std::string WriteCoreRecord<TData>(const TData&);            \
  template void WriteCoreRecordInto<TData>(const TData&, std::string&); \
  template bool ReadCoreRecord<TData>(std::string_view, TData&, std::string&)
