#include "data/DataManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <utility>

#include "core/LoopManager.h"
#include "data/ConstValue.h"
#include "data/FileUtils.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace {

int64_t UnixNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The local clock reading of a Unix time, as milliseconds on a clock without zones.
int64_t LocalClockMs(int64_t unixMs) {
  std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return (static_cast<int64_t>(timegm(&local)) - seconds) * 1000 + unixMs;
}

// Milliseconds from the epoch read as a local clock to the UTC clock reading of now.
int64_t UtcNowSinceLocalEpochMs() {
  return UnixNowMs() - LocalClockMs(0);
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
  std::string kept = path + ".corrupt-" + std::to_string(UnixNowMs());
  if (engine::Files::Rename(path, kept)) {
    engine::Log::Error("InitPlayerData: the unreadable save is kept as {}", kept);
  } else {
    engine::Log::Error("InitPlayerData: the unreadable save could not be kept as {}", kept);
  }
}

void DataManager::CreatePlayerData(const std::string& path) {
  engine::Log::Info("CreatePlayerData");
  m_PlayerData = {};
  m_PlayerData.CreateTime = UtcNowSinceLocalEpochMs();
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
  for (const EventAction<>& save : std::vector(m_SaveList)) {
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
  FileUtils::CreateFile(ConstValue::Path_Data_PlayerData, m_PlayerData.ToText());
}

void DataManager::OnSaveTrigger(bool) {
  SaveData();
}

// Clock readings compared without zone correction, as the login check does.
bool DataManager::IsNextDay() const {
  return UnixNowMs() > LocalClockMs(m_PlayerData.NextDayTime);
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
