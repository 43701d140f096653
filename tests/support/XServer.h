#pragma once
// An X server of a test's (or a benchmark's) own: Xvfb picks a free display and says which
// (-displayfd), so parallel runs never race for a display number. Stopped when it goes.
#include <sys/types.h>

#include <string>

namespace testing_support {

class XServer {
 public:
  // `screen`: the screen's size and depth, as Xvfb takes it ("1280x1000x24").
  explicit XServer(const std::string& screen = "1280x1000x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", or empty when no Xvfb could be started.
  const std::string& Display() const { return display_; }
  // Windows opened from now on open on this server (DISPLAY, and SDL's X11 driver, whatever
  // the test environment asked for).
  void UseForWindows() const;
  // Processor time the server has used so far, in seconds (what it spends presenting the
  // windows' pictures lands here, not in the client).
  double CpuSeconds() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Lets the next headless start choose its own video driver again (after UseForWindows).
void UseNoWindows();

}  // namespace testing_support
