#pragma once
// Test helpers shared by the web and net tests: an HTTP server of the test's own on a free
// loopback port, and stepping a headless application until something has happened.
#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

#include "tests/support/Harness.h"

namespace web_test {

class LocalServer {
 public:
  LocalServer();
  ~LocalServer();
  // Routes go on this before Start.
  httplib::Server& Http() { return m_Server; }
  void Start();
  int Port() const { return m_Port; }
  std::string Url(const std::string& path = "") const;

 private:
  httplib::Server m_Server;
  std::thread m_Thread;
  int m_Port = 0;
};

// A loopback port nothing listens on (bound, then released).
int UnusedPort();

// Steps frames until `done` holds; gives up after 20 s of wall time so a broken exchange
// fails the test instead of hanging it. Returns `done()`.
bool StepUntil(testing_support::HeadlessApp& app, const std::function<bool()>& done);
// Steps frames for `seconds` of wall time (for "nothing arrives" checks).
void StepFor(testing_support::HeadlessApp& app, double seconds);

}  // namespace web_test
