// Panel animations: the content box's ScaleY open and close, re-opening during a close, and
// the red-packet envelope's slides with their close-button variants.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "tests/unit/ui/PanelTestKit.h"
#include "tests/unit/ui/UiFrameworkTest.h"
#include "ui/RedPacketPanelTween.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UIPanelClass.h"

namespace {

// Pins both tweens to ScaleY, so the tests exercise that one animation through the ordinary open
// and close calls of the manager.
class ScaleYPanel : public CustomPanel {
 public:
  // Inheriting the base field list is what lets the template fill `_TweenRect` and the canvas
  // fields on this subclass.
  static const engine::json::FieldList<ScaleYPanel>& Fields() {
    static const auto fields =
        engine::json::FieldList<ScaleYPanel>().Inherit(CustomPanel::Fields());
    return fields;
  }
  void OpenTween() override { CustomOpenTween(TweenType::ScaleY); }
  void CloseTween() override { CustomCloseTween(TweenType::ScaleY); }
  // The object being scaled. It is the "Box" child, because the fixture's template sets
  // `_TweenRect` to that name.
  engine::Transform& Box() { return _TweenRect->GetTransform(); }
};

// Writes its own panel templates, then starts a world that can find them. The world sits behind a
// pointer because the templates and their root folder have to exist before it is constructed.
class CustomPanelTweens : public testing::Test {
 protected:
  CustomPanelTweens() {
    const std::string root = ui_test::TempRoot("tweens");
    UIPanelClass::Register<ScaleYPanel>("ScaleYPanel");
    ui_test::WritePanel(root, "ScaleYPanel",
                        ui_test::PanelTemplate("ScaleYPanel", R"(, "_TweenRect": "Box")"));
    // The file is named TurntablePanel but its component is a plain CustomPanel, so the turntable
    // can be opened by name without a class of its own.
    ui_test::WritePanel(root, "TurntablePanel", ui_test::PanelTemplate("CustomPanel"));
    world_ = std::make_unique<ui_test::UiWorld>(0.25f, std::vector<std::string>{root});
  }
  std::unique_ptr<ui_test::UiWorld> world_;
};

// At 15 frames a second the 0.2 s close takes three frames: the panel is still fully visible after
// two and hidden after the third. The manager reports it closed at once, so the panel pointer is
// used here beyond the point where IsOpen turns false.
TEST_F(CustomPanelTweens, ScaleYOpensOverTheDurationAndAClosingPanelStaysUntilItEnds) {
  auto* panel = UIManager::Instance().OpenPanel<ScaleYPanel>(UILayer::Layer_Panel_4);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Box().localScale.y, 0.0f);
  EXPECT_EQ(panel->CanvasGroup()->alpha, 1.0f);  // takes input from the first frame
  EXPECT_TRUE(panel->CanvasGroup()->blocksRaycasts);
  // One frame in, the scale has to be strictly between its ends, which proves that the box is
  // animated and not switched.
  world_->Frames(1);
  EXPECT_GT(panel->Box().localScale.y, 0.0f);
  EXPECT_LT(panel->Box().localScale.y, 1.0f);
  world_->Seconds(0.2f);
  EXPECT_EQ(panel->Box().localScale.y, 1.0f);

  UIManager::Instance().ClosePanel<ScaleYPanel>();
  EXPECT_FALSE(UIManager::Instance().IsOpen<ScaleYPanel>());  // the manager does not wait
  world_->Frames(2);
  EXPECT_EQ(panel->CanvasGroup()->alpha, 1.0f);
  EXPECT_TRUE(panel->CanvasGroup()->blocksRaycasts);
  EXPECT_EQ(panel->Layer(), UILayer::Layer_Panel_4);
  // The third frame ends the close. Hiding, giving up input and dropping to layer 0 all happen
  // together here, not when ClosePanel is called.
  world_->Frames(1);
  EXPECT_EQ(panel->Box().localScale.y, 0.0f);
  EXPECT_EQ(panel->CanvasGroup()->alpha, 0.0f);
  EXPECT_FALSE(panel->CanvasGroup()->blocksRaycasts);
  EXPECT_EQ(panel->Layer(), 0);
}

// The close completed by the new open ends on layer 0; the panel must keep the layer it was
// opened on, or it would sit under every page, out of reach.
TEST_F(CustomPanelTweens, APanelReopenedDuringItsCloseKeepsTheLayerItWasOpenedOn) {
  UIManager& ui = UIManager::Instance();
  auto* panel = ui.OpenPanel<ScaleYPanel>(UILayer::Layer_Panel_4);
  world_->Seconds(0.2f);
  // One frame into a three-frame close, so the next open finds the close tween still running.
  ui.ClosePanel<ScaleYPanel>();
  world_->Frames(1);
  // A different layer from the first open, so the check can tell the newly requested layer from
  // the old one and from the 0 that a finished close leaves.
  ui.OpenPanel<ScaleYPanel>(UILayer::Layer_Panel_3);
  EXPECT_EQ(panel->Layer(), UILayer::Layer_Panel_3);
  EXPECT_EQ(panel->CanvasGroup()->alpha, 1.0f);
  EXPECT_TRUE(panel->CanvasGroup()->blocksRaycasts);
  // Six frames, twice the length of a close, so a step left over from the interrupted close would
  // have shown its effect by now.
  world_->Seconds(0.4f);
  EXPECT_EQ(panel->Layer(), UILayer::Layer_Panel_3);
  EXPECT_EQ(panel->Box().localScale.y, 1.0f);
  EXPECT_TRUE(ui.IsOpen<ScaleYPanel>());
}

// Walks one panel through the Goto targets in an order that keeps it open until the last: the
// video, the turntable and an unlisted value leave it open, and only the main menu closes it.
TEST_F(CustomPanelTweens, GotoClosesOpensTheTurntableOrPlaysTheInstalledVideo) {
  UIManager& ui = UIManager::Instance();
  auto* panel = ui.OpenPanel<ScaleYPanel>(UILayer::Layer_Panel_4);
  int videos = 0;
  // The hook is static and so shared by every CustomPanel. The lambda counts into a local of this
  // test.
  CustomPanel::GotoPlayVideo = [&videos] { ++videos; };
  panel->Goto(UIDefine::GotoType::Goto_PlayVideo);
  EXPECT_EQ(videos, 1);
  EXPECT_TRUE(ui.IsOpen<ScaleYPanel>());  // the panel stays open for the video
  panel->Goto(UIDefine::GotoType::Goto_TurntablePanel);
  ASSERT_TRUE(ui.IsOpen("TurntablePanel"));
  EXPECT_EQ(static_cast<UIPanel*>(ui.GetScript("TurntablePanel"))->Layer(), UILayer::Layer_Panel_1);
  // A number with no named target used in this test; the panel has to stay open.
  panel->Goto(static_cast<UIDefine::GotoType>(9));
  EXPECT_TRUE(ui.IsOpen<ScaleYPanel>());
  panel->Goto(UIDefine::GotoType::Goto_MainMenu);
  EXPECT_FALSE(ui.IsOpen<ScaleYPanel>());
  // Clears the static hook, which would otherwise keep a reference to `videos` after the test has
  // returned.
  CustomPanel::GotoPlayVideo = {};
}

// A panel built in code: 1080 × 1920 with a 760 × 1000 envelope, a close button and an effect.
class Envelope : public UIPanel, public IRedPacketPanel {
 public:
  // Does by hand what a template would do: adds the components and fills the panel's canvas and
  // group fields. It has to run before any tween is made, since the accessors below only return
  // what is set here.
  void Build() {
    engine::World& world = engine::World::Get();
    auto& rect = Owner().AddComponent<engine::RectTransform>();
    rect.sizeDelta = {1080, 1920};
    m_Canvas = &Owner().AddComponent<engine::Canvas>();
    m_CanvasGroup = &Owner().AddComponent<engine::CanvasGroup>();
    caster = &Owner().AddComponent<engine::GraphicRaycaster>();
    envelope =
        &world.CreateObject("Envelope", &GetTransform()).AddComponent<engine::RectTransform>();
    envelope->sizeDelta = {760, 1000};
    // The button and the effect are children of the envelope, so they travel with it while it
    // slides.
    close = &world.CreateObject("Close", &envelope->GetTransform()).AddComponent<engine::Button>();
    effect = &world.CreateObject("Effect", &envelope->GetTransform())
                  .AddComponent<engine::ParticleSystem>();
  }
  engine::CanvasGroup* CanvasGroup() const override { return m_CanvasGroup.Get(); }
  engine::GraphicRaycaster* RayCaster() const override { return caster.Get(); }
  engine::Button* CloseButton() const override { return close.Get(); }
  engine::ParticleSystem* Effect() const override { return effect.Get(); }
  engine::RectTransform* TweenRect() const override { return envelope.Get(); }
  // The rect of the panel itself, 1920 high. Its height and that of the envelope together give the
  // off-screen position the tests expect.
  engine::RectTransform* ParentRect() const override {
    return GetComponent<engine::RectTransform>();
  }
  UIPanel& SetLayer(int layer) override { return UIPanel::SetLayer(layer); }

  bool CloseShown() const { return close->Owner().ActiveSelf(); }
  float EnvelopeY() const { return envelope->AnchoredPosition().y; }

  engine::Ref<engine::GraphicRaycaster> caster;
  engine::Ref<engine::RectTransform> envelope;
  engine::Ref<engine::Button> close;
  engine::Ref<engine::ParticleSystem> effect;
};

// Puts a code-built Envelope under a canvas and drives the red-packet tweens on it directly,
// without UIManager. The world is constructed first, since the constructor body already creates
// objects in it.
class RedPacketTweens : public testing::Test {
 protected:
  RedPacketTweens() : world_(0.25f) {
    engine::SceneObject& canvas = engine::World::Get().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    panel_ = &engine::World::Get()
                  .CreateObject("RedPacketPanel", &canvas.GetTransform())
                  .AddComponent<Envelope>();
    panel_->Build();
    world_.Frames(1);
  }
  std::unique_ptr<IPanelTweenable<IRedPacketPanel>> Make(RedPacketTweenType type) {
    return RedPacketPanelTween::Make(type, *panel_);
  }
  // Moves the panel off layer 0 before the tween starts, so that finding it on layer 0 after a
  // close shows that the close put it there.
  void Open(IPanelTweenable<IRedPacketPanel>& tween) {
    panel_->SetLayer(UILayer::Layer_Panel_2);
    tween.OpenTween();
  }

  ui_test::UiWorld world_;
  Envelope* panel_ = nullptr;
};

TEST_F(RedPacketTweens, TheEnvelopeDropsInRestsWithItsCloseButtonAndRisesOut) {
  auto tween = Make(RedPacketTweenType::Default);
  Open(*tween);
  // Half the panel plus half the envelope, 960 + 500 = 1460: with centred anchors and pivot, the
  // envelope's lower edge just touches the panel's upper edge.
  EXPECT_EQ(panel_->EnvelopeY(), 0.5f * 1920 + 0.5f * 1000);
  EXPECT_FALSE(panel_->CloseShown());
  EXPECT_FALSE(panel_->caster->Enabled());
  EXPECT_EQ(panel_->CanvasGroup()->alpha, 1.0f);
  // 0.5 s rounds up to eight frames, enough for the slide to end. Only then do the close button,
  // the raycaster and the effect come on.
  world_.Seconds(0.5f);
  EXPECT_EQ(panel_->EnvelopeY(), 73.0f);
  EXPECT_TRUE(panel_->CloseShown());
  EXPECT_TRUE(panel_->caster->Enabled());
  EXPECT_TRUE(panel_->effect->Owner().ActiveSelf());
  EXPECT_TRUE(panel_->effect->IsPlaying());
  EXPECT_TRUE(panel_->CanvasGroup()->interactable && panel_->CanvasGroup()->blocksRaycasts);

  // Input, close button, raycaster and effect go off within the call itself, with no frame in
  // between. Alpha and layer follow when the slide is over.
  tween->CloseTween();
  EXPECT_FALSE(panel_->CanvasGroup()->blocksRaycasts || panel_->CanvasGroup()->interactable);
  EXPECT_FALSE(panel_->CloseShown() || panel_->caster->Enabled() ||
               panel_->effect->Owner().ActiveSelf());
  world_.Seconds(0.5f);
  EXPECT_EQ(panel_->EnvelopeY(), 0.5f * 1920 + 0.5f * 1000);
  EXPECT_EQ(panel_->CanvasGroup()->alpha, 0.0f);
  EXPECT_EQ(panel_->Layer(), 0);
  // The button is active again once the panel is hidden; it was switched off only for the slide.
  EXPECT_TRUE(panel_->CloseShown());
}

// Checks each variant at three moments: 8, 52 and 55 frames after opening. The second must still
// match the first, so a late button has to appear between frames 52 and 55, about three seconds
// after the envelope came to rest.
TEST_F(RedPacketTweens, TheCloseButtonShowsAsEachVariantSays) {
  struct Case {
    RedPacketTweenType type;
    bool shownAtRest, shownThreeSecondsLater;
  };
  for (const Case c : {Case{RedPacketTweenType::Default, true, true},
                       Case{RedPacketTweenType::HideClose, false, false},
                       Case{RedPacketTweenType::DelayShowClose, false, true},
                       Case{RedPacketTweenType::DelayAndNoneCloseTween, false, true}}) {
    SCOPED_TRACE(int(c.type));
    auto tween = Make(c.type);
    Open(*tween);
    world_.Seconds(0.5f);
    EXPECT_EQ(panel_->CloseShown(), c.shownAtRest);
    world_.Seconds(2.9f);
    EXPECT_EQ(panel_->CloseShown(), c.shownAtRest);
    world_.Seconds(0.2f);
    EXPECT_EQ(panel_->CloseShown(), c.shownThreeSecondsLater);
    // The cases share one panel, so the running tween is stopped before the next variant starts; a
    // pending late button could otherwise show during the following case.
    tween->CancelTween();
  }
}

TEST_F(RedPacketTweens, CancellingALateCloseButtonKeepsItHidden) {
  auto tween = Make(RedPacketTweenType::DelayShowClose);
  Open(*tween);
  // Fifteen frames: the envelope is at rest, but the delay before the button is still running.
  world_.Seconds(1.0f);
  tween->CancelTween();
  // Brings the total to 60 frames, past the 55 by which this variant shows its button when it is
  // not cancelled.
  world_.Seconds(3.0f);
  EXPECT_FALSE(panel_->CloseShown());
}

// No frame runs between CloseTween and the checks, so everything they look at has to be done
// inside that call. The envelope keeps its resting height of 73 because nothing slides it away.
TEST_F(RedPacketTweens, VariantsWithoutASlideOutHideInTheSameFrame) {
  for (RedPacketTweenType type :
       {RedPacketTweenType::NoneCloseTween, RedPacketTweenType::DelayAndNoneCloseTween}) {
    auto tween = Make(type);
    Open(*tween);
    world_.Seconds(0.5f);
    tween->CloseTween();
    EXPECT_EQ(panel_->CanvasGroup()->alpha, 0.0f);
    EXPECT_FALSE(panel_->CanvasGroup()->blocksRaycasts);
    EXPECT_EQ(panel_->Layer(), 0);
    EXPECT_FALSE(panel_->effect->Owner().ActiveSelf() || panel_->caster->Enabled());
    EXPECT_EQ(panel_->EnvelopeY(), 73.0f);  // left where it rested
    tween->CancelTween();
  }
}

}  // namespace
