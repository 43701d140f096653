#pragma once
// A Singletion whose record lives inside the save: CoreData[class name] holds its JSON text,
// read at Init and written back before every save.
//
// A record type TData needs its Fields() list and, in its .cpp, the two text functions:
//   #include "data/CoreRecord.h"
//   DATA_CORE_RECORD(LevelData);
#include <memory>
#include <string>
#include <string_view>

#include "core/Singletion.h"
#include "core/TypeName.h"
#include "data/DataManager.h"

template <class TData>
std::string WriteCoreRecord(const TData& record);
// The same text in out (replacing what it held).
template <class TData>
void WriteCoreRecordInto(const TData& record, std::string& out);
// False when there is no record (text "null") or, with error set, when the text is not one.
template <class TData>
bool ReadCoreRecord(std::string_view text, TData& record, std::string& error);

// The class name without namespaces: the record's key in CoreData.
std::string CoreDataKey(const std::string& typeName);
// Logs the fault and keeps the text aside in CoreData under "<key>.unreadable-<ms>", so the
// fresh record the manager then starts with never overwrites what the player had.
void KeepUnreadableCoreRecord(::PlayerData& player, const std::string& key, const std::string& text,
                              const std::string& error);

template <class T, class TData>
class DataSingletion : public Singletion<T> {
 public:
  ::PlayerData& PlayerData() { return *m_PlayerData; }
  TData* Data() { return m_Data.get(); }
  const std::string& Key() const { return m_Key; }

  // CoreData[m_Key] = the JSON text of CustomData() ("null" when there is none). Written into
  // a string kept for the next save first, so a record that fails half-way leaves the saved
  // text as it was.
  void SaveData() {
    const TData* data = CustomData();
    if (data)
      WriteCoreRecordInto(*data, m_SaveText);
    else
      m_SaveText = "null";
    m_PlayerData->CoreData.Assign(m_Key, m_SaveText);
  }

 protected:
  // Subclasses call this first, then create a fresh record when m_Data is still empty.
  void Init() override {
    m_PlayerData = &DataManager::Instance().PlayerData();
    m_Key = CoreDataKey(TypeName<T>());
    m_Data = GetData();
    DataManager::Instance().RegisterSave(EventAction<>(this, &DataSingletion::SaveData));
  }
  // The object stored in the save (the managers return m_Data).
  virtual const TData* CustomData() const = 0;

  // The record stored under m_Key, or null; a record that cannot be read is kept aside and
  // m_DataUnreadable set.
  std::unique_ptr<TData> GetData() {
    const std::string* text = m_PlayerData->CoreData.Find(m_Key);
    if (!text) return nullptr;
    auto record = std::make_unique<TData>();
    std::string error;
    if (ReadCoreRecord(*text, *record, error)) return record;
    if (!error.empty()) {
      m_DataUnreadable = true;
      KeepUnreadableCoreRecord(*m_PlayerData, m_Key, *text, error);
    }
    return nullptr;
  }

  ::PlayerData* m_PlayerData = nullptr;
  bool m_DataUnreadable = false;  // the saved record was there but could not be read
  std::unique_ptr<TData> m_Data;
  std::string m_Key;
  std::string m_SaveText;
};
