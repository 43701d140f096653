// Music, one-shot sounds and the sound switch on the real clips (dummy audio driver). Clip
// lengths: "按钮点击" 0.06 s, "投掷" 0.3 s, "切到炸弹" 1.2 s; the tracks loop.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "content/AudioManager.h"
#include "data/DataManager.h"
#include "engine/scene/World.h"
#include "tests/unit/content/ContentFixture.h"

namespace {

using engine::AudioSource;

class AudioManagerTest : public content_test::ContentFixture {
 protected:
  AudioManager& Audio() { return AudioManager::Instance(); }
  AudioSource& Music() { return *Audio().BackAudioSource(); }
  static std::string TrackOf(const AudioSource& s) { return s.Clip() ? s.Clip()->Name() : ""; }
  static size_t SourceCount() {
    std::vector<AudioSource*> sources;
    engine::World::Get().FindObject("AudioSource", true)->GetComponents(sources);
    return sources.size();
  }
  static constexpr int kFadeFrames = 17;  // one second at 15 frames per second, and a margin
};

TEST_F(AudioManagerTest, WithSoundOffSoundsPlaySilentAndTracksChangeAtOnce) {
  DataManager::Instance().PlayerData().AudioSwitch = false;
  EXPECT_EQ(Audio().AudioVolume(), 0) << "the saved switch sets the volume at start-up";

  AudioSource* click = Audio().PlayAudio("按钮点击");
  EXPECT_TRUE(click->IsPlaying());
  EXPECT_EQ(click->Volume(), 0);

  Audio().PlayBGM("BGM1-2");
  Audio().PlayBGM("失败");
  EXPECT_EQ(TrackOf(Music()), "Audios/失败");
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Music().Volume(), 0);
}

TEST_F(AudioManagerTest, SwitchingSoundOnRaisesThePlayingTrackAtOnceAndIsSaved) {
  Audio().SetAudioSwitch(false);
  Audio().PlayBGM("BGM1-2");
  ASSERT_EQ(Music().Volume(), 0);
  EXPECT_FALSE(DataManager::Instance().PlayerData().AudioSwitch);

  Audio().SetAudioSwitch(true);
  EXPECT_EQ(Music().Volume(), 1);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_TRUE(DataManager::Instance().PlayerData().AudioSwitch);
}

TEST_F(AudioManagerTest, WithSoundOnATrackChangeFadesOutFirst) {
  Audio().PlayBGM("BGM1-2");
  Audio().PlayBGM("变节奏");
  EXPECT_EQ(TrackOf(Music()), "Audios/BGM1-2") << "the old track plays on while it fades";
  Frames(7);
  EXPECT_EQ(TrackOf(Music()), "Audios/BGM1-2");
  EXPECT_GT(Music().Volume(), 0);
  EXPECT_LT(Music().Volume(), 1);
  Frames(kFadeFrames - 7);
  EXPECT_EQ(TrackOf(Music()), "Audios/变节奏");
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Music().Volume(), 1);
}

TEST_F(AudioManagerTest, APausedTrackCountsAsNotPlaying) {
  Audio().PlayBGM("BGM1-2");
  Audio().PauseBGM();
  Audio().PlayBGM("失败");
  EXPECT_EQ(TrackOf(Music()), "Audios/失败");
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Music().Volume(), 1);
}

// The change asked for before the pause is made at once and stays paused: a fade ending
// later must not start music while, say, a video plays.
TEST_F(AudioManagerTest, PausingDuringAFadeKeepsTheNewTrackPaused) {
  Audio().PlayBGM("BGM1-2");
  Audio().PlayBGM("失败");
  Frames(3);
  Audio().PauseBGM();
  EXPECT_EQ(TrackOf(Music()), "Audios/失败");
  EXPECT_TRUE(Music().IsPaused());
  Frames(kFadeFrames);
  EXPECT_TRUE(Music().IsPaused());
  EXPECT_EQ(Music().Volume(), 1);
  Audio().ContinueBGM();
  EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(AudioManagerTest, OverlappingSoundsUseTwoSourcesAndLaterOnesReuseThem) {
  AudioSource* first = Audio().PlayAudio("投掷");
  AudioSource* second = Audio().PlayAudio("投掷");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_TRUE(second->IsPlaying());
  Frames(6);  // 0.4 s: both returned to the pool
  AudioSource* third = Audio().PlayAudio("投掷");
  EXPECT_TRUE(third == first || third == second);
  EXPECT_EQ(SourceCount(), 2u);
  EXPECT_EQ(third->Volume(), 1);
}

// A source whose sound has ended is taken back early when every source is busy; the timed
// return of that ended sound must then not hand the source out again while it plays the next.
TEST_F(AudioManagerTest, ASourceTakenBackEarlyIsNotReturnedTwice) {
  AudioSource* click = Audio().PlayAudio("按钮点击");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the click has ended
  ASSERT_FALSE(click->IsPlaying());
  AudioSource* bomb = Audio().PlayAudio("切到炸弹");
  EXPECT_EQ(bomb, click) << "the ended source is reused before a new one is made";
  Frames(3);  // past the click's timed return
  ASSERT_TRUE(bomb->IsPlaying());
  AudioSource* next = Audio().PlayAudio("投掷");
  EXPECT_NE(next, bomb);
  EXPECT_TRUE(bomb->IsPlaying());
  EXPECT_EQ(SourceCount(), 2u);
}

TEST_F(AudioManagerTest, TheHolderSitsUnderTheUIRootNodeWhenThereIsOne) {
  engine::SceneObject& canvas = engine::World::Get().CreateObject("MainCanvas");
  engine::SceneObject& root = engine::World::Get().CreateObject("RootNode", &canvas.GetTransform());
  Audio().PlayAudio("按钮点击");
  engine::SceneObject* holder = engine::World::Get().FindObject("AudioSource", true);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->Parent(), &root);
}

TEST_F(AudioManagerTest, WithoutAUIRootTheHolderIsARootObjectKeptAcrossLoads) {
  Audio().PlayBGM("BGM1-2");
  engine::SceneObject* holder = engine::World::Get().FindObject("AudioSource", true);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->Parent(), nullptr);
  engine::World::Get().LoadScene();
  Frames(1);
  EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(AudioManagerTest, AMissingClipPlaysNothingAndItsSourceComesBack) {
  AudioSource* silent = Audio().PlayAudio("NoSuchClip");
  EXPECT_FALSE(silent->IsPlaying());
  Frames(1);
  EXPECT_EQ(Audio().PlayAudio("投掷"), silent);
  Audio().PlayBGM("NoSuchTrack");
  Frames(1);
  Audio().PlayBGM("BGM1-2");
  EXPECT_TRUE(Music().IsPlaying());
}

}  // namespace
