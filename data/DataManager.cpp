#include "data/DataManager.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <tuple>
#include <utility>

#include "core/LoopManager.h"
#include "core/TimeUtils.h"
#include "data/ConstValue.h"
#include "data/FileUtils.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace {

// The UTC clock reading of now as a date-time; readings carry no zone.
DateTime UtcNow() {
  int64_t ms = TimeUtils::NowMilliseconds();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return DateTime{
      utc.tm_year + 1900,         utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
      static_cast<int>(ms % 1000)};
}

void LogInitError(const std::string& message, const std::string& where) {
  engine::Log::Error("InitPlayerData: Message:{} StackTrace:{}", message, where);
}

}  // namespace

void DataManager::Init() {
  if (ConstValue::Path_Data_PlayerData.empty())
    ConstValue::Path_Data_PlayerData = engine::Files::DataPath("PlayerData.json");
  InitPlayerData(ConstValue::Path_Data_PlayerData);
  if (IsNextDay()) Report(m_PlayerData.ResetTime());

  LoopManager& loop = LoopManager::Instance();
  EventAction<> save(this, &DataManager::SaveData);
  EventAction<bool> saveOn(this, &DataManager::OnSaveTrigger);
  loop.AddOnDisableListener(save);
  loop.AddOnDestroyListener(save);
  loop.AddOnApplicationQuitListener(save);
  loop.AddOnApplicationFocusListener(saveOn);
  loop.AddOnApplicationPauseListener(saveOn);
}

void DataManager::InitPlayerData(const std::string& path) {
  engine::Log::Info("InitPlayerData");
  if (engine::Files::Exists(path)) {
    std::string error;
    if (ReadPlayerData(path, error)) {
      RunLoadedListeners();
      return;
    }
    LogInitError(error, "DataManager::InitPlayerData reading " + path);
    KeepCorruptSave(path);
  }
  CreatePlayerData(path);
}

bool DataManager::ReadPlayerData(const std::string& path, std::string& error) {
  std::optional<std::string> text = FileUtils::ReadFileBytes(path);
  if (!text) {
    error = "the save cannot be read";
    return false;
  }
  if (std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c); })) {
    error = "the save is empty";
    return false;
  }
  return ::PlayerData::FromText(*text, m_PlayerData, error);
}

// The bad file stays beside the new one, so whatever progress it holds can still be recovered.
void DataManager::KeepCorruptSave(const std::string& path) {
  std::string kept = path + ".corrupt-" + std::to_string(TimeUtils::NowMilliseconds());
  if (engine::Files::Rename(path, kept)) {
    engine::Log::Error("InitPlayerData: the unreadable save is kept as {}", kept);
  } else {
    engine::Log::Error("InitPlayerData: the unreadable save could not be kept as {}", kept);
  }
}

void DataManager::CreatePlayerData(const std::string& path) {
  engine::Log::Info("CreatePlayerData");
  m_PlayerData = {};
  m_PlayerData.CreateTime = TimeUtils::ConvertTime(UtcNow());
  FileUtils::CreateFile(path, m_PlayerData.ToText());
}

// A failing listener is a fault of that manager, not of the file: the save stays as read.
void DataManager::RunLoadedListeners() {
  for (const EventAction<>& listener : std::vector(s_LoadedListeners)) {
    try {
      listener();
    } catch (const std::exception& e) {
      LogInitError(e.what(), "DataManager::InitPlayerData bringing up a manager");
    }
  }
}

void DataManager::RegisterSave(const EventAction<>& action) {
  if (std::find(m_SaveList.begin(), m_SaveList.end(), action) == m_SaveList.end())
    m_SaveList.push_back(action);
}

void DataManager::SaveData() {
  // The actions registered when the pass starts, by index, each copied before it runs: a save
  // may register another manager's (one made on first use), which lands at the end and waits
  // for the next pass.
  const size_t registered = m_SaveList.size();
  for (size_t i = 0; i < registered; ++i) {
    const EventAction<> save = m_SaveList[i];
    try {
      save();
    } catch (const std::exception& e) {
      engine::Log::Error("SaveData: a record could not be stored, its last saved text is kept: {}",
                         e.what());
    }
  }
  WriteSave();
}

void DataManager::WriteSave() {
  m_PlayerData.WriteText(m_SaveText);
  FileUtils::CreateFile(ConstValue::Path_Data_PlayerData, m_SaveText);
}

void DataManager::OnSaveTrigger(bool) {
  SaveData();
}

// Both sides are instants (milliseconds since the epoch): NextDayTime is the moment of the
// next local midnight, so no zone correction is applied here. Comparing a UTC clock reading
// of now with a local clock reading of midnight would move the day change by the zone offset
// (to 08:00 in China), and daily counts would reset hours late.
bool DataManager::IsNextDay() const {
  return TimeUtils::NowMilliseconds() >= m_PlayerData.NextDayTime;
}

void DataManager::AddLoadedListener(EventAction<> listener) {
  s_LoadedListeners.push_back(std::move(listener));
}

void DataManager::SetAnalyticsReporter(EventAction<std::string> reporter) {
  s_Reporter = std::move(reporter);
  if (!s_Reporter) return;
  for (const std::string& event : std::exchange(s_PendingEvents, {})) s_Reporter(event);
}

void DataManager::Report(const std::string& event) {
  if (event.empty()) return;
  if (s_Reporter) {
    s_Reporter(event);
  } else {
    s_PendingEvents.push_back(event);
  }
}
