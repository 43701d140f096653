#pragma once
// Loads or creates the save on first use, runs the day change, hands PlayerData to the game
// and writes the save when the application is paused or resumed, gains or loses focus, quits,
// or the loop object is disabled or destroyed. Before each write every registered callback
// stores one manager's record in CoreData.
#include <string>
#include <vector>

#include "core/EventAction.h"
#include "core/Singletion.h"
#include "data/PlayerData.h"

class DataManager : public Singletion<DataManager> {
 public:
  ::PlayerData& PlayerData() { return m_PlayerData; }

  // Appends action unless the same callback is already registered.
  void RegisterSave(const EventAction<>& action);
  // Runs every save callback, then writes the file. A callback that throws is logged and its
  // key keeps its previous text; a failed write is logged and leaves the previous file.
  void SaveData();
  // Whether the next local midnight recorded at the last login has passed.
  bool IsNextDay() const;

  // Run right after an existing save is read (the task manager comes up there, reading its
  // own record). Set before the first DataManager::Instance().
  static void AddLoadedListener(EventAction<> listener);
  // Where day-change analytics events go (SDKManager.KuaiShouEvent). Events raised before one
  // is set are held and handed over when it is.
  static void SetAnalyticsReporter(EventAction<std::string> reporter);

 protected:
  void Init() override;

 private:
  void InitPlayerData(const std::string& path);
  bool ReadPlayerData(const std::string& path, std::string& error);
  void KeepCorruptSave(const std::string& path);
  void CreatePlayerData(const std::string& path);
  void RunLoadedListeners();
  void WriteSave();
  void OnSaveTrigger(bool);
  static void Report(const std::string& event);

  ::PlayerData m_PlayerData;
  std::string m_SaveText;  // the last save's text, its storage reused by the next
  std::vector<EventAction<>> m_SaveList;

  static inline std::vector<EventAction<>> s_LoadedListeners;
  static inline EventAction<std::string> s_Reporter;
  static inline std::vector<std::string> s_PendingEvents;
};
