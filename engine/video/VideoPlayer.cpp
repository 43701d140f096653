/*
 * Takes a clip from file to screen: Prepare sets up decoder, texture, sprite and sound, Play
 * starts the clock, and Update passes that clock to the decoder until it reports the end or an
 * error. Both outcomes meet in Finish, which stops the sound, drops the decoder and then calls
 * onFinished. Texture and sprite outlive the decoder, until Unload.
 */
#include "engine/video/VideoPlayer.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateRefs.h"
#include "engine/time/Time.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

const json::FieldList<VideoPlayer>& VideoPlayer::Fields() {
  static const auto fields = json::FieldList<VideoPlayer>()
                                 .Add("clip", &VideoPlayer::clip)
                                 .Add("target", &VideoPlayer::target)
                                 .Add("playOnAwake", &VideoPlayer::playOnAwake);
  return fields;
}

void VideoPlayer::Awake() {
  if (playOnAwake) Play();
}

bool VideoPlayer::Prepare() {
  if (decoder_) return true;
  auto file = Resources::Resolve(clip, {".mp4", ".mkv", ".webm"});
  if (!file) {
    Log::Error("video: no clip \"{}\" under the resource roots", clip);
    return false;
  }
  std::string error;
  decoder_ = VideoDecoder::Open(*file, error);
  if (!decoder_) {
    Log::Error("video: cannot play \"{}\": {}", clip, error);
    return false;
  }
  file_ = *file;
  length_ = decoder_->Duration();
  // The decoder's pitch is asked for so that frames convert straight into the texture's pixels: a
  // 1080-pixel row is 4320 bytes, rounded up to 4352 and padded by 64 to 4416.
  texture_ = Texture::Streaming(decoder_->Width(), decoder_->Height(), "video " + clip,
                                decoder_->DirectPitch());
  if (!texture_) {
    decoder_.reset();
    return false;
  }
  sprite_ = std::make_shared<Sprite>(
      clip, texture_, Rect{0, 0, float(decoder_->Width()), float(decoder_->Height())});
  // The first frame shows from the start: no flash of an empty image while the page fades in.
  decoder_->AdvanceTo(0, static_cast<uint8_t*>(texture_->Pixels()->pixels),
                      texture_->Pixels()->pitch, 1);
  texture_->PixelsChanged();
  if (Image* image = target.Get()) image->sprite = sprite_;

  std::string wav = VideoDecoder::DecodeSoundTrack(*file, error);
  if (!error.empty()) Log::Warning("video: \"{}\" plays without sound: {}", clip, error);
  // A clip without a sound track leaves both strings empty: no warning, and no AudioSource is
  // added.
  if (!wav.empty()) {
    AudioSource* source = Owner().GetComponent<AudioSource>();
    if (!source) source = &Owner().AddComponent<AudioSource>();
    source->SetClip(AudioClip::FromWav(clip + " (sound)", std::move(wav)));
    sound_ = source;
  }
  return true;
}

void VideoPlayer::Play() {
  if (!Prepare()) {
    // Ends in onFinished before Play returns, without onStarted having run.
    Fail("the clip cannot be opened");
    return;
  }
  time_ = 0;
  framesShown_ = 0;
  playing_ = true;
  if (AudioSource* source = sound_.Get()) source->Play();
  if (onStarted) onStarted();
}

void VideoPlayer::Stop() {
  playing_ = false;
  if (AudioSource* source = sound_.Get()) source->Stop();
}

void VideoPlayer::Update() {
  if (!playing_ || !decoder_) return;
  time_ += Time::UnscaledDeltaTime();
  SDL_Surface* pixels = texture_->Pixels();
  // At most four frames are decoded per call. With 15 fps timestamps from 0 and the first frame
  // already shown, a jump to 0.5 s makes seven due: four now, the rest on the next Update. Only
  // the last of each batch is shown and counted.
  switch (decoder_->AdvanceTo(time_, static_cast<uint8_t*>(pixels->pixels), pixels->pitch)) {
    case VideoDecoder::Step::Frame:
      texture_->PixelsChanged();
      ++framesShown_;
      break;
    case VideoDecoder::Step::Waiting:
      break;
    // Reported only once the clock passes the last frame's own duration, so that frame gets its
    // full time.
    case VideoDecoder::Step::End:
      Finish();
      break;
    case VideoDecoder::Step::Error:
      Fail(decoder_->Error());
      break;
  }
}

void VideoPlayer::Finish() {
  Log::Info("video: \"{}\" ended after {:.2f} s, {} frames shown", clip, time_, framesShown_);
  Stop();
  Release();
  // Called last, with the decoder already gone, so a Play from the callback opens the file afresh.
  if (onFinished) onFinished();
}

void VideoPlayer::Fail(const std::string& why) {
  // Logged before Finish, since `why` can refer to a string inside the decoder that Finish
  // destroys.
  Log::Error("video: \"{}\" stopped: {}", clip, why);
  Finish();
}

// The decoder, its threads, its frames and the converted picture go when the clip ends (a
// later Play opens the file again); the texture stays, showing the last frame. The decoder's
// threads freed their frames into heaps of their own, which are handed back to the system too.
void VideoPlayer::Release() {
  if (!decoder_) return;
  decoder_.reset();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void VideoPlayer::Unload() {
  if (playing_ || !texture_) return;
  // An image that has since been given another sprite keeps it.
  if (Image* image = target.Get(); image && image->sprite.Get() == sprite_.get())
    image->sprite = nullptr;
  sprite_.reset();
  texture_.reset();
  if (AudioSource* source = sound_.Get()) source->SetClip(nullptr);
}

void RegisterVideoComponents() {
  ComponentRegistry::Register<VideoPlayer>("VideoPlayer");
}

}  // namespace engine
