#pragma once
// The reference backend for tests that talk to it over HTTP: a child process on a loopback port
// with a fresh database in a temporary folder of its own (named after the test and the process,
// so parallel test binaries never share one), removed with everything in it when this goes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BackendProcess.h"

namespace testing_support {

class TestBackend {
 public:
  // `name` names the folder; `args` follow "--port" and "--db" on the command line. Starts on a
  // free port; a failure to start is a test failure, and Running() is false.
  explicit TestBackend(const std::string& name, std::vector<std::string> args = {});
  ~TestBackend();
  TestBackend(const TestBackend&) = delete;
  TestBackend& operator=(const TestBackend&) = delete;

  // Again on `port` (0: a free one) with the same database, and so the same signing key.
  bool Start(int port = 0);
  void Stop();
  bool Running() const { return m_Process != nullptr; }

  // The last port it listened on and its key file, kept while it is stopped.
  int Port() const { return m_Port; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/"; }
  const std::string& KeyPath() const { return m_KeyPath; }
  const std::filesystem::path& Dir() const { return m_Dir; }

 private:
  std::filesystem::path m_Dir;
  std::vector<std::string> m_Args;
  std::unique_ptr<redslice::backend::BackendProcess> m_Process;
  std::string m_KeyPath;
  int m_Port = 0;
};

// For tests that sign the native layer's codes and tokens themselves (a DeviceSigner) instead
// of installing the desktop native layer: answers the layer's "RiskHeader" with a fresh token
// of the signer's device, so every request the game sends carries its header as on a device.
// Registered under the platform class's name while this lives.
class RiskHeaderStandIn {
 public:
  explicit RiskHeaderStandIn(redslice::backend::DeviceSigner signer);
  ~RiskHeaderStandIn();
  RiskHeaderStandIn(const RiskHeaderStandIn&) = delete;
  RiskHeaderStandIn& operator=(const RiskHeaderStandIn&) = delete;
};

}  // namespace testing_support
