/*
 * Builds object trees from JSON templates and checks that references written as paths end up
 * pointing at objects of the new tree. Component types are registered by name first, since the
 * JSON names them by string, and their field lists map JSON members to C++ members. A template is
 * tried out when it is parsed, so bad text is reported by FromText and not at the first
 * Instantiate.
 */
#include <gtest/gtest.h>

#include "engine/json/FieldList.h"
#include "engine/scene/World.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/Template.h"
#include "engine/templates/TemplateRefs.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

struct Button : Component {
  int clicks = 0;
  // The list is a function-local static, built on the first call and shared by later ones.
  static const json::FieldList<Button>& Fields() {
    static const auto f = json::FieldList<Button>().Add("clicks", &Button::clicks);
    return f;
  }
};

struct Panel : Component {
  std::string title;
  Ref<Button> m_Close;
  Ref<SceneObject> m_Body;
  Ref<SceneObject> m_Self;
  bool awokeWithFields = false;
  // True only if the reference is already resolved and the button's own fields are already set, so
  // it records the state at the moment Awake runs.
  void Awake() override { awokeWithFields = m_Close && m_Close->clicks == 3; }
  static const json::FieldList<Panel>& Fields() {
    static const auto f = json::FieldList<Panel>()
                              .Add("title", &Panel::title)
                              .Add("m_Close", &Panel::m_Close)
                              .Add("m_Body", &Panel::m_Body)
                              .Add("m_Self", &Panel::m_Self);
    return f;
  }
};

// Reference paths start at the object that holds the component: "Frame/Close" walks down two
// levels and "." is the object itself. Close is inactive, so lookup must reach inactive objects
// too.
const char* kPanel = R"({
  "name": "Panel",
  "components": [{"type": "Panel", "title": "红包", "m_Close": "Frame/Close", "m_Body": "Frame", "m_Self": "."}],
  "children": [{"name": "Frame", "transform": {"position": [1, 2, 3]},
                "children": [{"name": "Close", "active": false, "components": [{"type": "Button", "clicks": 3}]}]}]
})";

class Templates : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Panel>("Panel");
  }
  testing_support::HeadlessApp app;
};

}  // namespace

TEST_F(Templates, InstantiateResolvesNestedReferencesIntoTheCopy) {
  auto tmpl = Template::FromText(kPanel, "Prefabs/Panel");
  ASSERT_TRUE(tmpl);
  SceneObject* a = Instantiate(*tmpl);
  SceneObject* b = Instantiate(*tmpl);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Name(), "Panel(Clone)");
  Panel* pa = a->GetComponent<Panel>();
  Panel* pb = b->GetComponent<Panel>();
  EXPECT_EQ(pa->title, "红包");
  EXPECT_TRUE(pa->awokeWithFields) << "Awake runs after every field is set";
  EXPECT_EQ(pa->m_Self.Get(), a);
  EXPECT_EQ(pa->m_Body->Name(), "Frame");
  EXPECT_TRUE(pa->m_Close->GetTransform().IsChildOf(a->GetTransform()));
  // Each copy must hold its own button; a reference shared with the template or with the other
  // copy would fail here.
  EXPECT_NE(pa->m_Close.Get(), pb->m_Close.Get());
  EXPECT_FALSE(pa->m_Close->Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(pa->m_Body->GetTransform().localPosition.z, 3);
}

TEST_F(Templates, CopyOfALiveTreeKeepsInnerAndOuterReferences) {
  auto tmpl = Template::FromText(kPanel, "Prefabs/Panel");
  SceneObject* original = Instantiate(*tmpl);
  SceneObject& outside = World::Get().CreateObject("outside");
  // Points one reference out of the tree. In the copy this one must stay on the same outside
  // object, while m_Close, which lies inside, must move to the copy's own button.
  original->GetComponent<Panel>()->m_Body = &outside;
  // Differs from the template's 3, so the copy can only get 7 from the live object.
  original->GetComponent<Panel>()->m_Close->clicks = 7;
  SceneObject* copy = Instantiate(*original);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Name(), "Panel(Clone)(Clone)");
  Panel* p = copy->GetComponent<Panel>();
  EXPECT_EQ(p->m_Body.Get(), &outside);
  EXPECT_EQ(p->m_Close->clicks, 7);
  EXPECT_TRUE(p->m_Close->GetTransform().IsChildOf(copy->GetTransform()));
}

// In the "." case the path does resolve, but to an object without a Button, so the fault is the
// type and not the path.
TEST_F(Templates, BadTemplatesLogOneErrorNamingFileAndFault) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {"{\"name\": ", "malformed JSON"},
      {R"({"components": [{"type": "Nope"}]})", "unknown component \"Nope\""},
      {R"({"components": [{"type": "Panel", "m_Close": "Missing"}]})", "no object at \"Missing\""},
      {R"({"components": [{"type": "Panel", "m_Close": "."}]})", "nothing of the field's type"},
      {R"({"components": [{"type": "Button", "clicks": "x"}]})", "member \"clicks\""},
      {R"({"layer": "Nowhere"})", "unknown layer"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the count of one error covers this template alone.
    testing_support::LogCapture log;
    size_t before = Object::LiveCount();
    EXPECT_FALSE(Template::FromText(c.text, "Prefabs/Bad")) << c.text;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.text;
    EXPECT_TRUE(log.Contains("Prefabs/Bad")) << c.text;
    EXPECT_TRUE(log.Contains(c.fault))
        << c.text << " logged " << (log.Lines().empty() ? "" : log.Lines()[0].second);
    EXPECT_EQ(Object::LiveCount(), before) << "the trial tree is gone";
  }
}

TEST_F(Templates, MissingResourceIsLoggedAndEmpty) {
  testing_support::LogCapture log;
  EXPECT_FALSE(Resources::Load<Template>("Prefabs/DoesNotExist"));
  // A path that climbs out with ".." gets its own message instead of the one for a missing
  // resource.
  EXPECT_FALSE(Resources::Load<Template>("../etc/passwd"));
  EXPECT_TRUE(log.Contains("Prefabs/DoesNotExist"));
  EXPECT_TRUE(log.Contains("refused path"));
}
