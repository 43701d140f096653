#pragma once
// One looping background track and any number of one-shot sounds, played through a pool of
// audio-source components on the holder object "AudioSource". Honours the player's sound
// switch (kept in the save) and fades the music out before a track change.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FifoQueue.h"
#include "core/Singletion.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"

class AudioManager : public Singletion<AudioManager> {
 public:
  static constexpr std::string_view Path_Audio_Default = "Audios/";

  // Plays audio as the looping background track: at once when nothing plays (or the music
  // is paused), else after fading the current track out over as many seconds as the volume.
  void PlayBGM(std::string_view audio);
  void PauseBGM();
  void ContinueBGM();
  // Plays a one-shot sound at the current volume; its source returns to the pool after the
  // clip's length. Returns the source used.
  engine::AudioSource* PlayAudio(std::string_view audio);
  // Stores the switch in the save and applies the volume at once to every source in use.
  void SetAudioSwitch(bool isOn);
  // The clip at "Audios/" + audio, loaded once; null when there is none.
  std::shared_ptr<engine::AudioClip> GetAudioClip(std::string_view audio);
  // A source reserved for the caller: idle, or finished, or new.
  engine::AudioSource* GetAudioSource();

  float AudioVolume() const { return m_AudioVolume; }
  engine::AudioSource* BackAudioSource() const { return m_BackAudioSource.Get(); }

 protected:
  void Init() override;

 private:
  // A source in use and the timed return of the sound it plays (0: none), cancelled when the
  // source is reclaimed early so that one play never hands its source back twice.
  struct UsingSource {
    engine::Ref<engine::AudioSource> Source;
    int ReturnTimer = 0;
  };

  static engine::Transform* Internal_HolderParent();
  engine::SceneObject& Internal_Context();
  engine::AudioSource* Internal_TakeIdle();
  bool Internal_ReclaimFinished();
  bool Internal_IsFinished(const engine::AudioSource& source) const;
  void Internal_Recycle(engine::Ref<engine::AudioSource> source);
  void Internal_SwitchTrack(std::shared_ptr<engine::AudioClip> clip);

  engine::Ref<engine::SceneObject> m_AudioSourceContext;
  FifoQueue<engine::Ref<engine::AudioSource>> m_AudioSourceQueue;
  std::vector<UsingSource> m_UsingList;
  std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> m_AudioMap;
  std::string m_PathBuffer;  // "Audios/" + name, built in place for each look-up
  engine::Ref<engine::AudioSource> m_BackAudioSource;
  float m_AudioVolume = 1;
  engine::Tween m_FadeTween;  // the pending track change, if any
};
