#include "content/AudioManager.h"

#include <algorithm>
#include <utility>

#include "core/Utils.h"
#include "data/DataManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

namespace {
constexpr const char* kContextName = "AudioSource";
constexpr const char* kUIRootName = "RootNode";

float VolumeOf(engine::AudioSource& s) {
  return s.Volume();
}
void SetVolumeOf(engine::AudioSource& s, float v) {
  s.SetVolume(v);
}
}  // namespace

void AudioManager::Init() {
  Internal_Context();
  m_AudioVolume = DataManager::Instance().PlayerData().AudioSwitch ? 1.0f : 0.0f;
}

// The UI root node ("RootNode" under the main canvas) once the UI manager has made it, the
// scene root before that. Looked up by name because the UI manager is built on this folder
// and cannot be asked directly.
engine::Transform* AudioManager::Internal_HolderParent() {
  engine::SceneObject* node = engine::World::Get().FindObject(kUIRootName, true);
  return node && node->Parent() ? &node->GetTransform() : nullptr;
}

// Made again should anything have destroyed it: sounds must always have somewhere to play.
engine::SceneObject& AudioManager::Internal_Context() {
  if (!m_AudioSourceContext) {
    engine::World& world = engine::World::Get();
    engine::SceneObject* holder = world.FindObject(kContextName, true);
    if (!holder) holder = &world.CreateObject(kContextName);
    if (engine::Transform* parent = Internal_HolderParent())
      holder->GetTransform().SetParent(parent);
    if (!holder->Parent()) world.KeepAcrossLoads(*holder);
    m_AudioSourceContext = holder;
  }
  return *m_AudioSourceContext;
}

std::shared_ptr<engine::AudioClip> AudioManager::GetAudioClip(std::string_view audio) {
  // Built in a kept buffer: a sound played every cut looks its clip up without allocating.
  m_PathBuffer.assign(Path_Audio_Default);
  m_PathBuffer += audio;
  auto it = m_AudioMap.find(m_PathBuffer);
  if (it == m_AudioMap.end()) {
    const std::string path = m_PathBuffer;
    it = m_AudioMap.emplace(path, engine::Resources::Load<engine::AudioClip>(path)).first;
  }
  return it->second;
}

engine::AudioSource* AudioManager::Internal_TakeIdle() {
  while (!m_AudioSourceQueue.empty()) {
    engine::AudioSource* source = m_AudioSourceQueue.front().Get();
    m_AudioSourceQueue.pop_front();
    if (source) return source;
  }
  return nullptr;
}

bool AudioManager::Internal_IsFinished(const engine::AudioSource& source) const {
  return &source != m_BackAudioSource.Get() && source.Clip() &&
         source.Time() >= source.Clip()->Length();
}

// Moves every finished source from the in-use list to the idle queue, from the end of the
// list; forgets sources that no longer exist. True when at least one moved.
bool AudioManager::Internal_ReclaimFinished() {
  bool moved = false;
  for (size_t i = m_UsingList.size(); i-- > 0;) {
    const UsingSource entry = m_UsingList[i];
    engine::AudioSource* source = entry.Source.Get();
    if (source && !Internal_IsFinished(*source)) continue;
    if (entry.ReturnTimer) Utils::CancelDelay(this, entry.ReturnTimer);
    m_UsingList.erase(m_UsingList.begin() + static_cast<std::ptrdiff_t>(i));
    if (source) {
      m_AudioSourceQueue.push_back(entry.Source);
      moved = true;
    }
  }
  return moved;
}

engine::AudioSource* AudioManager::GetAudioSource() {
  engine::AudioSource* source = Internal_TakeIdle();
  if (!source && Internal_ReclaimFinished()) source = Internal_TakeIdle();
  if (!source) {
    source = &Internal_Context().AddComponent<engine::AudioSource>();
    source->SetVolume(m_AudioVolume);
    source->SetLoop(false);
  }
  m_UsingList.push_back({source, 0});
  return source;
}

engine::AudioSource* AudioManager::PlayAudio(std::string_view audio) {
  engine::AudioSource* source = GetAudioSource();
  std::shared_ptr<engine::AudioClip> clip = GetAudioClip(audio);
  const float length = clip ? clip->Length() : 0;
  source->SetClip(std::move(clip));
  source->SetVolume(m_AudioVolume);
  source->Play();
  engine::Ref<engine::AudioSource> ref(source);
  m_UsingList.back().ReturnTimer =
      Utils::Delay(this, length, [this, ref] { Internal_Recycle(ref); });
  return source;
}

void AudioManager::Internal_Recycle(engine::Ref<engine::AudioSource> source) {
  auto it = std::find_if(m_UsingList.begin(), m_UsingList.end(),
                         [&source](const UsingSource& entry) { return entry.Source == source; });
  if (it == m_UsingList.end()) return;
  m_UsingList.erase(it);
  if (source) m_AudioSourceQueue.push_back(source);
}

void AudioManager::PlayBGM(std::string_view audio) {
  if (!m_BackAudioSource) {
    m_BackAudioSource = GetAudioSource();
    m_BackAudioSource->SetLoop(true);
  }
  std::shared_ptr<engine::AudioClip> clip = GetAudioClip(audio);
  const engine::AudioSource& music = *m_BackAudioSource;
  // With sound off the fade would last zero seconds: the track changes at once.
  if (!music.Clip() || !music.IsPlaying() || m_AudioVolume <= 0) {
    Internal_SwitchTrack(std::move(clip));
    return;
  }
  // A newer request replaces a fade still running; its fade goes on from where that one was.
  m_FadeTween.Kill();
  m_FadeTween = engine::Tweens::To(m_BackAudioSource, VolumeOf, SetVolumeOf, 0.0f, m_AudioVolume)
                    .OnComplete([this, clip] { Internal_SwitchTrack(clip); });
}

void AudioManager::Internal_SwitchTrack(std::shared_ptr<engine::AudioClip> clip) {
  m_FadeTween.Kill();
  engine::AudioSource* music = m_BackAudioSource.Get();
  if (!music) return;
  music->SetClip(std::move(clip));
  music->Play();
  music->SetVolume(m_AudioVolume);
}

// A track change still fading is made now, so that the new track starts paused instead of
// breaking the pause when its fade ends.
void AudioManager::PauseBGM() {
  m_FadeTween.Complete();
  if (engine::AudioSource* music = m_BackAudioSource.Get()) music->Pause();
}

void AudioManager::ContinueBGM() {
  if (engine::AudioSource* music = m_BackAudioSource.Get()) music->UnPause();
}

void AudioManager::SetAudioSwitch(bool isOn) {
  DataManager::Instance().PlayerData().AudioSwitch = isOn;
  m_AudioVolume = isOn ? 1.0f : 0.0f;
  for (const UsingSource& entry : m_UsingList)
    if (engine::AudioSource* source = entry.Source.Get()) source->SetVolume(m_AudioVolume);
}
