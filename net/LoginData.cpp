/*
 * Pairs the login record's two fields with their JSON keys in one static list, built on the first
 * call.
 */
#include "net/LoginData.h"

#include "data/CoreRecord.h"

const engine::json::FieldList<LoginData>& LoginData::Fields() {
  static const auto fields = engine::json::FieldList<LoginData>()
                                 .Add("m_NextLoginTime", &LoginData::m_NextLoginTime)
                                 .Add("m_UserID", &LoginData::m_UserID);
  return fields;
}

DATA_CORE_RECORD(LoginData);
