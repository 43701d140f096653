#include "app/LocalBackend.h"
#include "engine/log/Log.h"

// A page starts no programs: it talks to the server it came from (the page passes that as
// --backend), so there is never a local backend to start or stop.
std::unique_ptr<LocalBackend> LocalBackend::StartUnlessOneAnswers(const std::string& defaultUrl,
                                                                  bool) {
  engine::Log::Warning("app: a page cannot start a backend; {} is used as it is", defaultUrl);
  return nullptr;
}

// Never made here; had one been, there would be no process to stop.
LocalBackend::~LocalBackend() {
  (void)m_Pid;
}
