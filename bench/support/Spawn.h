#pragma once
// Runs a program (the game's or the backend's executable) with this process's environment and
// waits for it: its exit code, -1 when it could not start or did not exit normally. With
// `peakKilobytes`, the program's peak resident memory (ru_maxrss: the larger of its own and
// that of any child it waited for).
#include <string>
#include <vector>

namespace bench_support {

int Spawn(const std::vector<std::string>& args, long* peakKilobytes = nullptr);

}  // namespace bench_support
