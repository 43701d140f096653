// introvid: draws the introduction clip from the game's SVG art and encodes it with
// libavcodec, so the repository holds the recipe, not the video.
//   introvid <resources folder> <output .mp4> [video bits per second]
// (the web build asks for a lighter clip: every first visit downloads it)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/introvid/Encoder.h"
#include "tools/introvid/IntroScene.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "introvid: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4)
    return Fail("usage: introvid <resources folder> <output .mp4> [video bits per second]");
  long bitRate = Encoder::kDefaultBitRate;
  if (argc == 4) {
    char* end = nullptr;
    bitRate = std::strtol(argv[3], &end, 10);
    if (*end || bitRate < 100'000) return Fail(std::string("not a bit rate: ") + argv[3]);
  }
  std::string error;
  auto scene = IntroScene::Load(argv[1], error);
  if (!scene) return Fail(error);
  auto encoder = Encoder::Open(argv[2], IntroScene::kWidth, IntroScene::kHeight, IntroScene::kFps,
                               bitRate, error);
  if (!encoder) return Fail(error);
  const int frames = int(IntroScene::kSeconds * IntroScene::kFps);
  for (int i = 0; i < frames; ++i) {
    scene->Draw(double(i) / IntroScene::kFps);
    const SDL_Surface& pixels = scene->Pixels();
    if (!encoder->AddFrame(static_cast<const uint8_t*>(pixels.pixels), pixels.pitch, error))
      return Fail(error);
  }
  if (!encoder->Finish(IntroScene::Sound(Encoder::kSampleRate), error)) return Fail(error);
  std::printf("introvid: %d frames written to %s\n", frames, argv[2]);
  return 0;
}
