// Rising tips and flying reward icons: timing, pooling, the coin sound on every arrival and
// the counter sparkle for red-packet and gold icons only.
#include <gtest/gtest.h>

#include "content/AtlasManager.h"
#include "content/AudioManager.h"
#include "core/SceneObjectPool.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/templates/TemplateRefs.h"
#include "tests/unit/ui/PanelTestKit.h"
#include "tests/unit/ui/UiFrameworkTest.h"
#include "ui/IRewardCounters.h"
#include "ui/UIFloating.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UIPanelClass.h"
#include "ui/UITip.h"
#include "ui/UITipNode.h"

namespace {

// Tips and flying icons are both shown under the UITipNode owner, so the tests step a UiWorld
// through time and then look through those children to see what is on screen. Tips are checked by
// position, alpha and pool count; icons also by the coin sounds, the arrival events and the
// counters' particle systems. Here inactive children are left out, so a finished tip no longer
// counts, and the result keeps the child order, in which the tests expect the earlier tip first.
std::vector<UITipNode*> ActiveTips() {
  std::vector<UITipNode*> tips;
  for (const auto& child : UIManager::Instance().UITipNode()->Owner().Children())
    if (auto* tip = child->GetComponent<UITipNode>(); tip && child->ActiveSelf())
      tips.push_back(tip);
  return tips;
}

TEST(UITip, TipsRiseFadeAndGoBackToThePool) {
  ui_test::UiWorld world;
  UITip::Tip("请先阅读用户协议");
  UITip::Tip("今日次数已满，请明日观看");
  std::vector<UITipNode*> tips = ActiveTips();
  ASSERT_EQ(tips.size(), 2u);  // two rising tips, each on its own
  EXPECT_NE(tips[0], tips[1]);
  // The second starts below the first, not over it, and both rise alike.
  const float step = tips[0]->Rect()->Size().y + UITipNode::kStackGap;
  EXPECT_EQ(tips[0]->Rect()->AnchoredPosition().y, UITipNode::kStartY);
  EXPECT_EQ(tips[1]->Rect()->AnchoredPosition().y, UITipNode::kStartY - step);
  world.Seconds(0.6f);
  const float halfway = tips[0]->Rect()->AnchoredPosition().y;
  EXPECT_GT(halfway, UITipNode::kStartY);
  EXPECT_LT(halfway, UITipNode::kEndY);
  EXPECT_NEAR(halfway - tips[1]->Rect()->AnchoredPosition().y, step, 0.01f);
  // Runs out the rest of the rise, so the time since the start is kRiseSeconds and both tips must
  // stand exactly at their end heights, still one step apart.
  world.Seconds(UITipNode::kRiseSeconds - 0.6f);
  EXPECT_EQ(tips[0]->Rect()->AnchoredPosition().y, UITipNode::kEndY);
  EXPECT_EQ(tips[1]->Rect()->AnchoredPosition().y, UITipNode::kEndY - step);
  // Two frames into the fade the alpha must lie strictly between 1 and 0, which rules out a tip
  // that simply vanishes.
  world.Frames(2);
  EXPECT_LT(tips[0]->Group()->alpha, 1.0f);
  EXPECT_GT(tips[0]->Group()->alpha, 0.0f);
  world.Seconds(UITipNode::kFadeSeconds);
  EXPECT_TRUE(ActiveTips().empty());
  EXPECT_EQ(SceneObjectPool::Instance().IdleCount("UITip"), 2);
  for (UITipNode* tip : tips) EXPECT_EQ(tip->Group()->alpha, 1.0f);  // ready for its next use

  // A tip shown once the one before has risen clear of the start starts at the usual place.
  UITip::Tip("请先阅读用户协议");
  // After 0.6 s the earlier tip has left room at the start, so the next one gets no offset, unlike
  // the pair shown together above.
  world.Seconds(0.6f);
  UITip::Tip("今日次数已满，请明日观看");
  tips = ActiveTips();
  ASSERT_EQ(tips.size(), 2u);
  EXPECT_EQ(tips[1]->Rect()->AnchoredPosition().y, UITipNode::kStartY);
}

// The counters icons land on, as the main menu offers them.
class CounterPage : public UIPanel, public IRewardCounters {
 public:
  // Built once on first use. The names are the keys under which the template gives the two
  // references, and Inherit adds the base panel's own fields.
  static const engine::json::FieldList<CounterPage>& Fields() {
    static const auto fields = engine::json::FieldList<CounterPage>()
                                   .Inherit(UIPanel::Fields())
                                   .Add("m_RedPacketRect", &CounterPage::m_RedPacketRect)
                                   .Add("m_GoldRect", &CounterPage::m_GoldRect);
    return fields;
  }
  engine::RectTransform* RedPacketRect() const override { return m_RedPacketRect.Get(); }
  engine::RectTransform* GoldRect() const override { return m_GoldRect.Get(); }
  // Looks below the counter for its particle system; the fixture's template puts one in a child of
  // each counter.
  static engine::ParticleSystem* Sparkle(engine::RectTransform* counter) {
    return counter->Owner().GetComponentInChildren<engine::ParticleSystem>();
  }

 private:
  engine::Ref<engine::RectTransform> m_RedPacketRect;
  engine::Ref<engine::RectTransform> m_GoldRect;
};

class Floating : public testing::Test {
 protected:
  // The order matters: the page class must be registered and its template written before OpenPanel
  // asks for them, and the world is given the root folder that holds the template.
  Floating() {
    const std::string root = ui_test::TempRoot("floating");
    UIPanelClass::Register<CounterPage>("MainMenuPage");
    const char* counter =
        R"({"name": "%s", "components": [{"type": "RectTransform", "anchoredPosition": [%d, 800]}],
      "children": [{"name": "Sparkle", "components": [{"type": "RectTransform"}, {"type": "ParticleSystem"}]}]})";
    // The filled text is roughly 200 characters, well within the buffers; snprintf would cut a
    // longer one short and leave broken JSON.
    char red[512], gold[512];
    std::snprintf(red, sizeof red, counter, "RedPacket", -300);
    std::snprintf(gold, sizeof gold, counter, "Gold", 300);
    // The two references name the nodes "RedPacket" and "Gold", which are the counters inserted
    // below.
    std::string page = ui_test::PanelTemplate(
        "MainMenuPage", R"(, "m_RedPacketRect": "RedPacket", "m_GoldRect": "Gold")");
    // The last "]}" closes the template's final list. The counters go in just before it as further
    // elements, and the leading comma relies on that list already having one.
    page.insert(page.rfind("]}"), std::string(",") + red + "," + gold);
    ui_test::WritePanel(root, "MainMenuPage", page);
    world_ = std::make_unique<ui_test::UiWorld>(0.25f, std::vector<std::string>{root});
    page_ = UIManager::Instance().OpenPanel<CounterPage>(UILayer::Layer_Page_1);
    UIFloating::Instance().onFloatEnd.Add(
        EventAction<engine::Image&>([this](engine::Image&) { ++arrived_; }));
  }

  // Coin sounds playing now.
  static int CoinsPlaying() {
    const auto clip = AudioManager::Instance().GetAudioClip(UIFloating::ArriveAudio);
    std::vector<engine::AudioSource*> sources;
    engine::World::Get().FindComponents(sources, true);
    int n = 0;
    // The comparison yields 0 or 1, so the sum counts the sources that hold the coin clip and are
    // playing it.
    for (engine::AudioSource* s : sources) n += s->Clip() == clip && s->IsPlaying();
    return n;
  }
  // Frames over `seconds`, returning the most coin sounds heard at once.
  int RunCountingCoins(float seconds) {
    // Keeps the peak, not a total. It equals the number of arrivals only while the first coin
    // sound is still playing when the last one starts, up to 9 × 0.06 = 0.54 s later for ten
    // icons.
    int most = 0;
    // Reckons 15 frames to the second and drops the fraction: 1.94 s gives 29 frames.
    for (int frame = 0; frame < int(seconds * 15); ++frame) {
      world_->Frames(1);
      most = std::max(most, CoinsPlaying());
    }
    return most;
  }
  static std::shared_ptr<engine::Sprite> Icon(const char* name) {
    return AtlasManager::Instance().LoadSprite(GlobalEnum::AtlasType::CommonAtlas, name);
  }

  std::unique_ptr<ui_test::UiWorld> world_;
  CounterPage* page_ = nullptr;
  int arrived_ = 0;
};

TEST_F(Floating, BetweenOneAndTenIconsFlyAndEachArrivalPlaysTheCoinSound) {
  ASSERT_NE(page_, nullptr);
  ASSERT_TRUE(AudioManager::Instance().GetAudioClip(UIFloating::ArriveAudio))
      << "generated sounds missing";
  // The amount is held between 1 and 10: 0 still flies one icon, 3 flies three and 250 flies ten.
  for (auto [count, flown] : {std::pair{0, 1}, {3, 3}, {250, 10}}) {
    SCOPED_TRACE(count);
    arrived_ = 0;
    UIFloating::Instance().Floating(engine::Vec3{540, 400, 0},
                                    page_->RedPacketRect()->GetTransform().Position(), count,
                                    Icon("RedPacket"));
    // The last of ten leaves 0.4 + 9 × 0.06 s after the start and lands 0.8 s later.
    EXPECT_EQ(RunCountingCoins(0.4f + 0.54f + 0.8f + 0.2f), flown);
    EXPECT_EQ(arrived_, flown);
    world_->Seconds(1);  // the sounds end and their sources go back
  }
  // The cases fly 1, 3 and 10 icons. Ten idle ones at the end, not 14, show that later flights
  // reuse the earlier icons.
  EXPECT_EQ(SceneObjectPool::Instance().IdleCount("Icon"), 10);
}

TEST_F(Floating, RedPacketAndGoldIconsSparkleTheirOwnCounterAndOtherIconsNone) {
  struct Case {
    const char* sprite;
    bool redSparkles, goldSparkles;
  };
  for (const Case c :
       {Case{"Video", false, false}, Case{"RedPacket", true, false}, Case{"Gold", false, true}}) {
    SCOPED_TRACE(c.sprite);
    // Both sparkles are stopped before each flight, so one found playing afterwards was started by
    // this case's icon.
    for (engine::RectTransform* counter : {page_->RedPacketRect(), page_->GoldRect()})
      CounterPage::Sparkle(counter)->Stop();
    // The end point is the same for all three sprites, so the counter that sparkles is chosen by
    // the icon and not by where it lands.
    UIFloating::Instance().Floating(engine::Vec3{540, 400, 0}, engine::Vec3{540, 1500, 0}, 1,
                                    Icon(c.sprite));
    // A single icon leaves after 0.4 s and lands 0.8 s later, at 1.2 s; the check comes just after
    // that.
    world_->Seconds(1.3f);
    EXPECT_EQ(CounterPage::Sparkle(page_->RedPacketRect())->IsPlaying(), c.redSparkles);
    EXPECT_EQ(CounterPage::Sparkle(page_->GoldRect())->IsPlaying(), c.goldSparkles);
  }
}

TEST_F(Floating, AFixedScaleIconGrowsToItsTargetAndCallsBack) {
  bool called = false;
  engine::RectTransform& target = *page_->GoldRect();
  target.sizeDelta = {200, 150};
  UIFloating::Instance().FixedScaleFloating(engine::Vec3{540, 400, 0}, target,
                                            Icon("LevelRedPacket"), [&called] { called = true; });
  world_->Seconds(0.4f);
  EXPECT_FALSE(called);
  // The icon has to be found while it flies, because it is switched off on landing. The pointer
  // stays usable afterwards, as the object is deactivated and not destroyed.
  engine::Image* icon = nullptr;
  for (const auto& child : UIManager::Instance().UITipNode()->Owner().Children())
    if (child->ActiveSelf() && child->GetComponent<engine::Image>())
      icon = child->GetComponent<engine::Image>();
  ASSERT_NE(icon, nullptr);
  // Brings the flight to 0.9 s, by which time it must have landed, called back and taken the
  // target's size.
  world_->Seconds(0.5f);
  EXPECT_TRUE(called);
  EXPECT_EQ(icon->GetComponent<engine::RectTransform>()->sizeDelta, (engine::Vec2{200, 150}));
  // Angles read back from 0 to 360, so a tilt of −15° appears as 345.
  EXPECT_NEAR(icon->GetTransform().LocalEulerAngles().z, 360 - 15.0f, 0.01f);  // −15°
  EXPECT_FALSE(icon->Owner().ActiveSelf());
}

// Ending the flights lands every icon at once, bursting or flying: none is left drawn, the
// arrival callbacks run, the routines of the ended flights touch no icon afterwards.
TEST_F(Floating, EndingTheFlightsLandsEveryIconAndRunsTheArrivalCallbacks) {
  const auto inTheAir = [] {
    int n = 0;
    for (const auto& child : UIManager::Instance().UITipNode()->Owner().Children())
      n += child->ActiveSelf() && child->GetComponent<engine::Image>() != nullptr;
    return n;
  };
  bool called = false;
  UIFloating::Instance().Floating(engine::Vec3{540, 400, 0}, engine::Vec3{540, 1500, 0}, 5,
                                  Icon("Gold"));
  UIFloating::Instance().FixedScaleFloating(engine::Vec3{540, 400, 0}, *page_->GoldRect(),
                                            Icon("LevelRedPacket"), [&called] { called = true; });
  world_->Seconds(0.2f);
  // At 0.2 s the five gold icons are still in their burst, as the first leaves only at 0.4 s; the
  // fixed-scale icon is the sixth.
  EXPECT_EQ(inTheAir(), 6);
  UIFloating::Instance().EndFlights();
  EXPECT_EQ(inTheAir(), 0);
  EXPECT_TRUE(called);
  EXPECT_EQ(arrived_, 1) << "the flying icon arrived; the bursting ones went back unannounced";
  // Left alone, the last of the five would land at 0.4 + 4 × 0.06 + 0.8 = 1.44 s. Waiting 2 s
  // therefore gives a routine that outlived EndFlights time to show an icon or raise another
  // arrival.
  world_->Seconds(2);
  EXPECT_EQ(inTheAir(), 0) << "the ended burst flies nothing later";
  EXPECT_EQ(arrived_, 1);
}

}  // namespace
