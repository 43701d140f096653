#pragma once
// The introduction video a new player sees before the first level. The page fades in over a
// second with the music paused; when the clip ends (or cannot be played at all) it fades
// out and the main menu opens on the same layer at once.
//
// Template ("Prefabs/UIPrefabs/VideoPage"): CustomPanel's fields, "m_VideoPlayer".
#include "engine/video/VideoPlayer.h"
#include "ui/CustomPanel.h"

class VideoPage : public CustomPanel {
 public:
  static constexpr float kFadeSeconds = 1;

  static const engine::json::FieldList<VideoPage>& Fields();

  engine::VideoPlayer* VideoPlayer() const { return m_VideoPlayer.Get(); }

  void AddListener() override;
  void OpenTween() override;
  void CloseTween() override;
  void OnOpen() override;

 protected:
  void OnInit() override;

 private:
  void Internal_End();

  engine::Ref<engine::VideoPlayer> m_VideoPlayer;
  bool m_Playing = false;  // opened and not ended: the end hands over once
};
