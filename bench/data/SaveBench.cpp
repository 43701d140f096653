// The save on a full record set: every CoreData key, a task list of three weeks, a day of
// watched ads. Goal: a write plus a read well under 1 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "data/ConstValue.h"
#include "data/CoreRecord.h"
#include "data/DataManager.h"
#include "data/DataSingletion.h"
#include "data/FileUtils.h"
#include "engine/files/Files.h"
#include "engine/log/Log.h"

struct Task {
  int32_t m_TaskID = 0, m_TaskType = 0, m_Value = 0, m_TaskState = 0;
  // Ties each JSON key to its member. The list is a function-local static, so it is built on the
  // first call and shared by later ones.
  static const engine::json::FieldList<Task>& Fields() {
    static const auto f = engine::json::FieldList<Task>()
                              .Add("m_TaskID", &Task::m_TaskID)
                              .Add("m_TaskType", &Task::m_TaskType)
                              .Add("m_Value", &Task::m_Value)
                              .Add("m_TaskState", &Task::m_TaskState);
    return f;
  }
};

struct ADData {
  int64_t ID = 0, Price = 0;
  static const engine::json::FieldList<ADData>& Fields() {
    static const auto f =
        engine::json::FieldList<ADData>().Add("ID", &ADData::ID).Add("Price", &ADData::Price);
    return f;
  }
};

struct TaskData {
  // Left unset by FillSave, so the save is measured with this optional empty.
  std::optional<std::string> m_TaskProgressMap;
  std::vector<Task> m_TaskList;
  static const engine::json::FieldList<TaskData>& Fields() {
    static const auto f = engine::json::FieldList<TaskData>()
                              .Add("m_TaskProgressMap", &TaskData::m_TaskProgressMap)
                              .Add("m_TaskList", &TaskData::m_TaskList);
    return f;
  }
};
DATA_CORE_RECORD(TaskData);

struct ADEventData {
  std::vector<ADData> m_ADList;
  int32_t WithdrawCount = 0;
  bool IsFinish = false;
  int64_t NextCheckTime = 0;
  static const engine::json::FieldList<ADEventData>& Fields() {
    static const auto f = engine::json::FieldList<ADEventData>()
                              .Add("m_ADList", &ADEventData::m_ADList)
                              .Add("WithdrawCount", &ADEventData::WithdrawCount)
                              .Add("IsFinish", &ADEventData::IsFinish)
                              .Add("NextCheckTime", &ADEventData::NextCheckTime);
    return f;
  }
};
DATA_CORE_RECORD(ADEventData);

// T is the concrete manager itself, passed down to DataSingletion, so each manager below is a
// separate instantiation with its own record type.
template <class T, class TData>
class BenchManager : public DataSingletion<T, TData> {
 protected:
  // The base Init runs first and an empty record is made only if it left none, so a record that is
  // already there is kept and FillSave can dereference Data().
  void Init() override {
    DataSingletion<T, TData>::Init();
    if (!this->m_Data) this->m_Data = std::make_unique<TData>();
  }
  // Lends the record to the base class; m_Data keeps ownership.
  const TData* CustomData() const override { return this->m_Data.get(); }
};
class TaskManager : public BenchManager<TaskManager, TaskData> {};
class ADEventManager : public BenchManager<ADEventManager, ADEventData> {};

// The data folder is set before DataManager is first used here, so the save goes to a temp folder
// named after the process id and not to a real save.
static void FillSave() {
  engine::Log::SetConsole(false);
  auto folder =
      std::filesystem::temp_directory_path() / ("redslice-bench-" + std::to_string(getpid()));
  engine::Files::SetDataFolder(folder.string());
  PlayerData& data = DataManager::Instance().PlayerData();
  data.CoreData.Set("LoginManager", R"({"m_NextLoginTime":1715155200000,"m_UserID":20240501})");
  // Three tasks for each of seven hundreds, ids 101 to 703. For i = 4 the id is (4/3 + 1) * 100 +
  // 4 % 3 + 1 = 202, with type 0, value 12 and state 1.
  for (int i = 0; i < 21; ++i)
    TaskManager::Instance().Data()->m_TaskList.push_back(
        {(i / 3 + 1) * 100 + i % 3 + 1, i % 4, i * 3, i % 3});
  data.CoreData.Set(
      "LevelManager",
      R"({"m_LevelID":57,"m_HasEntityCount":31,"m_HasExperience":465.0,"m_RedPacketCount":88})");
  // Fifteen ids repeat over the 100 entries while the price climbs from 15 to 114; i = 20 gives id
  // 6100000106 and price 35. The LL suffix keeps the sum in 64 bits.
  for (int i = 0; i < 100; ++i)
    ADEventManager::Instance().Data()->m_ADList.push_back({6100000101LL + i % 15, 15 + i % 160});
  data.CoreData.Set("RawnessDataManager", R"({"IsGetDefaultReward":true,"Value":35})");
}

static void BM_SaveWrite(benchmark::State& state) {
  for (auto _ : state) DataManager::Instance().SaveData();
  // Read after the timed loop, so the size is that of the last save and the read costs the result
  // nothing.
  state.counters["bytes"] =
      static_cast<double>(FileUtils::ReadFile(ConstValue::Path_Data_PlayerData).size());
}

// The text alone: what the write costs apart from the disk (the atomic write syncs the file).
static void BM_SaveText(benchmark::State& state) {
  DataManager::Instance().SaveData();
  for (auto _ : state) benchmark::DoNotOptimize(DataManager::Instance().PlayerData().ToText());
}

static void BM_SaveRead(benchmark::State& state) {
  // Writes the file first, so this benchmark also works when a filter runs it alone; the loop
  // dereferences the text and relies on the file being there.
  DataManager::Instance().SaveData();
  for (auto _ : state) {
    // A new object each time keeps one round's data out of the next; building and destroying it is
    // part of the measured time.
    PlayerData read;
    std::string error;
    auto text = FileUtils::ReadFileBytes(ConstValue::Path_Data_PlayerData);
    benchmark::DoNotOptimize(PlayerData::FromText(*text, read, error));
  }
}

static void BM_SaveWriteThenRead(benchmark::State& state) {
  for (auto _ : state) {
    DataManager::Instance().SaveData();
    PlayerData read;
    std::string error;
    auto text = FileUtils::ReadFileBytes(ConstValue::Path_Data_PlayerData);
    benchmark::DoNotOptimize(PlayerData::FromText(*text, read, error));
  }
}

BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWriteThenRead)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // The benchmarks share one DataManager, so it is filled once before any of them runs. This and
  // the cleanup are why main is written out here.
  FillSave();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Deletes the folder that holds the save file, after the last benchmark has used it.
  std::filesystem::remove_all(
      std::filesystem::path(ConstValue::Path_Data_PlayerData).parent_path());
  return 0;
}
