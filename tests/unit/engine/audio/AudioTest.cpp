// Clips and sources on the dummy audio driver (SDL_AUDIODRIVER=dummy from the test
// environment), and silent playback when no device opens. Sounds are written per test.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::Audio;
using engine::AudioClip;
using engine::AudioSource;
using engine::Resources;

// Writes the lowest byte first whatever the machine's own order: 44100 is 0xAC44, so four bytes
// come out as 44 AC 00 00. The value is 64 bits wide so that the eight-byte Ogg position fits too.
void PutLittleEndian(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// 16-bit PCM of a quiet tone. declaredSeconds lets a header claim more than is written.
std::string Wav(double seconds, int channels, int rate, double declaredSeconds = 0) {
  // A frame is one sample for each channel, and a sample takes 2 bytes: 0.25 s of mono at 44100 Hz
  // is 11025 frames and 22050 bytes.
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t bytes = frames * uint32_t(channels) * 2;
  // Zero means the header tells the truth. For cut.wav, 0.5 s at 8000 Hz writes 8000 bytes while
  // the header claims 2 s, or 32000.
  const uint32_t declared =
      declaredSeconds > 0 ? uint32_t(declaredSeconds * rate) * uint32_t(channels) * 2 : bytes;
  std::string w = "RIFF";
  // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk and 8 of the data
  // chunk's header make 36, plus the samples.
  PutLittleEndian(w, 36 + declared, 4);
  w += "WAVEfmt ";
  PutLittleEndian(w, 16, 4);
  PutLittleEndian(w, 1, 2);  // PCM
  PutLittleEndian(w, uint64_t(channels), 2);
  PutLittleEndian(w, uint64_t(rate), 4);
  PutLittleEndian(w, uint64_t(rate) * uint64_t(channels) * 2, 4);
  PutLittleEndian(w, uint64_t(channels) * 2, 2);
  PutLittleEndian(w, 16, 2);
  w += "data";
  PutLittleEndian(w, declared, 4);
  // A square wave that flips every 40 samples between 0xfce0, which is -800 as a signed 16-bit
  // number, and 800.
  for (uint32_t i = 0; i < frames * uint32_t(channels); ++i)
    PutLittleEndian(w, (i / 40) % 2 ? 800 : 0xfce0, 2);
  return w;
}

// Just the pages the length reader looks at: the Vorbis identification header and a last
// page with the final sample position.
std::string OggVorbisHeaders(int rate, uint64_t samples) {
  // Builds a page with a single segment, whose length has to fit in one byte; that is enough for
  // the short packets used here.
  auto page = [](int type, uint64_t granule, const std::string& packet) {
    std::string p = "OggS";
    p.push_back(0);
    p.push_back(static_cast<char>(type));
    PutLittleEndian(p, granule, 8);
    p.append(12, '\0');  // serial, sequence, checksum
    p.push_back(1);
    p.push_back(static_cast<char>(packet.size()));
    return p + packet;
  };
  std::string id = std::string("\x01vorbis", 7);
  PutLittleEndian(id, 0, 4);
  id.push_back(2);
  PutLittleEndian(id, uint64_t(rate), 4);
  id.append(15, '\0');
  // Type 2 marks the first page of the stream and 4 the last. The length follows from the last
  // page's position over the rate: 96000 / 48000 = 2 s for tune.ogg.
  return page(2, 0, id) + page(4, samples, std::string(8, '\0'));
}

// Looks every 5 ms, testing the condition before the deadline so that one already met passes at
// once. A timeout returns false and leaves the failing to the caller's assertion.
bool WaitUntil(const std::function<bool()>& done, double seconds = 10) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The fixture writes the sounds and points the resource root at them, but opens no device: tests
// that need one call Audio::Open themselves, which lets the length and no-device tests run
// without. Sources are components on world objects, so the references from NewSource hold as long
// as those objects do.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : dir_(fs::temp_directory_path() / ("redslice-audio-" + std::to_string(getpid()))) {
    fs::create_directories(dir_ / "Audios");
    Write("beep.wav", Wav(0.25, 1, 44100));
    Write("second.wav", Wav(1, 1, 44100));  // long enough to be seen playing on a busy machine
    Write("loop.wav", Wav(0.1, 2, 44100));
    Write("long.wav", Wav(5, 1, 22050));
    Write("stereo.wav", Wav(1.5, 2, 22050));
    Write("cut.wav", Wav(0.5, 1, 8000, 2.0));
    Write("tune.ogg", OggVorbisHeaders(48000, 96000));
    Write("garbage.wav", "this is not a sound");
    Resources::SetRoots({dir_.string()});
  }
  ~AudioTest() override {
    // Closed while the app and the files are still there, since members are destroyed only after
    // this body. It also runs for tests that opened no device.
    Audio::Close();
    fs::remove_all(dir_);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / "Audios" / name, std::ios::binary) << bytes;
  }
  // Names carry no extension: "beep" finds beep.wav and "tune" finds tune.ogg. The result is null
  // for a clip that can't be loaded, and NewSource hands that on to SetClip as it is.
  static std::shared_ptr<AudioClip> Clip(const char* name) {
    return Resources::Load<AudioClip>(std::string("Audios/") + name);
  }
  AudioSource& NewSource(const char* clip) {
    AudioSource& s = engine::World::Get().CreateObject("source").AddComponent<AudioSource>();
    s.SetClip(Clip(clip));
    return s;
  }

  testing_support::HeadlessApp app_{10};
  fs::path dir_;
};

struct LengthCase {
  const char* clip;
  float seconds;
};

// GoogleTest finds this by overload and prints a failing case as "beep 0.25 s" instead of its raw
// bytes.
void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.clip << " " << c.seconds << " s";
}

class AudioClipLength : public AudioTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(AudioClipLength, ComesFromTheHeaderWithoutADevice) {
  std::shared_ptr<AudioClip> clip = Clip(GetParam().clip);
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->Length(), GetParam().seconds, 1e-4);
  EXPECT_EQ(clip->Name(), std::string("Audios/") + GetParam().clip);
}

// "cut" claims 2 s but holds 0.5 s: it plays (and lasts) what it has.
INSTANTIATE_TEST_SUITE_P(AudioClip, AudioClipLength,
                         ::testing::Values(LengthCase{"beep", 0.25f}, LengthCase{"stereo", 1.5f},
                                           LengthCase{"cut", 0.5f}, LengthCase{"tune", 2.0f}),
                         [](const auto& c) { return std::string(c.param.clip); });

TEST_F(AudioTest, MissingOrUnreadableClipsWarnOnceAndPlayNothing) {
  testing_support::LogCapture log;
  // One name has no file, the other a file that is no sound; each is asked for twice, so a total
  // of two warnings proves that failures are remembered.
  for (const char* name : {"nowhere", "garbage"}) {
    EXPECT_FALSE(Clip(name));
    EXPECT_FALSE(Clip(name));  // cached: no second warning
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Audios/nowhere"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Audios/garbage"));
  ASSERT_TRUE(Audio::Open());
  AudioSource& s = NewSource("nowhere");
  // Playing with no clip does nothing, and the warning count stays at two because the failed load
  // was already reported.
  s.Play();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.Time(), 0.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST_F(AudioTest, ASourcePlaysOnAChannelAndStopsAfterTheClip) {
  ASSERT_TRUE(Audio::Open());
  AudioSource& s = NewSource("second");
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  ASSERT_GE(s.Channel(), 0);
  EXPECT_EQ(Mix_Playing(s.Channel()), 1);
  ASSERT_TRUE(WaitUntil([&] { return !s.IsPlaying(); }));
  // A clip that ran out leaves the time at its full length, unlike Stop, which puts it back to 0.
  EXPECT_EQ(s.Time(), s.Clip()->Length());
  s.Play();  // plays again from the start
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_LT(s.Time(), s.Clip()->Length());
}

TEST_F(AudioTest, LoopPauseUnpauseAndStop) {
  ASSERT_TRUE(Audio::Open());
  AudioSource& s = NewSource("loop");
  s.SetLoop(true);
  s.Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // three times the clip
  EXPECT_TRUE(s.IsPlaying());
  // The time of a looping source wraps with the clip: after 300 ms it still lies within the 0.1 s
  // of one pass.
  EXPECT_LT(s.Time(), 0.1f);
  s.Pause();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_TRUE(s.IsPaused());
  EXPECT_EQ(Mix_Paused(s.Channel()), 1);
  // The clock must stand still during the pause, so the time after the sleep is compared for exact
  // equality.
  const float held = s.Time();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(s.Time(), held);
  s.UnPause();
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(Mix_Paused(s.Channel()), 0);
  // Kept before Stop, which sets the source's channel to -1; the mixer is then asked whether the
  // old channel really fell silent.
  const int channel = s.Channel();
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.Time(), 0.0f);
  EXPECT_EQ(s.Channel(), -1);
  EXPECT_EQ(Mix_Playing(channel), 0);
}

// Music is megabytes of samples a track: only tracks on a channel (paused ones included)
// keep theirs once another long track is decoded; a dropped track decodes again to play.
TEST_F(AudioTest, LongClipsKeepTheirSamplesOnlyWhileAChannelHasThem) {
  for (const char* name : {"music1.wav", "music2.wav", "music3.wav"})
    Write(name, Wav(6, 2, 44100));  // 1 MB of samples each
  ASSERT_TRUE(Audio::Open());
  auto beep = Clip("beep");
  AudioSource& first = NewSource("music1");
  first.Play();
  auto second = Clip("music2");
  // Decoding music2 must not take the samples of music1, which is on a channel, so for now two
  // long clips hold theirs.
  EXPECT_TRUE(first.Clip()->HoldsSamples()) << "playing";
  EXPECT_TRUE(second->HoldsSamples());
  first.Stop();
  // With the first source stopped, neither long clip has a channel, so decoding music3 leaves it
  // as the only long clip with samples.
  AudioSource& third = NewSource("music3");
  EXPECT_FALSE(first.Clip()->HoldsSamples());
  EXPECT_FALSE(second->HoldsSamples());
  EXPECT_TRUE(third.Clip()->HoldsSamples());
  EXPECT_TRUE(beep->HoldsSamples()) << "short clips keep theirs";

  third.Play();
  third.Pause();
  // The first clip lost its samples above, so playing it has to decode it again, and that in turn
  // must spare the paused third.
  first.Play();
  EXPECT_TRUE(first.IsPlaying());
  EXPECT_TRUE(first.Clip()->HoldsSamples());
  EXPECT_TRUE(third.Clip()->HoldsSamples()) << "paused on its channel";
  third.UnPause();
  EXPECT_TRUE(third.IsPlaying());
}

TEST_F(AudioTest, VolumeReachesTheMixerChannel) {
  ASSERT_TRUE(Audio::Open());
  AudioSource& s = NewSource("long");
  s.SetVolume(0.5f);
  s.Play();
  ASSERT_GE(s.Channel(), 0);
  // The mixer counts volume from 0 to 128, so 0.5 becomes 64. Passing -1 to Mix_Volume reads the
  // value without changing it.
  EXPECT_EQ(Mix_Volume(s.Channel(), -1), 64);
  // Volumes outside 0 to 1 are clamped before scaling: 2.0 gives 128 and -1.0 gives 0.
  const std::vector<std::pair<float, int>> cases = {
      {0.25f, 32}, {2.0f, 128}, {-1.0f, 0}, {1.0f, 128}};
  for (auto [volume, mixer] : cases) {
    s.SetVolume(volume);
    EXPECT_EQ(Mix_Volume(s.Channel(), -1), mixer) << volume;
  }
}

TEST_F(AudioTest, MusicFadesThroughTheGenericTween) {
  ASSERT_TRUE(Audio::Open());
  engine::Tweens::Install(app_.App());
  // Gets the first frame over with before the tween starts, so the frames counted below all carry
  // a full step.
  app_.Frames(1);
  AudioSource& music = NewSource("loop");
  music.SetLoop(true);
  music.Play();
  bool faded = false;
  engine::Tweens::To(
      engine::Ref<AudioSource>(&music), [](AudioSource& a) { return a.Volume(); },
      [](AudioSource& a, float v) { a.SetVolume(v); }, 0.0f, 1.0f)
      .OnComplete([&] { faded = true; });
  // At 10 frames a second, five frames are half of the one-second fade, so the volume must lie
  // strictly between its ends; five more finish it.
  app_.Frames(5);
  EXPECT_GT(music.Volume(), 0.0f);
  EXPECT_LT(music.Volume(), 1.0f);
  app_.Frames(5);
  EXPECT_TRUE(faded);
  EXPECT_EQ(Mix_Volume(music.Channel(), -1), 0);
  // Fading to zero only turns the volume down; the source keeps its channel and goes on playing.
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioTest, TheChannelPoolGrowsAndReusesFinishedChannels) {
  ASSERT_TRUE(Audio::Open());
  const int first = Audio::ChannelCount();
  std::vector<AudioSource*> sources;
  // Four more sources than there are channels, each with a clip of 5 s so that none finishes and
  // frees its channel before the check.
  for (int i = 0; i < first + 4; ++i) {
    sources.push_back(&NewSource("long"));
    sources.back()->Play();
  }
  std::vector<int> channels;
  for (AudioSource* s : sources) channels.push_back(s->Channel());
  // Sorting brings equal channel numbers together, so adjacent_find detects any shared one, and
  // the front shows whether a source went without (-1).
  std::sort(channels.begin(), channels.end());
  EXPECT_EQ(std::adjacent_find(channels.begin(), channels.end()), channels.end());
  EXPECT_GE(channels.front(), 0);
  const int grown = Audio::ChannelCount();
  EXPECT_GE(grown, first + 4);
  const int freed = sources[3]->Channel();
  sources[3]->Stop();
  AudioSource& late = NewSource("beep");
  late.Play();
  // The next source to play takes the channel just freed, so the pool has no reason to grow.
  EXPECT_EQ(late.Channel(), freed);
  EXPECT_EQ(Audio::ChannelCount(), grown);
}

TEST_F(AudioTest, WithoutADeviceSoundsKeepTimeSilently) {
  // Set before Open, because SDL reads the driver's name from the environment when audio starts.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing_support::LogCapture log;
  EXPECT_FALSE(Audio::Open());
  // Trying again fails as before but adds no second warning.
  EXPECT_FALSE(Audio::Open());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cannot open the audio device"));
  AudioSource& s = NewSource("second");
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(s.Channel(), -1);
  // With no channel to ask, the end comes from the clock alone, and the source finishes at the
  // same time value as on a real device.
  ASSERT_TRUE(WaitUntil([&] { return !s.IsPlaying(); }));
  EXPECT_EQ(s.Time(), s.Clip()->Length());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
