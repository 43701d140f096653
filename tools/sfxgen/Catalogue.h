#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Signal.h"

namespace sfxgen {

// One file to write: the clip name the game asks for ("Audios/" + name) and how to make it.
struct ClipSpec {
  std::string name;
  std::function<Channels()> render;
};

// Every clip of the game, finished and levelled: the one-shots mono, the music stereo loops.
std::vector<ClipSpec> clipCatalogue();

}  // namespace sfxgen
