#pragma once
// Plays a video file into a UI image: each frame of the application, Update decodes the
// frames that are due (a bounded number, so decoding never stalls a frame) into a streaming
// texture that the image shows; the sound track plays through an AudioSource on the same
// object. Time runs on the unscaled clock, so a paused game does not freeze the video.
//
// Template fields: "clip" (resource path, "Videos/Intro" → Videos/Intro.mp4 under the
// resource roots), "target" (path of the Image), "playOnAwake".
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {

class AudioSource;
class VideoDecoder;

class VideoPlayer : public Component {
 public:
  std::string clip;
  Ref<Image> target;
  bool playOnAwake = false;

  // Run when playback starts, and when it ends (the last frame shown, or a failure: a file
  // that cannot be opened or decoded ends the video at once, with an error logged).
  std::function<void()> onStarted;
  std::function<void()> onFinished;

  VideoPlayer();
  ~VideoPlayer() override;
  static const json::FieldList<VideoPlayer>& Fields();

  // Opens the clip and its sound track; false (logged) when it cannot be played. Play
  // prepares on its own when needed. The end of the clip closes it again.
  bool Prepare();
  bool IsPrepared() const { return decoder_ != nullptr; }
  // From the start; a clip that cannot be played finishes at once.
  void Play();
  void Stop();
  // Lets the last frame shown and the sound track go once nothing shows them (a closed page
  // is only hidden, and its full-screen picture would stay for the rest of the run); nothing
  // while the clip plays. A later Play opens them again.
  void Unload();
  bool IsPlaying() const { return playing_; }
  // Seconds since Play, and the clip's length (0 when unknown).
  double Time() const { return time_; }
  double Length() const { return length_; }
  // The texture frames are decoded into (null before Prepare).
  const std::shared_ptr<Texture>& FrameTexture() const { return texture_; }
  int FramesShown() const { return framesShown_; }

  void Awake() override;
  void Update() override;
  void OnDisable() override { Unload(); }

 private:
  void Finish();
  void Fail(const std::string& why);
  void Release();

  std::unique_ptr<VideoDecoder> decoder_;
  std::shared_ptr<Texture> texture_;
  std::shared_ptr<Sprite> sprite_;
  Ref<AudioSource> sound_;
  std::string file_;
  double time_ = 0;
  double length_ = 0;
  bool playing_ = false;
  int framesShown_ = 0;
};

// Makes VideoPlayer known to templates (once).
void RegisterVideoComponents();

}  // namespace engine
