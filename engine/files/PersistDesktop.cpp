#include "engine/files/Files.h"

namespace engine {

// A file written with WriteAtomic is already on disk (fsync, then rename).
void Files::Persist() {}

}  // namespace engine
