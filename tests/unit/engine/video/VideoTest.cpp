#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/Harness.h"

namespace {

std::string IntroFile() {
  return std::string(std::getenv("REDSLICE_GENERATED")) + "/Videos/Intro.mp4";
}

struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t* Data() { return pixels.data(); }
  int Pitch() const { return width * 4; }
  // Mean of the red, green and blue channels over the picture.
  double Brightness() const {
    double sum = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
    return sum / (3.0 * width * height);
  }
};

Rgba Canvas(const engine::VideoDecoder& d) {
  return {d.Width(), d.Height(), std::vector<uint8_t>(size_t(d.Width()) * d.Height() * 4)};
}

}  // namespace

// The generated intro: portrait 1080 x 1920, 5 s at 15 frames a second, with a sound track;
// every frame decodes, only the frames that are due, and the end is reported as such.
TEST(Video, TheIntroDecodesFrameByFrameToItsEnd) {
  std::string error;
  auto decoder = engine::VideoDecoder::Open(IntroFile(), error);
  ASSERT_TRUE(decoder) << error;
  EXPECT_EQ(decoder->Width(), 1080);
  EXPECT_EQ(decoder->Height(), 1920);
  EXPECT_NEAR(decoder->Duration(), 5.0, 0.2);
  Rgba frame = Canvas(*decoder);

  EXPECT_EQ(decoder->AdvanceTo(0, frame.Data(), frame.Pitch(), 1),
            engine::VideoDecoder::Step::Frame);
  EXPECT_EQ(decoder->AdvanceTo(0.01, frame.Data(), frame.Pitch()),
            engine::VideoDecoder::Step::Waiting)
      << "the second frame is not due yet";
  EXPECT_GT(frame.Brightness(), 40) << "the festive backdrop, not a black frame";

  int frames = 1;
  engine::VideoDecoder::Step step;
  for (double t = 1.0 / 15; (step = decoder->AdvanceTo(t, frame.Data(), frame.Pitch())) !=
                            engine::VideoDecoder::Step::End;
       t += 1.0 / 15) {
    ASSERT_NE(step, engine::VideoDecoder::Step::Error) << decoder->Error();
    frames += step == engine::VideoDecoder::Step::Frame;
    ASSERT_LT(t, 10) << "no end reported";
  }
  EXPECT_EQ(frames, 75);

  std::string wav = engine::VideoDecoder::DecodeSoundTrack(IntroFile(), error);
  EXPECT_TRUE(error.empty()) << error;
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_NEAR(double(wav.size() - 44) / (44100 * 4), 5.0, 0.1) << "seconds of 16-bit stereo";
}

// Rows padded to the decoder's direct pitch are converted in place; tight rows go through a
// picture of the decoder's own: both give the very same pixels, frame after frame.
TEST(Video, PaddedAndTightRowsGetTheSamePixels) {
  std::string error;
  auto tight = engine::VideoDecoder::Open(IntroFile(), error);
  auto padded = engine::VideoDecoder::Open(IntroFile(), error);
  ASSERT_TRUE(tight && padded) << error;
  const int width = tight->Width(), height = tight->Height(), pitch = padded->DirectPitch();
  ASSERT_GE(pitch, width * 4);
  Rgba a = Canvas(*tight);
  // One spare row, as the direct pitch asks; garbage at first, so every byte compared was
  // written by the decoder.
  std::vector<uint8_t> b(size_t(pitch) * (height + 1), 0xA5);
  for (double t : {0.0, 1.0, 2.5, 4.9}) {
    ASSERT_EQ(tight->AdvanceTo(t, a.Data(), a.Pitch(), 100), engine::VideoDecoder::Step::Frame);
    ASSERT_EQ(padded->AdvanceTo(t, b.data(), pitch, 100), engine::VideoDecoder::Step::Frame);
    for (int y = 0; y < height; y += 7)
      ASSERT_EQ(std::memcmp(a.Data() + size_t(y) * width * 4, b.data() + size_t(y) * pitch,
                            size_t(width) * 4),
                0)
          << "row " << y << " at " << t << " s";
  }
}

// A late caller catches up over several calls instead of decoding everything in one.
TEST(Video, ALateCallDecodesABoundedNumberOfFrames) {
  std::string error;
  auto decoder = engine::VideoDecoder::Open(IntroFile(), error);
  ASSERT_TRUE(decoder) << error;
  Rgba frame = Canvas(*decoder);
  int calls = 0;
  while (decoder->AdvanceTo(4.9, frame.Data(), frame.Pitch(), 4) ==
         engine::VideoDecoder::Step::Frame)
    ++calls;
  EXPECT_GE(calls, 18) << "73 frames due, at most 4 a call";
}

// FFmpeg and its codec libraries are loaded with the first video opened: a run that shows
// none never maps them.
TEST(Video, FFmpegIsLoadedWithTheFirstVideoOpened) {
  auto mapped = [] {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
      if (line.find("libavcodec") != std::string::npos) return true;
    return false;
  };
  EXPECT_FALSE(mapped());
  std::string error;
  auto decoder = engine::VideoDecoder::Open(IntroFile(), error);
  ASSERT_NE(decoder, nullptr) << error;
  EXPECT_TRUE(mapped());
}

TEST(Video, FilesThatAreNoVideoAreRefusedWithAReason) {
  const auto dir = std::filesystem::temp_directory_path() / ("video-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string garbage = (dir / "garbage.mp4").string();
  std::ofstream(garbage) << "this is not a video at all";
  const std::string cut = (dir / "cut.mp4").string();
  {
    std::ifstream in(IntroFile(), std::ios::binary);
    std::vector<char> head(4096);
    in.read(head.data(), std::streamsize(head.size()));
    std::ofstream(cut, std::ios::binary).write(head.data(), in.gcount());
  }
  for (const std::string& file : {garbage, cut, (dir / "missing.mp4").string()}) {
    std::string error;
    auto decoder = engine::VideoDecoder::Open(file, error);
    if (!decoder) {
      EXPECT_FALSE(error.empty()) << file;
      continue;
    }
    // A file cut short may open: decoding it then ends or fails, it never hangs.
    std::vector<uint8_t> rgba(size_t(decoder->Width()) * decoder->Height() * 4);
    engine::VideoDecoder::Step step = engine::VideoDecoder::Step::Frame;
    for (int i = 0; i < 200 && (step == engine::VideoDecoder::Step::Frame ||
                                step == engine::VideoDecoder::Step::Waiting);
         ++i)
      step = decoder->AdvanceTo(i / 15.0, rgba.data(), decoder->Width() * 4);
    EXPECT_TRUE(step == engine::VideoDecoder::Step::End ||
                step == engine::VideoDecoder::Step::Error)
        << file;
  }
  std::filesystem::remove_all(dir);
}

// The component: frames land in the image's streaming texture as the frames of the
// application pass, and the end is announced once; a clip that cannot be had ends at once.
TEST(Video, ThePlayerShowsFramesInItsImageAndAnnouncesTheEnd) {
  testing_support::HeadlessApp app;
  testing_support::LogCapture log;
  engine::World& world = engine::World::Get();
  engine::SceneObject& object = world.CreateObject("Video");
  object.AddComponent<engine::RectTransform>();
  auto& image = object.AddComponent<engine::Image>();
  auto& player = object.AddComponent<engine::VideoPlayer>();
  player.clip = "Videos/Intro";
  player.target = &image;
  int started = 0, finished = 0;
  player.onStarted = [&] { ++started; };
  player.onFinished = [&] { ++finished; };
  player.Play();
  ASSERT_TRUE(player.IsPlaying());
  ASSERT_TRUE(image.sprite);
  EXPECT_EQ(image.sprite->Size().x, 1080);
  app.Frames(30);
  // One new frame per application frame at 15 fps (the frame that started it adds no time).
  EXPECT_NEAR(player.FramesShown(), 30, 1);
  EXPECT_NEAR(player.Time(), 2.0, 0.07);
  app.Frames(60);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(player.IsPrepared()) << "the decoder and its frames go at the end";
  EXPECT_TRUE(image.sprite) << "the last frame stays shown";
  player.Unload();
  EXPECT_FALSE(image.sprite) << "unloaded, the last frame goes";
  EXPECT_FALSE(player.FrameTexture());
  player.Play();
  EXPECT_TRUE(player.IsPlaying()) << "a later play opens the clip again";
  ASSERT_TRUE(image.sprite);
  player.Unload();
  EXPECT_TRUE(image.sprite) << "a clip that plays keeps its frame";
  player.Stop();

  auto& missing = world.CreateObject("Missing").AddComponent<engine::VideoPlayer>();
  missing.clip = "Videos/NoSuchClip";
  missing.onFinished = [&] { ++finished; };
  missing.Play();
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(missing.IsPlaying());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Videos/NoSuchClip"));
}
