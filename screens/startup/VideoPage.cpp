#include "screens/startup/VideoPage.h"

#include "content/AudioManager.h"
#include "core/Utils.h"
#include "engine/json/FieldList.h"
#include "engine/log/Log.h"
#include "engine/templates/TemplateRefs.h"
#include "screens/startup/StartFlow.h"
#include "ui/UILayer.h"
#include "ui/UITweens.h"

const engine::json::FieldList<VideoPage>& VideoPage::Fields() {
  static const auto fields = engine::json::FieldList<VideoPage>()
                                 .Inherit(CustomPanel::Fields())
                                 .Add("m_VideoPlayer", &VideoPage::m_VideoPlayer);
  return fields;
}

void VideoPage::OnInit() {
  if (engine::VideoPlayer* player = m_VideoPlayer.Get()) player->Prepare();
}

void VideoPage::AddListener() {
  if (engine::VideoPlayer* player = m_VideoPlayer.Get())
    player->onFinished = EventAction<>(this, &VideoPage::Internal_End);
}

void VideoPage::OpenTween() {
  CancelPanelTween(true);
  ShowGroup();
  engine::CanvasGroup* group = CanvasGroup();
  if (!group) return;
  group->alpha = 0;
  _PanelTween = UITweens::Fade(*group, 1, kFadeSeconds);
}

// Stays on its layer while it fades: the main menu opens underneath on the same layer.
void VideoPage::CloseTween() {
  CancelPanelTween(true);
  engine::CanvasGroup* group = CanvasGroup();
  if (!group) return;
  group->interactable = false;
  group->blocksRaycasts = false;
  // Faded out, the page stays loaded but hidden: its last frame need not.
  _PanelTween = UITweens::Fade(*group, 0, kFadeSeconds).OnComplete([this] {
    if (engine::VideoPlayer* player = m_VideoPlayer.Get()) player->Unload();
  });
}

void VideoPage::OnOpen() {
  AudioManager::Instance().PauseBGM();
  m_Playing = true;
  engine::VideoPlayer* player = m_VideoPlayer.Get();
  if (!player || !player->Prepare()) {
    // Nothing to wait for: the player goes on to the menu (next frame, outside the open).
    engine::Log::Error("VideoPage: the introduction video cannot be played; on to the main menu");
    Utils::Delay(this, 0, EventAction<>(this, [this] { Internal_End(); }));
    return;
  }
  player->Play();
}

void VideoPage::Internal_End() {
  if (!m_Playing) return;
  m_Playing = false;
  Close();
  OpenMainMenu();
}
