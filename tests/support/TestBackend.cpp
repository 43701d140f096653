#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/native/NativeRegistry.h"
#include "net/SDKManager.h"

namespace testing_support {

TestBackend::TestBackend(const std::string& name, std::vector<std::string> args)
    : m_Dir(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
      m_Args(std::move(args)) {
  // A folder left by a crashed run of the same process id would hand over its accounts.
  std::filesystem::remove_all(m_Dir);
  std::filesystem::create_directories(m_Dir);
  // A game under test runs on a fixed time step, faster than the wall clock the backend paces
  // level ends by: unpaced here, unless a test passes rules of its own (which replace these).
  const std::string rules = (m_Dir / "unpaced-rules.json").string();
  std::ofstream(rules) << R"({"fruitSlice": {"pacedToPlay": false}})";
  m_Args.insert(m_Args.begin(), {"--rules", rules});
  Start();
}

TestBackend::~TestBackend() {
  // The process goes first, because its database lies in the folder removed next. The error_code
  // overload keeps a failed removal from throwing out of the destructor.
  Stop();
  std::error_code ignored;
  std::filesystem::remove_all(m_Dir, ignored);
}

bool TestBackend::Start(int port) {
  std::vector<std::string> args = {"--port", std::to_string(port), "--db",
                                   (m_Dir / "backend.db").string()};
  args.insert(args.end(), m_Args.begin(), m_Args.end());
  std::string error;
  m_Process = redslice::backend::BackendProcess::Start(REDSLICE_BACKEND_EXE, args, error);
  // On failure the port and key path keep their last values.
  if (!m_Process) {
    ADD_FAILURE() << "the test backend did not start: " << error;
    return false;
  }
  m_Port = m_Process->Port();
  m_KeyPath = m_Process->KeyPath();
  return true;
}

void TestBackend::Stop() {
  if (m_Process) m_Process->Stop();
  m_Process.reset();
}

RiskHeaderStandIn::RiskHeaderStandIn(redslice::backend::DeviceSigner signer) {
  engine::NativeMethods methods;
  methods.Add("RiskHeader", [signer = std::move(signer)] {
    return signer.RiskToken(redslice::backend::WallClockMs());
  });
  engine::NativeRegistry::Register(SDKManager::CLASS_MAIN, std::move(methods));
}

RiskHeaderStandIn::~RiskHeaderStandIn() {
  engine::NativeRegistry::Unregister(SDKManager::CLASS_MAIN);
}

}  // namespace testing_support
