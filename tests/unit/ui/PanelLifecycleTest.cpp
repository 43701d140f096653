// The UI manager and the panel base: load once, open and close sequences in their order,
// layers and canvas groups, the open list, preloading, timing logs and failures.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "tests/support/Harness.h"
#include "tests/unit/ui/PanelTestKit.h"
#include "tests/unit/ui/UiFrameworkTest.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"
#include "ui/UIPanelClass.h"

namespace {

using ui_test::HookLog;
using Strings = std::vector<std::string>;
using PanelA = ui_test::Recording<'A'>;
using PanelB = ui_test::Recording<'B'>;
using PanelC = ui_test::Recording<'C'>;

// Runs the UI manager on three panels that record the name of each hook as it is called, such as
// A.OnInit. The tests compare this shared log with the expected sequence, so the order of the
// hooks is checked and not just their presence.
class PanelLifecycle : public testing::Test {
 protected:
  // Classes and templates are in place before the world is built on their folder. NoPanel is a
  // template with no panel component, for the failure test. The hook log outlives a single test,
  // so it is emptied last, once the world is up.
  PanelLifecycle() : root_(ui_test::TempRoot("panels")) {
    UIPanelClass::Register<PanelA>("A");
    UIPanelClass::Register<PanelB>("B");
    UIPanelClass::Register<PanelC>("C");
    for (const char* type : {"A", "B", "C"})
      ui_test::WritePanel(root_, type, ui_test::PanelTemplate(type));
    ui_test::WritePanel(root_, "NoPanel",
                        R"({"name": "NoPanel", "components": [{"type": "RectTransform"}]})");
    world_ = std::make_unique<ui_test::UiWorld>(0.25f, std::vector<std::string>{root_});
    HookLog().clear();
  }

  static UIManager& Ui() { return UIManager::Instance(); }
  // Hands over the log and empties it, so each call sees only the hooks since the one before. A
  // call whose result is ignored simply discards them.
  static Strings Hooks() { return std::exchange(HookLog(), {}); }
  // Visible and hidden each cover three settings: a hidden panel is transparent, takes no input
  // and lets taps through. The fatal check on the canvas group leaves only this helper, not the
  // calling test.
  static void ExpectShown(UIPanel& panel, bool shown) {
    ASSERT_NE(panel.CanvasGroup(), nullptr);
    EXPECT_EQ(panel.CanvasGroup()->alpha, shown ? 1.0f : 0.0f);
    EXPECT_EQ(panel.CanvasGroup()->interactable, shown);
    EXPECT_EQ(panel.CanvasGroup()->blocksRaycasts, shown);
  }

  std::string root_;
  std::unique_ptr<ui_test::UiWorld> world_;
};

// The callback joins the hook log, which proves that it runs last, after OnOpen.
TEST_F(PanelLifecycle, OpenInitialisesOnceThenRunsTheOpenSequenceAndItsCallbackOnce) {
  const UIPanelAction callback([](UIPanel& p) { HookLog().push_back(p.Type() + ".callback"); });
  PanelA* a = Ui().OpenPanel<PanelA>(UILayer::Layer_Panel_4, callback);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Hooks(), (Strings{"A.OnInit", "A.AddListener", "A.OpenTween", "A.OpenAudio",
                              "A.OpenEffect", "A.OnOpen", "A.callback"}));
  EXPECT_EQ(a->Type(), "A");
  EXPECT_EQ(a->Layer(), UILayer::Layer_Panel_4);
  ExpectShown(*a, true);
  // The callback is dropped once it has run, which is why the second open below logs no callback.
  EXPECT_FALSE(a->onOpen);
  EXPECT_TRUE(Ui().IsOpen<PanelA>());
  EXPECT_EQ(a->GetTransform().Parent(), &Ui().UIRootNode()->GetTransform());

  // The same object comes back and takes the new layer. The open hooks run again, but OnInit and
  // AddListener do not.
  EXPECT_EQ(Ui().OpenPanel<PanelA>(UILayer::Layer_Panel_1), a);  // open → open: no second Init
  EXPECT_EQ(Hooks(), (Strings{"A.OpenTween", "A.OpenAudio", "A.OpenEffect", "A.OnOpen"}));
  EXPECT_EQ(a->Layer(), UILayer::Layer_Panel_1);
}

TEST_F(PanelLifecycle, CloseRunsTheMirrorSequenceHidesWithLayerZeroAndKeepsOnClose) {
  PanelA* a = Ui().OpenPanel<PanelA>(UILayer::Layer_Panel_2);
  int closes = 0;
  // Unlike the open callback this one stays set, so the count goes to 1, 2 and 3 over the three
  // closes.
  a->onClose = UIPanelAction([&closes](UIPanel&) { ++closes; });
  // Drops the hooks of opening, leaving only those of the close to compare.
  Hooks();
  Ui().ClosePanel<PanelA>();
  EXPECT_EQ(Hooks(), (Strings{"A.CloseTween", "A.CloseAudio", "A.CloseEffect", "A.OnClose"}));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(a->Layer(), 0);
  ExpectShown(*a, false);
  EXPECT_TRUE(a->Owner().ActiveSelf());  // hidden, never deactivated
  EXPECT_FALSE(Ui().IsOpen<PanelA>());
  EXPECT_TRUE(Ui().HasUI<PanelA>());

  Ui().ClosePanel<PanelA>();  // hidden → hidden: the whole sequence and onClose again
  EXPECT_EQ(Hooks().size(), 4u);
  EXPECT_EQ(closes, 2);

  Ui().OpenPanel<PanelA>(UILayer::Layer_Panel_2);
  // The template's close button is invoked directly, without a pointer; the panel must have
  // connected it to its own closing.
  a->GetTransform().Find("Close")->Owner().GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(Ui().IsOpen<PanelA>());
  EXPECT_EQ(closes, 3);
}

// Two orders are at work. Reopening A moves it to the last sibling place, but in the open list it
// stays first, so CloseAll runs C, B, A and not A, C, B.
TEST_F(PanelLifecycle, AReopenedPanelKeepsItsFirstPlaceAndCloseAllGoesBackwards) {
  Ui().OpenPanel<PanelA>(UILayer::Layer_Page_1);
  Ui().OpenPanel<PanelB>(UILayer::Layer_Panel_1);
  Ui().OpenPanel<PanelC>(UILayer::Layer_Panel_3);
  UIPanel* a = Ui().OpenPanel<PanelA>(UILayer::Layer_Panel_4);
  EXPECT_EQ(a->GetTransform().SiblingIndex(), a->GetTransform().Parent()->ChildCount() - 1);
  Hooks();
  Ui().CloseAll();
  Strings onClose;
  // Keeps one hook per panel, since each close logs four.
  for (const std::string& hook : Hooks())
    if (hook.ends_with(".OnClose")) onClose.push_back(hook);
  EXPECT_EQ(onClose, (Strings{"C.OnClose", "B.OnClose", "A.OnClose"}));
  EXPECT_FALSE(Ui().IsOpen<PanelA>() || Ui().IsOpen<PanelB>() || Ui().IsOpen<PanelC>());
}

// Freed, not just hidden: under ASan the old close sequence read the destroyed panel.
TEST_F(PanelLifecycle, APanelDestroyedWhileOpenLeavesTheOpenListAndReloadsOnTheNextOpen) {
  Ui().OpenPanel<PanelA>(UILayer::Layer_Page_1);
  UIPanel* b = Ui().OpenPanel<PanelB>(UILayer::Layer_Panel_1);
  // A frame passes between the destruction and the close, so the manager meets an open entry whose
  // panel is already gone.
  engine::World::Get().Destroy(b->Owner());
  world_->Frames(1);
  Hooks();
  testing_support::LogCapture log;
  Ui().ClosePanel<PanelB>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "B was destroyed"));
  EXPECT_FALSE(Ui().IsOpen<PanelB>());
  EXPECT_FALSE(Ui().HasUI<PanelB>());
  // The lost panel must not stop the others from closing: A still gets its OnClose.
  Ui().CloseAll();
  const Strings closing = Hooks();
  EXPECT_NE(std::find(closing.begin(), closing.end(), "A.OnClose"), closing.end());
  PanelB* again = Ui().OpenPanel<PanelB>(UILayer::Layer_Panel_1);
  ASSERT_NE(again, nullptr);
  // OnInit as the first hook shows that the panel was loaded anew and not taken from a stale
  // entry.
  EXPECT_EQ(Hooks().front(), "B.OnInit") << "a fresh copy of the template";
}

// Preloading does the one-time part of opening and leaves the panel hidden, with none of the open
// hooks run.
TEST_F(PanelLifecycle, PreLoadInitialisesHiddenOnceAndTheClockLogsEachStep) {
  testing_support::LogCapture log;
  Ui().EnableClock = true;
  UIBase* loaded = Ui().PreLoad<PanelB>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Hooks(), (Strings{"B.OnInit", "B.AddListener"}));
  ExpectShown(*Ui().GetScript<PanelB>(), false);
  // A panel that has never been opened keeps the template's order; the 0 seen after a close does
  // not apply here.
  EXPECT_EQ(Ui().GetScript<PanelB>()->Layer(), 7);  // its template's order
  EXPECT_FALSE(Ui().IsOpen<PanelB>());
  EXPECT_TRUE(log.Contains("PreLoad -> <color=#00FCFF>B</color> ConsumeTime -> <color=#00FCFF>"));

  // The number of log lines is taken before the repeat, so a second timing entry would show up as
  // a difference.
  const size_t lines = log.Lines().size();
  EXPECT_EQ(Ui().PreLoad<PanelB>(), loaded);
  EXPECT_EQ(log.Lines().size(), lines);  // already loaded: no log

  Ui().OpenPanel<PanelB>(UILayer::Layer_Panel_2);
  // Initialisation is already done, so the open starts straight with its tween.
  EXPECT_EQ(Hooks().front(), "B.OpenTween");
  EXPECT_TRUE(log.Contains("OpenPanel -> <color=#00FCFF>B</color> ConsumeTime -> <color=#00FCFF>"));
  Ui().ClosePanel<PanelB>();
  EXPECT_TRUE(log.Contains("ClosePanel -> <color=#00FCFF>B</color>"));
}

// Missing has no template at all, while NoPanel has one without a panel. Both return null and log
// the same error under their own name.
TEST_F(PanelLifecycle, PanelsThatCannotBeLoadedAreLoggedAndChangeNothing) {
  testing_support::LogCapture log;
  EXPECT_EQ(Ui().OpenPanel("Missing", UILayer::Layer_Panel_1), nullptr);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "OpenPanelError: This Type:Missing Load Error!"));
  EXPECT_EQ(Ui().OpenPanel("NoPanel", UILayer::Layer_Panel_1), nullptr);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "OpenPanelError: This Type:NoPanel Load Error!"));
  EXPECT_EQ(Ui().PreLoad("Missing"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PreLoadError: This Type:Missing Load Error!"));
  // Closing an unknown type must not create an entry for it, which the next line checks.
  Ui().ClosePanel("Missing");
  EXPECT_FALSE(Ui().HasUI("Missing") || Ui().HasUI("NoPanel") || Ui().IsOpen("Missing"));
  // A null root is logged and ignored, so the root from the world's set-up stays in use.
  Ui().Init(static_cast<engine::SceneObject*>(nullptr));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameRoot Null"));
  EXPECT_NE(Ui().UIRootNode(), nullptr);  // the first Init still holds
}

}  // namespace
