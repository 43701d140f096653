// sfxgen OUTPUT_DIR: synthesises every sound clip of the game into OUTPUT_DIR as "<name>.wav".
// Exit codes: 0 done, 1 a clip could not be made or written, 2 wrong usage.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "Catalogue.h"
#include "WavWriter.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]).empty() || argv[1][0] == '-') {
    std::cerr << "usage: sfxgen OUTPUT_DIR\n";
    return 2;
  }
  try {
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    for (const sfxgen::ClipSpec& clip : sfxgen::clipCatalogue()) {
      sfxgen::writeWav(dir / (clip.name + ".wav"), clip.render());
    }
  } catch (const std::exception& e) {
    std::cerr << "sfxgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
