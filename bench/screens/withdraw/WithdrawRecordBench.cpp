// The withdraw record list with 200 records in the real game drawn at 1080 × 1920, after its
// first opening (rows pooled, templates and glyphs loaded):
// - RecordListOpen: the panel opened again and the backend's reply (200 records, as JSON)
//   decoded, rows rebuilt and the next frame drawn;
// - RecordListRebuild: the rows alone, rebuilt from a decoded reply, and the next frame;
// - RecordListSteadyFrame: one frame with the full list open (draw calls, quads, overdraw).
// Both report heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/DesignSizeScene.h"
#include "bench/support/FrameStats.h"
#include "data/ConstValue.h"
#include "net/NetManager.h"
#include "screens/withdraw/WithdrawRecordPanel.h"
#include "tests/scenes/menu/MenuScene.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

namespace {

constexpr int kRecords = 200;

std::string Reply() {
  std::string rows;
  for (int i = 0; i < kRecords; ++i)
    rows += (i ? "," : "") + std::string(R"({"money":)") + (i % 3 ? "0.3" : "1") + R"(,"status":)" +
            (i % 4 ? "true" : "false") + R"(,"createTime":)" +
            std::to_string(1798000000000LL - i * 3600000LL) + "}";
  return R"({"mid":8,"message":{"code":0,"msg":"success","data":[)" + rows + "]}}";
}

menu_test::MenuScene& Scene() {
  if (menu_test::MenuScene* made = bench::MadeScene()) return *made;
  menu_test::MenuScene& scene = bench::DesignSizeScene();
  // The panel's request goes to the discard port, where nothing listens; the reply is
  // handed in.
  ConstValue::Host_Http_Server = "http://127.0.0.1:9/";
  scene.Open();
  scene.Seconds(1);
  return scene;
}

WithdrawRecordPanel& OpenWithReply(menu_test::MenuScene& scene, const std::string& reply) {
  auto* panel = UIManager::Instance().OpenPanel<WithdrawRecordPanel>(UILayer::Layer_Panel_4);
  NetManager::Instance().Internal_Receive(reply);
  scene.Frames(1);
  return *panel;
}

void RecordListOpen(benchmark::State& state) {
  menu_test::MenuScene& scene = Scene();
  const std::string reply = Reply();
  OpenWithReply(scene, reply);  // the first opening loads and fills the pool
  const uint64_t before = bench::AllocationCount();
  int64_t opens = 0;
  for (auto _ : state) {
    UIManager::Instance().ClosePanel<WithdrawRecordPanel>();
    OpenWithReply(scene, reply);
    ++opens;
  }
  state.counters["allocs_per_open"] = double(bench::AllocationCount() - before) / double(opens);
  state.counters["rows"] =
      double(UIManager::Instance().GetScript<WithdrawRecordPanel>()->Items().size());
}

// The rows alone: the list rebuilt from a reply already decoded, and the next frame.
void RecordListRebuild(benchmark::State& state) {
  menu_test::MenuScene& scene = Scene();
  WithdrawRecordPanel& panel = OpenWithReply(scene, Reply());
  WithdrawRecordPanel::Reply decoded;
  for (const auto& item : panel.Items()) decoded.data.push_back(item->m_Data);
  const uint64_t before = bench::AllocationCount();
  int64_t rebuilds = 0;
  for (auto _ : state) {
    panel.OnReceive(NetProtocol::Protocol::WITHDRAW_DEPOSIT_MESSAGE, decoded);
    scene.Frames(1);
    ++rebuilds;
  }
  state.counters["allocs_per_rebuild"] =
      double(bench::AllocationCount() - before) / double(rebuilds);
}

void RecordListSteadyFrame(benchmark::State& state) {
  menu_test::MenuScene& scene = Scene();
  OpenWithReply(scene, Reply());
  scene.Frames(30);
  const uint64_t before = bench::AllocationCount();
  bench::FrameStats stats;
  for (auto _ : state) {
    scene.Frames(1);
    stats.Add();
  }
  stats.Report(state);
  state.counters["allocs_per_frame"] =
      double(bench::AllocationCount() - before) / double(stats.Frames());
}

}  // namespace

BENCHMARK(RecordListOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordListRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordListSteadyFrame)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  return bench::RunSceneBenchmarks(argc, argv);
}
