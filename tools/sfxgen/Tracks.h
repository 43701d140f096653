#pragma once

#include "Song.h"

namespace sfxgen {

// "BGM1-2": cheerful festive tune in C major pentatonic, 120 BPM, 16 bars (32 s).
Song festiveTheme();
// "失败": soft descending lament in A minor pentatonic, 72 BPM, 8 bars (26.7 s).
Song defeatTheme();
// "变节奏": driving play music in G major pentatonic, 150 BPM, 16 bars (25.6 s).
Song rushTheme();

}  // namespace sfxgen
